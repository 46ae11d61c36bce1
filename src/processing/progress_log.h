#pragma once
// The plain-text log of the conversion jobs: every command, every line
// ffmpeg wrote, every end. Appended, never truncated.
#include <QString>

namespace snipel {

inline const QString ProgressLogName = QStringLiteral("ffmpeg_progress.log");

// Appends "hh:mm:ss.zzz text" and CR LF to `logFile`. Plain ASCII while the
// file holds only that; the first other character turns the file into UTF-8
// with a byte-order mark. A failure to write is ignored: the log must never
// stop a job.
void LogLine(const QString& logFile, const QString& text);

} // namespace snipel
