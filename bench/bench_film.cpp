/*
 * Has ffmpeg draw test films from its synthetic picture and tone sources, and prepares keyframe
 * readings and scene jobs for timing. A film is written under a .part name and renamed once ffmpeg
 * has ended; a later run that finds a non-empty file under the final name takes it as it is. For a
 * job as the window makes it, PlayerReads comes first, and the scanner it filled then goes to
 * NewScenesJob.
 */
#include "bench_film.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace snipel {

namespace {

// A film of `size` and `seconds`, H.264 with B-frames and a keyframe every
// 10 s, AAC sound, made once as `name` in the folder.
QString makeH264Film(const QString& folder, const QString& ffmpeg, const char* name,
                     const char* size, int seconds, const char* what) {
    const QString film = folder + u'/' + QString::fromLatin1(name);
    // A missing file also has size 0, so missing and empty films both get made. Only name and size
    // are looked at: after a change to the arguments below, an old film stays in use until it is
    // deleted.
    if (QFileInfo(film).size() > 0)
        return film;
    std::printf("making the %s film (once) …\n", what);
    std::fflush(stdout);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // At 25 frames per second, 250 frames between keyframes are 10 s. The temporary name still
    // ends in .mp4 because ffmpeg picks the container by the ending.
    p.start(ffmpeg, {"-v",
                     "error",
                     "-y",
                     "-f",
                     "lavfi",
                     "-i",
                     QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size).arg(seconds),
                     "-f",
                     "lavfi",
                     "-i",
                     QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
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
    // Renamed only after ffmpeg has ended, so a benchmark stopped halfway leaves a .part.mp4,
    // which the size check above does not take for the film.
    QFile::rename(film + QStringLiteral(".part.mp4"), film);
    return film;
}

} // namespace

QString MakeBenchFilm(const QString& folder, const QString& ffmpeg) {
    return makeH264Film(folder, ffmpeg, "film.mp4", "1280x720", 600, "10-minute");
}

QString MakeLongFilm(const QString& folder, const QString& ffmpeg) {
    return makeH264Film(folder, ffmpeg, "lang.mp4", "320x180", 3600, "60-minute");
}

QString MakeBroadcastFilm(const QString& folder, const QString& ffmpeg, const QString& kind) {
    // SNIPEL_BENCH_GOP=n: a keyframe every n frames instead (channels send
    // one every second or two, so that switching to them is quick).
    const int asked = qEnvironmentVariableIntValue("SNIPEL_BENCH_GOP");
    // An unset, zero or negative SNIPEL_BENCH_GOP leaves each kind its own interval; 50 gives
    // every kind a keyframe every 2 s.
    const auto gop = [asked](int otherwise) {
        return QString::number(asked > 0 ? asked : otherwise);
    };
    QStringList picture;
    QString size;
    if (kind == QLatin1String("1080i")) {
        size = QStringLiteral("1920x1080");
        picture = {"-c:v",         "libx264", "-preset", "veryfast", "-flags",      "+ildct+ilme",
                   "-x264-params", "tff=1",   "-g",      gop(250),   "-keyint_min", gop(250)};
    } else if (kind == QLatin1String("576i") || kind == QLatin1String("576i-offen")) {
        // "-offen": open groups, as broadcast.
        size = QStringLiteral("720x576");
        // Without SNIPEL_BENCH_GOP, 12 frames are 0.48 s between keyframes here. The huge
        // scene-change threshold keeps the encoder from adding keyframes of its own, so the
        // spacing stays regular.
        picture = {"-c:v",
                   "mpeg2video",
                   "-b:v",
                   "5M",
                   "-flags",
                   kind == QLatin1String("576i") ? "+cgop+ildct+ilme" : "+ildct+ilme",
                   "-top",
                   "1",
                   "-g",
                   gop(12),
                   "-bf",
                   "2",
                   "-sc_threshold",
                   "1000000000"};
    } else if (kind == QLatin1String("hevc")) {
        size = QStringLiteral("1280x720");
        picture = {
            "-c:v",
            "libx265",
            "-preset",
            "ultrafast",
            "-x265-params",
            QStringLiteral("log-level=error:open-gop=0:keyint=%1:min-keyint=%1").arg(gop(250))};
    } else {
        return {};
    }
    // The asked interval is part of the name, so recordings with different spacing lie side by
    // side: film-1080i.ts by default, film-1080i-g50.ts for 50.
    const QString film = folder + QStringLiteral("/film-") + kind +
                         (asked > 0 ? QStringLiteral("-g%1").arg(asked) : QString()) +
                         QStringLiteral(".ts");
    if (QFileInfo(film).size() > 0)
        return film;
    std::printf("making the 10-minute %s recording (once) …\n", qPrintable(kind));
    std::fflush(stdout);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The offset of 36000 s is the ten hours at which the clock starts. The container is named
    // with -f because the ending .part tells ffmpeg nothing.
    p.start(ffmpeg,
            QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                        QStringLiteral("testsrc2=size=%1:rate=25:duration=600").arg(size), "-f",
                        "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=600",
                        "-pix_fmt", "yuv420p"} +
                picture +
                QStringList{"-c:a", "mp2", "-b:a", "192k", "-shortest", "-output_ts_offset",
                            "36000", "-f", "mpegts", film + QStringLiteral(".part")});
    p.waitForFinished(-1);
    QFile::rename(film + QStringLiteral(".part"), film);
    return film;
}

void PlayerReads(KeyframeScanner& player, const QString& film) {
    player.start(film);
    // A local event loop turns until the scanner reports completion, so the caller gets it back
    // with its reading done.
    QEventLoop loop;
    QObject::connect(&player, &KeyframeScanner::completed, &loop, &QEventLoop::quit);
    loop.exec();
}

ScenesJob* NewScenesJob(const QString& film, const SceneJobBuilder& build,
                        KeyframeScanner* player) {
    // The builder runs once here with empty facts for the job's first spec, and is also handed to
    // the job itself.
    auto* job = new ScenesJob(film, build, build({}));
    if (player)
        job->useReadingOf(*player);
    return job;
}

// Subfolders and what they hold stay; the corpus benchmark cleans a folder that has its results
// folder inside. Hidden files go too.
void CleanFolder(const QString& dir) {
    QDir d(dir);
    for (const QString& f : d.entryList(QDir::Files | QDir::Hidden))
        QFile::remove(d.filePath(f));
}

} // namespace snipel
