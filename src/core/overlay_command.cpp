#include "core/overlay_command.h"

#include "base/media_time.h"
#include "config/paths.h"
#include "core/output_name.h"
#include "overlay/overlay_options.h"
#include "overlay/rich_text.h"
#include "processing/output_naming.h"
#include "processing/progress_log.h"

namespace snipel {

OverlayCommand::OverlayCommand(Settings& settings, TitleSession& session, JobCentre& jobs,
                               UserDialogs& dialogs, QObject* parent)
    : WholeFilmCommand(jobs, parent), settings_(settings), session_(session), dialogs_(dialogs) {}

QString OverlayCommand::storedText() const {
    const std::optional<RichText> stored = ReadRtfFile(settings_.SettingsDir() + VideotextFileName);
    return stored ? stored->text : QString();
}

OverlayJob* OverlayCommand::ac_TexteinblendungExecute() {
    if (!session_.graphActive())
        return nullptr;
    if (jobs_.running(JobKind::Overlay)) {
        // One job at a time shows in the one gauge.
        dialogs_.information(QStringLiteral("Es läuft bereits eine Texteinblendung."));
        return nullptr;
    }
    beginCommand();
    // The question offers the options; after them it asks again. Choices
    // that would burn no text are named before anything runs, with the way
    // to the options.
    OverlayChoices choices;
    QString text;
    for (;;) {
        QStringList buttons{QStringLiteral("Ja"), QStringLiteral("Nein")};
        if (editOptions_)
            buttons.insert(1, OverlayOptionsButton);
        const int chosen = dialogs_.choose(OverlayQuestion, buttons, 0);
        if (editOptions_ && chosen == 1) {
            editOptions_();
            continue;
        }
        if (chosen != 0)
            return nullptr;
        text = storedText();
        if (NormalizeOverlayText(text).trimmed().isEmpty()) {
            dialogs_.information(
                QStringLiteral("Es ist noch kein Text zum Einblenden eingegeben (Text-Optionen)."));
            return nullptr;
        }
        choices = ReadOverlayChoices(settings_);
        QString problem = choices.problem;
        if (problem.isEmpty())
            problem = OverlayWindowProblem(choices.look, SecondsFromMediaTime(session_.Dauer()));
        if (problem.isEmpty())
            break;
        if (!editOptions_) {
            dialogs_.message(problem);
            return nullptr;
        }
        const int next =
            dialogs_.choose(problem + QStringLiteral("\r\rIn den Text-Optionen ändern?"),
                            {OverlayOptionsButton, QStringLiteral("Abbrechen")}, 0);
        if (next != 0)
            return nullptr;
        editOptions_();
    }
    const QString source = session_.FVideoFileName();
    const QString target = MakeOutputName(dialogs_, settings_, source, QStringLiteral("-mitText"));
    if (target.isEmpty()) // the save dialog was cancelled: nothing starts
        return nullptr;
    if (WritesOnto({target}, source)) {
        dialogs_.message(SelfEncodingRefused);
        return nullptr;
    }
    for (const QString& word : choices.fallbacks)
        LogLine(jobs_.logFile(), word);

    OverlayRequest request;
    request.ffmpeg = settings_.FFmpegExe();
    request.ffprobe = settings_.FFprobeExe();
    request.input = source;
    request.target = target;
    request.text = text;
    request.textFolder = paths::privateRuntimeDir();
    request.fontName = choices.fontName;
    request.look = choices.look;
    return RunTextOverlay(request);
}

OverlayJob* OverlayCommand::RunTextOverlay(const OverlayRequest& request) {
    // The text file, the font and the duration come in the job's prepare
    // step, off the UI thread; a failure there ends the job with its reason.
    auto* job = new OverlayJob(request);
    startJob(job, QStringLiteral("Video wird mit Text neu compiliert..."));
    return job;
}

} // namespace snipel
