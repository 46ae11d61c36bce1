#pragma once
// A job for ffmpeg as a plan: a small tree of stage groups, each with a rule
// for what follows a stage's end. Built by pure functions, run by the job
// runner.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

namespace snipel {

struct JoinProof;

// Source frames at a cut that a stage of the job decodes anyway (the new
// frames there are made from them): the stage writes them, small and grey,
// to `file`, under the name `name` in its output. The proof then need not
// decode the source there again.
struct MadeWindow {
    QString name;
    QString file;
    bool isSet() const { return !file.isEmpty(); }
};

// A file a stage reads, written just before it starts.
struct StageFile {
    QString path;
    QByteArray content;
};

struct JobStage {
    QString program;
    QStringList arguments;
    // The command as the log shows it: its parts joined by blanks, each path
    // in double quotes.
    QString display;
    // What the stage makes, as the user reads it ("Schnitt 2").
    QString label;
    // What a display of the job shows while the stage runs: a heading
    // ("Markierte Szenen werden entfernt") and the file being made, or the
    // part of how many.
    QString heading;
    QString target;
    // The file the stage must leave, not empty; none to check when empty.
    QString outputFile;
    // Where the program writes when it must not write the output file
    // itself: moved onto the output file once the stage succeeded, removed
    // otherwise. Empty: the program writes the output file.
    QString workFile;
    // The file the program itself writes.
    const QString& writtenFile() const { return workFile.isEmpty() ? outputFile : workFile; }
    // A file the stage reads, written just before it starts (such as a join list).
    QString inputFile;
    QByteArray inputContent;
    // More such files (chapter marks for the result).
    QList<StageFile> moreInputs;
    // Every file the stage reads that is written for it.
    QStringList writtenInputs() const;
    // The media time the stage works through, for its progress; 0: the
    // job's own, once it is known.
    double durationSec = 0;
    // What the file must hold to count as made, looked for with `probe`
    // (ffprobe) once the program ended well: a file that is empty, cut
    // short or without it has failed. Without a probe only its size counts.
    enum class MustHold { Anything, Picture, Sound };
    MustHold mustHold = MustHold::Anything;
    QString probe;
    // For a picture, ffmpeg's own count of the pictures it wrote is enough,
    // and spares a probe's start (a tenth of a second each): for a step on
    // the way that a later stage reads at once, and for a copy, whose
    // pictures are the source's own; for a step of sound alone, how far in
    // time it wrote. What is made anew for the user is always probed.
    bool countedByWriter = false;
    // Once it holds what it must: its cuts decoded and compared with the
    // source's frames; a result that differs has failed.
    std::shared_ptr<const JoinProof> proof;
    // The seconds of film it makes anew: of stages side by side, the
    // largest start first, so that no long one is left to run alone at the end.
    double effort = 0;
    // Its part of the job's gauge, beside the other stages' (where a display
    // shows the whole job on one gauge).
    double gaugeShare = 1;
    // Work nobody waits for (the strip's waveform): run at a low priority,
    // behind the player and the window.
    bool yielding = false;
    // Source frames the stage writes on its way for the proof of a later
    // stage (named in its output, each to its file).
    QList<MadeWindow> windowsMade;
    // When set, ffmpeg's own count of the pictures it wrote must be this: a
    // quick try that would leave frames out has failed.
    qint64 picturesWanted = 0;
    // The surer way to the same file, run when this stage fails (a group of
    // the two, the first that succeeds counting).
    std::shared_ptr<const JobStage> orElse;
    // This is such a surer way: a display counts it with the first try.
    bool surerWay = false;
};

// How many of `stages` a display counts as parts of the job.
int CountedStages(const QList<const JobStage*>& stages);

// What follows the end of one of a group's members.
enum class GroupPolicy {
    StopOnError,     // each member in turn; the first failure ends the group, failed
    ContinueOnError, // every member, whatever the others did; failed when any failed
    StopOnSuccess,   // each member in turn until one succeeds; failed when none did
};

struct PlanNode;

struct StageGroup {
    GroupPolicy policy = GroupPolicy::StopOnError;
    std::vector<PlanNode> nodes;
    // How many of its members (stages or groups) may run at once. Side by
    // side, the policy holds for the members' ends: under StopOnError a
    // failure stops the others still running and starts no more.
    int sideBySide = 1;
};

struct PlanNode {
    PlanNode(JobStage stage) : item(std::move(stage)) {}
    PlanNode(StageGroup group) : item(std::move(group)) {}
    std::variant<JobStage, StageGroup> item;
};

struct JobPlan {
    StageGroup root;
    // Removed when the job ends, however it ended.
    QStringList temporaryFiles;
    // Steps on the way (such as the segments of a join): removed when the job
    // succeeded or was aborted, kept after a failure for the user to look at.
    QStringList intermediateFiles;

    // Every stage, in the order the plan may run them (depth first); a
    // stage's index in this list is its number in every report.
    QList<const JobStage*> stages() const;
    void append(PlanNode node) { root.nodes.push_back(std::move(node)); }
};

} // namespace snipel
