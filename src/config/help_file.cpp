/*
 * Looks up the program's guide and icons on disk, first beside the executable, then in the share/
 * folder of an installation.
 */
#include "config/help_file.h"

#include <QDir>
#include <QFileInfo>

namespace snipel {

QString HelpFilePath(const QString& programDir) {
    const QString beside = programDir + HelpFileName;
    if (QFileInfo::exists(beside))
        return beside;
    // With programDir "/usr/bin/" this becomes "/usr/share/snipel/Kurz-Anleitung.pdf".
    const QString installed =
        QDir::cleanPath(programDir + QStringLiteral("../share/snipel/") + HelpFileName);
    // With neither file there the path beside the program is returned, so existence is not
    // promised.
    return QFileInfo::exists(installed) ? installed : beside;
}

QStringList AppIconFiles(const QString& programDir) {
    QStringList files;
    for (const QString& theme : {programDir + QStringLiteral("icons/hicolor/"),
                                 programDir + QStringLiteral("../share/icons/hicolor/")}) {
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString file =
                QDir::cleanPath(theme + QStringLiteral("%1x%1/apps/%2.png").arg(size).arg(AppId));
            if (QFileInfo::exists(file))
                files << file;
        }
        // The first theme folder with an icon wins; sizes from both are not mixed.
        if (!files.isEmpty())
            break;
    }
    return files;
}

} // namespace snipel
