#pragma once
// Why ffmpeg failed, told in German from what it wrote last.
#include <QString>
#include <QStringList>

namespace snipel {

// The reason the lines name (a full disk, a folder that may not be written,
// a name too long, no sound track, a damaged source, …); empty when they
// name none the user could act on.
QString FailureReason(const QStringList& errorLines);

// True when ffmpeg says its file is not whole: it could not write it to the
// end (a full disk at the trailer), or a part it was to join could not be
// read (the join goes on without it). It may still end with exit code 0.
bool ReportsIncompleteFile(const QStringList& errorLines);

} // namespace snipel
