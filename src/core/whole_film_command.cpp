/*
 * Runs one job over the whole film and turns its outcome into the closing status text. A run goes
 * from beginCommand() to startJob(), and the job's finished signal leads to ended().
 */
#include "core/whole_film_command.h"

#include "base/media_time.h"

namespace snipel {

QString ConversionEndText(const JobOutcome& outcome, bool aborted, qint64 elapsedMs,
                          const QString& logFile) {
    const QString time = u'[' + ElapsedClock(elapsedMs) + u']';
    // An abort the user asked for wins over whatever outcome the job reports.
    if (aborted || outcome.end == JobOutcome::End::Aborted)
        return QStringLiteral("Prozess abgebrochen nach: ") + time;
    if (outcome.end == JobOutcome::End::Failed) {
        const QString reason = outcome.failure.isEmpty() ? outcome.reason : outcome.failure;
        return QStringLiteral("Prozess fehlgeschlagen nach: ") + time +
               (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) +
               QStringLiteral("  (siehe ") + logFile + u')';
    }
    return QStringLiteral("Prozess beendet.  Dauer: ") + time;
}

WholeFilmCommand::WholeFilmCommand(JobCentre& jobs, QObject* parent)
    : QObject(parent), jobs_(jobs) {}

void WholeFilmCommand::startJob(Job* job, const QString& status) {
    connect(job, &Job::finished, this, [this](const JobOutcome& outcome) {
        Q_EMIT ended(
            ConversionEndText(outcome, prozessabbruch_, zeitstart_.elapsed(), jobs_.logFile()));
    });
    running_ = job;
    // The clock starts and the signal is connected before the job does, so even an immediate end
    // has a valid time.
    zeitstart_.start();
    Q_EMIT statusText(status);
    jobs_.start(job);
}

void WholeFilmCommand::abort() {
    // Set before the job is told, so an end reported during that call already reads as aborted.
    prozessabbruch_ = true;
    if (running_)
        jobs_.abort(running_); // ends our ffmpeg only
}

} // namespace snipel
