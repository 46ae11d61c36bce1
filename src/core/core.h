#pragma once
// The program without its window: the settings, the cut list, the player,
// the job centre, the title session with its cut editor, and the commands
// that speak to the user only through the dialogs interface. main builds it,
// then the window over it; tests build it alone and drive its commands.
#include "config/settings.h"
#include "core/ad_break_command.h"
#include "core/conversion_command.h"
#include "core/cut_list_exchange.h"
#include "core/overlay_command.h"
#include "core/program_commands.h"
#include "core/scene_commands.h"
#include "core/strip_pictures.h"
#include "core/strip_waveform.h"
#include "core/user_dialogs.h"
#include "cutlist/cut_store.h"
#include "media/keyframe_scanner.h"
#include "playback/title_session.h"
#include "player/mpv_player.h"
#include "processing/job_centre.h"

#include <QObject>

#include <functional>

namespace snipel {

class Core : public QObject {
    Q_OBJECT
public:
    // Sets a damaged settings file aside before anything reads a setting,
    // then opens the cut list. The player draws into a window where the
    // platform has a display, else nowhere.
    explicit Core(UserDialogs& dialogs, Locations locations = Locations::forThisUser(),
                  QObject* parent = nullptr);
    // Ends every job and every ffmpeg this program started.
    ~Core() override;

    // Tells the user what the start found, once a window stands: a settings
    // file set aside, a player that could not start, a missing ffmpeg, a cut
    // list that cannot be used.
    void tellStartupFindings();
    // ffmpeg is where the settings say: the cutting commands are offered.
    // Found at start, and again whenever its folder is set.
    bool VideoCut() const { return VideoCut_; }

    // Runs a command; an error that escapes it ends the command and shows its
    // text in the error box.
    void runCommand(const std::function<void()>& command);

    UserDialogs& dialogs() { return dialogs_; }
    Settings& settings() { return settings_; }
    CutStore& store() { return store_; }
    // The player (the original's "filter graph").
    MpvPlayer& player() { return player_; }
    KeyframeScanner& keyframes() { return keyframes_; }
    JobCentre& jobs() { return jobs_; }
    // Brightness, contrast, hue and saturation, and the picture's place.
    PictureAdjustment& picture() { return picture_; }
    TitleSession& session() { return session_; }
    CutEditor& editor() { return session_.editor(); }
    SceneCommands& scenes() { return scenes_; }
    ConversionCommand& conversion() { return conversion_; }
    OverlayCommand& overlay() { return overlay_; }
    ProgramCommands& program() { return program_; }
    CutListExchange& cutLists() { return cutLists_; }
    AdBreakCommand& adBreaks() { return adBreaks_; }
    // The loaded film's waveform for the strip.
    StripWaveform& waveform() { return waveform_; }
    // The pictures under the pointer on the strip.
    StripPictures& stripPictures() { return stripPictures_; }

Q_SIGNALS:
    void videoCutChanged();

private:
    bool OpenCutListDatabase();

    UserDialogs& dialogs_;
    const QString damagedSettings_;
    Settings settings_;
    CutStore store_;
    bool cutListOpen_ = false;
    KeyframeScanner keyframes_;
    MpvPlayer player_;
    JobCentre jobs_;
    PictureAdjustment picture_;
    TitleSession session_;
    SceneCommands scenes_;
    ConversionCommand conversion_;
    OverlayCommand overlay_;
    ProgramCommands program_;
    CutListExchange cutLists_;
    AdBreakCommand adBreaks_;
    StripWaveform waveform_;
    StripPictures stripPictures_;
    bool VideoCut_;
};

} // namespace snipel
