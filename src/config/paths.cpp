#include "config/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace snipel::paths {
namespace {

QString withSlash(QString dir) {
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

// The folder must be ours and closed to everybody else.
bool makePrivateDir(const QString& dir) {
    const QByteArray d = QFile::encodeName(dir);
    if (!QDir().mkpath(dir))
        return false;
    struct stat st {};
    if (::lstat(d.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 0077) != 0 && ::chmod(d.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString executableDir() {
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

QString userSettingsDir() {
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
           QStringLiteral("Nibnib/");
}

QString privateRuntimeDir() {
    // The runtime folder the session names, else one in the user's cache
    // folder, else one in the settings folder: without one, several Snipels
    // would run side by side.
    QStringList candidates;
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        candidates << withSlash(xdg) + QStringLiteral("snipel");
    candidates << withSlash(
                      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)) +
                      QStringLiteral("snipel-runtime")
               << userSettingsDir() + QStringLiteral("snipel-runtime");
    for (const QString& dir : candidates)
        if (makePrivateDir(dir))
            return withSlash(dir);
    return {};
}

QString homeDir() {
    return withSlash(QDir::homePath());
}

} // namespace snipel::paths
