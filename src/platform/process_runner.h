#pragma once
// Running the external programs. A program is always started from its path
// with an argument list, never through a shell, so no file name can change
// what the program is asked to do.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace snipel {

// Why the program cannot be started: "CreateProcess: code/0xcode -text".
QString StartFailureText(const QString& program);

// Runs the program and collects standard output and standard error, in the
// order written. Returns the exit code (255 when the program crashed).
// Throws CommandError "CreateProcess: code/0xcode -text" when it cannot start.
int RunCaptured(const QString& program, const QStringList& arguments, QByteArray& output);

// Runs the program and returns what it wrote to its standard output, trimmed
// of blanks and line breaks; its error output goes elsewhere (the log), never
// into the answer. Throws CommandError when it cannot start. Blocks: not for
// the UI thread.
QString RunAndCapture(const QString& program, const QStringList& arguments);

// Runs the program and waits for its end. True only when it started and
// ended normally with exit code 0; false when the file does not exist.
// `errorOutput`, when given, gets the end of what it wrote to its error
// output (the last ErrorOutputKept bytes), for the log.
inline constexpr qsizetype ErrorOutputKept = 16384;
bool RunAndWait(const QString& program, const QStringList& arguments,
                QByteArray* errorOutput = nullptr);

// Ends the running programs with this file name (letter case ignored) that
// this program started; never a process of another program.
void KillProcessByName(const QString& exeName);

// Deletes a file, or a folder with everything in it. A symbolic link is
// removed itself, never what it points to.
bool DeletePath(const QString& path);

// Number of entries (files and folders) in `folder` whose name starts with `prefix`.
int CountFiles(const QString& folder, const QString& prefix);

} // namespace snipel
