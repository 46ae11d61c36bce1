#pragma once
// Runs a plan of stages, one process after another, without ever waiting on
// the caller's thread: reports each stage with its label, its progress from
// ffmpeg's "-progress pipe:1" lines, and the end, saying what was made, what
// failed and where partial results lie. A stage succeeds when its program
// ended by itself with exit code 0 and left its file, not empty.
#include "process/process_job.h"
#include "processing/job_plan.h"

#include <QObject>

#include <memory>

namespace snipel {

struct JobOutcome {
    enum class End { Succeeded, Failed, Aborted };
    End end = End::Succeeded;
    // The files of the stages that succeeded, in their order: they are kept.
    QStringList made;
    // Every stage that failed, where the plan goes on after a failure.
    QList<int> failedStages;
    // The stage that failed last or was aborted (its index), else -1.
    int stage = -1;
    QString stageLabel;
    // How that stage ended.
    ProcessResult result;
    // The stage's program ended well but its file is missing or empty.
    bool outputMissing = false;
};

class JobRunner : public QObject {
    Q_OBJECT
public:
    explicit JobRunner(QObject* parent = nullptr);
    ~JobRunner() override;

    // Starts the plan; false (and nothing started) while another one runs.
    bool run(JobPlan plan);
    bool busy() const { return busy_; }
    // The running (or last) stage has written a usable progress line.
    bool stageSawProgress() const { return sawProgress_; }
    // The media time every stage of the running plan works through, once it
    // is known (progress is reckoned against it from then on).
    void setDuration(double seconds);
    // Ends the running stage (politely, then by force after `graceMs`),
    // removes what that stage had written, and ends the job. Returns at once.
    void abort(int graceMs = 2000);

Q_SIGNALS:
    void stageStarted(int index, int count, const QString& label, const QString& display);
    void progress(int index, int percent);
    // The stage's program runs as process `pid`.
    void stageProcess(int index, qint64 pid);
    // Every line the stage's program writes, standard output and error alike.
    void outputLine(const QByteArray& line);
    void stageEnded(int index, const snipel::ProcessResult& result);
    void finished(const snipel::JobOutcome& outcome);

private:
    void startStage(int index);
    void stageFinished(const ProcessResult& result);
    bool leftItsFile(const JobStage& stage) const;
    // Removes what a stage that did not succeed had written, if it is ours.
    void removePartial(const JobStage& stage) const;
    // Moves a successful stage's work file onto its output file.
    bool placeResult(const JobStage& stage);
    bool writeInput(const JobStage& stage);
    void finish(JobOutcome::End end, const ProcessResult& result, bool outputMissing);

    JobPlan plan_;
    int current_ = -1;
    bool busy_ = false;
    bool aborting_ = false;
    // The running stage's file existed before it started: it is not ours to remove.
    bool outputExisted_ = false;
    bool sawProgress_ = false;
    QStringList made_;
    QList<int> failed_;
    ProcessResult lastFailure_;
    bool lastMissing_ = false;
    std::unique_ptr<ProcessJob> process_;
};

} // namespace snipel
