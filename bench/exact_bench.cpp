// "exakt" beside "schnell" and "genau" on a 10-minute 720p H.264 + AAC film
// (B-frames, a keyframe every 10 s) with three scenes marked off keyframes:
// removal, single scenes and new film, each run as the program runs it (a
// job of the job centre, prepared and then its stages). Prints the wall
// time of each, and for each result: its frames beside those expected, the
// frames at the joins that are not the source's frame at that place, the
// decode errors, and how far sound and picture end apart. Beside "exakt" its
// floor: its pieces of new frames alone, made by bare ffmpeg one by one.
//
//   exact_bench [folder]     SNIPEL_BENCH_GENAU=0 leaves out "genau" (minutes)
//                            SNIPEL_BENCH_STAGES=1 shows each stage's start
//                            SNIPEL_BENCH_ONLY=0|1|2 one command
//                            SNIPEL_BENCH_RUNS=n each run n times, "schnell" and
//                              "exakt" in turn; the median is shown (default 3)
//                            SNIPEL_BENCH_CHECK=0 times only, no frame checks
//                            SNIPEL_BENCH_SHOW_OFF=1 names the first frames off
//                            SNIPEL_BENCH_PROOF=0 the joins not proven
//                            SNIPEL_BENCH_SOURCE=1080i|576i|576i-offen|hevc a
//                              recording of the same length instead
//                            SNIPEL_BENCH_GOP=n its keyframes every n frames
//   exact_bench corpus [folder]  one row per film of the tests' corpus and
//                            mode: the removal of two scenes, its time, frames
//                            off, decode errors, the worst shift of a sound
//                            track at a join, and why "exakt" fell back
//                            SNIPEL_BENCH_FILM=name that film, results kept
//   exact_bench many [folder]  300 scenes removed in "exakt" from a 2-hour
//                            recording (320x180 H.264 in a transport stream, a
//                            keyframe every 2 s, MP2): time, pieces left
//                            behind, frames, joins proven, decode errors
#include "bench_film.h"
#ifdef CORPUS_SCRIPT
#include "media_checks.h"
#include "test_videos.h"
#endif

#include "base/media_time.h"
#include "cutlist/kept_ranges.h"
#include "processing/job_centre.h"
#include "processing/scene_jobs.h"
#include "processing/segment_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <clocale>
#include <cstdio>
#include <cstdlib>

using namespace snipel;

namespace {

const QString Ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
const QString Ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
constexpr int Fps = 25;
constexpr int Thumb = 32 * 18;

QByteArray output(const QStringList& args, QString* errors = nullptr) {
    QProcess p;
    p.start(Ffmpeg, args);
    p.waitForFinished(-1);
    if (errors)
        *errors = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return p.readAllStandardOutput();
}

// Every frame, in the order shown, as a small grey picture.
QList<QByteArray> thumbnails(const QString& file) {
    const QByteArray raw =
        output({"-v", "error", "-i", file, "-map", "0:v:0", "-fps_mode", "passthrough", "-vf",
                "scale=32:18:flags=area,format=gray", "-f", "rawvideo", "-"});
    QList<QByteArray> out;
    for (qsizetype i = 0; i + Thumb <= raw.size(); i += Thumb)
        out.append(raw.mid(i, Thumb));
    return out;
}

int distance(const QByteArray& a, const QByteArray& b) {
    int d = 0;
    for (int i = 0; i < Thumb; ++i)
        d += std::abs(int(static_cast<unsigned char>(a.at(i))) -
                      int(static_cast<unsigned char>(b.at(i))));
    return d;
}

int decodeErrorLines(const QString& file) {
    QString errors;
    output({"-v", "error", "-i", file, "-f", "null", "-"}, &errors);
    return errors.isEmpty() ? 0 : static_cast<int>(errors.split(u'\n').size());
}

double streamEnd(const QString& file, const char* stream) {
    QProcess p;
    p.start(Ffprobe, {"-v", "error", "-select_streams", stream, "-show_entries",
                      "packet=pts_time,duration_time", "-of", "csv=p=0", file});
    p.waitForFinished(-1);
    double end = -1;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(',');
        if (f.size() >= 2)
            end = std::max(end, f.at(0).toDouble() + f.at(1).toDouble());
    }
    return end;
}

double firstPictureAfterStart(const QString& film) {
    QProcess p;
    p.start(Ffprobe, {"-v", "error", "-select_streams", "v:0", "-show_entries",
                      "packet=pts_time:format=start_time", "-read_intervals", "%+#8", "-of",
                      "default=nw=1", film});
    p.waitForFinished(-1);
    double start = 0;
    double first = 1e18;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("start_time="))
            start = line.mid(11).toDouble();
        else if (line.startsWith("pts_time="))
            first = std::min(first, line.mid(9).toDouble());
    }
    return first < 1e17 ? std::max(0.0, first - start) : 0;
}

struct Run {
    double seconds = -1;
    SceneJob spec;
    QString failure; // what the end report says when it failed
    int proven = 0;  // joins the job proved, of
    int toProve = 0;
};

Run runJob(const QString& film, const SceneJobBuilder& build, const QString& log,
           KeyframeScanner* player = nullptr) {
    QEventLoop loop;
    Run run;
    JobCentre centre(log);
    ScenesJob* job = NewScenesJob(film, build, player);
    QElapsedTimer t;
    // SNIPEL_BENCH_STAGES=1: when each stage began, and what it ran
    // (SNIPEL_BENCH_STAGES_WHOLE=1: the whole command).
    if (qEnvironmentVariableIntValue("SNIPEL_BENCH_STAGES") == 1) {
        QObject::connect(job, &Job::prepared,
                         [&] { std::printf("  %6.2f prepared\n", t.elapsed() / 1000.0); });
        QObject::connect(job, &Job::stageStarted, [&](int i, int n, const JobStage& stage) {
            std::printf("  %6.2f stage %d/%d %s: %s\n", t.elapsed() / 1000.0, i + 1, n,
                        qPrintable(stage.label),
                        qPrintable(qEnvironmentVariableIntValue("SNIPEL_BENCH_STAGES_WHOLE") == 1
                                       ? stage.display
                                       : stage.display.left(160)));
        });
        QObject::connect(job, &Job::stageEnded, [&](int i, const ProcessResult&, bool) {
            std::printf("  %6.2f stage %d ended\n", t.elapsed() / 1000.0, i + 1);
        });
        QObject::connect(job, &Job::finished, [&](const JobOutcome&) {
            std::printf("  %6.2f finished\n", t.elapsed() / 1000.0);
        });
    }
    QObject::connect(job, &Job::finished, [&](const JobOutcome& o) {
        run.spec = job->spec();
        run.proven = o.provenJoins;
        run.toProve = o.joinsToProve;
        if (o.end == JobOutcome::End::Succeeded)
            run.seconds = t.elapsed() / 1000.0;
        else
            run.failure = SceneJobReport(run.spec, o, 0)
                              .text.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
        loop.quit();
    });
    t.start();
    centre.start(job);
    loop.exec();
    return run;
}

// The floor of an "exakt" job: its pieces of new frames (each decoded from
// the keyframe before its bound and encoded), run by bare ffmpeg one after
// the other with the same arguments, without the copies, the sound, the
// join, the reading of the film and the proof; a piece's surer way, which
// makes the same file only when its first try failed, not.
double floorOf(const SceneJob& spec) {
    QElapsedTimer t;
    t.start();
    QStringList made;
    for (const JobStage* stage : spec.plan.stages()) {
        if (stage->effort <= 0 || made.contains(stage->outputFile)) // only new frames weigh
            continue;
        made.append(stage->outputFile);
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(stage->program, stage->arguments);
        p.waitForFinished(-1);
        if (p.exitCode() != 0) {
            std::printf("\n  floor not measured: %s\n",
                        qPrintable(QString::fromUtf8(p.readAllStandardError()).right(300)));
            return -1;
        }
    }
    return t.elapsed() / 1000.0;
}

// What a result is checked against: the source's frames it should hold.
struct Check {
    int frames = 0;
    int expected = 0;
    int offAtJoins = 0; // frames near a join that are not the source's frame there
    int decodeErrors = 0;
    double soundApart = 0; // seconds
};

Check check(const QString& result, const QList<QByteArray>& source,
            const QList<std::pair<int, int>>& kept) {
    Check c;
    const QList<QByteArray> got = thumbnails(result);
    c.frames = static_cast<int>(got.size());
    QList<int> want;
    QList<int> joins;
    for (const auto& [from, to] : kept) {
        joins.append(static_cast<int>(want.size()));
        for (int n = from; n < to; ++n)
            want.append(n);
    }
    c.expected = static_cast<int>(want.size());
    // Around each join (and each keyframe where new frames meet copied ones,
    // which lie within a keyframe interval): the frame must be closer to the
    // source's frame at that place than to either neighbour.
    for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i) {
        const int n = want.at(i);
        const int here = distance(got.at(i), source.at(n));
        const bool nearer =
            (n == 0 || here < distance(got.at(i), source.at(n - 1))) &&
            (n + 1 >= source.size() || here < distance(got.at(i), source.at(n + 1)));
        if (!nearer) {
            // SNIPEL_BENCH_SHOW_OFF=1: which frames, the first ten.
            if (c.offAtJoins < 10 && qEnvironmentVariableIntValue("SNIPEL_BENCH_SHOW_OFF") == 1)
                std::printf("\n  off: frame %lld of the result, source frame %d", qlonglong(i), n);
            ++c.offAtJoins;
        }
    }
    c.decodeErrors = decodeErrorLines(result);
    c.soundApart = std::abs(streamEnd(result, "a:0") - streamEnd(result, "v:0"));
    return c;
}

#ifdef CORPUS_SCRIPT
// The removal of frames 37-60 and 140-170 from each film of the corpus, in
// each mode: a row each.
int benchCorpus(const QString& folder) {
    const QString out = folder + QStringLiteral("/ergebnis");
    CleanFolder(folder);
    QDir().mkpath(out);
    std::printf("making the corpus …\n");
    std::fflush(stdout);
    QProcess make;
    make.start(QStringLiteral("bash"), {QStringLiteral(CORPUS_SCRIPT), folder});
    make.waitForFinished(-1);
    std::printf("\n%-20s %-8s %8s %6s %8s %5s %7s %8s %7s  %s\n", "film", "mode", "seconds",
                "frames", "expected", "off", "errors", "sync ms", "proven", "fallback");
    const QStringList films = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : films) {
        // SNIPEL_BENCH_FILM=name: that film alone, its results kept.
        const QString only = qEnvironmentVariable("SNIPEL_BENCH_FILM");
        if (!only.isEmpty() && name != only)
            continue;
        const QString film = folder + u'/' + name;
        const test::FilmReading source = test::readFilm(film);
        const qint64 duration = MediaTimeFromSeconds(test::mediaDuration(film));
        const auto at = [&](int n) { return MediaTimeFromSeconds(source.frames.value(n).time); };
        const QList<TCutItem> scenes{{1, at(37), at(61)}, {2, at(140), at(171)}};
        QList<int> kept;
        for (int n = 0; n < source.frames.size(); ++n)
            if (n < 37 || (n >= 61 && n < 140) || n >= 171)
                kept.append(n);
        for (const int mode : {Schnell, Exakt, Genau, Hybrid}) {
            if (only.isEmpty())
                CleanFolder(out);
            SceneSource src{Ffmpeg, film,    duration,
                            mode,   Ffprobe, out + QStringLiteral("/filelist.txt")};
            src.prove = true;
            const Run run = runJob(
                film,
                [&](const PlanFacts& f) {
                    return JoinSwapFiles(SceneCommand::Removal, ReadSource(src, f), out,
                                         FillNoCutList(scenes, duration), src.joinList, f.keyframes,
                                         f.exact, f.copyEnds);
                },
                out + QStringLiteral("/log.txt"));
            const char* modeName = mode == Schnell  ? "schnell"
                                   : mode == Genau  ? "genau"
                                   : mode == Hybrid ? "hybrid"
                                                    : "exakt";
            std::printf("%-20s %-8s ", qPrintable(name), modeName);
            if (run.seconds < 0) {
                std::printf("failed: %s\n",
                            qPrintable(run.failure.left(only.isEmpty() ? 100 : 2000)));
                continue;
            }
            const test::FilmReading got = test::readFilm(run.spec.result);
            std::printf("%8.2f %6lld %8lld ", run.seconds, qlonglong(got.frames.size()),
                        qlonglong(kept.size()));
            // Frame by frame only where the counts agree ("schnell" keeps
            // what lies between a keyframe and a scene's end).
            if (got.frames.size() == kept.size()) {
                int off = 0;
                for (qsizetype i = 0; i < kept.size(); ++i)
                    off +=
                        std::abs(got.frames.at(i).level - source.frames.at(kept.at(i)).level) > 2;
                double sync = 0;
                for (const double shift : test::beepShifts(source, got, kept))
                    sync = std::max(sync, shift);
                std::printf("%5d %7d %8.1f ", off, decodeErrorLines(run.spec.result), sync * 1000);
            } else {
                std::printf("%5s %7d %8s ", "-", decodeErrorLines(run.spec.result), "-");
            }
            std::printf("%3d/%-3d  %s\n", run.proven, run.toProve,
                        qPrintable(run.spec.exactFallback.left(60)));
            std::fflush(stdout);
        }
    }
    if (qEnvironmentVariable("SNIPEL_BENCH_FILM").isEmpty())
        CleanFolder(folder);
    return 0;
}
#endif

// 300 scenes of 5 s, one every 24 s, none on a keyframe, removed in "exakt"
// from a 2-hour recording with its joins proven.
int benchManyScenes(const QString& folder) {
    constexpr int Minutes = 120, Scenes = 300;
    const QString film = folder + QStringLiteral("/zwei-stunden.ts");
    const QString out = folder + QStringLiteral("/viele");
    QDir().mkpath(out);
    CleanFolder(out);
    if (QFileInfo(film).size() == 0) {
        std::printf("making the 2-hour recording (once) …\n");
        std::fflush(stdout);
        output(
            {"-v",
             "error",
             "-y",
             "-f",
             "lavfi",
             "-i",
             QStringLiteral("testsrc2=size=320x180:rate=25:duration=%1").arg(Minutes * 60),
             "-f",
             "lavfi",
             "-i",
             QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(Minutes * 60),
             "-c:v",
             "libx264",
             "-preset",
             "ultrafast",
             "-g",
             "50",
             "-keyint_min",
             "50",
             "-bf",
             "3",
             "-pix_fmt",
             "yuv420p",
             "-c:a",
             "mp2",
             "-shortest",
             "-output_ts_offset",
             "36000",
             "-f",
             "mpegts",
             film + QStringLiteral(".part")});
        QFile::rename(film + QStringLiteral(".part"), film);
    }
    const double lead = firstPictureAfterStart(film);
    const auto at = [lead](int frame) { return MediaTimeFromSeconds(lead + double(frame) / Fps); };
    const qint64 duration = MediaTimeFromSeconds(Minutes * 60.0);
    QList<TCutItem> scenes;
    int removed = 0;
    for (int i = 0; i < Scenes; ++i) {
        const int from = 24 * Fps * i + 317; // 12.68 s into each stretch
        scenes.append({i + 1, at(from), at(from + 5 * Fps)});
        removed += 5 * Fps;
    }
    SceneSource src{Ffmpeg, film, duration, Exakt, Ffprobe, out + QStringLiteral("/filelist.txt")};
    src.prove = qEnvironmentVariable("SNIPEL_BENCH_PROOF") != QLatin1String("0");
    std::printf("removing %d scenes in \"exakt\" …\n", Scenes);
    std::fflush(stdout);
    const Run run = runJob(
        film,
        [&](const PlanFacts& f) {
            return JoinSwapFiles(SceneCommand::Removal, ReadSource(src, f), out,
                                 FillNoCutList(scenes, duration), src.joinList, f.keyframes,
                                 f.exact);
        },
        out + QStringLiteral("/log.txt"));
    QStringList left = QDir(out).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("log.txt"));
    if (run.seconds < 0) {
        std::printf("failed: %s\nfiles left: %lld\n", qPrintable(run.failure),
                    qlonglong(left.size()));
        return 1;
    }
    QProcess count;
    count.start(Ffprobe,
                {"-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                 "stream=nb_read_packets", "-of", "csv=p=0", run.spec.result});
    count.waitForFinished(-1);
    std::printf("%.1f s, %d/%d joins proven, frames %s (expected %d), decode errors %d, files "
                "left %lld (the result)\n",
                run.seconds, run.proven, run.toProve,
                // A transport stream names its streams twice.
                qPrintable(QString::fromUtf8(count.readAllStandardOutput())
                               .section(u'\n', 0, 0)
                               .section(u',', 0, 0)),
                Minutes * 60 * Fps - removed, decodeErrorLines(run.spec.result),
                qlonglong(left.size()));
    CleanFolder(out);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc > 1 && QByteArray(argv[1]) == "many")
        return benchManyScenes(QDir(argc > 2 ? QString::fromLocal8Bit(argv[2])
                                             : QDir::currentPath() + QStringLiteral("/scene-bench"))
                                   .absolutePath());
#ifdef CORPUS_SCRIPT
    if (argc > 1 && QByteArray(argv[1]) == "corpus")
        return benchCorpus(QDir(argc > 2 ? QString::fromLocal8Bit(argv[2])
                                         : QDir::currentPath() + QStringLiteral("/corpus-bench"))
                               .absolutePath());
#endif
    // The jobs' lists name their parts by absolute paths.
    const QString folder = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                         : QDir::currentPath() + QStringLiteral("/scene-bench"))
                               .absolutePath();
    const QString out = folder + QStringLiteral("/exakt");
    QDir().mkpath(out);
    const QString kind = qEnvironmentVariable("SNIPEL_BENCH_SOURCE");
    const QString film =
        kind.isEmpty() ? MakeBenchFilm(folder, Ffmpeg) : MakeBroadcastFilm(folder, Ffmpeg, kind);
    if (film.isEmpty()) {
        std::printf("unknown SNIPEL_BENCH_SOURCE %s\n", qPrintable(kind));
        return 2;
    }
    const QString ext = QFileInfo(film).suffix();
    const qint64 duration = MediaTimeFromSeconds(600);
    // Positions as the player shows them: from the film's first timestamp,
    // which in a recording is its sound's, a little before its first picture.
    const double lead = firstPictureAfterStart(film);
    const auto frame = [lead](int n) { return MediaTimeFromSeconds(lead + double(n) / Fps); };
    // Three scenes on frames, none on a keyframe.
    const QList<std::pair<int, int>> marked{{1633, 3143}, {6005, 7523}, {11288, 12803}};
    QList<TCutItem> scenes;
    QList<TNoCut> sceneRanges;
    for (const auto& [a, b] : marked) {
        scenes.append({static_cast<int>(scenes.size()) + 1, frame(a), frame(b)});
        sceneRanges.append({frame(a), frame(b)});
    }
    const QList<std::pair<int, int>> keptByRemoval{
        {0, 1633}, {3143, 6005}, {7523, 11288}, {12803, 15000}};

    const bool checking = qEnvironmentVariable("SNIPEL_BENCH_CHECK") != QLatin1String("0");
    const int runs = std::max(1, qEnvironmentVariableIsSet("SNIPEL_BENCH_RUNS")
                                     ? qEnvironmentVariableIntValue("SNIPEL_BENCH_RUNS")
                                     : 3);
    QList<QByteArray> source;
    if (checking) {
        std::printf("reading the source's frames …\n");
        std::fflush(stdout);
        source = thumbnails(film);
    }

    // As in the window: the player has read the film's keyframes.
    KeyframeScanner player;
    PlayerReads(player, film);
    QList<int> modes{Schnell, Exakt};
    if (qEnvironmentVariable("SNIPEL_BENCH_GENAU") != QLatin1String("0"))
        modes.insert(1, Genau);
    const char* names[] = {"markierte Szenen entfernen", "als einzelne Videos", "als neuen Film"};
    std::printf("\n%-28s %-8s %8s %8s %8s %8s %7s %9s\n", "command", "mode", "seconds", "frames",
                "expected", "off", "errors", "a/v ms");
    QMap<int, double> schnell;
    bool ok = true;
    for (int which = 0; which < 3; ++which) {
        if (qEnvironmentVariableIsSet("SNIPEL_BENCH_ONLY") &&
            qEnvironmentVariableIntValue("SNIPEL_BENCH_ONLY") != which)
            continue;
        // The modes in turn, `runs` rounds: what the machine does meanwhile
        // falls on all of them alike. "genau" takes minutes: once.
        QMap<int, QList<double>> times;
        for (int round = 0; round < runs; ++round) {
            for (int mode : modes) {
                const bool lastRound = round + 1 == runs || mode == Genau;
                if (mode == Genau && round > 0)
                    continue;
                CleanFolder(out);
                SceneSource src{Ffmpeg, film,    duration,
                                mode,   Ffprobe, out + QStringLiteral("/filelist.txt")};
                // As the program has it at first; SNIPEL_BENCH_PROOF=0 leaves it out.
                src.prove = qEnvironmentVariable("SNIPEL_BENCH_PROOF") != QLatin1String("0");
                const SceneJobBuilder build = [&](const PlanFacts& f) {
                    switch (which) {
                    case 0:
                        return JoinSwapFiles(SceneCommand::Removal, ReadSource(src, f), out,
                                             FillNoCutList(scenes, duration), src.joinList,
                                             f.keyframes, f.exact, f.copyEnds);
                    case 1:
                        return SchnitteVerarbeiten(ReadSource(src, f),
                                                   out + QStringLiteral("/film"), scenes, false,
                                                   f.keyframes, f.exact);
                    default:
                        return JoinSwapFiles(SceneCommand::NewFilm, ReadSource(src, f), out,
                                             sceneRanges, src.joinList, f.keyframes, f.exact,
                                             f.copyEnds);
                    }
                };
                Run run = runJob(film, build, out + QStringLiteral("/log.txt"), &player);
                times[mode].append(run.seconds);
                if (!lastRound)
                    continue;
                QList<double> t = times.value(mode);
                std::sort(t.begin(), t.end());
                run.seconds = t.first() < 0 ? -1 : t.at(t.size() / 2);
                const char* modeName = mode == Schnell ? "schnell"
                                       : mode == Genau ? "genau"
                                                       : "exakt";
                if (run.seconds < 0) {
                    std::printf("%-28s %-8s failed: %s\n", names[which], modeName,
                                qPrintable(run.failure));
                    ok = false;
                    continue;
                }
                if (mode == Schnell)
                    schnell[which] = run.seconds;
                std::printf("%-28s %-8s %8.2f", names[which], modeName, run.seconds);
                if (checking) {
                    // Each result beside what it should hold: the single scenes one by one.
                    QList<std::pair<QString, QList<std::pair<int, int>>>> results;
                    if (which == 0)
                        results.append({run.spec.result, keptByRemoval});
                    else if (which == 2)
                        results.append({run.spec.result, marked});
                    else
                        for (int i = 0; i < marked.size(); ++i)
                            results.append(
                                {out + QStringLiteral("/film-cut%1.%2").arg(i + 1).arg(ext),
                                 {marked.at(i)}});
                    Check all;
                    for (const auto& [file, kept] : results) {
                        const Check c = check(file, source, kept);
                        all.frames += c.frames;
                        all.expected += c.expected;
                        all.offAtJoins += c.offAtJoins;
                        all.decodeErrors += c.decodeErrors;
                        all.soundApart = std::max(all.soundApart, c.soundApart);
                    }
                    std::printf(" %8d %8d %8d %7d %9.1f", all.frames, all.expected, all.offAtJoins,
                                all.decodeErrors, all.soundApart * 1000);
                }
                if (mode == Exakt) {
                    std::printf("   %.1fx schnell",
                                run.seconds / schnell.value(which, run.seconds));
                    CleanFolder(out);
                    const double floor = floorOf(run.spec);
                    if (floor > 0)
                        std::printf("   floor %.2f s: %.1fx floor", floor, run.seconds / floor);
                }
                if (run.toProve > 0)
                    std::printf("   %d/%d joins proven", run.proven, run.toProve);
                std::printf("   (%d runs)\n", static_cast<int>(t.size()));
                std::fflush(stdout);
            }
        }
    }
    CleanFolder(out);
    return ok ? 0 : 1;
}
