#include "config/help_file.h"

#include <QDir>
#include <QFileInfo>

namespace snipel {

QString HelpFilePath(const QString& programDir) {
    const QString beside = programDir + HelpFileName;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed =
        QDir::cleanPath(programDir + QStringLiteral("../share/snipel/") + HelpFileName);
    return QFileInfo::exists(installed) ? installed : beside;
}

} // namespace snipel
