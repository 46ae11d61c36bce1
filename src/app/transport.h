#pragma once
// The transport: the position slider, the play/pause button and the volume
// slider, with what they do: a click on a slider jumps there, dragging the
// position moves the picture along, the volume goes to the player, and the
// slider that last had the focus takes a click. Made once for the main
// window and once more for the full-screen control bar; whoever holds it
// places its three controls.
#include "view/view_state.h"

#include <QKeyEvent>
#include <QObject>

class QPushButton;

namespace snipel {

class Core;
class TTrackBar;

class Transport : public QObject {
    Q_OBJECT
public:
    Transport(Core& core, ViewState& view, QObject* parent = nullptr);

    TTrackBar* positionSlider() const { return DsTrackBar; }
    QPushButton* playButton() const { return btn_startStop; }
    TTrackBar* volumeSlider() const { return SoundLevel; }

    // The slider's range for the video's duration.
    void showDuration(qint64 dauer);
    // The slider at a position (media time); a handle the user holds stays.
    void showPosition(qint64 position);
    // The play/pause button for the player's state; hidden at the film's end.
    void showPlayState(bool playing, bool atEnd);
    // The volume slider at a level the player has already.
    void showLevel(int level);
    void setVolumeEnabled(bool enabled);

public Q_SLOTS:
    void btn_startStopClick();
    void DsTrackBarEnter();
    void DsTrackBarExit();
    void SoundLevelChange();
    void SoundLevelEnter();
    void SoundLevelExit();

Q_SIGNALS:
    // Keys on the position slider: the window decides what they do.
    void positionKeyDown(QKeyEvent* event);
    void positionKeyUp(QKeyEvent* event);
    // The pointer left the volume slider.
    void volumeLeft();

private:
    // A left press at x on one of the sliders (only while a video is open).
    void trackBarLeftPressed(TTrackBar* bar, int x);

    Core& core_;
    ViewState& view_;
    TTrackBar* DsTrackBar = nullptr;
    QPushButton* btn_startStop = nullptr;
    TTrackBar* SoundLevel = nullptr;
    // The slider that last had the focus: a click is applied to it.
    TTrackBar* ActiveTrackBar = nullptr;
};

} // namespace snipel
