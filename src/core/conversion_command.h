#pragma once
// "Video konvertieren" and its "MPG" variant: asks for the film and the
// result's name, refuses the film itself, and hands the conversion job to the
// job centre; tells the status line what happens and how it ended.
#include "config/settings.h"
#include "conversion/ffmpeg_progress_thread.h"
#include "core/user_dialogs.h"
#include "core/whole_film_command.h"
#include "playback/title_session.h"
#include "processing/job_centre.h"

namespace snipel {

class ConversionCommand : public WholeFilmCommand {
    Q_OBJECT
public:
    ConversionCommand(Settings& settings, TitleSession& session, JobCentre& jobs,
                      UserDialogs& dialogs, QObject* parent = nullptr);

    // The job started, or nothing when the user cancelled or the command
    // refused (saying why).
    TFFmpegProgressThread* VideoKonvertieren(bool PrefereMPG);

private:
    Settings& settings_;
    TitleSession& session_;
    UserDialogs& dialogs_;
};

} // namespace snipel
