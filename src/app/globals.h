#pragma once
// Values the whole program shares. They are set once while the main window is
// created and only read afterwards (the layout sizes are scaled once on tall screens).
#include <QString>

namespace snipel {

inline QString ProgramDir;  // folder of the executable, trailing "/"
inline QString SettingsDir; // per-user folder of the settings file and the database, trailing "/"
inline QString IniFileName = QStringLiteral("Snipel.ini");
inline QString CutTableName = QStringLiteral("cutlist");
inline QString FFmpegDir; // folder of ffmpeg and ffprobe, trailing "/"
inline QString FFmpegExe; // full path of ffmpeg

inline int MinCutViewWidth = 754;
inline int CutPanelHeight = 150;
inline int StandardWidth = 1000;
inline int StandardBottom = 675;

} // namespace snipel
