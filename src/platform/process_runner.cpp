/*
 * Starts external programs, waits for them without a time limit and turns their end into text, an
 * exit code or a yes or no. Each run goes through a RegisteredProcess, which enters the started
 * child in the registry and takes it out when the object goes away, so KillProcessByName can find
 * children through that registry. Two runners throw when a program cannot start, while RunAndWait
 * returns false. File helpers for deleting paths and counting entries follow.
 */
#include "platform/process_runner.h"

#include "base/command_error.h"
#include "platform/child_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>

namespace snipel {
namespace {

// A started child, remembered in the registry for as long as it runs.
class RegisteredProcess {
public:
    // With the null device as input, a child that reads standard input gets end of file instead of
    // waiting forever.
    RegisteredProcess() { proc_.setStandardInputFile(QProcess::nullDevice()); }
    ~RegisteredProcess() {
        // Reached with a live child only if the owner leaves before waitForEnd is done; the kill
        // is then given at most two seconds to take effect.
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished(2000);
        }
        children::forget(ticket_);
    }
    RegisteredProcess(const RegisteredProcess&) = delete;
    RegisteredProcess& operator=(const RegisteredProcess&) = delete;

    QProcess& process() { return proc_; }

    bool start(const QString& program, const QStringList& arguments) {
        proc_.start(program, arguments, QIODevice::ReadOnly);
        if (!proc_.waitForStarted(-1))
            return false;
        // The process id exists only after a successful start, so a failed start never enters the
        // registry and ticket_ stays 0.
        ticket_ = children::remember(static_cast<pid_t>(proc_.processId()), program);
        return true;
    }

    void waitForEnd() {
        // One wait may return while the child still runs, so the state decides, not the return
        // value.
        while (proc_.state() != QProcess::NotRunning)
            proc_.waitForFinished(-1);
    }

    int exitCode() const {
        return proc_.exitStatus() == QProcess::NormalExit ? proc_.exitCode() : 255;
    }

private:
    QProcess proc_;
    int ticket_ = 0;
};

int startErrorCode(const QString& program) {
    const QFileInfo fi(program);
    // The order matters: a missing file is also not executable, and must be told as ENOENT rather
    // than EACCES. ENOEXEC is what remains for an executable file that still did not start.
    if (!fi.exists())
        return ENOENT;
    if (fi.isDir() || !fi.isExecutable())
        return EACCES;
    return ENOEXEC;
}

} // namespace

QString StartFailureText(const QString& program) {
    const int code = startErrorCode(program);
    return QString::asprintf("%s: %d/0x%x -%s", "CreateProcess", code, code, std::strerror(code));
}

int RunCaptured(const QString& program, const QStringList& arguments, QByteArray& output) {
    output.clear();
    RegisteredProcess child;
    child.process().setProcessChannelMode(QProcess::MergedChannels);
    if (!child.start(program, arguments))
        throw CommandError(StartFailureText(program));
    child.waitForEnd();
    output = child.process().readAll();
    return child.exitCode();
}

QString RunAndCapture(const QString& program, const QStringList& arguments) {
    RegisteredProcess child;
    child.process().setStandardErrorFile(QProcess::nullDevice());
    if (!child.start(program, arguments))
        throw CommandError(StartFailureText(program));
    child.waitForEnd();
    return QString::fromUtf8(child.process().readAllStandardOutput()).trimmed();
}

bool RunAndWait(const QString& program, const QStringList& arguments, QByteArray* errorOutput) {
    // Cleared before any early return, so a caller never reads text left from a previous run.
    if (errorOutput)
        errorOutput->clear();
    if (!QFileInfo(program).isFile())
        return false;
    RegisteredProcess child;
    child.process().setStandardOutputFile(QProcess::nullDevice());
    if (!errorOutput)
        child.process().setStandardErrorFile(QProcess::nullDevice());
    if (!child.start(program, arguments))
        return false;
    child.waitForEnd();
    if (errorOutput) // its end is what tells why it failed
        *errorOutput = child.process().readAllStandardError().right(ErrorOutputKept);
    return child.process().exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

void KillProcessByName(const QString& exeName) {
    children::terminateByName(exeName);
}

bool DeletePath(const QString& path) {
    const QFileInfo fi(path);
    // isDir() follows links, so the link test comes first; otherwise a link to a folder would
    // reach removeRecursively().
    if (fi.isSymLink() || !fi.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

int CountFiles(const QString& folder, const QString& prefix) {
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    int n = 0;
    for (const QString& name : names)
        n += name.startsWith(prefix) ? 1 : 0;
    return n;
}

} // namespace snipel
