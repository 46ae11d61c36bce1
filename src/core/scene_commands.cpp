/*
 * The job commands settle everything that needs the user or the settings first: cut list, mode,
 * usable scenes and the folder in FspeicherortDef_. They then give start() a builder, which is
 * called there with empty facts to check targets and plan, and is handed to the job together with
 * that first result. Builders therefore hold copies of their inputs. A broken precondition leaves
 * by CommandError, while a refusal or a cancelled dialog returns nullptr. The preview picks scenes
 * and kept ranges by the same calls as the removal, so the two agree.
 */
#include "core/scene_commands.h"

#include "base/command_error.h"
#include "base/title_names.h"
#include "config/ffmpeg_locator.h"
#include "cutlist/kept_ranges.h"
#include "processing/output_naming.h"
#include "processing/segment_command.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcScenes, "snipel.scenes", QtWarningMsg)

namespace snipel {

SceneCommands::SceneCommands(Settings& settings, TitleSession& session, JobCentre& jobs,
                             UserDialogs& dialogs, KeyframeScanner* keyframes, QObject* parent)
    : QObject(parent), settings_(settings), session_(session), jobs_(jobs), dialogs_(dialogs),
      keyframes_(keyframes) {}

QString SceneCommands::loadedVideo() const {
    return QFileInfo(session_.FVideoFileName()).absoluteFilePath();
}

SceneSource SceneCommands::sceneSource() const {
    SceneSource s;
    s.ffmpeg = settings_.FFmpegExe();
    s.video = loadedVideo();
    s.duration = session_.Dauer();
    s.videoMode = settings_.VideoKonvertierungsmode();
    // The field is filled only when the program can be run; otherwise it keeps its default, as
    // chapterMarks does when the setting is off.
    if (IsRunnableFile(settings_.FFprobeExe()))
        s.ffprobe = settings_.FFprobeExe();
    s.joinList = joinListFile();
    s.prove = settings_.SchnittePruefen();
    if (settings_.Kapitelmarken())
        s.chapterMarks = settings_.SettingsDir() + QStringLiteral("kapitel.txt");
    return s;
}

QString SceneCommands::joinListFile() const {
    return settings_.SettingsDir() + QStringLiteral("filelist.txt");
}

// Called before anything else in the commands that need cuts, so that no dialog opens for a list
// that cannot be read.
void SceneCommands::requireCutList() const {
    const CutEditor& editor = session_.editor();
    if (!editor.storeAvailable())
        throw CommandError(editor.storeUnavailableText());
}

void SceneCommands::requireKnownVideoMode() const {
    // A mode this program does not know makes no command; said before any
    // folder is asked for.
    const int mode = settings_.VideoKonvertierungsmode();
    // Only the low byte chooses the mode, so a value with higher bits set is judged by its last
    // eight bits. The message shows the whole stored value.
    switch (mode & 0xFF) {
    case Schnell:
    case Genau:
    case Hybrid:
    case Exakt:
        return;
    default:
        throw CommandError(
            QStringLiteral("Die Schnittart %1 aus den Einstellungen kennt Snipel nicht.\r"
                           "Bitte unter Bearbeiten → Einstellungen eine Schnittart wählen "
                           "(schnell, genau, hybrid oder exakt).")
                .arg(mode));
    }
}

// Expects a folder name in FspeicherortDef_; an empty one would count as missing too. The name is
// put in front of the message, hence the leading space the callers pass.
bool SceneCommands::fixedFolderMissing(const QString& message) {
    const QFileInfo folder(FspeicherortDef_);
    if (folder.isDir())
        return false;
    // A file of that name is there: "existiert nicht" would send the user
    // looking for something that is found at once.
    QString text = message;
    // Replaces just these words, so text after them stays, such as the second line exportScenes()
    // adds. A caller's message must contain them exactly, or a file of that name is reported with
    // the unchanged text.
    if (folder.exists())
        text.replace(QStringLiteral(" existiert nicht"),
                     QStringLiteral(" ist eine Datei, kein Ordner"));
    dialogs_.information(FspeicherortDef_ + text);
    return true;
}

// On cancel FspeicherortDef_ keeps its former value.
bool SceneCommands::askFolder() {
    // No folder known yet: the chooser starts where the film lies.
    const QString start = FspeicherortDef_.isEmpty() ? FolderOf(loadedVideo()) : FspeicherortDef_;
    const QString chosen = dialogs_.existingFolder(QStringLiteral("Verzeichnis wählen"), start);
    if (chosen.isEmpty())
        return false;
    FspeicherortDef_ = chosen;
    return true;
}

// A fixed folder that is set must exist and is used without asking; in the other cases the user is
// asked, with the configured folder or the fallback as the starting place.
bool SceneCommands::chooseJoinFolder(const QString& fallback) {
    const bool fixed = settings_.speicherortfestForScenes();
    // removeScenes() passes FspeicherortDef_ itself as `fallback`, so after this assignment the
    // parameter may already hold the new value and must not be read again.
    FspeicherortDef_ = settings_.speicherortDefOr(fallback);
    // A new user has no folder yet: asked like one who chose to be asked.
    if (fixed && !FspeicherortDef_.isEmpty()) {
        if (fixedFolderMissing(QStringLiteral(" existiert nicht")))
            return false;
    } else if (!askFolder()) {
        return false;
    }
    FspeicherortDef_ = WithSlash(FspeicherortDef_);
    return true;
}

// Runs the builder once before any job exists, so a refusal here leaves nothing to undo. A plan
// without stages returns nullptr without a message.
ScenesJob* SceneCommands::start(const SceneJobBuilder& build) {
    SceneJob spec = build({});
    if (WritesOnto(TargetsOf(spec), loadedVideo())) {
        dialogs_.warning(SelfEncodingRefused);
        return nullptr;
    }
    if (spec.plan.stages().isEmpty())
        return nullptr;
    // `spec` is moved from here on; the report reads the job's own spec() instead.
    auto* job = new ScenesJob(loadedVideo(), build, std::move(spec));
    if (keyframes_)
        job->useReadingOf(*keyframes_);
    // The lambda below outlives this call, so it shares ownership of the clock.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    jobs_.start(job);
    // After the displays, which attach as the job starts: the notice goes
    // before the box that tells the end.
    connect(job, &Job::finished, this, [this, job, clock](const JobOutcome& outcome) {
        report(job->spec(), outcome, clock->elapsed());
    });
    return job;
}

// Writes the log first and opens the box last, since the box waits for the user.
void SceneCommands::report(const SceneJob& job, const JobOutcome& outcome, qint64 elapsedMs) {
    if (outcome.end == JobOutcome::End::Failed)
        qCWarning(lcScenes) << "failed:" << outcome.stageLabel << outcome.result.exitCode
                            << outcome.result.startError << outcome.result.errorTail
                            << outcome.failure;
    const SceneReport report = SceneJobReport(job, outcome, elapsedMs);
    // The log lists what stayed only after a success and only above the limit: exactly
    // StayingNamed entries add no lines.
    if (outcome.end == JobOutcome::End::Succeeded && job.staying.size() > StayingNamed)
        for (const QString& line : StayingLines(job))
            jobs_.log(QStringLiteral("im Film geblieben: ") + line);
    switch (report.box) {
    case SceneReport::Box::Message:
        dialogs_.message(report.text);
        break;
    case SceneReport::Box::Information:
        dialogs_.information(report.text);
        break;
    case SceneReport::Box::Warning:
        dialogs_.warning(report.text);
        break;
    }
}

ScenesJob* SceneCommands::exportScenes(bool soundExtract) {
    requireCutList();
    // An unknown video mode does not stop a sound extract.
    if (!soundExtract)
        requireKnownVideoMode();
    const QString video = loadedVideo();
    // The start of the output paths: beside the film, unless a fixed folder replaces it below.
    QString base = PathWithoutExtension(video);
    // The folder used before is the fallback, so a choice made earlier in the run can serve again
    // when the settings name none.
    FspeicherortDef_ = settings_.speicherortDefOr(FspeicherortDef_);
    if (settings_.speicherortfestForScenes()) {
        if (FspeicherortDef_.isEmpty() && !askFolder()) // a new user: no folder yet
            return nullptr;
        if (fixedFolderMissing(
                QStringLiteral(" existiert nicht\rbitte in Einstellungen eintragen")))
            return nullptr;
        base = WithSlash(FspeicherortDef_) + InputFileName(video);
    }
    const SceneSource source = sceneSource();
    const UsableScenes usable =
        UsableScenesOf(session_.editor().FCutList(), source.duration, /*numbered=*/true);
    // An empty cut list has nothing skipped either, so it passes this test and goes on to start(),
    // which returns nullptr if the plan has no stages.
    if (usable.scenes.isEmpty() && !usable.skipped.isEmpty()) {
        dialogs_.message(NoUsableScenes(usable.skipped));
        return nullptr;
    }
    return start([=](const PlanFacts& facts) {
        SceneJob job = SchnitteVerarbeiten(ReadSource(source, facts), base, usable.scenes,
                                           soundExtract, facts.keyframes, facts.exact);
        // Set inside the builder because each call makes a new job, which would otherwise lose the
        // skipped scenes.
        job.skipped = usable.skipped;
        return job;
    });
}

// Tells two cases apart for the user: no cuts at all gives `noCuts`, cuts of which none is usable
// gives the reasons they were skipped.
std::optional<UsableScenes> SceneCommands::joinableScenes(const SceneSource& source,
                                                          const QString& noCuts) {
    const QList<TCutItem>& cuts = session_.editor().FCutList();
    if (cuts.isEmpty()) {
        dialogs_.message(noCuts);
        return std::nullopt;
    }
    // A join takes scenes by their times alone, numbered or not.
    UsableScenes usable = UsableScenesOf(cuts, source.duration, /*numbered=*/false);
    if (usable.scenes.isEmpty()) {
        dialogs_.message(NoUsableScenes(usable.skipped));
        return std::nullopt;
    }
    return usable;
}

QList<PlayRange> SceneCommands::previewRanges() const {
    const qint64 duration = session_.Dauer();
    const UsableScenes usable = UsableScenesOf(session_.editor().FCutList(), duration, false);
    QList<PlayRange> ranges;
    // With no scene to leave out there is no preview, rather than one of the whole film.
    if (usable.scenes.isEmpty())
        return ranges;
    for (const TNoCut& kept : FillNoCutList(usable.scenes, duration))
        ranges.append({kept.start, kept.stop});
    return ranges;
}

bool SceneCommands::startPreview() {
    if (!session_.FVideoLoaded() || !session_.graphActive())
        return false;
    const SceneSource source = sceneSource();
    // Called for its messages; the ranges are worked out afresh below. Once this has passed, empty
    // ranges mean that the scenes cover the whole film.
    if (!joinableScenes(source, QStringLiteral("Keine markierten Szenen vorhanden!")))
        return false;
    const QList<PlayRange> ranges = previewRanges();
    if (ranges.isEmpty()) {
        dialogs_.message(
            QStringLiteral("Ohne die markierten Szenen bleibt vom Film nichts übrig."));
        return false;
    }
    MpvPlayer& player = session_.player();
    player.setPreview(ranges);
    player.play();
    return true;
}

void SceneCommands::updatePreview() {
    MpvPlayer& player = session_.player();
    // Without this test, a change to the cut list would start a preview nobody asked for.
    if (player.previewing())
        player.setPreview(previewRanges()); // empty ends it
}

void SceneCommands::endPreview() {
    session_.player().endPreview();
}

ScenesJob* SceneCommands::removeScenes() {
    requireCutList();
    requireKnownVideoMode();
    const SceneSource source = sceneSource();
    const std::optional<UsableScenes> usable =
        joinableScenes(source, QStringLiteral("Keine markierten Szenen vorhanden!"));
    if (!usable)
        return nullptr;
    const QList<TNoCut> kept = FillNoCutList(usable->scenes, source.duration);
    if (kept.isEmpty()) {
        dialogs_.message(QStringLiteral("Keine Filmbereiche zum Speichern vorhanden!"));
        return nullptr;
    }
    if (!chooseJoinFolder(FspeicherortDef_))
        return nullptr;
    // The folder is copied by name because [=] would capture `this` and read the member when the
    // builder runs again, by which time another command may have changed it.
    return start([=, folder = FspeicherortDef_, list = joinListFile()](const PlanFacts& facts) {
        SceneJob job = JoinSwapFiles(SceneCommand::Removal, ReadSource(source, facts), folder, kept,
                                     list, facts.keyframes, facts.exact, facts.copyEnds);
        job.skipped = usable->skipped;
        return job;
    });
}

ScenesJob* SceneCommands::joinScenes() {
    requireCutList();
    requireKnownVideoMode();
    const SceneSource source = sceneSource();
    const std::optional<UsableScenes> usable =
        joinableScenes(source, QStringLiteral("Keine Schnitte vorhanden!"));
    if (!usable)
        return nullptr;
    // Unlike the removal, which falls back on the folder last used, a new film falls back on the
    // one last picked in the settings dialog.
    if (!chooseJoinFolder(settingsFolderPicked_))
        return nullptr;
    QList<TNoCut> scenes;
    // The new film follows the order of the film, not of the list: scenes listed as 50–60 and
    // 10–20 are passed on as 10–20, 50–60.
    for (const TCutItem& c : SortedByStart(usable->scenes))
        scenes.append({c.CutStart, c.CutStop});
    return start([=, folder = FspeicherortDef_, list = joinListFile()](const PlanFacts& facts) {
        SceneJob job = JoinSwapFiles(SceneCommand::NewFilm, ReadSource(source, facts), folder,
                                     scenes, list, facts.keyframes, facts.exact, facts.copyEnds);
        job.skipped = usable->skipped;
        return job;
    });
}

// Needs no cuts and no video mode. The configured folder replaces the last one used and is passed
// on unasked and unchecked, even when empty.
ScenesJob* SceneCommands::extractWholeAudio() {
    FspeicherortDef_ = settings_.speicherortDef();
    return start([source = sceneSource(), folder = FspeicherortDef_](const PlanFacts&) {
        return WholeAudioJob(source, folder);
    });
}

} // namespace snipel
