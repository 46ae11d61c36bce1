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

// The configured folder, trimmed, with a trailing "/" added when missing.
QString ConfiguredFFmpegDir(const QString& settingsDir, const QString& programDir);

// The full path of ffmpeg in the configured folder.
QString ConfiguredFFmpegExe(const QString& settingsDir, const QString& programDir);

// True when `path` names an existing program file we may run.
bool IsRunnableFile(const QString& path);

} // namespace snipel
