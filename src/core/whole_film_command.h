#pragma once
// What the conversion and the text overlay share: one job for the whole
// film, whose progress stands in the cut panel's place, a status line while
// it runs, X to stop it, and its end said in the status line.
#include "processing/job_centre.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

namespace snipel {

// The status line when such a job has ended: aborted, failed (naming the
// log), or done, each with the time it took as "[hh:mm:ss]".
QString ConversionEndText(const JobOutcome& outcome, bool aborted, qint64 elapsedMs,
                          const QString& logFile);

class WholeFilmCommand : public QObject {
    Q_OBJECT
public:
    // Ends the running job; its half-made file goes, ended() follows.
    void abort();
    bool prozessabbruch() const { return prozessabbruch_; }

Q_SIGNALS:
    // The status line's text.
    void statusText(const QString& text);
    // The job has ended; `text` says how.
    void ended(const QString& text);

protected:
    WholeFilmCommand(JobCentre& jobs, QObject* parent);
    // A new run of the command: no abort asked for yet.
    void beginCommand() { prozessabbruch_ = false; }
    // Says `status`, hands `job` to the centre and says its end when it ends.
    void startJob(Job* job, const QString& status);

    JobCentre& jobs_;

private:
    QPointer<Job> running_;
    bool prozessabbruch_ = false;
    QElapsedTimer zeitstart_;
};

} // namespace snipel
