#pragma once
// The title: the video file the user works on, and the player it plays in.
// Holds the title key and what belongs to it (its names, whether it is
// loaded, its stored positions and volume) and carries out a title's
// activation in its order. Opening returns at once; the activation goes on
// when the player reports the file loaded or failed. The window follows the
// signals and shows each step. The session owns the cut editor, bound to the
// title and told whether its video is loaded.
#include "config/settings.h"
#include "cutlist/cut_editor.h"
#include "cutlist/cut_store.h"
#include "playback/picture_adjustment.h"
#include "player/mpv_player.h"

#include <QObject>
#include <QString>

#include <optional>

namespace snipel {

class TitleSession : public QObject {
    Q_OBJECT
public:
    TitleSession(MpvPlayer& player, PictureAdjustment& picture, CutStore& store, Settings& settings,
                 QObject* parent = nullptr);

    // The title key: the path exactly as it was obtained (dialog, last seen,
    // command line, hand-off). Cuts, positions and volume are stored under it.
    const QString& FVideoFileName() const { return videoFileName_; }
    void setVideoFileName(const QString& path);
    // A title has been activated and the player has answered.
    bool FVideoLoaded() const { return videoLoaded_; }
    // The title's cuts.
    CutEditor& editor() { return editor_; }
    const CutEditor& editor() const { return editor_; }
    MpvPlayer& player() { return player_; }
    const MpvPlayer& player() const { return player_; }
    // The title's file name without its extension.
    const QString& input_file() const { return inputFile_; }
    // Set while "zuletzt gesehen" hands its path to the open command.
    bool zuletztgesehen() const { return zuletztgesehen_; }
    void setZuletztgesehen(bool handingOver) { zuletztgesehen_ = handingOver; }
    // The video's duration in media time, as the player knows it; a file
    // that tells none keeps the one before.
    qint64 Dauer() const { return player_.duration(); }
    // A video is open in the player.
    bool graphActive() const { return player_.active(); }
    // An activation waits for the player's answer.
    bool activating() const { return activating_; }

    // "zuletzt gesehen": the remembered path becomes the title. True when it
    // names a file (the hand-over flag is then set); otherwise the flag is
    // cleared and the remembered entry emptied.
    bool recallLastSeen();

    // Activates FVideoFileName: remembers it as last seen, names it, ends
    // the video in the player and opens the file. Then titleActivated (the
    // file is loaded, at its stored volume; playback starts right after) or
    // activationFailed follows (the entry remembered before comes back),
    // with activationSettled in both cases (before activationFailed). The
    // stored picture values are applied before titleActivated.
    void ActionAfterLoadedTitle();
    // input_file from `path`; titleNamed tells the file name to show.
    void SetTitleNames(const QString& path);
    // Ends the video in the player: its volume (at least 10) is stored under
    // the title that was playing, also when another one is named already.
    // The level stored, or nothing when no video was playing or paused.
    std::optional<int> endVideo();

    // Pauses while playing, plays while paused; `orStopped` plays a stopped
    // player too.
    void togglePlayback(bool orStopped);

    // The title's stored volume; none when it was never stored (10 or less)
    // or cannot be read.
    std::optional<int> storedLevel();
    void store_audiolevel(int p);
    int load_audiolevel();
    // `column` is ColLatestPosition or ColCurrentPosition.
    void store_position(const QString& column, qint64 value);
    qint64 load_position(const QString& column);

Q_SIGNALS:
    void activationStarted();
    // The title's name cannot be remembered as "zuletzt gesehen".
    void lastSeenNotKept();
    void titleNamed(const QString& fileName);
    void videoEnded(int level);
    void titleActivated(int level);
    void activationFailed(const QString& text);
    void activationSettled(bool loaded);

private:
    void RenderTitle(const QString& path);
    void loaded();
    void failed(const QString& text);
    void setVideoLoaded(bool loaded);

    MpvPlayer& player_;
    PictureAdjustment& picture_;
    CutStore& store_;
    CutEditor editor_{store_};
    Settings& settings_;
    QString videoFileName_;
    bool videoLoaded_ = false;
    QString inputFile_;
    bool zuletztgesehen_ = false;
    bool activating_ = false;
    // The title whose file the player holds: what ending the video stores under.
    QString renderedTitle_;
    // What "zuletzt gesehen" held before this activation.
    QString lastSeenBefore_;
};

} // namespace snipel
