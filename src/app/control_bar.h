#pragma once
// The floating control bar of the full-screen view: play, pause, the
// position slider that seeks where it is clicked, and the volume slider. A
// borderless window of its own along the bottom of the screen; the window
// shows and hides it as the pointer comes to and leaves the bottom band.
// Its sliders are a second transport over the same player.
#include <QWidget>

class QLabel;
class QPushButton;
class QKeyEvent;
class QTimer;

namespace snipel {

class Core;
class Transport;
class TTrackBar;
class ViewState;

class Tfrm_TrackBar : public QWidget {
    Q_OBJECT
public:
    // The bar's height on every screen.
    static constexpr int BarHeight = 53;

    Tfrm_TrackBar(Core& core, ViewState& view, QWidget* owner);

    // Shows the bar along the bottom of `screen`, as wide as it.
    void showOn(const QRect& screen);
    // Hides it (hidden() follows when it was shown).
    void hideBar();
    TTrackBar* positionSlider() const;
    TTrackBar* volumeSlider() const;

Q_SIGNALS:
    // The bar went: the cursor and the pointer flags are the window's.
    void hidden();
    // The user set the volume here.
    void volumeChosen(int level);
    // F or Esc pressed while a control of the bar has the focus: keys of
    // the full-screen window, which a click on the bar took them from.
    void windowKey(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void FormShow();
    void bt_PlayClick();
    void bt_pauseClick();
    void Timer1Timer();
    void sndBarEnter();
    void sndBarExit();

private:
    Core& core_;
    Transport* transport_ = nullptr;
    QPushButton* bt_Play = nullptr;
    QPushButton* bt_pause = nullptr;
    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;
};

} // namespace snipel
