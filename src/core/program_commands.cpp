/*
 * Runs the small commands that reach outside the program. The version query is a plan of one stage
 * for the job centre; its output is collected line by line and shown when the job finishes. The
 * guide and the download page are handed to the dialogs object to open.
 */
#include "core/program_commands.h"

#include "config/help_file.h"

#include <QFileInfo>
#include <QUrl>

namespace snipel {

namespace {
const QUrl FFmpegDownloadUrl(QStringLiteral("https://ffmpeg.org/download.html#build-linux"));
}

ProgramCommands::ProgramCommands(Settings& settings, JobCentre& jobs, UserDialogs& dialogs,
                                 QObject* parent)
    : QObject(parent), settings_(settings), jobs_(jobs), dialogs_(dialogs) {}

Job* ProgramCommands::showFFmpegVersion() {
    JobStage stage;
    stage.program = settings_.FFmpegExe();
    stage.arguments = {QStringLiteral("-version")};
    stage.display = u'"' + stage.program + QStringLiteral("\" -version");
    stage.label = QStringLiteral("ffmpeg-Version");
    JobPlan plan;
    plan.append(stage);
    auto* job = new PlannedJob(JobKind::Query, stage.label, plan);
    // Both handlers share this list, and it must outlive this function, which returns before the
    // job has ended.
    auto answer = std::make_shared<QStringList>();
    connect(job, &Job::outputLine, this, [answer](int, const QString& line) { *answer << line; });
    connect(job, &Job::finished, this, [this, answer](const JobOutcome& outcome) {
        // Only a failed start that gives a reason takes the error box; a program that ran and
        // failed still has its output shown.
        if (!outcome.result.started && !outcome.result.startError.isEmpty())
            dialogs_.error(outcome.result.startError);
        else
            dialogs_.message(answer->join(u'\n').trimmed());
    });
    // Started after both handlers are connected, so no output line is lost.
    jobs_.start(job);
    return job;
}

void ProgramCommands::openGuide() {
    const QString help = HelpFilePath(settings_.ProgramDir());
    // Checked first so that a missing guide is reported with its path, apart from one that exists
    // but cannot be opened.
    if (!QFileInfo::exists(help)) {
        dialogs_.information(u'"' + help + u'"' + u'\n' + QStringLiteral("existiert nicht"));
        return;
    }
    if (!dialogs_.openUrl(QUrl::fromLocalFile(help)))
        dialogs_.information(QStringLiteral("Hilfedatei kann nicht angezeigt werden"));
}

void ProgramCommands::openFFmpegDownload() {
    dialogs_.openUrl(FFmpegDownloadUrl);
}

} // namespace snipel
