/*
 * Walks a tree of stage groups and runs its stages as child processes driven by the Qt event loop.
 * pump() starts stages through startUnder() until room_ runs are under way. A process's queued
 * finished signal leads through stageFinished(), and where needed checkResult() and prove(), to
 * conclude(), which retires the run, tells its group through memberEnded() and pumps again.
 * settle() passes a group's end up to the root, whose end calls finish(). Callbacks hold a run's
 * serial rather than a pointer, because the run may be destroyed before they arrive.
 */
#include "processing/job_runner.h"

#include "base/whole_file.h"
#include "processing/failure_reason.h"
#include "processing/join_proof.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace snipel {

namespace {

// Cuts proven by one ffmpeg run.
constexpr int ProofCutsPerRun = 8;

// The largest sideBySide anywhere in the tree, and at least 1, so a zero or negative setting still
// leaves room for one stage. Limits are compared, not multiplied: a root allowing 2 with an inner
// group allowing 3 gives 3, not 6.
size_t roomOf(const StageGroup& group) {
    size_t room = static_cast<size_t>(std::max(1, group.sideBySide));
    for (const PlanNode& node : group.nodes)
        if (const auto* inner = std::get_if<StageGroup>(&node.item))
            room = std::max(room, roomOf(*inner));
    return room;
}

// Why a file that should hold a picture (or sound) does not count.
QString holdsNone(bool picture) {
    return picture ? QStringLiteral("Die Datei enthält kein Bild.")
                   : QStringLiteral("Die Datei enthält keinen Ton.");
}
} // namespace

JobRunner::JobRunner(QObject* parent) : QObject(parent) {}

JobRunner::~JobRunner() {
    endNow();
}

void JobRunner::endNow() {
    if (!busy_)
        return;
    busy_ = false;
    endAll();
    for (const QString& file : std::as_const(plan_.temporaryFiles) + plan_.intermediateFiles)
        QFile::remove(file);
    active_.clear();
}

bool JobRunner::run(JobPlan plan) {
    if (busy_)
        return false;
    plan_ = std::move(plan);
    // These pointers lead into plan_, so they are taken after the move and hold only while plan_
    // stays unchanged. startStage() finds a stage's index by its address.
    stages_ = plan_.stages();
    made_.clear();
    failed_.clear();
    started_.clear();
    lastFailure_ = {};
    lastMissing_ = false;
    lastReason_.clear();
    abortResult_ = {};
    provenFiles_ = 0;
    provenJoins_ = 0;
    joinsToProve_ = 0;
    unproven_.clear();
    madeWindows_.clear();
    aborting_ = false;
    unknownSaid_ = false;
    jobDuration_ = 0;
    lastStarted_ = -1;
    lastFailed_ = -1;
    busy_ = true;
    active_.clear();
    room_ = roomOf(plan_.root);
    Active& root = activate(plan_.root, nullptr);
    // If the root's single member is an empty group, startUnder() has already ended and freed the
    // root; it then returns true and root.members is not read. With nothing to run, finished is
    // emitted before run() returns.
    if (!startUnder(root) && root.members == 0)
        settle(root); // nothing to run
    pump();
    return true;
}

void JobRunner::setDuration(double seconds) {
    if (seconds > 0)
        jobDuration_ = seconds;
    for (const auto& run : running_)
        run->parser.setDuration(seconds);
}

void JobRunner::abort(int graceMs) {
    if (!busy_ || aborting_)
        return;
    // Each run still reports its end through the event loop, and conclude() finishes the job once
    // the last one is retired. A run whose process has ended but whose signal is still queued
    // needs no stop and is caught by this flag.
    aborting_ = true;
    for (const auto& run : running_)
        if (run->process && run->process->running())
            run->process->stop(graceMs);
}

JobRunner::Active& JobRunner::activate(const StageGroup& group, Active* parent) {
    // Held by pointer so that references to it stay valid while active_ grows; children and runs
    // point to it until settle() erases it.
    auto owned = std::make_unique<Active>();
    owned->group = &group;
    owned->parent = parent;
    Active& a = *owned;
    active_.push_back(std::move(owned));
    if (parent)
        parent->children.push_back(&a);
    return a;
}

void JobRunner::pump() {
    // The front entry is the root, since run() activates it first. A pass may end groups, even the
    // whole job, so the conditions are tested anew each time.
    while (busy_ && !aborting_ && !active_.empty() && running_.size() < room_)
        if (!startUnder(*active_.front()))
            return;
}

// True means that something changed: a stage started, or an empty group was entered and ended. `a`
// may be freed by then, so callers must not touch it after a true result.
bool JobRunner::startUnder(Active& a) {
    // Iterates over a copy, because settle() may erase a child from a.children during the call.
    for (Active* child : std::vector<Active*>(a.children))
        if (startUnder(*child))
            return true;
    // A nested group takes one place in its parent, however many stages it runs itself. With
    // sideBySide 2 and two groups under way, no third member starts here, though each group may
    // still start its own up to room_.
    if (a.closed || a.next >= a.group->nodes.size() ||
        a.members >= std::max(1, a.group->sideBySide))
        return false;
    const PlanNode& node = a.group->nodes[a.next++];
    ++a.members;
    if (const auto* stage = std::get_if<JobStage>(&node.item)) {
        startStage(*stage, a);
        return true;
    }
    Active& child = activate(std::get<StageGroup>(node.item), &a);
    // Nothing in it to run (an empty group succeeds): it has ended, and with
    // it perhaps `a`; the caller looks again from the top.
    if (!startUnder(child) && child.members == 0)
        settle(child);
    return true;
}

void JobRunner::close(Active& a) {
    a.closed = true;
    for (Active* child : a.children)
        close(*child);
    for (const auto& run : running_) {
        if (run->group != &a)
            continue;
        // Set even when the process has already ended, as its finished signal may still be queued;
        // stageFinished() and checkedRun() then discard the outcome.
        run->cancelled = true;
        if (run->process && run->process->running())
            run->process->stop();
    }
}

// Example: under StopOnError two stages run and the first fails. anyFailed is set, close() stops
// the second, and settle() waits because members is still 1. When the second arrives as Cancelled
// it changes no flag, members drops to 0 and the group ends as failed.
void JobRunner::memberEnded(Active& a, Ended ended) {
    --a.members;
    if (ended != Ended::Cancelled) {
        const bool ok = ended == Ended::Succeeded;
        (ok ? a.anySucceeded : a.anyFailed) = true;
        const bool decided = (a.group->policy == GroupPolicy::StopOnError && !ok) ||
                             (a.group->policy == GroupPolicy::StopOnSuccess && ok);
        if (decided && !a.closed)
            close(a); // the members still running are not needed
    }
    settle(a);
}

void JobRunner::settle(Active& a) {
    if (a.members > 0 || (!a.closed && a.next < a.group->nodes.size()))
        return;
    // The group has ended: an empty one succeeds.
    const bool ok = a.group->policy == GroupPolicy::StopOnSuccess
                        ? a.anySucceeded || a.group->nodes.empty()
                        : !a.anyFailed;
    // `a` is destroyed by the erase below, so its parent and result are read beforehand. A group
    // closed from above may report an end that means little, but the ancestor that closed it
    // already has its deciding flag set.
    Active* parent = a.parent;
    if (parent)
        std::erase(parent->children, &a);
    std::erase_if(active_, [&a](const auto& owned) { return owned.get() == &a; });
    if (parent)
        memberEnded(*parent, ok ? Ended::Succeeded : Ended::Failed);
    else if (ok)
        finish(JobOutcome::End::Succeeded, {}, false);
    else
        finish(JobOutcome::End::Failed, lastFailure_, lastMissing_, lastReason_);
}

QString JobRunner::writeInput(const JobStage& stage) {
    if (!stage.inputFile.isEmpty() && !WriteWholeFile(stage.inputFile, stage.inputContent))
        return stage.inputFile;
    for (const StageFile& f : stage.moreInputs)
        if (!WriteWholeFile(f.path, f.content))
            return f.path;
    return {};
}

// Null for a run already retired, which is how a late queued call is ignored. nextSerial_ is not
// reset between plans, so a call left over from an earlier plan cannot match a new run.
JobRunner::Running* JobRunner::find(quint64 serial) const {
    for (const auto& run : running_)
        if (run->serial == serial)
            return run.get();
    return nullptr;
}

// Called again for the ffprobe check and for each proof batch, which take the place of the stage's
// ended process within the same run. The caller connects finished itself; the checks first drop
// the connections made here.
ProcessJob& JobRunner::newProcess(Running& run) {
    // The old process object may still be delivering its last signal.
    if (run.process) {
        run.process->disconnect(this);
        run.process.release()->deleteLater();
    }
    run.process = std::make_unique<ProcessJob>();
    ProcessJob* process = run.process.get();
    const quint64 serial = run.serial;
    const auto line = [this, serial](const QString& text) {
        if (Running* r = find(serial))
            takeLine(*r, text);
    };
    connect(process, &ProcessJob::outputLine, this, line);
    connect(process, &ProcessJob::errorLine, this, line);
    connect(process, &ProcessJob::started, this, [this, serial](qint64 pid) {
        if (Running* r = find(serial))
            Q_EMIT stageProcess(r->index, pid);
    });
    return *process;
}

void JobRunner::startStage(const JobStage& stage, Active& group) {
    auto owned = std::make_unique<Running>();
    Running& run = *owned;
    run.group = &group;
    run.serial = nextSerial_++;
    run.index = static_cast<int>(stages_.indexOf(&stage));
    // Must be read before the program starts, since removePartial() relies on it to spare a file
    // that was there already.
    run.outputExisted = !stage.writtenFile().isEmpty() && QFileInfo::exists(stage.writtenFile());
    run.parser.setDuration(jobDuration_);
    run.parser.startStage(stage.durationSec);
    running_.push_back(std::move(owned));
    started_.append(run.index);
    lastStarted_ = run.index;
    ProcessJob& process = newProcess(run);
    const quint64 serial = run.serial;
    // Queued, so that a finished signal emitted inside start() or stop() cannot reach conclude()
    // there: it would free the run and change running_ while startStage(), abort() or close()
    // still uses them.
    connect(
        &process, &ProcessJob::finished, this,
        [this, serial](const ProcessResult& result) {
            if (Running* r = find(serial))
                stageFinished(*r, result);
        },
        Qt::QueuedConnection);
    Q_EMIT stageStarted(run.index, CountedStages(stages_), stage);
    Q_EMIT progress(run.index, 0);
    if (const QString unwritten = writeInput(stage); !unwritten.isEmpty()) {
        ProcessResult notStarted;
        notStarted.startError =
            QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(unwritten);
        // Reported as the stage's end, after this call has returned.
        QMetaObject::invokeMethod(
            this,
            [this, serial, notStarted] {
                if (Running* r = find(serial))
                    stageFinished(*r, notStarted);
            },
            Qt::QueuedConnection);
        return;
    }
    process.start(stage.program, stage.arguments, stage.yielding);
}

void JobRunner::takeLine(Running& run, const QString& raw) {
    const QString line = raw.trimmed();
    if (!stageOf(run).windowsMade.isEmpty() && line.startsWith(QLatin1String("[showinfo@"))) {
        TakeProofLine(line, run.windows);
        return; // a frame for the proof, nothing the log needs
    }
    Q_EMIT outputLine(run.index, line);
    const FfmpegProgressParser::Reading r = run.parser.take(line);
    // A duration learned from one stage is kept for those started after it: if the first reports
    // 120 s, the next parser begins with 120. A shorter one read here does not replace it.
    if (run.parser.jobDuration() > jobDuration_)
        jobDuration_ = run.parser.jobDuration();
    if (r.durationUnknown && !std::exchange(unknownSaid_, true))
        Q_EMIT durationUnknown();
    if (r.percent && &run == running_.back().get())
        Q_EMIT progress(run.index, *r.percent);
}

bool JobRunner::leftItsFile(const JobStage& stage) const {
    // QFileInfo gives size 0 for a file that does not exist, so missing and empty count alike. A
    // stage that names no file passes.
    return stage.writtenFile().isEmpty() || QFileInfo(stage.writtenFile()).size() > 0;
}

void JobRunner::removePartial(const Running& run) const {
    const JobStage& stage = stageOf(run);
    // A work file is always ours; the output file only if it was not there before.
    if (!stage.workFile.isEmpty())
        QFile::remove(stage.workFile);
    else if (!run.outputExisted && !stage.outputFile.isEmpty())
        QFile::remove(stage.outputFile);
}

void JobRunner::retire(Running& run) {
    if (run.process) {
        run.process->disconnect(this);
        run.process.release()->deleteLater();
    }
    std::erase_if(running_, [&run](const auto& r) { return r.get() == &run; });
}

void JobRunner::endAll() {
    // Taken out of running_ first, so that find() returns null for anything arriving while the
    // processes are destroyed. Each partial file is removed only after its process is gone, which
    // could otherwise go on writing.
    const std::vector<std::unique_ptr<Running>> ending = std::move(running_);
    running_.clear();
    for (const auto& run : ending) {
        if (run->process) {
            run->process->disconnect(this);
            run->process.reset(); // ended by force
        }
        removePartial(*run);
    }
}

bool JobRunner::placeResult(const JobStage& stage) {
    // A stage without a work file has nothing to move. Otherwise both paths must lie on the same
    // file system, because rename() does not move across; conclude() turns a failure into a failed
    // stage whose file is missing.
    if (stage.workFile.isEmpty())
        return true;
    // rename() replaces a file in one step; a folder of that name is not replaced.
    return ::rename(QFile::encodeName(stage.workFile).constData(),
                    QFile::encodeName(stage.outputFile).constData()) == 0;
}

void JobRunner::stageFinished(Running& run, const ProcessResult& result) {
    const JobStage& stage = stageOf(run);
    Q_EMIT stageEnded(run.index, result, run.parser.sawProgress());
    // Tested before anything about the file: a stage that ended well after an abort or a cancel is
    // still not counted as made, and what it wrote is removed.
    if (aborting_ || run.cancelled || !result.succeeded()) {
        conclude(run, result, false, false,
                 result.started ? FailureReason(result.errorTail) : result.startError);
        return;
    }
    // ffmpeg can end well after it failed to write its file to the end, or
    // after it left out a part of a join it could not read.
    if (ReportsIncompleteFile(result.errorTail)) {
        const QString reason = FailureReason(result.errorTail);
        conclude(run, result, false, true,
                 reason.isEmpty()
                     ? QStringLiteral("Die Datei konnte nicht fertig geschrieben werden.")
                     : reason);
        return;
    }
    if (!leftItsFile(stage)) {
        conclude(run, result, false, true, QStringLiteral("Es ist keine Datei entstanden."));
        return;
    }
    const std::optional<qint64> counted = run.parser.picturesWritten();
    // If 250 pictures are wanted and the parser counted 248, the stage fails although its file is
    // there. With no count known, or picturesWanted at 0, the test is skipped.
    if (stage.picturesWanted > 0 && counted && *counted != stage.picturesWanted) {
        conclude(run, result, false, true,
                 QStringLiteral("Es entstanden %1 statt %2 Bilder.")
                     .arg(*counted)
                     .arg(stage.picturesWanted));
        return;
    }
    // The writer's own count makes an ffprobe run needless. Only checkResult() leads on to
    // prove(), so a stage concluded here gets no cut proof.
    if (stage.mustHold == JobStage::MustHold::Picture && stage.countedByWriter && counted) {
        if (*counted > 0)
            conclude(run, result, true, false, {});
        else
            conclude(run, result, false, true, holdsNone(true));
        return;
    }
    // A stage that writes sound alone has written some once its output has
    // grown in time.
    if (const std::optional<double> written = run.parser.timeWritten();
        stage.mustHold == JobStage::MustHold::Sound && stage.countedByWriter && written) {
        if (*written > 0)
            conclude(run, result, true, false, {});
        else
            conclude(run, result, false, true, holdsNone(false));
        return;
    }
    if (stage.mustHold != JobStage::MustHold::Anything && !stage.probe.isEmpty() &&
        !stage.writtenFile().isEmpty()) {
        checkResult(run, result);
        return;
    }
    conclude(run, result, true, false, {});
}

// Null means the run is gone or has just been concluded and freed, so the calling handler must
// return at once.
JobRunner::Running* JobRunner::checkedRun(quint64 serial, const ProcessResult& result) {
    Running* r = find(serial);
    if (r && (aborting_ || r->cancelled)) {
        conclude(*r, result, false, false, {});
        return nullptr;
    }
    return r;
}

void JobRunner::checkResult(Running& run, const ProcessResult& result) {
    // The first packet of a picture (or sound) stream, read from the start:
    // a file cut short has none to read, one without that stream answers nothing.
    const JobStage& stage = stageOf(run);
    const bool picture = stage.mustHold == JobStage::MustHold::Picture;
    ProcessJob& process = newProcess(run);
    auto answer = std::make_shared<QStringList>();
    process.disconnect(this); // the probe's lines are its answer, not the stage's
    connect(&process, &ProcessJob::outputLine, this,
            [answer](const QString& line) { *answer << line; });
    const quint64 serial = run.serial;
    connect(
        &process, &ProcessJob::finished, this,
        [this, serial, result, answer, picture](const ProcessResult& probed) {
            Running* r = checkedRun(serial, result);
            if (!r)
                return;
            // Without ffprobe nothing more is known than the file's size.
            if (!probed.started) {
                conclude(*r, result, true, false, {});
                return;
            }
            if (!probed.succeeded()) {
                conclude(*r, result, false, true,
                         QStringLiteral("Die Datei ist unvollständig oder nicht lesbar."));
                return;
            }
            const QString first = answer->join(QString()).trimmed();
            if (first.isEmpty()) {
                conclude(*r, result, false, true, holdsNone(picture));
                return;
            }
            const JobStage& s = stageOf(*r);
            if (picture && s.proof && !s.proof->cuts.isEmpty()) {
                // Counted here and not in prove(), which runs again for every batch.
                joinsToProve_ += s.proof->joins();
                QList<ProofTry> todo;
                for (int cut = 0; cut < s.proof->cuts.size(); ++cut)
                    // A result that ends where its source does has no frame to compare there.
                    if (s.proof->cuts.at(cut).before || s.proof->cuts.at(cut).after)
                        todo.append({cut, 0});
                // The first packet of a result is a keyframe shown first.
                bool ok = false;
                // The time is the text before the first comma: "0.040000," gives 0.04. Text that
                // is no number leaves ok false, and 0 is used as the start.
                const double start = first.section(u',', 0, 0).toDouble(&ok);
                prove(*r, result, ok ? start : 0.0, todo);
                return;
            }
            conclude(*r, result, true, false, {});
        },
        Qt::QueuedConnection);
    process.start(stage.probe,
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                   picture ? QStringLiteral("v:0") : QStringLiteral("a:0"),
                   QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time"),
                   QStringLiteral("-read_intervals"), QStringLiteral("%+#1"), QStringLiteral("-of"),
                   QStringLiteral("csv=p=0"), stage.writtenFile()});
}

void JobRunner::prove(Running& run, const ProcessResult& result, double resultStart,
                      QList<ProofTry> todo) {
    const JobStage& stage = stageOf(run);
    const JoinProof& proof = *stage.proof;
    if (todo.isEmpty()) {
        ++provenFiles_;
        conclude(run, result, true, false, {});
        return;
    }
    // The finished handler captures this pointer without reading it: that keeps the folder and its
    // frame files until the handler is destroyed, when QTemporaryDir removes them.
    auto folder = std::make_shared<QTemporaryDir>();
    if (!folder->isValid()) {
        unproven_.append(QStringLiteral("%1: Prüfung nicht möglich (kein temporärer Ordner)")
                             .arg(QFileInfo(stage.outputFile).fileName()));
        conclude(run, result, true, false, {});
        return;
    }
    // A few cuts of the same try to one ffmpeg: its start and the opening
    // of the files cost more than the frames it decodes.
    QList<ProofTry> batch;
    while (!todo.isEmpty() && batch.size() < ProofCutsPerRun &&
           (batch.isEmpty() || todo.first().attempt == batch.first().attempt))
        batch.append(todo.takeFirst());
    const QString stem = folder->filePath(QStringLiteral("cut-"));
    auto windows = std::make_shared<ProofWindows>();
    // The source's frames a stage has made on its way, on the first try:
    // a later one enters the source further before them.
    QSet<QString> inHand;
    for (const ProofTry& t : std::as_const(batch)) {
        if (t.attempt > 0)
            continue;
        const ProofCut& c = proof.cuts.at(t.cut);
        for (const auto& [side, made] : {std::pair{u'b', &c.madeBefore}, {u'a', &c.madeAfter}}) {
            // conclude() fills madeWindows_, so only frames from stages that have succeeded are
            // found. If the file is not listed or cannot be opened, the name stays out of inHand.
            if (!made->isSet() || !madeWindows_.contains(made->file))
                continue;
            QFile file(made->file);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString name = ProofWindowName(side, t.cut);
            ProofFrames frames = madeWindows_.value(made->file);
            frames.pixels = file.readAll();
            windows->insert(name, frames);
            inHand.insert(name);
        }
    }
    ProcessJob& process = newProcess(run);
    process.disconnect(this); // its lines are the frames, not the stage's progress
    connect(&process, &ProcessJob::errorLine, this,
            [windows](const QString& line) { TakeProofLine(line, *windows); });
    const quint64 serial = run.serial;
    connect(
        &process, &ProcessJob::finished, this,
        [this, serial, result, resultStart, batch, todo, folder, stem, windows,
         inHand](const ProcessResult& decoded) mutable {
            Running* r = checkedRun(serial, result);
            if (!r)
                return;
            const JoinProof& p = *stageOf(*r).proof;
            if (!decoded.succeeded()) {
                // The proof could not run: that says nothing against the result.
                unproven_.append(QStringLiteral("%1: Prüfung nicht möglich (%2)")
                                     .arg(QFileInfo(stageOf(*r).outputFile).fileName(),
                                          decoded.started ? FailureReason(decoded.errorTail)
                                                          : decoded.startError));
                conclude(*r, result, true, false, {});
                return;
            }
            for (auto w = windows->begin(); w != windows->end(); ++w)
                if (!inHand.contains(w.key()))
                    if (QFile file(stem + w.key()); file.open(QIODevice::ReadOnly))
                        w->pixels = file.readAll();
            for (const ProofTry& t : batch) {
                const ProofVerdict v = JudgeCut(p, t, *windows, resultStart);
                switch (v.kind) {
                case ProofVerdict::Kind::TryEarlier:
                    todo.append({t.cut, t.attempt + 1});
                    break;
                case ProofVerdict::Kind::Failed:
                    // One failed cut fails the whole result, whatever the rest of the batch would
                    // say. conclude() frees the run, so the loop must not go on.
                    conclude(*r, result, false, true, v.text);
                    return;
                case ProofVerdict::Kind::Unchecked:
                    unproven_.append(v.text);
                    break;
                case ProofVerdict::Kind::Passed:
                    // A cut with only one of before and after set has been checked but does not
                    // count as a join.
                    if (p.cuts.at(t.cut).before && p.cuts.at(t.cut).after)
                        ++provenJoins_;
                    break;
                }
            }
            prove(*r, result, resultStart, todo);
        },
        Qt::QueuedConnection);
    const QStringList arguments =
        ProofArguments(proof, batch, stage.writtenFile(), resultStart, stem, inHand);
    process.start(stage.program, arguments);
}

void JobRunner::conclude(Running& run, const ProcessResult& result, bool passed, bool missing,
                         const QString& reason) {
    const JobStage& stage = stageOf(run);
    const int index = run.index;
    const bool shown = &run == running_.back().get();
    // The work file is moved only after the checks have passed, so a result that fails them does
    // not replace an existing output file.
    const bool ok = passed && placeResult(stage);
    // A stage that showed progress ends full, also when it failed.
    if (shown && (ok || run.parser.sawProgress()))
        Q_EMIT progress(index, 100);
    if (ok) {
        if (!stage.outputFile.isEmpty())
            made_.append({index, stage.outputFile});
        for (const MadeWindow& w : stage.windowsMade)
            if (run.windows.contains(w.name))
                madeWindows_.insert(w.file, run.windows.value(w.name));
    } else {
        removePartial(run);
        if (aborting_) {
            abortResult_ = result;
        } else if (!run.cancelled) {
            failed_.append(index);
            lastFailed_ = index;
            lastFailure_ = result;
            lastMissing_ = missing || passed; // passed but not placed: the file is not there
            lastReason_ = reason.isEmpty() && result.endedFromOutside()
                              ? QStringLiteral("ffmpeg wurde von außen beendet.")
                              : reason;
        }
    }
    const bool cancelled = run.cancelled && !ok;
    Active* group = run.group;
    retire(run);
    if (aborting_) {
        // With two stages running, the first to end returns here and the second finishes the job.
        if (running_.empty())
            finish(JobOutcome::End::Aborted, abortResult_, false);
        return;
    }
    // A program ended from outside (by the system, by another program) is
    // not tried again, nor anything after it, nor anything beside it; one
    // that crashed by itself (as decoders do on damaged input) is a failed
    // stage like any other.
    if (!cancelled && !ok && result.endedFromOutside()) {
        // The neighbours do not pass through conclude(), so they appear in neither made nor
        // failedStages; finish() then clears the groups without settling them.
        endAll();
        finish(JobOutcome::End::Failed, lastFailure_, lastMissing_, lastReason_);
        return;
    }
    // The run is already retired, so pump() finds its place free. This call may end the job and
    // free `group`, which is why pump() starts again from the root.
    memberEnded(*group, cancelled ? Ended::Cancelled : ok ? Ended::Succeeded : Ended::Failed);
    pump();
}

void JobRunner::finish(JobOutcome::End end, const ProcessResult& result, bool outputMissing,
                       const QString& reason) {
    for (const QString& file : std::as_const(plan_.temporaryFiles))
        QFile::remove(file);
    // If stage 0 made an intermediate file and stage 1 failed, the file stays and is listed in
    // outcome.made. After success or an abort it is deleted and left out.
    if (end != JobOutcome::End::Failed)
        for (const QString& file : std::as_const(plan_.intermediateFiles))
            QFile::remove(file);
    JobOutcome outcome;
    outcome.end = end;
    // In the plan's order, however they ran.
    std::sort(made_.begin(), made_.end());
    for (const auto& [index, file] : std::as_const(made_))
        if (!plan_.temporaryFiles.contains(file) &&
            (end == JobOutcome::End::Failed || !plan_.intermediateFiles.contains(file)))
            outcome.made.append(file);
    std::sort(failed_.begin(), failed_.end());
    outcome.failedStages = failed_;
    outcome.provenFiles = provenFiles_;
    outcome.provenJoins = provenJoins_;
    outcome.joinsToProve = joinsToProve_;
    outcome.unproven = unproven_;
    if (end != JobOutcome::End::Succeeded) {
        outcome.stage =
            end == JobOutcome::End::Failed && lastFailed_ >= 0 ? lastFailed_ : lastStarted_;
        outcome.stageLabel = outcome.stage >= 0 ? stages_.at(outcome.stage)->label : QString();
        outcome.result = result;
        outcome.outputMissing = outputMissing;
        outcome.reason = reason;
        // Includes members that a closed group passed over. On success the list stays empty, even
        // if a policy skipped stages.
        for (int i = 0; i < stages_.size(); ++i)
            if (!started_.contains(i))
                outcome.notRun.append(i);
    }
    // Reset before the signal, so that a slot may call run() for the next plan directly; outcome
    // is a local and is not disturbed by that.
    busy_ = false;
    aborting_ = false;
    active_.clear();
    Q_EMIT finished(outcome);
}

} // namespace snipel
