#include "bench_film.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace snipel {

QString MakeBenchFilm(const QString& folder, const QString& ffmpeg) {
    const QString film = folder + QStringLiteral("/film.mp4");
    if (QFileInfo(film).size() > 0)
        return film;
    std::printf("making the 10-minute film (once) …\n");
    std::fflush(stdout);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(ffmpeg, {"-v",
                     "error",
                     "-y",
                     "-f",
                     "lavfi",
                     "-i",
                     "testsrc2=size=1280x720:rate=25:duration=600",
                     "-f",
                     "lavfi",
                     "-i",
                     "sine=frequency=440:duration=600",
                     "-c:v",
                     "libx264",
                     "-preset",
                     "veryfast",
                     "-g",
                     "250",
                     "-keyint_min",
                     "250",
                     "-pix_fmt",
                     "yuv420p",
                     "-c:a",
                     "aac",
                     "-b:a",
                     "128k",
                     "-shortest",
                     film + QStringLiteral(".part.mp4")});
    p.waitForFinished(-1);
    QFile::rename(film + QStringLiteral(".part.mp4"), film);
    return film;
}

void CleanFolder(const QString& dir) {
    QDir d(dir);
    for (const QString& f : d.entryList(QDir::Files | QDir::Hidden))
        QFile::remove(d.filePath(f));
}

} // namespace snipel
