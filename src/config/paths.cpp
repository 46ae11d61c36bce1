#include "config/paths.h"

#include "base/title_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace snipel::paths {
namespace {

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

bool isPrivateFolder(const QString& dir) {
    struct stat st {};
    return !dir.isEmpty() && ::stat(QFile::encodeName(dir).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

QString executableDir() {
    if (QCoreApplication::instance())
        return WithSlash(QCoreApplication::applicationDirPath());
    return WithSlash(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

QString userSettingsDir() {
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
           QStringLiteral("Nibnib/");
}

QString privateRuntimeDir() {
    // The runtime folder the session names, else one in the user's cache
    // folder, else one in the settings folder: without one, several Snipels
    // would run side by side.
    QStringList candidates;
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        candidates << WithSlash(xdg) + QStringLiteral("snipel");
    candidates << WithSlash(
                      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)) +
                      QStringLiteral("snipel-runtime")
               << userSettingsDir() + QStringLiteral("snipel-runtime");
    for (const QString& dir : candidates)
        if (makePrivateDir(dir))
            return WithSlash(dir);
    return {};
}

QString homeDir() {
    return WithSlash(QDir::homePath());
}

} // namespace snipel::paths
