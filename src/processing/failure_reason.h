#pragma once
// Why ffmpeg failed, told in German from what it wrote last.
#include <QString>
#include <QStringList>

namespace snipel {

// The reason the lines name (a full disk, a folder that may not be written,
// a name too long, no sound track, a damaged source, …); empty when they
// name none the user could act on.
QString FailureReason(const QStringList& errorLines);

// True when ffmpeg says it could not write its file to the end; it may still
// end with exit code 0 then (a full disk at the trailer).
bool ReportsWriteError(const QStringList& errorLines);

} // namespace snipel
