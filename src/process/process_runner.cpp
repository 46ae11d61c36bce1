#include "process/process_runner.h"

#include "base/command_error.h"
#include "process/child_registry.h"
#include "process/file_handles.h"

#include <QFileInfo>
#include <QProcess>

namespace snipel {
namespace {

// The handles starting a program takes: its three pipes and the one that
// tells the start, both ends each.
constexpr int PipesOfAStart = 8;

// How often a waiting run looks at its stop flag.
constexpr int StopPollMs = 20;

} // namespace

QString StartFailureText(const QString& program) {
    const QFileInfo fi(program);
    if (!fi.exists())
        return QStringLiteral("Das Programm %1 wurde nicht gefunden.").arg(program);
    if (fi.isDir())
        return QStringLiteral("%1 ist ein Ordner, kein Programm.").arg(program);
    if (!fi.isExecutable())
        return QStringLiteral("Das Programm %1 darf nicht ausgeführt werden (keine Berechtigung).")
            .arg(program);
    // A program that exists and may run can still not be started when this
    // process has no file handles left for the pipes to it.
    if (FileHandlesLeft() < PipesOfAStart)
        return QStringLiteral("Das Programm %1 konnte nicht gestartet werden: es sind zu viele "
                              "Dateien geöffnet.")
            .arg(program);
    return QStringLiteral("Das Programm %1 konnte nicht gestartet werden.").arg(program);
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
