#pragma once
// Where the ffmpeg programs are looked for.
#include <QString>

namespace snipel {

inline const QString FFmpegFileName = QStringLiteral("ffmpeg");
inline const QString FFprobeFileName = QStringLiteral("ffprobe");

// The folder used when the settings name none: the program's own "FFmpeg/"
// folder when it holds ffmpeg, else the folder of ffmpeg on PATH, else
// "/usr/bin/". Always with a trailing "/".
QString DefaultFFmpegDir(const QString& programDir);

// A folder as the settings hold it, trimmed, with a trailing "/" added when
// missing: a folder typed without its "/" still finds the programs.
QString FFmpegDirFrom(const QString& configured);

// comskip, the ad detector, where it is installed on PATH; empty when not.
QString ComskipExe();

// True when `path` names an existing program file we may run.
bool IsRunnableFile(const QString& path);

} // namespace snipel
