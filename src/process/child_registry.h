#pragma once
// The child processes this program started and that still run, so that an
// abort or the program's end can stop exactly those.
#include <QString>
#include <sys/types.h>

class QProcess;

namespace snipel::children {

// Remembers a started child. Returns a ticket for `forget`.
int remember(pid_t pid, const QString& program);
// The same by its number alone: where the kernel gives no pidfd, remember()
// falls back to this. Forget the child once it has ended.
int rememberByNumber(pid_t pid, const QString& program);
void forget(int ticket);

// Ties the process, once started, to this program's life: it is killed
// when this program ends, however it ends (also by force).
// `yielding`: the child runs at a low priority, behind the player and the
// window (work nobody waits for).
void tieToThisProgram(QProcess& process, bool yielding = false);

// Ends every remembered child whose program file name equals `exeName`
// (letter case ignored): politely first, by force after `graceMs`.
void terminateByName(const QString& exeName, int graceMs = 2000);

} // namespace snipel::children
