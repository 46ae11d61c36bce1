#include "processing/job_runner.h"

#include "processing/ffmpeg_progress.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace snipel {

JobRunner::JobRunner(QObject* parent) : QObject(parent) {}

JobRunner::~JobRunner() {
    if (!busy_)
        return;
    // Ended with the program: the running stage goes (its process by force,
    // its half-written file with it); finished results stay.
    process_.reset();
    removePartial(plan_.stages.at(current_));
    for (const QString& file : std::as_const(plan_.temporaryFiles) + plan_.intermediateFiles)
        QFile::remove(file);
}

bool JobRunner::run(JobPlan plan) {
    if (busy_)
        return false;
    plan_ = std::move(plan);
    made_.clear();
    failed_.clear();
    lastFailure_ = {};
    lastMissing_ = false;
    aborting_ = false;
    busy_ = true;
    if (plan_.stages.isEmpty()) {
        finish(JobOutcome::End::Succeeded, {}, false);
        return true;
    }
    startStage(0);
    return true;
}

void JobRunner::setDuration(double seconds) {
    for (JobStage& stage : plan_.stages)
        stage.durationSec = seconds;
}

void JobRunner::abort(int graceMs) {
    if (!busy_ || aborting_)
        return;
    aborting_ = true;
    if (process_ && process_->running())
        process_->stop(graceMs);
}

bool JobRunner::writeInput(const JobStage& stage) {
    if (stage.inputFile.isEmpty())
        return true;
    QSaveFile file(stage.inputFile);
    return file.open(QIODevice::WriteOnly) &&
           file.write(stage.inputContent) == stage.inputContent.size() && file.commit();
}

void JobRunner::startStage(int index) {
    current_ = index;
    const JobStage& stage = plan_.stages.at(index);
    outputExisted_ = !stage.writtenFile().isEmpty() && QFileInfo::exists(stage.writtenFile());
    sawProgress_ = false;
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
        sawProgress_ = true;
        if (const auto percent = ProgressPercent(seconds, plan_.stages.at(current_).durationSec))
            Q_EMIT progress(current_, *percent);
    });
    connect(process_.get(), &ProcessJob::errorLine, this, &JobRunner::outputLine);
    connect(process_.get(), &ProcessJob::finished, this, &JobRunner::stageFinished);
    connect(process_.get(), &ProcessJob::started, this,
            [this](qint64 pid) { Q_EMIT stageProcess(current_, pid); });
    Q_EMIT stageStarted(index, static_cast<int>(plan_.stages.size()), stage.label, stage.display);
    if (!writeInput(stage)) {
        ProcessResult notStarted;
        notStarted.startError =
            QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(stage.inputFile);
        // Reported as the stage's end, after this call has returned.
        QMetaObject::invokeMethod(
            this, [this, notStarted] { stageFinished(notStarted); }, Qt::QueuedConnection);
        return;
    }
    process_->start(stage.program, stage.arguments);
}

bool JobRunner::leftItsFile(const JobStage& stage) const {
    return stage.writtenFile().isEmpty() || QFileInfo(stage.writtenFile()).size() > 0;
}

void JobRunner::removePartial(const JobStage& stage) const {
    // A work file is always ours; the output file only if it was not there before.
    if (!stage.workFile.isEmpty())
        QFile::remove(stage.workFile);
    else if (!outputExisted_ && !stage.outputFile.isEmpty())
        QFile::remove(stage.outputFile);
}

bool JobRunner::placeResult(const JobStage& stage) {
    if (stage.workFile.isEmpty())
        return true;
    // rename() replaces a file in one step; a folder of that name is not replaced.
    return ::rename(QFile::encodeName(stage.workFile).constData(),
                    QFile::encodeName(stage.outputFile).constData()) == 0;
}

void JobRunner::stageFinished(const ProcessResult& result) {
    const JobStage& stage = plan_.stages.at(current_);
    const bool missing = result.succeeded() && (!leftItsFile(stage) || !placeResult(stage));
    const bool ok = result.succeeded() && !missing;
    Q_EMIT stageEnded(current_, result);
    if (ok) {
        Q_EMIT progress(current_, 100);
        if (!stage.outputFile.isEmpty())
            made_.append(stage.outputFile);
    } else {
        removePartial(stage);
        if (!aborting_) {
            failed_.append(current_);
            lastFailure_ = result;
            lastMissing_ = missing;
        }
    }
    if (aborting_) {
        finish(JobOutcome::End::Aborted, result, false);
        return;
    }
    const StageEnd then = ok ? stage.afterSuccess : stage.afterFailure;
    const int next = current_ + (then == StageEnd::SkipNext ? 2 : 1);
    // A program ended by a signal we did not send was stopped from outside:
    // nothing after it is tried.
    if (next >= plan_.stages.size() || then == StageEnd::Stop || result.crashed) {
        if (plan_.independentStages ? failed_.isEmpty() : ok)
            finish(JobOutcome::End::Succeeded, result, false);
        else
            finish(JobOutcome::End::Failed, lastFailure_, lastMissing_);
        return;
    }
    startStage(next);
}

void JobRunner::finish(JobOutcome::End end, const ProcessResult& result, bool outputMissing) {
    for (const QString& file : std::as_const(plan_.temporaryFiles))
        QFile::remove(file);
    if (end != JobOutcome::End::Failed)
        for (const QString& file : std::as_const(plan_.intermediateFiles))
            QFile::remove(file);
    JobOutcome outcome;
    outcome.end = end;
    for (const QString& file : std::as_const(made_))
        if (!plan_.temporaryFiles.contains(file) &&
            (end == JobOutcome::End::Failed || !plan_.intermediateFiles.contains(file)))
            outcome.made.append(file);
    outcome.failedStages = failed_;
    if (end != JobOutcome::End::Succeeded) {
        outcome.stage = end == JobOutcome::End::Failed ? failed_.last() : current_;
        outcome.stageLabel = plan_.stages.value(outcome.stage).label;
        outcome.result = result;
        outcome.outputMissing = outputMissing;
    }
    busy_ = false;
    aborting_ = false;
    current_ = -1;
    Q_EMIT finished(outcome);
}

} // namespace snipel
