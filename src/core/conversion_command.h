#pragma once
// "Video konvertieren" and its "MPG" variant: asks for the film and the
// result's name, refuses the film itself, and hands the conversion job to the
// job centre; tells the status line what happens and how it ended.
#include "config/settings.h"
#include "conversion/ffmpeg_progress_thread.h"
#include "core/user_dialogs.h"
#include "playback/title_session.h"
#include "processing/job_centre.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

namespace snipel {

// The status line when a conversion has ended: aborted, failed (naming the
// log), or done, each with the time it took as "[hh:mm:ss]".
QString ConversionEndText(const JobOutcome& outcome, bool aborted, qint64 elapsedMs,
                          const QString& logFile);

class ConversionCommand : public QObject {
    Q_OBJECT
public:
    ConversionCommand(Settings& settings, TitleSession& session, JobCentre& jobs,
                      UserDialogs& dialogs, QObject* parent = nullptr);

    // The job started, or nothing when the user cancelled or the command
    // refused (saying why).
    TFFmpegProgressThread* VideoKonvertieren(bool PrefereMPG);
    // Ends the running conversion; its half-made file goes.
    void abort();
    bool prozessabbruch() const { return prozessabbruch_; }

Q_SIGNALS:
    // The status line's text.
    void statusText(const QString& text);
    // The conversion has ended; `text` says how.
    void ended(const QString& text);

private:
    Settings& settings_;
    TitleSession& session_;
    JobCentre& jobs_;
    UserDialogs& dialogs_;
    QPointer<TFFmpegProgressThread> running_;
    bool prozessabbruch_ = false;
    QElapsedTimer zeitstart_;
};

} // namespace snipel
