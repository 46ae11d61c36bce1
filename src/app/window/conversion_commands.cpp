// "Video konvertieren" and its "MPG" variant: a whole file converted in the
// background, its progress in the cut panel's place, the abort button, and
// the end in the status bar.
#include "app/output_name.h"
#include "app/status_bar.h"
#include "app/window/form_play_win.h"
#include "base/media_time.h"
#include "conversion/ffmpeg_progress_thread.h"
#include "player/mpv_player.h"
#include "processing/output_naming.h"
#include "processing/progress_log.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

namespace snipel {

// Runs one whole-file conversion in the background and brings the window back when it ends.
// VideoKonvertieren asks for source and target, puts the window into its job layout and hands a
// request to startConversion, which creates the job object and connects its signals. The finished
// signal leads to ThreadFinished, which writes the result and restores the panels. The abort
// button only asks for the end, so the final clean-up still happens in ThreadFinished. The steps
// share conversion_, view_.job, the abort flag and the clock.
void TFormPlayWin::ac_videokonvertierenExecute() {
    VideoKonvertieren(false);
}

void TFormPlayWin::ac_videokonvertierenMPGExecute() {
    VideoKonvertieren(true);
}

void TFormPlayWin::VideoKonvertieren(bool PrefereMPG) {
    // The object of a finished job stays in conversion_ until the next start replaces it, so the
    // pointer alone does not mean that a job runs.
    if (conversion_ && conversion_->running()) {
        // One job at a time shows in the one gauge.
        ActionList1Update();
        dialogs_.information(this, QStringLiteral("Es läuft bereits eine Konvertierung."));
        return;
    }
    // ThreadFinished tests this flag before the outcome: left set from an earlier abort, it would
    // report the new job as aborted.
    prozessabbruch = false;
    const QString chosen = dialogs_.openFileName(this, QStringLiteral("Video konvertieren"),
                                                 FolderOf(session_.FVideoFileName()), QString());
    if (chosen.isEmpty()) {
        ActionList1Update(); // the action's check follows the job, not the click
        return;
    }
    const QString source = QFileInfo(chosen).absoluteFilePath();
    const QString target =
        MakeOutputName(dialogs_, this, settings_, source, QStringLiteral("-converted"));
    if (target.isEmpty()) { // the save dialog was cancelled: nothing starts
        ActionList1Update();
        return;
    }
    // Tested before the window changes to its job layout, so a refusal has only the status text
    // and the actions to put right.
    if (SameFile(target, source)) {
        dialogs_.message(this, QStringLiteral("Film kann sich nicht selbst codieren."));
        statusBarPanels->setPanelText(2, QStringLiteral("Konvertierung abgebrochen."));
        ActionList1Update();
        return;
    }
    statusBarPanels->setPanelText(2, QStringLiteral("Video wird konvertiert..."));
    // The job state and the visible panel must come before FormResize, which asks view_ whether a
    // job runs and places the gauge only while pnl_bottom is visible.
    view_.job = RunningJob::Conversion;
    pnl_bottom->setVisible(true);
    Steuerelementezeigen(false);
    FormResize();
    ActionList1Update();
    // Started after the dialogs, so the duration reported at the end leaves out the time spent
    // choosing files.
    zeitstart_.start();
    ConversionRequest request;
    request.ffmpeg = settings_.FFmpegExe();
    request.input = source;
    request.output = target;
    request.preferMpg = PrefereMPG;
    request.profile = TConvertProfile::cpAutoRepair_DS;
    startConversion(request, std::nullopt);
}

void TFormPlayWin::startConversion(const ConversionRequest& request,
                                   const std::optional<FfmpegCommand>& command) {
    // The deletion waits for the event loop, because the old object may still be delivering a
    // signal; the pointer itself is overwritten just below.
    if (conversion_)
        conversion_->deleteLater();
    Gauge1->setValue(0);
    conversion_ =
        TFFmpegProgressThread::CreateWithProfile(request, command, progressLogFile(), this);
    connect(conversion_, &TFFmpegProgressThread::stageStarted, this, [this](const QString& target) {
        lbl_gauge->setText(QStringLiteral("Ziel: ") + target);
    });
    connect(conversion_, &TFFmpegProgressThread::progress, Gauge1, &QProgressBar::setValue);
    // Kept in the settings as it always was; nothing here reads it back.
    connect(conversion_, &TFFmpegProgressThread::processStarted, this,
            [this](qint64 pid) { settings_.setProcessId(pid); });
    // The inner lambda takes its own copy of the outcome, so it does not depend on how long the
    // signal's argument lives.
    connect(conversion_, &TFFmpegProgressThread::finished, this, [this](const JobOutcome& outcome) {
        runCommand([this, outcome] { ThreadFinished(outcome); });
    });
}

QString TFormPlayWin::progressLogFile() const {
    return settings_.SettingsDir() + ProgressLogName;
}

void TFormPlayWin::ThreadFinished(const JobOutcome& outcome) {
    const QString time =
        u'[' + ElapsedClock(zeitstart_.isValid() ? zeitstart_.elapsed() : 0) + u']';
    QString text;
    // The user's abort wins over the reported end: with the flag set and End::Failed, the text
    // still says "abgebrochen" and names no log file.
    if (prozessabbruch || outcome.end == JobOutcome::End::Aborted)
        text = QStringLiteral("Prozess abgebrochen nach: ") + time;
    else if (outcome.end == JobOutcome::End::Failed)
        text = QStringLiteral("Prozess fehlgeschlagen nach: ") + time +
               QStringLiteral("  (siehe ") + progressLogFile() + u')';
    else
        text = QStringLiteral("Prozess beendet.  Dauer: ") + time;
    statusBarPanels->setPanelText(2, text);
    view_.job = RunningJob::None;
    ActionList1Update();
    // The job forced the panel visible; now its visibility follows the user's own setting again.
    pnl_bottom->setVisible(ac_SchnittsteuerungZeigen->isChecked());
    Steuerelementezeigen(graphActive());
    ShowProgressControls(false);
    updateSizeLimits();
}

void TFormPlayWin::btn_abbruchClick() {
    // Set before abort(), so that ThreadFinished sees it however soon the end is reported.
    prozessabbruch = true;
    if (conversion_)
        conversion_->abort(); // ends our ffmpeg only; ThreadFinished follows
    ac_videokonvertieren->setChecked(false);
    ac_Texteinblendung->setChecked(false);
    ShowProgressControls(false);
}

} // namespace snipel
