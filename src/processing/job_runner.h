#pragma once
// Runs a plan of stages, one process after another, without ever waiting on
// the caller's thread: reports each stage, its progress from ffmpeg's lines,
// and the end, saying what was made, what failed and where partial results
// lie. A stage succeeds when its program ended by itself with exit code 0 and
// left its file, not empty. The plan's groups decide what follows a stage.
#include "process/process_job.h"
#include "processing/ffmpeg_progress.h"
#include "processing/job_plan.h"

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
    void setDuration(double seconds) { parser_.setDuration(seconds); }
    // Ends the running stage (politely, then by force after `graceMs`),
    // removes what that stage had written, and ends the job. Returns at once.
    void abort(int graceMs = 2000);
    // Ends the plan now, without a signal: the running program by force, its
    // half-written file, the temporary and the intermediate files go;
    // finished results stay.
    void endNow();

Q_SIGNALS:
    void stageStarted(int index, int count, const snipel::JobStage& stage);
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
    // Where the walk through the plan stands in one group.
    struct Frame {
        const StageGroup* group;
        size_t next = 0;
        bool anyFailed = false;
        bool anySucceeded = false;
    };
    // Goes on after `ended` (the result of the member that just ended, none
    // at the start) to the next stage to run, or to the plan's end.
    enum class Ended { Nothing, Succeeded, Failed };
    void step(Ended ended);
    void startStage(const JobStage& stage);
    void takeLine(const QString& line);
    void stageFinished(const ProcessResult& result);
    // Reads the stage's file back for what it must hold; continues in conclude().
    void checkResult(const JobStage& stage, const ProcessResult& result);
    // The stage's end: `ok`, or failed for `reason` (`missing`: its program
    // ended well but its file is not what it must be).
    void conclude(const ProcessResult& result, bool ok, bool missing, const QString& reason);
    bool leftItsFile(const JobStage& stage) const;
    // Removes what a stage that did not succeed had written, if it is ours.
    void removePartial(const JobStage& stage) const;
    // Moves a successful stage's work file onto its output file.
    bool placeResult(const JobStage& stage);
    bool writeInput(const JobStage& stage);
    void finish(JobOutcome::End end, const ProcessResult& result, bool outputMissing,
                const QString& reason = {});

    JobPlan plan_;
    QList<const JobStage*> stages_;
    std::vector<Frame> walk_;
    int current_ = -1;
    bool busy_ = false;
    bool aborting_ = false;
    // The running stage's file existed before it started: it is not ours to remove.
    bool outputExisted_ = false;
    FfmpegProgressParser parser_;
    QStringList made_;
    QList<int> failed_;
    QList<int> started_;
    ProcessResult lastFailure_;
    bool lastMissing_ = false;
    QString lastReason_;
    std::unique_ptr<ProcessJob> process_;
};

} // namespace snipel
