/*
 * Runs a program to its end while the caller waits, and returns its trimmed standard output. A
 * failed start or a raised stop flag becomes a CommandError; the exit code is not looked at.
 */
#include "process/process_runner.h"

#include "base/command_error.h"
#include "process/child_registry.h"

#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>

namespace snipel {
namespace {

// Works out the likely reason from the file itself after the failure: a missing file gives ENOENT,
// a directory or non-executable file EACCES, anything else ENOEXEC.
int startErrorCode(const QString& program) {
    const QFileInfo fi(program);
    if (!fi.exists())
        return ENOENT;
    if (fi.isDir() || !fi.isExecutable())
        return EACCES;
    return ENOEXEC;
}

// How often a waiting run looks at its stop flag.
constexpr int StopPollMs = 20;

} // namespace

QString StartFailureText(const QString& program) {
    const int code = startErrorCode(program);
    return QString::asprintf("%s: %d/0x%x -%s", "CreateProcess", code, code, std::strerror(code));
}

QString RunAndCapture(const QString& program, const QStringList& arguments, const StopFlag* stop) {
    QProcess child;
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    children::tieToThisProgram(child);
    child.start(program, arguments, QIODevice::ReadOnly);
    if (!child.waitForStarted(-1))
        throw CommandError(StartFailureText(program));
    const int ticket = children::remember(static_cast<pid_t>(child.processId()), program);
    bool stopped = false;
    while (child.state() != QProcess::NotRunning) {
        if (stop && stop->load()) {
            child.kill();
            // Waits until the child is gone, since its ticket may only be forgotten after it has
            // ended.
            child.waitForFinished(-1);
            stopped = true;
            break;
        }
        child.waitForFinished(StopPollMs);
    }
    children::forget(ticket);
    if (stopped)
        throw CommandError(QStringLiteral("Abgebrochen."));
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

} // namespace snipel
