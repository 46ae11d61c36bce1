/*
 * Holds the list of video suffixes and builds the open dialog's filter from it, so a suffix added
 * to the list shows up in the filter too.
 */
#include "core/video_files.h"

namespace snipel {

QStringList VideoFileSuffixes() {
    return {QStringLiteral("mp4"),  QStringLiteral("mkv"), QStringLiteral("avi"),
            QStringLiteral("mov"),  QStringLiteral("wmv"), QStringLiteral("flv"),
            QStringLiteral("webm"), QStringLiteral("mpg"), QStringLiteral("mpeg"),
            QStringLiteral("m4v"),  QStringLiteral("ts"),  QStringLiteral("mts"),
            QStringLiteral("m2ts"), QStringLiteral("3gp"), QStringLiteral("vob")};
}

QString VideoFileFilter() {
    QStringList globs;
    for (const QString& suffix : VideoFileSuffixes())
        globs << QStringLiteral("*.") + suffix;
    // Qt separates filters by two semicolons and the patterns inside one by spaces.
    return QStringLiteral("Videodateien (%1);;Alle Dateien (*)").arg(globs.join(u' '));
}

} // namespace snipel
