#pragma once
// The scene commands as plans of ffmpeg stages: each scene or kept range
// into a file of its own, the joining of segments, the whole film's sound;
// and what the user is told at the end. Pure functions of their inputs (the
// only look at the disk: free names for segments and work files).
#include "cutlist/cut_types.h"
#include "cutlist/kept_ranges.h"
#include "processing/job.h"
#include "processing/job_plan.h"
#include "processing/job_runner.h"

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
};

// A scene command as a job of the job centre.
class ScenesJob : public PlannedJob {
    Q_OBJECT
public:
    explicit ScenesJob(SceneJob spec, QObject* parent = nullptr);
    const SceneJob& spec() const { return spec_; }

private:
    const SceneJob spec_;
};

// One file per scene (numbered > 0), video or MP3, named base-cutN; a second
// scene of the same number gets a name of its own (base-cutN-1, …).
SceneJob SchnitteVerarbeiten(const SceneSource& source, const QString& base,
                             const QList<TCutItem>& scenes, bool soundExtract);

// The segments, then their join into `folder` + name + suffix + ext.
// `ranges` in join order; the join list is written to `listFile`.
SceneJob JoinSwapFiles(SceneCommand command, const SceneSource& source, const QString& folder,
                       const QList<TNoCut>& ranges, const QString& listFile);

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

// What the user is told when the job has ended.
SceneReport SceneJobReport(const SceneJob& job, const JobOutcome& outcome, qint64 elapsedMs);

} // namespace snipel
