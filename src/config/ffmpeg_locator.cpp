#include "config/ffmpeg_locator.h"

#include "base/text_trim.h"
#include "base/title_names.h"
#include "config/ini_store.h"
#include "config/settings_keys.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace snipel {

bool IsRunnableFile(const QString& path) {
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable();
}

QString DefaultFFmpegDir(const QString& programDir) {
    const QString bundled = programDir + QStringLiteral("FFmpeg/");
    if (IsRunnableFile(bundled + FFmpegFileName))
        return bundled;
    const QString onPath = QStandardPaths::findExecutable(FFmpegFileName);
    if (!onPath.isEmpty())
        return QFileInfo(onPath).absolutePath() + u'/';
    return QStringLiteral("/usr/bin/");
}

QString ConfiguredFFmpegDir(const QString& settingsDir, const QString& programDir) {
    return WithSlash(TrimBlanks(
        IniReadString(settingsDir, SecDirectories, key::FFmpegPath, DefaultFFmpegDir(programDir))));
}

QString ConfiguredFFmpegExe(const QString& settingsDir, const QString& programDir) {
    // A folder typed without its trailing "/" still finds the program.
    return ConfiguredFFmpegDir(settingsDir, programDir) + FFmpegFileName;
}

} // namespace snipel
