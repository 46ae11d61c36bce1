#pragma once
// One piece of work for ffmpeg, as the job centre runs it: a kind, a label,
// a prepare step that yields its plan off the UI thread, and the signals its
// displays follow. A job is made, its displays connect to it, and only then
// is it handed to the centre, which reports nothing before that call returns.
#include "process/process_runner.h"
#include "processing/job_plan.h"
#include "processing/job_runner.h"

#include <QObject>

namespace snipel {

enum class JobKind {
    Scenes,     // the scene commands and the whole film's sound
    Conversion, // "Video konvertieren"
    Overlay,    // "Texteinblendung"
    Query,      // a short question to ffmpeg ("ffmpeg-Version")
    Search,     // "Werbung suchen": the film decoded once for its breaks
    Picture,    // the picture under the pointer on the strip: no file made, nobody waits
};

class Job : public QObject {
    Q_OBJECT
public:
    Job(JobKind kind, QString label, QObject* parent = nullptr);
    ~Job() override;

    JobKind kind() const { return kind_; }
    const QString& label() const { return label_; }
    // The plan, once the job has been prepared.
    const JobPlan& plan() const { return plan_; }

    // Runs on a worker thread of the centre and reads only what the job was
    // made with: probes, keyframes, files written before the first stage.
    // Throws CommandError with a German text when nothing can run. `stop`
    // is set when the job is aborted meanwhile.
    virtual JobPlan prepare(const StopFlag& stop) = 0;
    // On a worker thread, when ffmpeg cannot tell the media time it works
    // through: the seconds, or 0 when they cannot be known either.
    virtual double probeDuration(const StopFlag& stop);

Q_SIGNALS:
    // The stages begin; nothing failed before them.
    void prepared();
    void stageStarted(int index, int count, const snipel::JobStage& stage);
    void progress(int index, int percent);
    void stageProcess(int index, qint64 pid);
    void outputLine(int index, const QString& line);
    void stageEnded(int index, const snipel::ProcessResult& result, bool sawProgress);
    // The job has ended: aborted, failed (also in its prepare step), or done.
    void finished(const snipel::JobOutcome& outcome);

private:
    friend class JobCentre;
    const JobKind kind_;
    const QString label_;
    JobPlan plan_;
};

// A job whose plan is known when it is made.
class PlannedJob : public Job {
    Q_OBJECT
public:
    PlannedJob(JobKind kind, QString label, JobPlan plan, QObject* parent = nullptr);
    JobPlan prepare(const StopFlag&) override { return planned_; }

private:
    const JobPlan planned_;
};

} // namespace snipel
