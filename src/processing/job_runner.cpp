#include "processing/job_runner.h"

#include "base/whole_file.h"
#include "processing/failure_reason.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace snipel {

JobRunner::JobRunner(QObject* parent) : QObject(parent) {}

JobRunner::~JobRunner() {
    endNow();
}

void JobRunner::endNow() {
    if (!busy_)
        return;
    busy_ = false;
    if (process_) {
        process_->disconnect(this);
        process_.reset(); // ended by force
    }
    if (current_ >= 0)
        removePartial(*stages_.at(current_));
    for (const QString& file : std::as_const(plan_.temporaryFiles) + plan_.intermediateFiles)
        QFile::remove(file);
    current_ = -1;
    walk_.clear();
}

bool JobRunner::run(JobPlan plan) {
    if (busy_)
        return false;
    plan_ = std::move(plan);
    stages_ = plan_.stages();
    made_.clear();
    failed_.clear();
    started_.clear();
    lastFailure_ = {};
    lastMissing_ = false;
    lastReason_.clear();
    aborting_ = false;
    current_ = -1;
    parser_ = {};
    busy_ = true;
    walk_ = {Frame{&plan_.root}};
    step(Ended::Nothing);
    return true;
}

void JobRunner::abort(int graceMs) {
    if (!busy_ || aborting_)
        return;
    aborting_ = true;
    if (process_ && process_->running())
        process_->stop(graceMs);
}

void JobRunner::step(Ended ended) {
    for (;;) {
        Frame& f = walk_.back();
        if (ended != Ended::Nothing) {
            const bool ok = ended == Ended::Succeeded;
            (ok ? f.anySucceeded : f.anyFailed) = true;
            const bool groupEnds = (f.group->policy == GroupPolicy::StopOnError && !ok) ||
                                   (f.group->policy == GroupPolicy::StopOnSuccess && ok);
            if (groupEnds)
                f.next = f.group->nodes.size();
            ended = Ended::Nothing;
        }
        if (f.next < f.group->nodes.size()) {
            const PlanNode& node = f.group->nodes[f.next++];
            if (const auto* stage = std::get_if<JobStage>(&node.item)) {
                startStage(*stage);
                return;
            }
            walk_.push_back(Frame{&std::get<StageGroup>(node.item)});
            continue;
        }
        // The group has ended: an empty one succeeds.
        const bool ok = f.group->policy == GroupPolicy::StopOnSuccess
                            ? f.anySucceeded || f.group->nodes.empty()
                            : !f.anyFailed;
        walk_.pop_back();
        if (walk_.empty()) {
            if (ok)
                finish(JobOutcome::End::Succeeded, {}, false);
            else
                finish(JobOutcome::End::Failed, lastFailure_, lastMissing_, lastReason_);
            return;
        }
        ended = ok ? Ended::Succeeded : Ended::Failed;
    }
}

bool JobRunner::writeInput(const JobStage& stage) {
    return stage.inputFile.isEmpty() || WriteWholeFile(stage.inputFile, stage.inputContent);
}

void JobRunner::startStage(const JobStage& stage) {
    current_ = static_cast<int>(stages_.indexOf(&stage));
    started_.append(current_);
    outputExisted_ = !stage.writtenFile().isEmpty() && QFileInfo::exists(stage.writtenFile());
    parser_.startStage(stage.durationSec);
    // A new process object for each stage: the old one may still be
    // delivering its last signal.
    if (process_)
        process_.release()->deleteLater();
    process_ = std::make_unique<ProcessJob>();
    connect(process_.get(), &ProcessJob::outputLine, this, &JobRunner::takeLine);
    connect(process_.get(), &ProcessJob::errorLine, this, &JobRunner::takeLine);
    connect(process_.get(), &ProcessJob::finished, this, &JobRunner::stageFinished);
    connect(process_.get(), &ProcessJob::started, this,
            [this](qint64 pid) { Q_EMIT stageProcess(current_, pid); });
    Q_EMIT stageStarted(current_, static_cast<int>(stages_.size()), stage);
    Q_EMIT progress(current_, 0);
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

void JobRunner::takeLine(const QString& raw) {
    const QString line = raw.trimmed();
    Q_EMIT outputLine(current_, line);
    const FfmpegProgressParser::Reading r = parser_.take(line);
    if (r.durationUnknown)
        Q_EMIT durationUnknown();
    if (r.percent)
        Q_EMIT progress(current_, *r.percent);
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
    const JobStage& stage = *stages_.at(current_);
    Q_EMIT stageEnded(current_, result, parser_.sawProgress());
    if (aborting_ || !result.succeeded()) {
        conclude(result, false, false,
                 result.started ? FailureReason(result.errorTail) : result.startError);
        return;
    }
    // ffmpeg can end well after it failed to write its file to the end.
    if (ReportsWriteError(result.errorTail)) {
        const QString reason = FailureReason(result.errorTail);
        conclude(result, false, true,
                 reason.isEmpty()
                     ? QStringLiteral("Die Datei konnte nicht fertig geschrieben werden.")
                     : reason);
        return;
    }
    if (!leftItsFile(stage)) {
        conclude(result, false, true, QStringLiteral("Es ist keine Datei entstanden."));
        return;
    }
    if (stage.mustHold != JobStage::MustHold::Anything && !stage.probe.isEmpty() &&
        !stage.writtenFile().isEmpty()) {
        checkResult(stage, result);
        return;
    }
    conclude(result, true, false, {});
}

void JobRunner::checkResult(const JobStage& stage, const ProcessResult& result) {
    // The first packet of a picture (or sound) stream, read from the start:
    // a file cut short has none to read, one without that stream answers nothing.
    const bool picture = stage.mustHold == JobStage::MustHold::Picture;
    if (process_)
        process_.release()->deleteLater();
    process_ = std::make_unique<ProcessJob>();
    auto answer = std::make_shared<QStringList>();
    connect(process_.get(), &ProcessJob::outputLine, this,
            [answer](const QString& line) { *answer << line; });
    connect(process_.get(), &ProcessJob::finished, this,
            [this, result, answer, picture](const ProcessResult& probed) {
                if (aborting_) {
                    conclude(result, false, false, {});
                    return;
                }
                // Without ffprobe nothing more is known than the file's size.
                if (!probed.started) {
                    conclude(result, true, false, {});
                    return;
                }
                if (!probed.succeeded()) {
                    conclude(result, false, true,
                             QStringLiteral("Die Datei ist unvollständig oder nicht lesbar."));
                    return;
                }
                if (answer->join(QString()).trimmed().isEmpty()) {
                    conclude(result, false, true,
                             picture ? QStringLiteral("Die Datei enthält kein Bild.")
                                     : QStringLiteral("Die Datei enthält keinen Ton."));
                    return;
                }
                conclude(result, true, false, {});
            });
    process_->start(stage.probe,
                    {QStringLiteral("-v"), QStringLiteral("error"),
                     QStringLiteral("-select_streams"),
                     picture ? QStringLiteral("v:0") : QStringLiteral("a:0"),
                     QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time"),
                     QStringLiteral("-read_intervals"), QStringLiteral("%+#1"),
                     QStringLiteral("-of"), QStringLiteral("csv=p=0"), stage.writtenFile()});
}

void JobRunner::conclude(const ProcessResult& result, bool passed, bool missing,
                         const QString& reason) {
    const JobStage& stage = *stages_.at(current_);
    const bool ok = passed && placeResult(stage);
    // A stage that showed progress ends full, also when it failed.
    if (ok || parser_.sawProgress())
        Q_EMIT progress(current_, 100);
    if (ok) {
        if (!stage.outputFile.isEmpty())
            made_.append(stage.outputFile);
    } else {
        removePartial(stage);
        if (!aborting_) {
            failed_.append(current_);
            lastFailure_ = result;
            lastMissing_ = missing || passed; // passed but not placed: the file is not there
            lastReason_ = reason.isEmpty() && result.endedFromOutside()
                              ? QStringLiteral("ffmpeg wurde von außen beendet.")
                              : reason;
        }
    }
    if (aborting_) {
        finish(JobOutcome::End::Aborted, result, false);
        return;
    }
    // A program ended from outside (by the system, by another program) is
    // not tried again, nor anything after it; one that crashed by itself
    // (as decoders do on damaged input) is a failed stage like any other.
    if (result.endedFromOutside()) {
        finish(JobOutcome::End::Failed, lastFailure_, lastMissing_, lastReason_);
        return;
    }
    step(ok ? Ended::Succeeded : Ended::Failed);
}

void JobRunner::finish(JobOutcome::End end, const ProcessResult& result, bool outputMissing,
                       const QString& reason) {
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
        outcome.stage =
            end == JobOutcome::End::Failed && !failed_.isEmpty() ? failed_.last() : current_;
        outcome.stageLabel = outcome.stage >= 0 ? stages_.at(outcome.stage)->label : QString();
        outcome.result = result;
        outcome.outputMissing = outputMissing;
        outcome.reason = reason;
        for (int i = 0; i < stages_.size(); ++i)
            if (!started_.contains(i))
                outcome.notRun.append(i);
    }
    busy_ = false;
    aborting_ = false;
    current_ = -1;
    walk_.clear();
    Q_EMIT finished(outcome);
}

} // namespace snipel
