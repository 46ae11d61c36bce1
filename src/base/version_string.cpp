/*
 * Builds the version text from the constants in version.h; each part after the major one brings
 * its own dot, so parts 2 and 1 give "2.1".
 */
#include "base/version_string.h"

#include "version.h"

namespace snipel {

QString GetVersionString(bool withPrefix, bool major, bool minor, bool release, bool build) {
    QString s = withPrefix ? QStringLiteral("Version ") : QString();
    if (major)
        s += QString::number(buildinfo::VersionMajor);
    if (minor)
        s += u'.' + QString::number(buildinfo::VersionMinor);
    if (release)
        s += u'.' + QString::number(buildinfo::VersionRelease);
    if (build)
        s += u'.' + QString::number(buildinfo::VersionBuild);
    return s;
}

} // namespace snipel
