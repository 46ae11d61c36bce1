/*
 * Finds the folder that holds ffmpeg and brings a typed folder into the form that file names are
 * appended to.
 */
#include "config/ffmpeg_locator.h"

#include "base/text_trim.h"
#include "base/title_names.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace snipel {

// A folder can be executable too, hence isFile().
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
    // Last resort, returned without looking whether ffmpeg is there.
    return QStringLiteral("/usr/bin/");
}

// " /opt/ff " gives "/opt/ff/".
QString FFmpegDirFrom(const QString& configured) {
    return WithSlash(TrimBlanks(configured));
}

QString ComskipExe() {
    return QStandardPaths::findExecutable(QStringLiteral("comskip"));
}

} // namespace snipel
