#include "config/locations.h"

#include "config/ffmpeg_locator.h"
#include "config/paths.h"

#include <QDir>

namespace snipel {

Locations Locations::forThisUser() {
    return forThisUser(paths::executableDir());
}

Locations Locations::forThisUser(const QString& programDir) {
    Locations l;
    l.ProgramDir = programDir;
    l.SettingsDir = paths::userSettingsDir();
    QDir().mkpath(l.SettingsDir);
    l.FFmpegDir = ConfiguredFFmpegDir(l.SettingsDir, l.ProgramDir);
    l.FFmpegExe = ConfiguredFFmpegExe(l.SettingsDir, l.ProgramDir);
    return l;
}

} // namespace snipel
