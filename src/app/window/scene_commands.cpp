// The scene commands: each scene as a file, the scenes removed or joined
// into a new film, the whole film's sound. ffmpeg works in the background;
// the notice shows what it makes, and the window plays on meanwhile.
#include "app/notice_window.h"
#include "app/window/form_play_win.h"
#include "base/title_names.h"
#include "cutlist/kept_ranges.h"
#include "processing/output_naming.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace snipel {

// Turns the marked scenes, or the whole film's sound, into a SceneJob and runs its stages in the
// background. Each command gathers the source data and a place for the output, has the job built
// and passes it to startSceneJob, which keeps it in sceneJob_. The stage and finish handlers read
// their notices and the report from that member, so it must stay as it is until the run has ended.
// FspeicherortDef holds the output folder and outlives the single command.
Q_LOGGING_CATEGORY(lcScenes, "snipel.scenes", QtWarningMsg)

void TFormPlayWin::SetNoticeLabels(const QString& text1, const QString& text2) {
    frmMyMessageBox->setLines(text1.trimmed(), text2.trimmed());
}

// The notice takes 70 percent of the picture's width, with lower limits for small pictures. A
// picture 1000 wide gives a box of 700 and labels of 680; one 200 wide would give 140 and 120, so
// the limits 220 and 200 apply.
void TFormPlayWin::MyMessageBoxSettings(const QString& text1, const QString& text2) {
    const int mode = settings_.VideoKonvertierungsmode();
    const int width = static_cast<int>(std::nearbyint(VideoWindow->width() * 0.7));
    SetNoticeLabels(text1, text2);
    frmMyMessageBox->setLabelWidth(std::max(width - 20, 200));
    frmMyMessageBox->setHint(mode == 1 ? QStringLiteral("Dies kann einige Minuten dauern - nicht "
                                                        "unterbrechen!")
                                       : QString());
    frmMyMessageBox->resize(std::max(width, 220), std::max(190, frmMyMessageBox->height()));
    frmMyMessageBox->centreOnOwner();
}

QString TFormPlayWin::loadedVideo() const {
    return QFileInfo(session_.FVideoFileName()).absoluteFilePath();
}

SceneSource TFormPlayWin::sceneSource() {
    SceneSource s;
    s.ffmpeg = settings_.FFmpegExe();
    s.video = loadedVideo();
    s.duration = session_.Dauer();
    s.videoMode = settings_.VideoKonvertierungsmode();
    return s;
}

// Returns true when the folder is missing and has then already told the user, so callers just give
// up. A path that names a file counts as missing too.
bool TFormPlayWin::fixedFolderMissing(const QString& message) {
    if (QFileInfo(FspeicherortDef).isDir())
        return false;
    dialogs_.information(this, FspeicherortDef + message);
    return true;
}

bool TFormPlayWin::chooseJoinFolder(const QString& fallback) {
    const bool fixed = settings_.speicherortfestForScenes();
    // Overwritten before any check, so the new value stays even if the user cancels the chooser.
    FspeicherortDef = settings_.speicherortDefOr(fallback);
    if (fixed) {
        if (fixedFolderMissing(QStringLiteral(" existiert nicht")))
            return false;
    } else {
        // No folder known yet: the chooser starts where the film lies.
        const QString start = FspeicherortDef.isEmpty() ? FolderOf(loadedVideo()) : FspeicherortDef;
        const QString chosen =
            dialogs_.existingFolder(this, QStringLiteral("Verzeichnis wählen"), start);
        if (chosen.isEmpty())
            return false;
        FspeicherortDef = chosen;
    }
    FspeicherortDef = WithSlash(FspeicherortDef);
    return true;
}

bool TFormPlayWin::startSceneJob(SceneJob job) {
    const QString source = loadedVideo();
    // Every target is compared with the source before anything starts, because ffmpeg would
    // otherwise write into the film it is reading.
    for (const QString& target : TargetsOf(job)) {
        if (SameFile(target, source)) {
            dialogs_.warning(this, QStringLiteral("Film kann sich nicht selbst codieren."));
            return false;
        }
    }
    // An empty plan ends without a message and before any state has changed.
    if (job.plan.stages.isEmpty())
        return false;
    // The job must be in the member before the run starts, since the stage handler looks up its
    // notices there. From here on the parameter is moved from, which is why the plan below is
    // taken from sceneJob_.
    sceneJob_ = std::move(job);
    sceneClock_.start();
    view_.scenesRunning = true;
    ActionList1Update();
    frmMyMessageBox->setProgress(0);
    frmMyMessageBox->show();
    sceneJobs_.run(sceneJob_.plan);
    return true;
}

void TFormPlayWin::sceneStageStarted(int index, int count, const QString& label,
                                     const QString& display) {
    // Stages count from 0 and each needs its own entry in notices. The user sees them from 1:
    // index 0 of 3 reads as part 1 of 3.
    const NoticeLines& lines = sceneJob_.notices.at(index);
    SetNoticeLabels(lines.first, lines.second);
    frmMyMessageBox->setPart(index + 1, count);
    frmMyMessageBox->setProgress(0);
    qCInfo(lcScenes) << "stage" << index + 1 << "of" << count << label << ":" << display;
}

void TFormPlayWin::sceneJobFinished(const JobOutcome& outcome) {
    // The notice goes and the actions are renewed before the report box opens, so the window no
    // longer looks busy behind it.
    frmMyMessageBox->hide();
    view_.scenesRunning = false;
    ActionList1Update();
    if (outcome.end == JobOutcome::End::Failed)
        qCWarning(lcScenes) << "failed:" << outcome.stageLabel << outcome.result.exitCode
                            << outcome.result.startError << outcome.result.errorTail;
    const SceneReport report = SceneJobReport(sceneJob_, outcome, sceneClock_.elapsed());
    switch (report.box) {
    case SceneReport::Box::Message:
        dialogs_.message(this, report.text);
        break;
    case SceneReport::Box::Information:
        dialogs_.information(this, report.text);
        break;
    case SceneReport::Box::Warning:
        dialogs_.warning(this, report.text);
        break;
    }
}

bool TFormPlayWin::exportScenes(bool soundExtract) {
    const QString video = loadedVideo();
    QString base = PathWithoutExtension(video);
    const bool fixed = settings_.speicherortfestForScenes();
    FspeicherortDef = settings_.speicherortDefOr(FspeicherortDef);
    if (fixed) {
        if (fixedFolderMissing(
                QStringLiteral(" existiert nicht\rbitte in Einstellungen eintragen")))
            return false;
        base = WithSlash(FspeicherortDef) + InputFileName(video);
    }
    // The scenes come from the store under the film's name, whereas the two joining commands read
    // the editor's list.
    const QList<TCutItem> scenes = store_.cutsForProcessing(session_.FVideoFileName());
    return startSceneJob(SchnitteVerarbeiten(sceneSource(), base, scenes, soundExtract));
}

void TFormPlayWin::ac_markierteSzenenAlsEinzelneVideosSpeichernExecute() {
    exportScenes(false);
}

void TFormPlayWin::ac_markierteSzenenAlsEinzelneAudio_mp3Execute() {
    exportScenes(true);
}

void TFormPlayWin::ac_markierteSzenenEntfernenExecute() {
    const SceneSource source = sceneSource();
    if (editor_.FCutList().isEmpty()) {
        dialogs_.message(this, QStringLiteral("Keine markierten Szenen vorhanden!"));
        return;
    }
    const QList<TNoCut> kept = FillNoCutList(editor_.FCutList(), source.duration);
    // Decided before the folder is asked for, so no chooser opens when nothing would be left to
    // save.
    if (kept.isEmpty()) {
        dialogs_.message(this, QStringLiteral("Keine Filmbereiche zum Speichern vorhanden!"));
        return;
    }
    if (!chooseJoinFolder(FspeicherortDef))
        return;
    startSceneJob(
        JoinSwapFiles(SceneCommand::Removal, source, FspeicherortDef, kept, joinListFile()));
}

void TFormPlayWin::ac_markierteSzenenAlsNeuenFilmSpeichernExecute() {
    const SceneSource source = sceneSource();
    if (editor_.FCutList().isEmpty()) {
        dialogs_.message(this, QStringLiteral("Keine Schnitte vorhanden!"));
        return;
    }
    if (!chooseJoinFolder(settingsFolderPicked_))
        return;
    QList<TNoCut> scenes;
    // The new film follows the order of the starts, not of the marking: scenes 50–60 and 10–20 go
    // in as 10–20, 50–60. This loop merges nothing, so overlapping scenes remain separate entries.
    for (const TCutItem& c : SortedByStart(editor_.FCutList()))
        scenes.append({c.CutStart, c.CutStop});
    startSceneJob(
        JoinSwapFiles(SceneCommand::NewFilm, source, FspeicherortDef, scenes, joinListFile()));
}

void TFormPlayWin::ac_AudioFromWholeVideoExecute() {
    const SceneSource source = sceneSource();
    FspeicherortDef = settings_.speicherortDef();
    SceneJob job = WholeAudioJob(source, FspeicherortDef);
    // Needs at least one notice in the job, and reads it before the job is moved away below.
    MyMessageBoxSettings(job.notices.first().first, job.notices.first().second);
    // Must follow MyMessageBoxSettings, which sets a hint of its own according to the conversion
    // mode.
    frmMyMessageBox->setHint(
        QStringLiteral("kann einige Minuten dauern - bitte nicht unterbrechen"));
    startSceneJob(std::move(job));
}

QString TFormPlayWin::joinListFile() const {
    // No separator is added, so SettingsDir() has to end with one. The path is the same for every
    // join, and a later list takes the place of the earlier one.
    return settings_.SettingsDir() + QStringLiteral("filelist.txt");
}

} // namespace snipel
