#include "processing/job_centre.h"

#include "base/command_error.h"
#include "process/file_handles.h"
#include "processing/progress_log.h"

#include <QLoggingCategory>

#include <algorithm>
#include <thread>

Q_LOGGING_CATEGORY(lcJobs, "snipel.jobs", QtWarningMsg)

namespace snipel {

struct JobCentre::Run {
    quint64 id = 0;
    std::unique_ptr<Job> job;
    JobRunner runner;
    StopFlag stop{false};
    // Prepare step and duration probe: each at most once.
    std::thread preparing;
    std::thread probing;
    bool aborted = false;
    bool ended = false;

    ~Run() {
        stop = true;
        for (std::thread* t : {&preparing, &probing})
            if (t->joinable())
                t->join(); // a probe notices `stop` within moments
    }
};

JobCentre::JobCentre(QString logFile, QString ledgerFile, QObject* parent)
    : QObject(parent), logFile_(std::move(logFile)), ledger_(std::move(ledgerFile)) {
    for (const QString& file : ledger_.clearLeftovers())
        log(QStringLiteral("AUFGERÄUMT: ") + file);
}

JobCentre::~JobCentre() {
    endAll();
    // Their threads are joined while the centre they report to still exists.
    retired_.clear();
}

JobCentre::Run* JobCentre::find(quint64 id) const {
    for (const auto& run : runs_)
        if (run->id == id)
            return run.get();
    return nullptr;
}

JobCentre::Run* JobCentre::find(const Job* job) const {
    for (const auto& run : runs_)
        if (run->job.get() == job)
            return run.get();
    return nullptr;
}

void JobCentre::log(const QString& text) const {
    if (!logFile_.isEmpty())
        LogLine(logFile_, text);
}

void JobCentre::start(Job* job) {
    auto run = std::make_unique<Run>();
    run->id = nextId_++;
    run->job.reset(job);
    job->setParent(nullptr);
    Run& r = *run;
    runs_.push_back(std::move(run));

    JobRunner* runner = &r.runner;
    connect(runner, &JobRunner::stageStarted, job,
            [this, job](int index, int count, const JobStage& stage) {
                log(QStringLiteral("CMD: ") + stage.display);
                Q_EMIT job->stageStarted(index, count, stage);
            });
    connect(runner, &JobRunner::outputLine, job, [this, job](int index, const QString& line) {
        if (!line.isEmpty())
            log(QStringLiteral("OUT: ") + line);
        Q_EMIT job->outputLine(index, line);
    });
    connect(runner, &JobRunner::stageEnded, job,
            [this, job](int index, const ProcessResult& result, bool sawProgress) {
                // Whoever reads the log afterwards must see why nothing ran.
                if (!result.started && !result.startError.isEmpty())
                    log(QStringLiteral("FEHLER: nicht gestartet: ") + result.startError);
                log(QString::asprintf("EXIT %d  sawProgress=%s", result.exitCode,
                                      sawProgress ? "True" : "False"));
                Q_EMIT job->stageEnded(index, result, sawProgress);
            });
    connect(runner, &JobRunner::progress, job, &Job::progress);
    connect(runner, &JobRunner::stageProcess, job, &Job::stageProcess);
    const quint64 id = r.id;
    connect(runner, &JobRunner::durationUnknown, this, [this, id] {
        if (Run* found = find(id))
            probeDuration(*found);
    });
    // Told from the event loop: the runner has returned by then.
    connect(runner, &JobRunner::finished, this, [this, id](const JobOutcome& outcome) {
        QMetaObject::invokeMethod(
            this, [this, id, outcome] { end(id, outcome); }, Qt::QueuedConnection);
    });

    Q_EMIT jobStarted(job);

    // The worker hands its answer back through the event loop: by then the
    // caller has returned, and the job may have been aborted or ended.
    r.preparing = std::thread([this, id, job, stop = &r.stop] {
        JobPlan plan;
        QString failure;
        try {
            // Its processes need pipes: refused while there is no room.
            if (const QString shortage = FileHandleShortage(); !shortage.isEmpty())
                throw CommandError(shortage);
            plan = job->prepare(*stop);
        } catch (const CommandError& e) {
            failure = e.text();
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        QMetaObject::invokeMethod(
            this, [this, id, plan = std::move(plan), failure] { prepared(id, plan, failure); },
            Qt::QueuedConnection);
    });
    Q_EMIT runningChanged();
}

void JobCentre::prepared(quint64 id, const JobPlan& plan, const QString& failure) {
    Run* run = find(id);
    if (!run || run->ended)
        return;
    if (run->aborted) {
        JobOutcome aborted;
        aborted.end = JobOutcome::End::Aborted;
        end(id, aborted);
        return;
    }
    if (!failure.isEmpty()) {
        qCWarning(lcJobs) << run->job->label() << "not prepared:" << failure;
        JobOutcome failed;
        failed.end = JobOutcome::End::Failed;
        failed.failure = failure;
        end(id, failed);
        return;
    }
    run->job->plan_ = plan;
    ledger_.record(id, LeftoversOf(plan));
    Q_EMIT run->job->prepared();
    run->runner.run(plan);
}

void JobCentre::probeDuration(Run& run) {
    if (run.probing.joinable())
        return;
    const quint64 id = run.id;
    run.probing = std::thread([this, id, job = run.job.get(), stop = &run.stop] {
        double seconds = 0;
        try {
            seconds = job->probeDuration(*stop);
        } catch (const std::exception&) {
            seconds = 0; // the gauge then moves only at each stage's end
        }
        QMetaObject::invokeMethod(
            this,
            [this, id, seconds] {
                if (Run* found = find(id))
                    found->runner.setDuration(seconds);
            },
            Qt::QueuedConnection);
    });
}

void JobCentre::end(quint64 id, const JobOutcome& outcome) {
    Run* run = find(id);
    if (!run || run->ended)
        return;
    run->ended = true;
    ledger_.forget(id);
    Job* job = run->job.get();
    Q_EMIT runningChanged();
    // A display may open a box here, and the program may end meanwhile:
    // nothing of the run is touched after this.
    Q_EMIT job->finished(outcome);
    QMetaObject::invokeMethod(
        this, [this, id] { retire(id); }, Qt::QueuedConnection);
}

void JobCentre::retire(quint64 id) {
    const auto it =
        std::find_if(runs_.begin(), runs_.end(), [id](const auto& r) { return r->id == id; });
    if (it == runs_.end())
        return;
    std::unique_ptr<Run> gone = std::move(*it);
    runs_.erase(it);
    // Joins a duration probe that may still be looking (it has been told to stop).
    Job* job = gone->job.release();
    gone.reset();
    job->deleteLater();
}

bool JobCentre::running(JobKind kind) const {
    return std::any_of(runs_.begin(), runs_.end(),
                       [kind](const auto& r) { return !r->ended && r->job->kind() == kind; });
}

bool JobCentre::working() const {
    return std::any_of(runs_.begin(), runs_.end(), [](const auto& r) {
        const JobKind kind = r->job->kind();
        return !r->ended && kind != JobKind::Query && kind != JobKind::Picture;
    });
}

void JobCentre::abort(Job* job) {
    Run* run = find(job);
    if (!run || run->ended || run->aborted)
        return;
    run->aborted = true;
    run->stop = true;
    if (run->runner.busy())
        run->runner.abort();
}

void JobCentre::endAll() {
    if (runs_.empty())
        return;
    // Each program ends by force now and what it had half written goes; the
    // objects go later, when no signal of theirs is under way.
    for (auto& run : runs_) {
        run->ended = true;
        run->stop = true;
        run->job->blockSignals(true);
        run->runner.blockSignals(true);
        run->runner.endNow();
        ledger_.forget(run->id);
        retired_.push_back(std::move(run));
    }
    runs_.clear();
    QMetaObject::invokeMethod(
        this, [this] { retired_.clear(); }, Qt::QueuedConnection);
    Q_EMIT runningChanged();
}

} // namespace snipel
