#include "core/conversion_command.h"

#include "base/media_time.h"
#include "base/title_names.h"
#include "core/output_name.h"
#include "processing/output_naming.h"

#include <QFileInfo>

namespace snipel {

QString ConversionEndText(const JobOutcome& outcome, bool aborted, qint64 elapsedMs,
                          const QString& logFile) {
    const QString time = u'[' + ElapsedClock(elapsedMs) + u']';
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

ConversionCommand::ConversionCommand(Settings& settings, TitleSession& session, JobCentre& jobs,
                                     UserDialogs& dialogs, QObject* parent)
    : QObject(parent), settings_(settings), session_(session), jobs_(jobs), dialogs_(dialogs) {}

TFFmpegProgressThread* ConversionCommand::VideoKonvertieren(bool PrefereMPG) {
    if (jobs_.running(JobKind::Conversion)) {
        // One job at a time shows in the one gauge.
        dialogs_.information(QStringLiteral("Es läuft bereits eine Konvertierung."));
        return nullptr;
    }
    prozessabbruch_ = false;
    const QString chosen = dialogs_.openFileName(QStringLiteral("Video konvertieren"),
                                                 FolderOf(session_.FVideoFileName()), QString());
    if (chosen.isEmpty())
        return nullptr;
    const QString source = QFileInfo(chosen).absoluteFilePath();
    const QString target =
        MakeOutputName(dialogs_, settings_, source, QStringLiteral("-converted"));
    if (target.isEmpty()) // the save dialog was cancelled: nothing starts
        return nullptr;
    if (WritesOnto({target}, source)) {
        dialogs_.message(SelfEncodingRefused);
        Q_EMIT statusText(QStringLiteral("Konvertierung abgebrochen."));
        return nullptr;
    }
    ConversionRequest request;
    request.ffmpeg = settings_.FFmpegExe();
    request.input = source;
    request.output = target;
    request.preferMpg = PrefereMPG;
    request.profile = TConvertProfile::cpAutoRepair_DS;
    auto* job = new TFFmpegProgressThread(request, settings_.FFprobeExe());
    // Kept in the settings as it always was; nothing here reads it back.
    connect(job, &Job::stageProcess, this,
            [this](int, qint64 pid) { settings_.setProcessId(pid); });
    connect(job, &Job::finished, this, [this](const JobOutcome& outcome) {
        Q_EMIT ended(
            ConversionEndText(outcome, prozessabbruch_, zeitstart_.elapsed(), jobs_.logFile()));
    });
    running_ = job;
    zeitstart_.start();
    Q_EMIT statusText(QStringLiteral("Video wird konvertiert..."));
    jobs_.start(job);
    return job;
}

void ConversionCommand::abort() {
    prozessabbruch_ = true;
    if (running_)
        jobs_.abort(running_); // ends our ffmpeg only; ended() follows
}

} // namespace snipel
