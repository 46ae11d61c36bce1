/*
 * Fills a Locations value with the given or running program's folder and the user's settings
 * folder, creating the latter if missing.
 */
#include "config/locations.h"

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
    return l;
}

} // namespace snipel
