#pragma once
// What the desktop benchmarks look at from outside the program under test:
// its processes, and what a screen reader sees of its window.
#include <QString>
#include <QStringList>

#include <vector>

namespace bench {

// A process and all its descendants, the process first.
std::vector<qint64> processTree(qint64 root);

// The short name of a process ("ffmpeg"), empty when it has gone.
QString processName(qint64 pid);

// What the accessibility helper prints for `args`, one line each; empty
// when it failed.
QStringList a11y(const QStringList& args, int timeoutMs = 120000);

} // namespace bench
