#include "processing/job_runner.h"

#include "processing/ffmpeg_progress.h"

#include <QFile>
#include <QFileInfo>

namespace snipel {

JobRunner::JobRunner(QObject* parent) : QObject(parent) {}

JobRunner::~JobRunner() = default;

bool JobRunner::run(JobPlan plan) {
    if (busy_)
        return false;
    plan_ = std::move(plan);
    made_.clear();
    aborting_ = false;
    busy_ = true;
    if (plan_.stages.isEmpty()) {
        finish(JobOutcome::End::Succeeded, {}, false);
        return true;
    }
    startStage(0);
    return true;
}

void JobRunner::abort(int graceMs) {
    if (!busy_ || aborting_)
        return;
    aborting_ = true;
    if (process_ && process_->running())
        process_->stop(graceMs);
}

void JobRunner::startStage(int index) {
    current_ = index;
    const JobStage& stage = plan_.stages.at(index);
    outputExisted_ = !stage.outputFile.isEmpty() && QFileInfo::exists(stage.outputFile);
    // A new process object for each stage: the old one may still be
    // delivering its last signal.
    if (process_)
        process_.release()->deleteLater();
    process_ = std::make_unique<ProcessJob>();
    connect(process_.get(), &ProcessJob::outputLine, this, [this](const QByteArray& line) {
        Q_EMIT outputLine(line);
        const QString text = QString::fromUtf8(line).trimmed();
        if (!IsProgressLine(text))
            return;
        const double seconds = ParseProgressSeconds(text);
        if (seconds < 0)
            return;
        if (const auto percent = ProgressPercent(seconds, plan_.stages.at(current_).durationSec))
            Q_EMIT progress(current_, *percent);
    });
    connect(process_.get(), &ProcessJob::errorLine, this, &JobRunner::outputLine);
    connect(process_.get(), &ProcessJob::finished, this, &JobRunner::stageFinished);
    Q_EMIT stageStarted(index, static_cast<int>(plan_.stages.size()), stage.label, stage.display);
    process_->start(stage.program, stage.arguments);
}

bool JobRunner::leftItsFile(const JobStage& stage) const {
    return stage.outputFile.isEmpty() || QFileInfo(stage.outputFile).size() > 0;
}

void JobRunner::stageFinished(const ProcessResult& result) {
    const JobStage& stage = plan_.stages.at(current_);
    const bool missing = result.succeeded() && !leftItsFile(stage);
    const bool ok = result.succeeded() && !missing;
    Q_EMIT stageEnded(current_, result);
    if (ok) {
        Q_EMIT progress(current_, 100);
        if (!stage.outputFile.isEmpty())
            made_.append(stage.outputFile);
    } else if (!outputExisted_ && !stage.outputFile.isEmpty()) {
        QFile::remove(stage.outputFile); // a broken or half-written file of ours
    }
    if (aborting_) {
        finish(JobOutcome::End::Aborted, result, false);
        return;
    }
    const bool last = current_ + 1 >= plan_.stages.size();
    if (last || (ok ? stage.afterSuccess : stage.afterFailure) == StageEnd::Stop) {
        finish(ok ? JobOutcome::End::Succeeded : JobOutcome::End::Failed, result, missing);
        return;
    }
    startStage(current_ + 1);
}

void JobRunner::finish(JobOutcome::End end, const ProcessResult& result, bool outputMissing) {
    for (const QString& file : std::as_const(plan_.temporaryFiles))
        QFile::remove(file);
    JobOutcome outcome;
    outcome.end = end;
    for (const QString& file : std::as_const(made_))
        if (!plan_.temporaryFiles.contains(file))
            outcome.made.append(file);
    if (end != JobOutcome::End::Succeeded) {
        outcome.stage = current_;
        outcome.stageLabel = plan_.stages.value(current_).label;
        outcome.result = result;
        outcome.outputMissing = outputMissing;
    }
    busy_ = false;
    aborting_ = false;
    current_ = -1;
    Q_EMIT finished(outcome);
}

} // namespace snipel
