#pragma once
// The small commands around the external programs: ffmpeg's version (asked
// as a job of the job centre, never waited for), the guide, the download page.
#include "config/settings.h"
#include "core/user_dialogs.h"
#include "processing/job_centre.h"

#include <QObject>

namespace snipel {

class ProgramCommands : public QObject {
    Q_OBJECT
public:
    ProgramCommands(Settings& settings, JobCentre& jobs, UserDialogs& dialogs,
                    QObject* parent = nullptr);

    // Asks ffmpeg for its version; what it answers, or why it could not
    // start, comes in a box once it has ended.
    Job* showFFmpegVersion();
    // Opens the guide, or says that it is missing or cannot be shown.
    void openGuide();
    // Opens the page where ffmpeg can be had.
    void openFFmpegDownload();

private:
    Settings& settings_;
    JobCentre& jobs_;
    UserDialogs& dialogs_;
};

} // namespace snipel
