#pragma once
// The files, pipes and sockets this process may still open. Run out, the
// libraries below us do not fail politely (GLib aborts a new thread): a
// command that needs more refuses first, in German.
#include <QString>

namespace snipel {

// How many more this process may open before the system's limit.
int FileHandlesLeft();

// Why a command that opens about `wanted` more is refused now, in German;
// empty when there are enough.
QString FileHandleShortage(int wanted = 16);

// The soft limit raised to the hard one, at start: a session's low default
// need not hold a program that plays, probes and cuts at once.
void RaiseFileHandleLimit();

} // namespace snipel
