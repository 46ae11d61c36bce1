/*
 * Drives one QProcess by its signals and gathers what happened in a single result. Output passes
 * through two line splitters, one for each channel, and error lines also fill a short tail that
 * the end is judged by. A run ends in finished() along one of two paths: a failed start, or the
 * process's own end. The registry ticket is taken when the program has started and given back at
 * its end or in the destructor.
 */
#include "process/process_job.h"

#include "process/child_registry.h"
#include "process/process_runner.h"

#include <QRegularExpression>

#include <algorithm>
#include <csignal>

namespace snipel {

bool ProcessResult::endedFromOutside() const {
    switch (signal) {
    case SIGTERM:
    case SIGKILL:
    case SIGINT:
    case SIGHUP:
    case SIGQUIT:
        return true;
    default:
        return false;
    }
}

ProcessJob::ProcessJob(QObject* parent) : QObject(parent) {
    grace_.setSingleShot(true);
    grace_.setTimerType(Qt::PreciseTimer);
    connect(&grace_, &QTimer::timeout, this, [this] {
        if (running())
            process_.kill();
    });
    connect(&process_, &QProcess::started, this, [this] {
        result_.started = true;
        ticket_ = children::remember(static_cast<pid_t>(process_.processId()), program_);
        Q_EMIT started(process_.processId());
    });
    connect(&process_, &QProcess::readyReadStandardOutput, this, &ProcessJob::readOutput);
    connect(&process_, &QProcess::readyReadStandardError, this, &ProcessJob::readErrors);
    connect(&process_, &QProcess::finished, this, &ProcessJob::end);
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // After FailedToStart QProcess sends no finished(), so the result has to go out from here.
        // Passing on the other errors as well would report the same run twice.
        if (error != QProcess::FailedToStart)
            return; // the other errors end in finished()
        result_.startError = StartFailureText(program_);
        Q_EMIT finished(result_);
    });
}

ProcessJob::~ProcessJob() {
    if (running()) {
        // Without this the wait below could call end() and reach listeners while the job is being
        // destroyed. Since end() then does not run, the ticket is given back below; after a normal
        // end it is 0, which the registry never hands out.
        process_.blockSignals(true);
        process_.kill();
        process_.waitForFinished(2000);
    }
    children::forget(ticket_);
}

void ProcessJob::start(const QString& program, const QStringList& arguments, bool yielding) {
    program_ = program;
    result_ = {};
    output_ = {};
    errors_ = {};
    children::tieToThisProgram(process_, yielding);
    process_.start(program, arguments);
}

void ProcessJob::stop(int graceMs) {
    if (!running() || result_.stopped)
        return;
    // Set before the request goes out, so a second stop() returns early and does not restart the
    // grace time. It also keeps succeeded() false when the program answers with exit code 0.
    result_.stopped = true;
    process_.write("q");
    process_.closeWriteChannel();
    process_.terminate();
    grace_.start(graceMs);
}

void ProcessJob::readOutput() {
    for (const QByteArray& line : output_.feed(process_.readAllStandardOutput()))
        Q_EMIT outputLine(QString::fromUtf8(line));
}

void ProcessJob::readErrors() {
    for (const QByteArray& bytes : errors_.feed(process_.readAllStandardError())) {
        const QString line = QString::fromUtf8(bytes);
        keepErrorLine(line);
        Q_EMIT errorLine(line);
    }
}

void ProcessJob::keepErrorLine(const QString& line) {
    if (line.trimmed().isEmpty())
        return;
    result_.errorTail.append(line);
    if (result_.errorTail.size() > ErrorTailLines)
        result_.errorTail.removeFirst();
}

void ProcessJob::end(int exitCode, QProcess::ExitStatus status) {
    grace_.stop();
    // What is still in the pipes goes through the splitters first; only then is their rest a last
    // line without a line break. The tail must be complete before the search for a signal below.
    readOutput();
    readErrors();
    if (const QByteArray rest = output_.rest(); !rest.isEmpty())
        Q_EMIT outputLine(QString::fromUtf8(rest));
    if (const QByteArray rest = errors_.rest(); !rest.isEmpty()) {
        const QString line = QString::fromUtf8(rest);
        keepErrorLine(line);
        Q_EMIT errorLine(line);
    }
    children::forget(std::exchange(ticket_, 0));
    // ffmpeg catches a termination signal and ends "normally" with 255,
    // saying "… received signal 15."; a program that did not catch it ends
    // by the signal itself, whose number Qt gives as its exit code.
    int caught = 0;
    for (const QString& l : std::as_const(result_.errorTail)) {
        static const QRegularExpression received(QStringLiteral("received signal (\\d+)"));
        if (const auto m = received.match(l); m.hasMatch())
            caught = m.captured(1).toInt();
    }
    // Three cases: killed by signal 9 gives crashed, signal 9 and exit code -1; 255 with "received
    // signal 15." in the tail gives crashed, signal 15 and exit code 255; 255 without such a line
    // is an ordinary failure with signal 0.
    result_.crashed = status == QProcess::CrashExit || (exitCode == 255 && caught != 0);
    result_.signal = status == QProcess::CrashExit ? exitCode : (exitCode == 255 ? caught : 0);
    result_.exitCode = status == QProcess::CrashExit ? -1 : exitCode;
    Q_EMIT finished(result_);
}

} // namespace snipel
