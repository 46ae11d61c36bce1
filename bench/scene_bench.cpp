// The scene commands on a 10-minute 720p H.264 + AAC film (a keyframe every
// 10 s, three scenes), each run as the window runs it (prepared on the job
// centre from the keyframes the player has read), beside the same ffmpeg commands run
// straight from a shell script and beside a plain cp of the film. Then a
// "schnell" removal beside one stream copy of the whole film: the three
// scenes, and 100 scenes of a 60-minute film. Then the conversion of the film
// (its MPG variant; the re-encode too when asked) through the program's job,
// beside the same command from a shell. Prints wall times (median of the runs).
//
//   scene_bench [folder]     SNIPEL_BENCH_MODES=0,1,2 (default 0: "schnell")
//                            SNIPEL_BENCH_RUNS=n      (default 3)
//                            SNIPEL_BENCH_LONG=0      (no 60-minute film)
//                            SNIPEL_BENCH_REENCODE=1  (the conversion's re-encode: minutes)
#include "bench_film.h"

#include "base/media_time.h"
#include "conversion/ffmpeg_progress_thread.h"
#include "cutlist/kept_ranges.h"
#include "media/keyframe_scanner.h"
#include "processing/job_centre.h"
#include "processing/job_runner.h"
#include "processing/output_naming.h"
#include "processing/scene_jobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <clocale>
#include <cstdio>

using namespace snipel;

namespace {

const QString Ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
const QString Ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));

qint64 sec(double s) {
    return MediaTimeFromSeconds(s);
}

// What a run that failed took: no time at all, never shown as a figure.
constexpr double Failed = -1;

// One row of figures, or why there are none; false when there are none.
bool printRow(const char* name, const char* mode, const QList<double>& ours,
              const QList<double>& shell, double (*median)(QList<double>)) {
    const auto failed = [](const QList<double>& v) { return v.isEmpty() || v.contains(Failed); };
    if (failed(ours) || failed(shell)) {
        std::printf("%-34s %-7s not measured: %s run failed\n", name, mode,
                    failed(ours) ? "the program's" : "the shell's");
        std::fflush(stdout);
        return false;
    }
    std::printf("%-34s %-7s %10.2f %10.2f %6.2fx\n", name, mode, median(ours), median(shell),
                median(ours) / median(shell));
    std::fflush(stdout);
    return true;
}

// The conversion as the window starts it, to its end.
double runConversion(const ConversionRequest& request, const QString& log) {
    QEventLoop loop;
    bool ok = false;
    QElapsedTimer t;
    t.start();
    JobCentre centre(log);
    auto* job = new TFFmpegProgressThread(request, QFileInfo(request.ffmpeg).absolutePath() +
                                                       QStringLiteral("/ffprobe"));
    QObject::connect(job, &Job::finished, [&](const JobOutcome& o) {
        ok = o.end == JobOutcome::End::Succeeded;
        loop.quit();
    });
    centre.start(job);
    loop.exec();
    return ok ? t.elapsed() / 1000.0 : Failed;
}

// A command as the window starts it: prepared on the job centre (the
// film's keyframes read where the mode needs them), then run to its end.
struct ProgramRun {
    double seconds = Failed;
    SceneJob spec; // the plan it ran
};
ProgramRun runProgramJob(const QString& film, const SceneJobBuilder& build, const QString& log,
                         KeyframeScanner& player) {
    JobCentre centre(log);
    ScenesJob* job = NewScenesJob(film, build, &player);
    QEventLoop loop; // sleeps between events, as the program's own loop does
    ProgramRun run;
    bool ok = false;
    QObject::connect(job, &Job::finished, [&](const JobOutcome& o) {
        ok = o.end == JobOutcome::End::Succeeded;
        run.spec = job->spec();
        loop.quit();
    });
    QElapsedTimer t;
    t.start();
    centre.start(job);
    loop.exec();
    if (ok)
        run.seconds = t.elapsed() / 1000.0;
    return run;
}

// The same ffmpeg commands (their display form, as a user would type them),
// in a shell script; the program's folder `from` replaced by `to`.
double runShellScript(const SceneJob& job, const QString& from, const QString& to) {
    const auto moved = [&](QString text) { return text.replace(from, to); };
    QString script = QStringLiteral("set -e\n");
    for (const JobStage* stage : job.plan.stages()) {
        if (!stage->inputFile.isEmpty()) {
            QFile list(moved(stage->inputFile));
            list.open(QIODevice::WriteOnly);
            list.write(moved(QString::fromUtf8(stage->inputContent)).toUtf8());
        }
        QString display = stage->display;
        // The shell run writes the target itself, as a command typed by hand would.
        if (!stage->workFile.isEmpty())
            display.replace(stage->workFile, stage->outputFile);
        script += u'"' + Ffmpeg + QStringLiteral("\" ") + moved(display) +
                  QStringLiteral(" </dev/null 2>/dev/null\n");
    }
    for (const QString& f : job.plan.intermediateFiles)
        script += QStringLiteral("rm -f \"%1\"\n").arg(moved(f));
    const QString path = to + QStringLiteral("/bare.sh");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(script.toUtf8());
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("/bin/sh"), {path});
    p.waitForFinished(-1);
    return p.exitCode() == 0 ? t.elapsed() / 1000.0 : Failed;
}

// One stream copy of the whole film, every stream, as a user would make it.
double runStreamCopy(const QString& film, const QString& folder) {
    const QString out = folder + QStringLiteral("/kopie") + FileExtension(film);
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(Ffmpeg, {"-v", "error", "-y", "-nostdin", "-i", film, "-map", "0", "-c", "copy", out});
    p.waitForFinished(-1);
    const double s = p.exitCode() == 0 ? t.elapsed() / 1000.0 : Failed;
    QFile::remove(out);
    return s;
}

double runCp(const QString& film, const QString& folder) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("/bin/cp"), {film, folder + QStringLiteral("/kopie.mp4")});
    p.waitForFinished(-1);
    const double s = t.elapsed() / 1000.0;
    QFile::remove(folder + QStringLiteral("/kopie.mp4"));
    return s;
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir::currentPath() + QStringLiteral("/scene-bench");
    const QString ours = folder + QStringLiteral("/snipel");
    const QString bare = folder + QStringLiteral("/bare");
    QDir().mkpath(ours);
    QDir().mkpath(bare);
    const QString film = MakeBenchFilm(folder, Ffmpeg);
    const int runs = qEnvironmentVariableIntValue("SNIPEL_BENCH_RUNS") > 0
                         ? qEnvironmentVariableIntValue("SNIPEL_BENCH_RUNS")
                         : 3;
    QList<int> modes;
    for (const QString& m :
         qEnvironmentVariable("SNIPEL_BENCH_MODES", QStringLiteral("0")).split(u','))
        modes.append(m.toInt());

    // Three scenes, none of them on a keyframe.
    const QList<TCutItem> scenes{
        {1, sec(65.3), sec(125.7)}, {2, sec(240.2), sec(300.9)}, {3, sec(451.5), sec(512.1)}};
    QList<TNoCut> sceneRanges;
    for (const TCutItem& c : SortedByStart(scenes))
        sceneRanges.append({c.CutStart, c.CutStop});
    const qint64 duration = sec(600);

    runCp(film, folder); // the film into the page cache
    QList<double> cps;
    for (int i = 0; i < runs; ++i)
        cps.append(runCp(film, folder));
    std::printf("cp of the film: %.2f s\n\n", median(cps));
    std::printf("%-34s %-7s %10s %10s %7s\n", "command", "mode", "snipel s", "shell s", "ratio");
    bool measured = true;
    const QString log = folder + QStringLiteral("/ffmpeg_progress.log");

    KeyframeScanner player;
    PlayerReads(player, film);
    for (int mode : modes) {
        const char* modeName = mode == 0 ? "schnell" : mode == 1 ? "genau" : "hybrid";
        const auto plan = [&](const QString& dir, int which) -> SceneJobBuilder {
            const QString list = dir + QStringLiteral("/filelist.txt");
            const SceneSource src{Ffmpeg, film, duration, mode, Ffprobe, list};
            return [=](const PlanFacts& f) -> SceneJob {
                switch (which) {
                case 0:
                    return JoinSwapFiles(SceneCommand::Removal, ReadSource(src, f), dir,
                                         FillNoCutList(scenes, duration), list, f.keyframes,
                                         f.exact, f.copyEnds);
                case 1:
                    return SchnitteVerarbeiten(src, dir + QStringLiteral("/film"), scenes, false,
                                               f.keyframes, f.exact);
                case 2:
                    return JoinSwapFiles(SceneCommand::NewFilm, ReadSource(src, f), dir,
                                         sceneRanges, list, f.keyframes, f.exact, f.copyEnds);
                case 3:
                    return SchnitteVerarbeiten(src, dir + QStringLiteral("/film"), scenes, true);
                default:
                    return WholeAudioJob(src, dir);
                }
            };
        };
        const char* names[] = {"markierte Szenen entfernen", "als einzelne Videos",
                               "als neuen Film", "als einzelne Audio-mp3", "Audio aus ganzem Film"};
        for (int which = 0; which < 5; ++which) {
            if (mode != 0 && (which == 3 || which == 4))
                continue; // sound does not depend on the video mode
            // A first run, not counted, tells the plan the shell runs.
            CleanFolder(ours);
            const SceneJob spec = runProgramJob(film, plan(ours, which), log, player).spec;
            QList<double> a, b;
            for (int i = 0; i < runs; ++i) {
                CleanFolder(ours);
                CleanFolder(bare);
                // Alternating which goes first, so neither always finds a warmer cache.
                if (i % 2 == 0) {
                    a.append(runProgramJob(film, plan(ours, which), log, player).seconds);
                    b.append(runShellScript(spec, ours, bare));
                } else {
                    b.append(runShellScript(spec, ours, bare));
                    a.append(runProgramJob(film, plan(ours, which), log, player).seconds);
                }
            }
            measured = printRow(names[which], modeName, a, b, median) && measured;
        }
    }

    // A removal keeps one film: beside one stream copy of the whole film.
    // The 10-minute film's three scenes, and 100 scenes of a 60-minute film
    // (SNIPEL_BENCH_LONG=0 leaves that out).
    {
        const QString longFilm = qEnvironmentVariableIntValue("SNIPEL_BENCH_LONG") == 0 &&
                                         qEnvironmentVariableIsSet("SNIPEL_BENCH_LONG")
                                     ? QString()
                                     : MakeLongFilm(folder, Ffmpeg);
        QList<TCutItem> hundred;
        for (int i = 0; i < 100; ++i) // 8.7 s every 36 s, none on a keyframe
            hundred.append({i + 1, sec(18.3 + 36 * i), sec(27.0 + 36 * i)});
        struct Row {
            const char* name;
            QString film;
            QList<TCutItem> scenes;
            qint64 duration;
        };
        const Row rows[] = {{"3 Szenen entfernen, 10 min", film, scenes, duration},
                            {"100 Szenen entfernen, 60 min", longFilm, hundred, sec(3600)}};
        std::printf("\n%-34s %-7s %10s %10s %7s\n", "against one stream copy", "mode", "snipel s",
                    "copy s", "ratio");
        for (const Row& row : rows) {
            if (row.film.isEmpty())
                continue;
            const QString list = ours + QStringLiteral("/filelist.txt");
            const SceneSource src{Ffmpeg, row.film, row.duration, 0, Ffprobe, list};
            const QList<TNoCut> kept = FillNoCutList(row.scenes, row.duration);
            const SceneJobBuilder build = [=](const PlanFacts& f) {
                return JoinSwapFiles(SceneCommand::Removal, ReadSource(src, f), ours, kept, list,
                                     f.keyframes, f.exact, f.copyEnds);
            };
            PlayerReads(player, row.film);
            runStreamCopy(row.film, bare); // into the page cache
            QList<double> a, b;
            for (int i = 0; i < runs; ++i) {
                CleanFolder(ours);
                if (i % 2 == 0) {
                    a.append(runProgramJob(row.film, build, log, player).seconds);
                    b.append(runStreamCopy(row.film, bare));
                } else {
                    b.append(runStreamCopy(row.film, bare));
                    a.append(runProgramJob(row.film, build, log, player).seconds);
                }
            }
            measured = printRow(row.name, "schnell", a, b, median) && measured;
        }
    }

    // The conversion: the first stage of the chain is what runs on a sound film.
    QList<bool> variants{true};
    if (qEnvironmentVariableIntValue("SNIPEL_BENCH_REENCODE") == 1)
        variants.append(false);
    for (bool mpg : variants) {
        QList<double> a, b;
        for (int i = 0; i < runs; ++i) {
            CleanFolder(ours);
            CleanFolder(bare);
            const ConversionRequest ourRequest{Ffmpeg,
                                               film,
                                               ours + QStringLiteral("/film-converted.mp4"),
                                               25,
                                               0,
                                               mpg,
                                               TConvertProfile::cpAutoRepair_DS,
                                               Ffprobe};
            ConversionRequest bareRequest = ourRequest;
            bareRequest.output = bare + QStringLiteral("/film-converted.mp4");
            // The chain's first stage; its shell line is the stage's own
            // display, which starts with the program.
            JobStage first = *RepairChainPlan(bareRequest).stages().first();
            first.display.remove(0, Ffmpeg.size() + 3);
            SceneJob shell;
            shell.plan.append(first);
            const auto program = [&] {
                a.append(runConversion(ourRequest, ours + QStringLiteral("/log.txt")));
            };
            const auto script = [&] { b.append(runShellScript(shell, bare, bare)); };
            if (i % 2 == 0) {
                program();
                script();
            } else {
                script();
                program();
            }
        }
        measured =
            printRow(mpg ? "Video konvertieren MPG" : "Video konvertieren", "", a, b, median) &&
            measured;
    }
    CleanFolder(ours);
    CleanFolder(bare);
    return measured ? 0 : 1;
}
