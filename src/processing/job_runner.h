#pragma once
// Runs a plan of stages, one process after another (a few side by side where
// a group allows it), without ever waiting on the caller's thread: reports each stage, its progress
// from ffmpeg's lines, and the end, saying what was made, what failed and where partial results
// lie. A stage succeeds when its program ended by itself with exit code 0 and
// left its file, not empty. The plan's groups decide what follows a stage.
#include "process/process_job.h"
#include "processing/ffmpeg_progress.h"
#include "processing/job_plan.h"
#include "processing/join_proof.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace snipel {

struct JobOutcome {
    enum class End { Succeeded, Failed, Aborted };
    End end = End::Succeeded;
    // The files of the stages that succeeded, in their order: they are kept.
    QStringList made;
    // Every stage that failed, by its index in the plan's stages().
    QList<int> failedStages;
    // The stage that failed last or was aborted (its index), else -1.
    int stage = -1;
    QString stageLabel;
    // How that stage ended.
    ProcessResult result;
    // The stage's program ended well but its file is missing or empty.
    bool outputMissing = false;
    // Why no stage could run at all (the job's prepare step failed), in German.
    QString failure;
    // Why that stage failed, in German, when it is known.
    QString reason;
    // The stages never started (by their index), when the job ended early.
    QList<int> notRun;
    // Results whose cuts were proven frame by frame, and their joins in all.
    int provenFiles = 0;
    int provenJoins = 0;
    int joinsToProve = 0;
    // Cuts that could not be checked, and why, one line each.
    QStringList unproven;
};

class JobRunner : public QObject {
    Q_OBJECT
public:
    explicit JobRunner(QObject* parent = nullptr);
    // Ends a running plan as endNow() does.
    ~JobRunner() override;

    // Starts the plan; false (and nothing started) while another one runs.
    bool run(JobPlan plan);
    bool busy() const { return busy_; }
    const JobPlan& plan() const { return plan_; }
    // The media time of the running plan's stages that know none of their
    // own, once a probe knows it.
    void setDuration(double seconds);
    // Ends the running stages (politely, then by force after `graceMs`),
    // removes what they had written, and ends the job. Returns at once.
    void abort(int graceMs = 2000);
    // Ends the plan now, without a signal: the running programs by force,
    // their half-written files, the temporary and the intermediate files go;
    // finished results stay.
    void endNow();

Q_SIGNALS:
    void stageStarted(int index, int count, const snipel::JobStage& stage);
    // The progress of the stage started last of those running: stages side
    // by side show as one bar.
    void progress(int index, int percent);
    // The stage's program runs as process `pid`.
    void stageProcess(int index, qint64 pid);
    // Every line the stage's program writes, standard output and error alike.
    void outputLine(int index, const QString& line);
    // ffmpeg cannot tell the media time it works through (said once).
    void durationUnknown();
    void stageEnded(int index, const snipel::ProcessResult& result, bool sawProgress);
    void finished(const snipel::JobOutcome& outcome);

private:
    // A group under way: where it stands, and what its members did.
    struct Active {
        const StageGroup* group = nullptr;
        Active* parent = nullptr;
        std::vector<Active*> children; // its member groups under way, in order
        size_t next = 0;               // its first member not yet started
        int members = 0;               // its members under way
        bool anyFailed = false;
        bool anySucceeded = false;
        bool closed = false; // its policy has decided: no member starts any more
    };
    // One stage's run.
    struct Running {
        quint64 serial = 0;
        int index = -1;
        std::unique_ptr<ProcessJob> process;
        FfmpegProgressParser parser;
        // Its file existed before it started: it is not ours to remove.
        bool outputExisted = false;
        // Stopped because its group's policy decided without it.
        bool cancelled = false;
        Active* group = nullptr;
        // The source frames it writes for a proof, as it reports them.
        ProofWindows windows;
    };
    // Starts what may start now, as long as there is room.
    void pump();
    // Starts the next stage the plan allows under `group` (its groups under
    // way first, in order); false when none may start there now.
    bool startUnder(Active& group);
    Active& activate(const StageGroup& group, Active* parent);
    // A member of `group` has ended: a cancelled one tells nothing.
    enum class Ended { Cancelled, Succeeded, Failed };
    void memberEnded(Active& group, Ended ended);
    // Ends `group` if nothing of it runs or may start any more, telling its parent.
    void settle(Active& group);
    // Stops everything under `group` that still runs, and starts nothing more there.
    void close(Active& group);
    void startStage(const JobStage& stage, Active& group);
    Running* find(quint64 serial) const;
    // A new process for `run`; what it reports reaches `run` through the
    // event loop, never from inside a call that starts or ends it.
    ProcessJob& newProcess(Running& run);
    void takeLine(Running& run, const QString& line);
    void stageFinished(Running& run, const ProcessResult& result);
    // The run a check of its stage's file belongs to, while the check's
    // answer still counts: an abort or a cancelled group ends it here.
    Running* checkedRun(quint64 serial, const ProcessResult& result);
    // Reads the stage's file back for what it must hold; continues in conclude().
    void checkResult(Running& run, const ProcessResult& result);
    // Decodes the frames at the cuts `todo` of the stage's file and the
    // source's, a few cuts per ffmpeg run; continues in conclude().
    void prove(Running& run, const ProcessResult& result, double resultStart, QList<ProofTry> todo);
    // The stage's end: `ok`, or failed for `reason` (`missing`: its program
    // ended well but its file is not what it must be).
    void conclude(Running& run, const ProcessResult& result, bool ok, bool missing,
                  const QString& reason);
    const JobStage& stageOf(const Running& run) const { return *stages_.at(run.index); }
    bool leftItsFile(const JobStage& stage) const;
    // Removes what a stage that did not succeed had written, if it is ours.
    void removePartial(const Running& run) const;
    // Forgets a run that has ended; its process object goes later.
    void retire(Running& run);
    // Ends every run by force, removing what it had written.
    void endAll();
    // Moves a successful stage's work file onto its output file.
    bool placeResult(const JobStage& stage);
    // Writes the files the stage reads; the one that could not be written, if any.
    QString writeInput(const JobStage& stage);
    void finish(JobOutcome::End end, const ProcessResult& result, bool outputMissing,
                const QString& reason = {});

    JobPlan plan_;
    QList<const JobStage*> stages_;
    std::vector<std::unique_ptr<Active>> active_; // [0]: the plan's root
    // How many stages may run at once: the most any group of the plan allows.
    size_t room_ = 1;
    // In the order they started.
    std::vector<std::unique_ptr<Running>> running_;
    quint64 nextSerial_ = 1;
    int lastStarted_ = -1;
    int lastFailed_ = -1; // the stage lastFailure_ tells of
    bool busy_ = false;
    bool aborting_ = false;
    bool unknownSaid_ = false;
    double jobDuration_ = 0;
    QList<QPair<int, QString>> made_;
    QList<int> failed_;
    QList<int> started_;
    ProcessResult lastFailure_;
    bool lastMissing_ = false;
    QString lastReason_;
    // The result of the stage aborted last.
    ProcessResult abortResult_;
    int provenFiles_ = 0;
    int provenJoins_ = 0;
    int joinsToProve_ = 0;
    QStringList unproven_;
    // Source frames stages made on their way for the proofs, by their files.
    QHash<QString, ProofFrames> madeWindows_;
};

} // namespace snipel
