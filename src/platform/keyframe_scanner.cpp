#include "platform/keyframe_scanner.h"

#include "config/ffmpeg_locator.h"

#include <QFileInfo>

#include <sys/syscall.h>
#include <unistd.h>

namespace snipel {

KeyframeScanner::KeyframeScanner(QObject* parent) : QObject(parent) {
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    // Reading a large file takes a while; it must not slow the picture down:
    // low CPU priority, and disk time only when nobody else wants it.
    process_.setChildProcessModifier([] {
        (void)::nice(10);
        constexpr int WhoProcess = 1, IdleClass = 3, ClassShift = 13;
        (void)::syscall(SYS_ioprio_set, WhoProcess, 0, IdleClass << ClassShift);
    });
    connect(&process_, &QProcess::readyReadStandardOutput, this, &KeyframeScanner::readLines);
    connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        readLines();
        if (status == QProcess::NormalExit && code == 0)
            index_.finish();
    });
}

KeyframeScanner::~KeyframeScanner() {
    stop();
}

void KeyframeScanner::stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.blockSignals(true);
    process_.kill();
    process_.waitForFinished(2000);
    process_.blockSignals(false);
}

void KeyframeScanner::start(const QString& probe, const QString& file) {
    stop();
    index_.clear();
    if (!IsRunnableFile(probe))
        return;
    // An absolute path: a name cannot read as an option or a protocol.
    process_.start(probe, {QStringLiteral("-v"), QStringLiteral("error"),
                           QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                           QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time,flags"),
                           QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                           QFileInfo(file).absoluteFilePath()});
}

void KeyframeScanner::readLines() {
    while (process_.canReadLine())
        index_.addProbeLine(process_.readLine());
}

} // namespace snipel
