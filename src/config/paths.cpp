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
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString base;
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        base = withSlash(xdg) + QStringLiteral("snipel");
    else
        base = withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)) +
               QStringLiteral("snipel-runtime");
    return makePrivateDir(base) ? withSlash(base) : QString();
}

QString homeDir() {
    return withSlash(QDir::homePath());
}

} // namespace snipel::paths
