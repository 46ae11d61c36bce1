#include "processing/scene_jobs.h"

#include "base/media_time.h"
#include "base/title_names.h"
#include "media/keyframe_scanner.h"
#include "media/stream_traits.h"
#include "processing/chapter_marks.h"
#include "processing/join_list.h"
#include "processing/join_proof.h"
#include "processing/output_naming.h"
#include "processing/segment_command.h"
#include "processing/source_check.h"

#include <future>

namespace snipel {

namespace {

constexpr int Mp3Mode = 1;
constexpr int Mp3Bitrate = 192;

// The media time a range of the film takes: to its stop, or to the film's
// end when the stop is not after the start.
double rangeSeconds(const SceneSource& s, qint64 start, qint64 stop) {
    // In a film of 60 s, a start at 50 s with stop 0 gives 10 s. A negative start counts as the
    // film's beginning, and a start past the end gives 0, not a negative length.
    const qint64 end = stop > start ? stop : s.duration;
    return std::max(0.0, SecondsFromMediaTime(end - std::max<qint64>(start, 0)));
}

// The picture is copied, not encoded.
bool copiesPicture(const SceneSource& s, bool sound) {
    // The low byte of videoMode selects the mode; the bits above it must be masked off before
    // comparing. BuildCutCommand is handed the whole value.
    return !sound && (s.videoMode & 0xFF) == Schnell;
}

// A stage that cuts [start, stop] of the video into `target`, through a work
// file when `viaWorkFile`; `copy`: the picture is copied from that keyframe.
JobStage cutStage(const SceneSource& s, const QString& target, qint64 start, qint64 stop,
                  bool sound, bool viaWorkFile, const QString& label,
                  const CopyRange* copy = nullptr) {
    JobStage stage;
    stage.target = target;
    stage.program = s.ffmpeg;
    stage.outputFile = target;
    stage.workFile = viaWorkFile ? WorkFileFor(target) : QString();
    const QString written = viaWorkFile ? stage.workFile : target;
    const bool copies = copy && copiesPicture(s, sound);
    const FfmpegCommand c = copies
                                ? BuildKeyframeCopyCommand(s.video, written, *copy, s.subtitleKinds)
                                : BuildCutCommand(s.video, written, start, stop, sound, Mp3Mode,
                                                  Mp3Bitrate, s.videoMode, s.subtitleKinds);
    stage.countedByWriter = copies;
    stage.arguments = c.isEmpty() ? QStringList() : WithProgress(c.arguments);
    stage.display = c.display;
    stage.label = label;
    stage.durationSec = rangeSeconds(s, start, stop);
    stage.mustHold = sound ? JobStage::MustHold::Sound : JobStage::MustHold::Picture;
    stage.probe = s.ffprobe;
    return stage;
}

QString resultSuffix(SceneCommand command) {
    return command == SceneCommand::Removal ? QStringLiteral("-ohne-Schnitte")
                                            : QStringLiteral("-Schnitte-gesamt");
}

QString lines(const QStringList& items) {
    return items.join(QStringLiteral("\r\n"));
}

bool exactMode(const SceneSource& s) {
    return (s.videoMode & 0xFF) == Exakt;
}

// The modes that make frames anew cut on the film's frame grid, each range
// as pieces and the sound copied in step, so that no join moves the sound
// or leaves a pause in the picture.
bool framedMode(const SceneSource& s) {
    const int mode = s.videoMode & 0xFF;
    return mode == Exakt || mode == Genau || mode == Hybrid;
}

// Why the film's ranges cannot be cut as pieces, once it has been read;
// empty when they can (or while it is not read).
QString framedUnfit(const SceneSource& s, const ExactFacts* facts) {
    if (!facts || !facts->known)
        return {};
    if (s.ffprobe.isEmpty())
        return QStringLiteral("ffprobe wurde nicht gefunden");
    return FramedUnfitReason(facts->traits);
}

// Why "exakt" cannot serve this film, once it has been read; empty when it can.
QString exactUnfit(const SceneSource& s, const ExactFacts* facts) {
    // Whatever rules out pieces rules out "exakt" as well, so that reason comes first. The reasons
    // checked after it concern "exakt" alone: a film refused there may still be cut as pieces in
    // "genau".
    if (const QString why = framedUnfit(s, facts); !why.isEmpty())
        return why;
    return facts && facts->known ? ExactUnfitReason(facts->traits) : QString();
}

// Whether a mode that makes the whole picture anew ("genau", "hybrid")
// cuts a film that has been read.
bool remadeAndRead(const SceneSource& s, const ExactFacts* facts) {
    const int mode = s.videoMode & 0xFF;
    return (mode == Genau || mode == Hybrid) && facts && facts->known && !s.ffprobe.isEmpty();
}

// Whether the segments a mode makes anew as a whole lie on the film's frame
// grid: the film is read and keeps one rate.
bool segmentsFramed(const SceneSource& s, const ExactFacts* facts) {
    return remadeAndRead(s, facts) && HasFrameGrid(facts->traits);
}

// Why the results of a mode that cuts to the frame cannot be proven, where
// they are cut as segments; empty where they are not, or proven. A result
// of one framed segment is proven; segments `joined` are not: each one's
// copied sound runs on past its picture, which the join shows as a pause.
QString segmentsUnproven(const SceneSource& s, const ExactFacts* facts, bool joined) {
    if (!s.prove || (s.videoMode & 0xFF) == Schnell || (!joined && segmentsFramed(s, facts)))
        return {};
    return framedUnfit(s, facts);
}

// Where a segment of the framed `range` is asked to begin and end: half a
// frame before its first frame and before the frame after its last, so
// that no rounding of the times takes a frame more or less.
std::pair<qint64, qint64> segmentBounds(const TNoCut& range, const ExactFacts& facts) {
    const qint64 half = FrameLength(facts.traits) / 2;
    return {std::max<qint64>(0, range.start - half), range.stop - half};
}

// Whether the film is cut as pieces (in "exakt" also with copies between).
bool cutsAsPieces(const SceneSource& s, const ExactFacts* facts) {
    // True as well while the facts are missing, since both reasons are empty then. Callers use
    // this to choose the path through the stages of join_proof's kind of pieces or through plain
    // segments, so the first and the second build may differ.
    return framedMode(s) && (exactMode(s) ? exactUnfit(s, facts) : framedUnfit(s, facts)).isEmpty();
}

// The plan shown until the film is read: every range one new piece.
const ExactFacts& factsOrNone(const ExactFacts* facts) {
    // Static, because a reference to it is returned and must outlive the call.
    static const ExactFacts none;
    return facts ? *facts : none;
}

// Gathers what the piece stages need from the source. Both callers replace listFile with their own
// before using it, and the modes other than "exakt" switch copying off and bring their encoder
// options, which are derived from the film's streams.
ExactInput exactInput(const SceneSource& s, const ExactFacts& facts) {
    ExactInput in;
    in.ffmpeg = s.ffmpeg;
    in.ffprobe = s.ffprobe;
    in.video = s.video;
    in.filmEnd = s.duration;
    in.listFile = s.joinList;
    in.prove = s.prove;
    if (!exactMode(s)) {
        in.copies = false;
        in.encoder = ReencodeOptions(facts.traits, s.videoMode & 0xFF, s.video);
    }
    return in;
}

// How far the film must be read for `ranges`: a little past the last stop.
qint64 readUntil(const SceneSource& s, const QList<TNoCut>& ranges) {
    // With stops at 100 s and 250 s this gives 253 s. An open range counts to the film's end, so
    // the result may lie past it; readUpTo caps it again.
    qint64 until = 0;
    for (const TNoCut& r : ranges)
        until = std::max(until, r.stop > r.start ? r.stop : s.duration);
    return until + 3 * UnitsPerSecond;
}

// Each scene's own join list, as scenes are joined side by side.
QString sceneListFile(const QString& list, int cutNr, int again = 0) {
    if (list.isEmpty())
        return list;
    return FolderOf(list) + InputFileName(list) + u'-' + QString::number(cutNr) +
           (again > 0 ? u'-' + QString::number(again) : QString()) + FileExtension(list);
}

// needsExact is the flag that sends prepare down its longer path, with ffprobe and the index;
// prober may be empty, which prepare handles.
void fillExact(SceneJob& job, const SceneSource& s) {
    job.needsExact = true;
    job.filmEnd = s.duration;
    job.prober = s.ffprobe;
}

} // namespace

SceneJob SchnitteVerarbeiten(const SceneSource& source, const QString& base,
                             const QList<TCutItem>& scenes, bool soundExtract,
                             const KeyframeBefore& keyframes, const ExactFacts* exact) {
    if (exactMode(source) && !soundExtract) {
        if (const QString unfit = exactUnfit(source, exact); !unfit.isEmpty()) {
            SceneSource genau = source;
            genau.videoMode = Genau;
            SceneJob job = SchnitteVerarbeiten(genau, base, scenes, false, keyframes, exact);
            job.exactFallback = unfit;
            return job;
        }
    }
    const bool exactly = !soundExtract && cutsAsPieces(source, exact);
    SceneJob job;
    job.command = soundExtract ? SceneCommand::Mp3s : SceneCommand::Videos;
    if (!soundExtract && !exactly)
        job.unprovable = segmentsUnproven(source, exact, false);
    job.needsKeyframes = copiesPicture(source, soundExtract);
    job.filmEnd = source.duration;
    job.folder = FolderOf(base);
    // One scene that fails does not keep the others from being made.
    job.plan.root.policy = GroupPolicy::ContinueOnError;
    const QString ext = soundExtract ? QStringLiteral(".mp3") : FileExtension(source.video);
    QStringList targets;
    for (const TCutItem& scene : scenes) {
        if (scene.CutNr <= 0)
            continue;
        const QString nr = QString::number(scene.CutNr);
        // An older file of the name is replaced, but no scene of this run
        // replaces another's.
        const QString target =
            FirstFreeName(SceneOutputName(base, scene.CutNr, QString()), ext,
                          [&targets](const QString& name) { return targets.contains(name); });
        targets.append(target);
        job.keyframesUntil = std::max(job.keyframesUntil, scene.CutStart);
        // Without a stop of its own the scene still runs to the film's end.
        const qint64 stop = scene.CutStop > scene.CutStart ? scene.CutStop : 0;
        if (exactly) {
            fillExact(job, source);
            const ExactFacts& facts = factsOrNone(exact);
            const QList<TNoCut> range =
                FramedRanges({{scene.CutStart, stop}}, facts, source.duration);
            job.keyframesUntil = std::max(job.keyframesUntil, readUntil(source, range));
            ExactInput in = exactInput(source, facts);
            // Scenes run side by side: two of one number (the title spelt
            // otherwise) must not share a join list.
            in.listFile = sceneListFile(source.joinList, scene.CutNr);
            for (int again = 1;
                 !in.listFile.isEmpty() && job.plan.temporaryFiles.contains(in.listFile); ++again)
                in.listFile = sceneListFile(source.joinList, scene.CutNr, again);
            if (!in.listFile.isEmpty())
                job.plan.temporaryFiles.append(in.listFile);
            const ExactStages made = ExactStagesFor(in, facts, range, target,
                                                    FolderOf(target) + InputFileName(target) +
                                                        QStringLiteral("-exakt-swap"));
            QList<JobStage> stages = ExactWorkOrder(made.stages);
            for (JobStage& stage : stages) {
                stage.label = QStringLiteral("Schnitt ") + nr;
                stage.heading =
                    QStringLiteral("markierte Szenen werden als einzelne Videos gespeichert");
                stage.target = target;
            }
            job.plan.append(ExactGroupOf(stages, true)); // the first failure ends the scene
            job.plan.temporaryFiles += made.intermediates;
            for (const QString& note : made.notes)
                job.exactNotes.append(QStringLiteral("Schnitt ") + nr + QStringLiteral(": ") +
                                      note);
            continue;
        }
        std::optional<CopyRange> copy;
        if (job.needsKeyframes && keyframes)
            copy = CopyFromKeyframes({{scene.CutStart, stop}}, keyframes).ranges.first();
        qint64 from = copy ? copy->start : scene.CutStart;
        qint64 until = stop;
        QList<TNoCut> framed;
        if (!soundExtract && segmentsFramed(source, exact)) {
            framed = FramedRanges({{scene.CutStart, stop}}, *exact, source.duration);
            if (!framed.isEmpty() && framed.first().stop < source.duration)
                std::tie(from, until) = segmentBounds(framed.first(), *exact);
            else if (!framed.isEmpty())
                from = segmentBounds(framed.first(), *exact).first;
        }
        JobStage stage = cutStage(source, target, from, until, soundExtract, true,
                                  QStringLiteral("Schnitt ") + nr, copy ? &*copy : nullptr);
        // A segment made anew turns a picture that players turn: stored
        // otherwise than its source, it is not compared.
        if (source.prove && !framed.isEmpty() && exact->traits.rotation % 360 == 0)
            stage.proof = NewFramesProof(source.video, source.duration, *exact, framed);
        stage.heading =
            soundExtract
                ? QStringLiteral("Schnitt ") + nr + QStringLiteral(" Audio wird extrahiert")
                : QStringLiteral("markierte Szenen werden als einzelne Videos gespeichert");
        job.plan.append(stage);
    }
    // While one scene is joined and checked, the next one's pieces are made;
    // the MP3 encoder works on one core, two scenes are encoded at once.
    if (exactly || soundExtract)
        job.plan.root.sideBySide = 2;
    return job;
}

namespace {

// A removal's result gets a chapter at each join of its parts (each
// `partSeconds` long), where its container keeps chapters; where it does
// not, the report says so.
void markChapters(SceneJob& job, JobStage& join, const SceneSource& source,
                  const QList<double>& partSeconds) {
    if (job.command != SceneCommand::Removal || source.chapterMarks.isEmpty())
        return;
    const QString ext = FileExtension(source.video);
    if (!KeepsChapters(ext)) {
        job.notKept = QStringLiteral("die Kapitelmarken (das Format %1 nimmt keine auf)").arg(ext);
        return;
    }
    if (partSeconds.size() < 2)
        return; // no join
    AddChapterMarks(join, source.chapterMarks, partSeconds);
    job.plan.temporaryFiles.append(source.chapterMarks);
}

// The stage that writes a join's result, through its work file.
JobStage resultStageOf(const SceneJob& job, const SceneSource& source, const QString& heading,
                       const std::function<FfmpegCommand(const QString&)>& command) {
    JobStage stage;
    stage.program = source.ffmpeg;
    stage.outputFile = job.result;
    stage.workFile = WorkFileFor(job.result);
    const FfmpegCommand c = command(stage.workFile);
    stage.arguments = WithProgress(c.arguments);
    stage.display = c.display;
    stage.label = QStringLiteral("Zusammenfügen");
    stage.mustHold = JobStage::MustHold::Picture;
    stage.probe = source.ffprobe;
    stage.heading = heading;
    stage.target = QStringLiteral("Teile werden zusammengefügt");
    return stage;
}

// The ranges one pass can make anew and join: in the film's order, none
// over another, each to its stop or the film's end; on the frame grid,
// framed. None where the film is not read, has no picture, or the ranges
// go back.
std::optional<QList<TNoCut>> onePassRanges(const SceneSource& s, const ExactFacts* facts,
                                           const QList<TNoCut>& asked) {
    if (!remadeAndRead(s, facts) || facts->traits.codec.isEmpty())
        return std::nullopt; // not read, or no picture to cut
    QList<TNoCut> ranges;
    for (const TNoCut& r : asked) {
        const TNoCut whole{std::max<qint64>(0, r.start), r.stop > r.start ? r.stop : s.duration};
        if (whole.stop <= whole.start)
            continue;
        if (!ranges.isEmpty() && whole.start < ranges.last().stop)
            return std::nullopt;
        ranges.append(whole);
    }
    if (HasFrameGrid(facts->traits))
        ranges = FramedRanges(ranges, *facts, s.duration);
    if (ranges.isEmpty())
        return std::nullopt;
    return ranges;
}

SceneJob exactJoin(SceneCommand command, const SceneSource& source, const QString& folder,
                   const QList<TNoCut>& asked, const QString& listFile, const ExactFacts* exact) {
    SceneJob job;
    job.command = command;
    job.folder = WithSlash(folder);
    fillExact(job, source);
    const ExactFacts& facts = factsOrNone(exact);
    const QList<TNoCut> ranges =
        FramedRanges(asked, facts, source.duration, command == SceneCommand::NewFilm);
    job.keyframesUntil = readUntil(source, ranges);
    const QString name = InputFileName(source.video);
    job.result = job.folder + name + resultSuffix(command) + FileExtension(source.video);
    ExactInput in = exactInput(source, facts);
    in.listFile = listFile;
    ExactStages made = ExactStagesFor(in, facts, ranges, job.result,
                                      job.folder + name + QStringLiteral("-exakt-swap"));
    if (!made.stages.isEmpty()) {
        QList<double> parts;
        for (const TNoCut& r : ranges)
            parts.append(SecondsFromMediaTime(r.stop - r.start));
        markChapters(job, made.stages.last(), source, parts);
    }
    const QString heading =
        command == SceneCommand::Removal
            ? QStringLiteral("Markierte Szenen werden entfernt")
            : QStringLiteral("Markierte Szenen werden als Gesamtvideo zusammengefügt");
    const int count = static_cast<int>(made.stages.size()) - 1;
    QList<JobStage> stages = ExactWorkOrder(made.stages);
    for (int i = 1; i <= stages.size(); ++i) {
        JobStage& stage = stages[i - 1];
        stage.heading = heading;
        if (i <= count) {
            stage.label = QStringLiteral("Teil %1 / %2 (%3)").arg(i).arg(count).arg(stage.label);
            stage.target = QStringLiteral("%1 / %2").arg(i).arg(count);
        } else {
            stage.target = QStringLiteral("Teile werden zusammengefügt");
        }
    }
    job.plan.append(ExactGroupOf(stages, true));
    job.plan.temporaryFiles.append(listFile);
    // Pieces are of no use to anybody once the job has ended, however it ended.
    job.plan.temporaryFiles += made.intermediates;
    job.exactNotes = made.notes;
    return job;
}

} // namespace

SceneJob JoinSwapFiles(SceneCommand command, const SceneSource& source, const QString& folder,
                       const QList<TNoCut>& asked, const QString& listFile,
                       const KeyframeBefore& keyframes, const ExactFacts* exact,
                       const CopyEndBefore& copyEnds) {
    if (exactMode(source)) {
        if (const QString unfit = exactUnfit(source, exact); !unfit.isEmpty()) {
            SceneSource genau = source;
            genau.videoMode = Genau;
            SceneJob job = JoinSwapFiles(command, genau, folder, asked, listFile, keyframes, exact);
            job.exactFallback = unfit;
            return job;
        }
    }
    if (cutsAsPieces(source, exact))
        return exactJoin(command, source, folder, asked, listFile, exact);
    SceneJob job;
    job.command = command;
    job.unprovable = segmentsUnproven(source, exact, true);
    job.folder = WithSlash(folder);
    job.needsKeyframes = copiesPicture(source, false);
    job.filmEnd = source.duration;
    const bool removal = command == SceneCommand::Removal;
    const QString heading =
        removal ? QStringLiteral("Markierte Szenen werden entfernt")
                : QStringLiteral("Markierte Szenen werden als Gesamtvideo zusammengefügt");
    const QString name = InputFileName(source.video);
    const QString ext = FileExtension(source.video);
    job.result = job.folder + name + resultSuffix(command) + ext;
    if (const std::optional<QList<TNoCut>> whole = onePassRanges(source, exact, asked)) {
        // Made anew in one pass: no segments, no join of them, and nothing
        // of one's sound runs into the next.
        JobStage pass = resultStageOf(job, source, heading, [&](const QString& written) {
            return AssembleCommand({Opt(ReencodeJoinCommand(
                source.video, written, *whole, source.duration, *exact, source.videoMode & 0xFF))});
        });
        QList<double> parts;
        for (const TNoCut& r : *whole)
            parts.append(SecondsFromMediaTime(r.stop - r.start));
        for (double p : parts)
            pass.durationSec += p;
        if (source.prove)
            if (auto proof = NewFramesProof(source.video, source.duration, *exact, *whole)) {
                pass.proof = std::move(proof);
                job.unprovable.clear();
            }
        markChapters(job, pass, source, parts);
        job.plan.append(pass);
        return job;
    }
    // Far enough to know where each range begins and, a little past its
    // stop, where it can end.
    for (const TNoCut& r : asked)
        job.keyframesUntil =
            std::max(job.keyframesUntil, r.stop > r.start ? r.stop + 3 * UnitsPerSecond : r.start);
    const bool fromKeyframes = job.needsKeyframes && keyframes;
    QList<CopyRange> ranges;
    QList<TNoCut> framed;
    if (segmentsFramed(source, exact)) {
        framed = FramedRanges(asked, *exact, source.duration, !removal);
        for (const TNoCut& r : framed) {
            const auto [from, until] = segmentBounds(r, *exact);
            ranges.append({from, r.stop >= source.duration ? source.duration : until, from});
        }
    } else if (fromKeyframes) {
        KeyframeCopy copy = CopyFromKeyframes(asked, keyframes, copyEnds, !removal);
        ranges = copy.ranges;
        if (command == SceneCommand::Removal)
            job.staying = copy.staying;
    } else {
        for (const TNoCut& r : asked)
            ranges.append({r.start, r.stop, r.start});
    }
    // A range to the film's end takes all of it: the film may run a little
    // longer than it told.
    if (!ranges.isEmpty() && source.duration > 0 && ranges.last().stop >= source.duration)
        ranges.last() = {ranges.last().start, ranges.last().start, ranges.last().decoded};
    if (job.needsKeyframes && CopiesInOnePass(ranges)) {
        // One pass over the film: no segments to write, read back and join.
        JobStage pass = resultStageOf(job, source, heading, [&](const QString& written) {
            return BuildRangesCopyCommand(source.video, written, ranges, source.subtitleKinds);
        });
        pass.countedByWriter = true;
        const QList<double> parts = CopiedSeconds(ranges, source.duration);
        for (double p : parts)
            pass.durationSec += p;
        markChapters(job, pass, source, parts);
        job.plan.append(pass);
        return job;
    }
    const QString swap = removal ? QStringLiteral("-nocut-swap") : QStringLiteral("-swap");
    const int count = static_cast<int>(ranges.size());
    QStringList segments;
    double total = 0;
    for (int i = 1; i <= count; ++i) {
        const CopyRange& r = ranges.at(i - 1);
        // A file of that name that is not ours stays: the segment takes the next free name.
        const QString segment = FirstFreeName(job.folder + name + swap + QString::number(i), ext);
        JobStage stage = cutStage(source, segment, r.start, r.stop, false, false,
                                  QStringLiteral("Teil %1 / %2").arg(i).arg(count),
                                  fromKeyframes ? &r : nullptr);
        total += stage.durationSec;
        stage.heading = heading;
        stage.target = QStringLiteral("%1 / %2").arg(i).arg(count);
        stage.countedByWriter = true; // the join reads it at once
        job.plan.append(stage);
        segments.append(segment);
    }
    JobStage join = resultStageOf(job, source, heading, [&](const QString& written) {
        return JoinCommand(listFile, written);
    });
    join.inputFile = listFile;
    join.inputContent = JoinListText(segments);
    join.durationSec = total;
    QList<double> parts;
    for (const JobStage* s : job.plan.stages())
        parts.append(s->durationSec);
    markChapters(job, join, source, parts);
    job.plan.append(join);
    job.plan.temporaryFiles.append(listFile);
    job.plan.intermediateFiles = segments;
    return job;
}

SceneJob WholeAudioJob(const SceneSource& source, const QString& folder) {
    SceneJob job;
    job.command = SceneCommand::WholeAudio;
    job.folder = WithSlash(folder);
    job.result = job.folder + InputFileName(source.video) + QStringLiteral(".mp3");
    // Neither needsKeyframes nor needsExact is set, so prepare hands this plan back unchanged.
    JobStage stage =
        cutStage(source, job.result, 0, source.duration, true, true, QStringLiteral("Audio"));
    stage.heading = QStringLiteral("Audio wird extrahiert...");
    job.plan.append(stage);
    job.noticeHint = QStringLiteral("kann einige Minuten dauern - bitte nicht unterbrechen");
    return job;
}

QStringList TargetsOf(const SceneJob& job) {
    QStringList targets;
    for (const JobStage* stage : job.plan.stages())
        for (const QString& f :
             QStringList{stage->outputFile, stage->workFile} + stage->writtenInputs())
            if (!f.isEmpty())
                targets.append(f);
    return targets;
}

namespace {

// The command as the menu names it.
QString commandName(SceneCommand command) {
    switch (command) {
    case SceneCommand::Videos:
        return QStringLiteral("markierte Szenen als einzelne Videos speichern");
    case SceneCommand::Mp3s:
        return QStringLiteral("markierte Szenen als einzelne Audio-mp3");
    case SceneCommand::Removal:
        return QStringLiteral("markierte Szenen entfernen");
    case SceneCommand::NewFilm:
        return QStringLiteral("markierte Szenen als neuen Film speichern");
    case SceneCommand::WholeAudio:
        return QStringLiteral("Audio aus ganzem Film extrahieren");
    }
    return {};
}

} // namespace

// The name is taken from `first` before it is moved from: the base class is initialised ahead of
// the members.
ScenesJob::ScenesJob(const QString& video, SceneJobBuilder build, SceneJob first, QObject* parent)
    : Job(JobKind::Scenes, commandName(first.command), parent), video_(video),
      build_(std::move(build)), spec_(std::move(first)) {
    // prepare leaves its new job in rebuilt_, and spec_ changes here, not while prepare still
    // reads it. Emptying rebuilt_ makes a further signal without a new build harmless to spec_.
    connect(this, &Job::prepared, this, [this] {
        if (rebuilt_)
            spec_ = *std::exchange(rebuilt_, std::nullopt);
    });
}

qint64 ScenesJob::readUpTo(const KeyframeIndex& index) const {
    // A complete index covers the whole film. Otherwise the limit that was asked for applies,
    // capped at the end: 253 s asked of a film of 250 s gives 250 s.
    return index.complete() ? spec_.filmEnd : std::min(spec_.keyframesUntil, spec_.filmEnd);
}

void ScenesJob::useReadingOf(KeyframeScanner& player) {
    if (spec_.needsKeyframes || spec_.needsExact)
        known_ = player.share(video_, SecondsFromMediaTime(spec_.keyframesUntil));
}

KeyframeIndex ScenesJob::keyframes(const StopFlag& stop) {
    if (known_)
        if (std::optional<KeyframeIndex> index = known_->take(stop))
            return std::move(*index);
    return ReadKeyframeIndex(video_, stop, SecondsFromMediaTime(spec_.keyframesUntil), true);
}

namespace {

// The report names the subtitle tracks the result's format does not take.
void tellSubtitlesLeftOut(SceneJob& job, const QString& video, const QStringList& kinds) {
    if (const QString left = SubtitlesLeftOut(video, kinds); !left.isEmpty())
        job.notKept += (job.notKept.isEmpty() ? QString() : QStringLiteral("; ")) + left;
}

} // namespace

SceneSource ReadSource(SceneSource source, const PlanFacts& facts) {
    if (facts.subtitleKinds)
        source.subtitleKinds = facts.subtitleKinds;
    return source;
}

JobPlan ScenesJob::prepare(const StopFlag& stop) {
    if (spec_.needsExact) {
        ExactFacts facts;
        KeyframeIndex index;
        if (!spec_.prober.isEmpty()) {
            // ffprobe tells the streams while the packets are read here.
            std::future<StreamTraits> traits = std::async(
                std::launch::async, [&] { return ProbeStreamTraits(spec_.prober, video_, &stop); });
            index = keyframes(stop);
            facts = ExactFactsOf(index, traits.get());
        }
        facts.known = true;
        // Unread without ffprobe: then Matroska keeps every track, others none.
        std::optional<QStringList> subtitles;
        if (!spec_.prober.isEmpty())
            subtitles = facts.subtitleKinds;
        rebuilt_ = build_({KeyframesOf(index), &facts, {}, subtitles});
        if (subtitles) {
            rebuilt_->cautions = SourceCautions(facts, readUpTo(index));
            tellSubtitlesLeftOut(*rebuilt_, video_, *subtitles);
        }
        return rebuilt_->plan;
    }
    if (!spec_.needsKeyframes)
        return spec_.plan;
    const KeyframeIndex index = keyframes(stop);
    const ExactFacts read = ExactFactsOf(index, {});
    rebuilt_ = build_({KeyframesOf(index), nullptr, CopyEndsOf(index), read.subtitleKinds});
    rebuilt_->cautions = SourceCautions(read, readUpTo(index), true);
    tellSubtitlesLeftOut(*rebuilt_, video_, read.subtitleKinds);
    return rebuilt_->plan;
}

QString SkippedLines(const QList<SkippedScene>& skipped) {
    QStringList items;
    for (const SkippedScene& s : skipped)
        items.append(QStringLiteral("Schnitt %1: %2").arg(s.cut.CutNr).arg(s.why));
    return lines(items);
}

QString NoUsableScenes(const QList<SkippedScene>& skipped) {
    return QStringLiteral("Keine verwendbaren Szenen:\r\n") + SkippedLines(skipped);
}

namespace {

SceneReport baseReport(const SceneJob& job, const JobOutcome& outcome, qint64 elapsedMs);

QString seconds(qint64 t) {
    return QString::number(SecondsFromMediaTime(t), 'f', 1).replace(u'.', u',') +
           QStringLiteral(" s");
}

} // namespace

QStringList StayingLines(const SceneJob& job) {
    QStringList stays;
    // One line per stretch with its bounds and length, such as "115,0 s bis 120,0 s (5,0 s)".
    for (const TNoCut& r : job.staying)
        stays.append(seconds(r.start) + QStringLiteral(" bis ") + seconds(r.stop) +
                     QStringLiteral(" (") + seconds(r.stop - r.start) + u')');
    return stays;
}

// Starts from the text for the outcome and appends paragraphs to it. Notes on how the result was
// made are added after a success alone, since otherwise there is no complete result they could
// describe; skipped scenes and cautions about the source are added whatever the end.
SceneReport SceneJobReport(const SceneJob& job, const JobOutcome& outcome, qint64 elapsedMs) {
    SceneReport report = baseReport(job, outcome, elapsedMs);
    if (outcome.end == JobOutcome::End::Succeeded && !job.staying.isEmpty()) {
        // A hundred scenes leave a hundred stretches: the box names a few
        // and sums them up, the log keeps every one.
        const QStringList stays = StayingLines(job);
        // Summed over all stretches, including the ones named singly, so the total fits the full
        // count given beside it and not the number of further ones.
        qint64 total = 0;
        for (const TNoCut& r : job.staying)
            total += r.stop - r.start;
        report.text += QStringLiteral("\r\n\r\nNicht genau entfernt (\"schnell\" beginnt jede "
                                      "Kopie an einem Schlüsselbild), im Film blieben:\r\n") +
                       lines(stays.mid(0, StayingNamed));
        if (stays.size() > StayingNamed)
            report.text += QStringLiteral("\r\nund %1 weitere Stellen, zusammen %2 an %3 Stellen "
                                          "(alle stehen im Protokoll ffmpeg_progress.log)")
                               .arg(stays.size() - StayingNamed)
                               .arg(seconds(total))
                               .arg(stays.size());
    }
    if (outcome.end == JobOutcome::End::Succeeded && !job.exactFallback.isEmpty())
        report.text += QStringLiteral("\r\n\r\n\"exakt\" war bei diesem Video nicht möglich (") +
                       job.exactFallback +
                       QStringLiteral("): alle Szenen wurden ganz neu kodiert (\"genau\").");
    if (outcome.end == JobOutcome::End::Succeeded && !job.exactNotes.isEmpty())
        report.text += QStringLiteral("\r\n\r\nGanz neu kodiert (\"genau\") statt kopiert:\r\n") +
                       lines(job.exactNotes);
    if (outcome.end == JobOutcome::End::Succeeded && !job.notKept.isEmpty())
        report.text += QStringLiteral("\r\n\r\nNicht übernommen: ") + job.notKept + u'.';
    if (outcome.end == JobOutcome::End::Succeeded && !job.unprovable.isEmpty())
        report.text += QStringLiteral("\r\n\r\nDie Übergänge wurden nicht bildgenau geprüft (") +
                       job.unprovable + QStringLiteral(").");
    if (outcome.end == JobOutcome::End::Succeeded && outcome.provenFiles > 0) {
        const bool single = job.command == SceneCommand::Videos;
        // The confirmation is given when no file is left unproven; a single one replaces it by the
        // list of those that are.
        if (outcome.unproven.isEmpty())
            report.text += QStringLiteral("\r\n\r\n") +
                           ProofReport(outcome.provenFiles, outcome.provenJoins, single);
        else
            report.text +=
                QStringLiteral("\r\n\r\nNicht bildgenau geprüft:\r\n") + lines(outcome.unproven);
    }
    // Not tied to success: these scenes were left out before the run, which the user needs to know
    // after a failure as well.
    if (!job.skipped.isEmpty())
        report.text += QStringLiteral("\r\n\r\nNicht verarbeitet:\r\n") + SkippedLines(job.skipped);
    if (!job.cautions.isEmpty())
        report.text += QStringLiteral("\r\n\r\n") + SourceCautionLines(job.cautions);
    return report;
}

namespace {

SceneReport baseReport(const SceneJob& job, const JobOutcome& outcome, qint64 elapsedMs) {
    using Box = SceneReport::Box;
    if (!outcome.failure.isEmpty())
        return {Box::Warning, outcome.failure};
    const QList<const JobStage*> stages = job.plan.stages();
    if (outcome.end == JobOutcome::End::Aborted) {
        const bool keepsResults =
            job.command == SceneCommand::Videos || job.command == SceneCommand::Mp3s;
        if (keepsResults && !outcome.made.isEmpty())
            return {Box::Information, QStringLiteral("Abgebrochen.\r\nGespeichert wurden:\r\n") +
                                          lines(outcome.made)};
        return {Box::Information, QStringLiteral("Abgebrochen.\r\nEs wurde nichts gespeichert.")};
    }
    if (outcome.end == JobOutcome::End::Failed) {
        // By what the user asked for: the file a failed piece was part of.
        QStringList failed;
        for (int i : outcome.failedStages)
            if (!failed.contains(stages.value(i)->target))
                failed.append(stages.value(i)->target);
        const bool joining =
            job.command == SceneCommand::Removal || job.command == SceneCommand::NewFilm;
        QString text;
        const int parts = static_cast<int>(stages.size()) - 1;
        if (joining && outcome.stage == parts)
            text = QStringLiteral("Fehler beim Zusammenfügen von:\r\n") + job.result;
        else if (joining) // a part failed: the film is what the user asked for
            text = QStringLiteral("Fehler beim Erstellen von:\r\n") + job.result +
                   QStringLiteral("\r\n(bei Teil %1 / %2)").arg(outcome.stage + 1).arg(parts);
        else
            text = QStringLiteral("Fehler beim Erstellen von:\r\n") + lines(failed);
        // A stage that never ran says why (the program missing, its list not
        // written); only without a reason is the program named.
        if (!outcome.reason.isEmpty())
            text += QStringLiteral("\r\n\r\nGrund: ") + outcome.reason;
        else if (!outcome.result.started && outcome.stage >= 0 && !outcome.outputMissing)
            text += QStringLiteral("\r\n\r\nffmpeg konnte nicht gestartet werden: ") +
                    stages.value(outcome.stage)->program;
        if (joining && !outcome.made.isEmpty())
            text +=
                QStringLiteral("\r\n\r\nDie bisher erstellten Teile liegen in:\r\n") + job.folder;
        else if (!outcome.made.isEmpty())
            text += QStringLiteral("\r\n\r\nGespeichert wurden:\r\n") + lines(outcome.made);
        QStringList notTried;
        for (int i : outcome.notRun)
            if (!joining && !notTried.contains(stages.value(i)->target) &&
                !failed.contains(stages.value(i)->target))
                notTried.append(stages.value(i)->target);
        if (!notTried.isEmpty())
            text += QStringLiteral("\r\n\r\nNicht versucht:\r\n") + lines(notTried);
        return {Box::Warning, text};
    }
    switch (job.command) {
    case SceneCommand::Videos: {
        const qint64 s = elapsedMs / 1000;
        return {Box::Message, QStringLiteral("fertig\rSchnitte wurden gespeichert\rDauer: %1:%2")
                                  .arg(s / 60)
                                  .arg(s % 60)};
    }
    case SceneCommand::Mp3s:
        return {Box::Message, QStringLiteral("fertig\rSound aus Schnitten wurde extrahiert")};
    case SceneCommand::Removal:
        return {Box::Information,
                QStringLiteral("Video ohne markierte Szenen wurde gespeichert:\r\n") + job.result +
                    QStringLiteral("\r\n\r\nVerarbeitungsdauer: ") + ElapsedClock(elapsedMs)};
    case SceneCommand::NewFilm:
        return {Box::Information, FilePart(job.result) + QStringLiteral("\r\nwurde in ") +
                                      job.folder +
                                      QStringLiteral("\rgespeichert.\r\rDauer der Verarbeitung: ") +
                                      ElapsedClock(elapsedMs)};
    case SceneCommand::WholeAudio:
        return {Box::Information, QStringLiteral("Fertig - siehe ") + job.result};
    }
    return {};
}

} // namespace

} // namespace snipel
