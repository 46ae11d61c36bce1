/*
 * Turns a film the user picks into a converted copy. The command first stops if a conversion is
 * already running, then asks for the source, gets a target from MakeOutputName and compares the
 * two. Each of these steps can return nullptr before a job object exists. Only then is the request
 * filled from the settings and handed to startJob.
 */
#include "core/conversion_command.h"

#include "base/title_names.h"
#include "core/output_name.h"
#include "processing/output_naming.h"

#include <QFileInfo>

namespace snipel {

ConversionCommand::ConversionCommand(Settings& settings, TitleSession& session, JobCentre& jobs,
                                     UserDialogs& dialogs, QObject* parent)
    : WholeFilmCommand(jobs, parent), settings_(settings), session_(session), dialogs_(dialogs) {}

TFFmpegProgressThread* ConversionCommand::VideoKonvertieren(bool PrefereMPG) {
    if (jobs_.running(JobKind::Conversion)) {
        // One job at a time shows in the one gauge.
        dialogs_.information(QStringLiteral("Es läuft bereits eine Konvertierung."));
        return nullptr;
    }
    beginCommand();
    // The loaded title only supplies the folder the dialog opens in; the film converted is the one
    // picked here.
    const QString chosen = dialogs_.openFileName(QStringLiteral("Video konvertieren"),
                                                 FolderOf(session_.FVideoFileName()), QString());
    if (chosen.isEmpty())
        return nullptr;
    const QString source = QFileInfo(chosen).absoluteFilePath();
    const QString target =
        MakeOutputName(dialogs_, settings_, source, QStringLiteral("-converted"));
    if (target.isEmpty()) // the save dialog was cancelled: nothing starts
        return nullptr;
    // With source /v/a.mp4 and "a" typed in /v, MakeOutputName returns /v/a.mp4 unnumbered, and
    // this check refuses it.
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
    // Connected before startJob, so a process id reported during the start is not missed.
    auto* job = new TFFmpegProgressThread(request, settings_.FFprobeExe());
    // Kept in the settings as it always was; nothing here reads it back.
    connect(job, &Job::stageProcess, this,
            [this](int, qint64 pid) { settings_.setProcessId(pid); });
    startJob(job, QStringLiteral("Video wird konvertiert..."));
    return job;
}

} // namespace snipel
