#pragma once
// A captured run of an external program for a worker thread: started from its
// path with an argument list (never through a shell), registered as this
// program's child while it runs, and ended at once when its caller asks.
#include <QString>
#include <QStringList>

#include <atomic>

namespace snipel {

// Why the program cannot be started, in German: missing, a folder, not
// allowed to run, or no file handles left.
QString StartFailureText(const QString& program);

// Set from another thread to end a run early.
using StopFlag = std::atomic<bool>;

// Runs the program and returns what it wrote to its standard output, trimmed
// of blanks and line breaks; its error output is not part of the answer.
// Throws CommandError when it cannot start, and when `stop` is set before it
// has ended (the program is then ended by force). Blocks: never on the UI
// thread.
QString RunAndCapture(const QString& program, const QStringList& arguments,
                      const StopFlag* stop = nullptr);

} // namespace snipel
