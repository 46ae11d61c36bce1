#pragma once
// The scene commands as plans of ffmpeg stages: each scene or kept range
// into a file of its own, the joining of segments, the whole film's sound;
// and what the user is told at the end. Pure functions of their inputs (the
// only look at the disk: free names for segments and work files).
#include "cutlist/cut_types.h"
#include "cutlist/kept_ranges.h"
#include "media/keyframe_scanner.h"
#include "processing/exact_job.h"
#include "processing/job.h"
#include "processing/job_plan.h"
#include "processing/job_runner.h"
#include "processing/keyframe_copy.h"
#include "processing/source_check.h"

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QString>

namespace snipel {

enum class SceneCommand { Videos, Mp3s, Removal, NewFilm, WholeAudio };

// What every scene command starts from.
struct SceneSource {
    QString ffmpeg; // the program
    QString video;  // the loaded video, absolute
    qint64 duration = 0;
    int videoMode = 0; // "VideoKonvertierungsmode"
    QString ffprobe;   // reads each result back; none: only its size counts
    QString joinList;  // where a join's list of parts is written
    // The frames at each cut of a frame-exact result are compared with the
    // source's before it counts as made.
    bool prove = false;
    // A removal's result gets a chapter mark at each join, where its
    // container keeps them; written here before the join.
    QString chapterMarks;
    // The kind of each subtitle track, once the film is read (ffmpeg's codec
    // names, in the file's order): the results keep those their format
    // takes. Not read: Matroska keeps every track, other formats none.
    std::optional<QStringList> subtitleKinds;
};

// A scene command's plan; each stage carries the notice's two lines.
struct SceneJob {
    SceneCommand command = SceneCommand::Videos;
    JobPlan plan;
    QString folder; // where the results go, with its "/"
    QString result; // the one result of a join or the whole film's sound
    // The notice is sized to the video and shows this hint; otherwise it
    // keeps the size and the hint the last job left.
    std::optional<QString> noticeHint;
    // Marked scenes the command leaves out, named in every report.
    QList<SkippedScene> skipped;
    // The picture is copied ("schnell"): the plan is made again once the
    // film's keyframes are known up to this position.
    bool needsKeyframes = false;
    qint64 keyframesUntil = 0;
    // What stays of the removed scenes because a copy begins at a keyframe.
    QList<TNoCut> staying;
    // "exakt": the plan is made again once the film's streams and keyframes
    // are read (with `prober`, up to `keyframesUntil`).
    bool needsExact = false;
    QString prober;
    qint64 filmEnd = 0; // the film's length, as far as a reading may tell

    // Where the source will not cut as asked, for the end report.
    QList<SourceCaution> cautions;
    // Where "exakt" had to make frames anew instead of copying them, for
    // the end report.
    QString exactFallback;  // the whole job, and why
    QStringList exactNotes; // single ranges
    // What of the film the results could not keep, for the end report.
    QString notKept;
    // Why a frame-exact mode's results could not be proven (cut as
    // segments, not on the film's frame grid).
    QString unprovable;
};

// What a plan may be made with once the job reads the film.
struct PlanFacts {
    KeyframeBefore keyframes; // "schnell": copies begin at them
    const ExactFacts* exact = nullptr;
    CopyEndBefore copyEnds;                   // "schnell": joined copies end cleanly there
    std::optional<QStringList> subtitleKinds; // as SceneSource's, once read
};

// `source` with what the reading of the film told.
SceneSource ReadSource(SceneSource source, const PlanFacts& facts);

// Makes a scene command's plan.
using SceneJobBuilder = std::function<SceneJob(const PlanFacts& facts)>;

// A scene command as a job of the job centre.
class ScenesJob : public Job {
    Q_OBJECT
public:
    // `first` is what `build` made without keyframes: the job shows it from
    // the start; one that needs keyframes is made again when they are read.
    ScenesJob(const QString& video, SceneJobBuilder build, SceneJob first,
              QObject* parent = nullptr);
    // The plan as it stands: the one it was made with until it is prepared.
    const SceneJob& spec() const { return spec_; }
    // The player's reading of the film: where the plan needs the film's
    // keyframes, the job waits for it instead of reading the film again (and
    // reads for itself when it ends unfinished).
    void useReadingOf(KeyframeScanner& player);
    void useKeyframes(std::shared_ptr<KeyframeHandoff> known) { known_ = std::move(known); }
    JobPlan prepare(const StopFlag& stop) override;

private:
    // The film's keyframes and copy ends, as far as the plan needs them.
    KeyframeIndex keyframes(const StopFlag& stop);
    // How far the film was read for its plan (media time).
    qint64 readUpTo(const KeyframeIndex& index) const;

    const QString video_;
    const SceneJobBuilder build_;
    SceneJob spec_;
    // Made on the centre's worker, taken over once the job is prepared.
    std::optional<SceneJob> rebuilt_;
    std::shared_ptr<KeyframeHandoff> known_;
};

// One file per scene (numbered > 0), video or MP3, named base-cutN; a second
// scene of the same number gets a name of its own (base-cutN-1, …).
SceneJob SchnitteVerarbeiten(const SceneSource& source, const QString& base,
                             const QList<TCutItem>& scenes, bool soundExtract,
                             const KeyframeBefore& keyframes = {},
                             const ExactFacts* exact = nullptr);

// The segments, then their join into `folder` + name + suffix + ext.
// `ranges` in join order; the join list is written to `listFile`. Copied
// from keyframes, no frame of the source comes twice.
// In "exakt" made of pieces, and frame-exact.
// "schnell" copies all ranges in one pass where they follow each other,
// each ending cleanly before its stop where `copyEnds` knows how.
SceneJob JoinSwapFiles(SceneCommand command, const SceneSource& source, const QString& folder,
                       const QList<TNoCut>& ranges, const QString& listFile,
                       const KeyframeBefore& keyframes = {}, const ExactFacts* exact = nullptr,
                       const CopyEndBefore& copyEnds = {});

// The whole film's sound as an MP3 in `folder`.
SceneJob WholeAudioJob(const SceneSource& source, const QString& folder);

// Every file the job writes in the end; none may be the source.
QStringList TargetsOf(const SceneJob& job);

struct SceneReport {
    enum class Box { Message, Information, Warning };
    Box box = Box::Information;
    QString text;
};

// The skipped scenes, one line each ("Schnitt 3: liegt hinter dem Filmende").
QString SkippedLines(const QList<SkippedScene>& skipped);

// Why a command has nothing to make: each scene and why it was left out.
QString NoUsableScenes(const QList<SkippedScene>& skipped);

// The stretches a "schnell" removal left in the film, one line each
// ("12,0 s bis 12,8 s (0,8 s)"). The end report names the first
// `StayingNamed` of them, the log all.
QStringList StayingLines(const SceneJob& job);
inline constexpr qsizetype StayingNamed = 5;

// What the user is told when the job has ended.
SceneReport SceneJobReport(const SceneJob& job, const JobOutcome& outcome, qint64 elapsedMs);

} // namespace snipel
