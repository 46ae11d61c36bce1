// "Werbung suchen" on a long recording, as a user runs it: the real program
// started with the film, Strg+Umschalt+W pressed, timed until the box that
// names the proposals is there (as a screen reader sees it), beside
// `ffmpeg -i film -f null -` on the same film in the same run. Counts the
// program's ffmpeg children during the search, and times a screen reader's
// walk over the window during the search beside one before it.
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session build/bench/search_bench [film]
// Without a film it makes one of the tests' recordings (720p, two breaks in
// four minutes) and joins copies of it to SNIPEL_BENCH_MINUTES (default 60).
// SNIPEL_BENCH_RUNS: runs of each (default 2). A figure that cannot be
// taken is named "not measured" with the reason, and the program ends with 1.
#include "desktop_probe.h"
#include "x_input.h"

#include "config/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

using namespace snipel;

namespace {

void waitMs(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString ffmpeg() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// A recording of `minutes`: copies of the tests' one, joined by stream copy.
QString makeFilm(const QString& folder, int minutes) {
    const QString one = folder + QStringLiteral("/aufnahme.mp4");
    if (QProcess::execute(QStringLiteral("bash"), {QStringLiteral(RECORDING_SCRIPT), folder}) != 0)
        return {};
    const int copies = std::max(1, static_cast<int>(std::ceil(minutes * 60 / 251.64)));
    QFile list(folder + QStringLiteral("/kopien.txt"));
    if (!list.open(QIODevice::WriteOnly))
        return {};
    for (int i = 0; i < copies; ++i)
        list.write("file '" + one.toUtf8() + "'\n");
    list.close();
    const QString film = folder + QStringLiteral("/lang.mp4");
    QProcess::execute(ffmpeg(),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                       QStringLiteral("-f"), QStringLiteral("concat"), QStringLiteral("-safe"),
                       QStringLiteral("0"), QStringLiteral("-i"), list.fileName(),
                       QStringLiteral("-c"), QStringLiteral("copy"), film});
    return QFileInfo::exists(film) ? film : QString();
}

double bareDecode(const QString& film) {
    return bench::secondsOf(ffmpeg(),
                            {QStringLiteral("-v"), QStringLiteral("error"),
                             QStringLiteral("-nostdin"), QStringLiteral("-i"), film,
                             QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
}

struct Search {
    double seconds = -1;
    int mostTogether = 0; // ffmpeg children at once
    int inAll = 0;        // ffmpeg children over the search
    std::vector<double> walksDuring, walksBefore;
    QString why;
};

// One search as a user makes it, on a name never searched before.
Search searchOnce(const QString& snipel, const QProcessEnvironment& env, const QString& film,
                  bool walk) {
    Search s;
    QProcess program;
    program.setProcessEnvironment(env);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(snipel, {film});
    if (!program.waitForStarted()) {
        s.why = QStringLiteral("snipel did not start");
        return s;
    }
    const auto end = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });
    const QStringList at = bench::a11y(
        {QStringLiteral("find"), QStringLiteral("snipel"), QStringLiteral("Wiedergabe/Pause")});
    if (at.size() != 1) {
        s.why = QStringLiteral("the accessibility walk found no \"Wiedergabe/Pause\"");
        return s;
    }
    // Paused, and the window has the keyboard: what the user does first.
    bench::clickAt(at[0].section(u' ', 0, 0).toInt(), at[0].section(u' ', 1, 1).toInt());
    waitMs(3000);
    if (walk)
        s.walksBefore = bench::walkSeconds();
    const char* keys[] = {"Control_L", "Shift_L", "w"};
    QElapsedTimer t;
    t.start();
    bench::pressKeys(keys, 3);
    QProcess box;
    box.start(QStringLiteral("/usr/bin/python3"),
              {QStringLiteral(A11Y_WALK_PATH), QStringLiteral("box"), QStringLiteral("snipel"),
               QStringLiteral("1200")});
    std::set<qint64> seen;
    bool walked = !walk;
    while (!box.waitForFinished(200)) {
        const int now = bench::ffmpegChildren(program.processId(), seen);
        s.mostTogether = std::max(s.mostTogether, now);
        if (!walked && now > 0) { // while ffmpeg reads the film
            s.walksDuring = bench::walkSeconds();
            walked = true;
        }
    }
    if (box.exitCode() != 0) {
        s.why = QStringLiteral("the box at the search's end never came");
        return s;
    }
    s.seconds = t.elapsed() / 1000.0;
    s.inAll = static_cast<int>(seen.size());
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const bench::OwnRuntimeFolder runtime("search-bench");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (const QString missing = bench::desktopMissing(); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 2;
    }
    QTemporaryDir tmp;
    const int minutes = bench::countFromEnvironment("SNIPEL_BENCH_MINUTES", 60);
    const int runs = bench::countFromEnvironment("SNIPEL_BENCH_RUNS", 2);
    const QString film = argc > 1 ? QString::fromLocal8Bit(argv[1]) : makeFilm(tmp.path(), minutes);
    if (film.isEmpty()) {
        std::printf("film: not made\n");
        return 1;
    }
    std::printf("film: %s\n", qPrintable(film));
    std::fflush(stdout);

    // The search of ffmpeg's own detectors, whether comskip is installed or not.
    QProcessEnvironment env =
        bench::newUser(tmp.path(), [](Settings& s) { s.setWerbungMitComskip(false); });
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    const QString snipel = bench::programUnderTest();

    bool failed = false;
    std::vector<double> ours, bare;
    Search last;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(bareDecode(film));
        // A name of its own each time: nothing found before.
        const QString named = tmp.path() + QStringLiteral("/Aufnahme %1.mp4").arg(i + 1);
        QFile::link(film, named);
        last = searchOnce(snipel, env, named, false);
        if (last.seconds < 0) {
            std::printf("Werbung suchen: not measured: %s\n", qPrintable(last.why));
            return 1;
        }
        ours.push_back(last.seconds);
        std::printf("  run %d: snipel %.2f s, ffmpeg -f null %.2f s\n", i + 1, last.seconds,
                    bare.back());
        std::fflush(stdout);
    }
    std::printf("Werbung suchen, key to the box on the screen: snipel %.2f s, "
                "ffmpeg -i film -f null - %.2f s (%.2fx), median of %d\n",
                bench::median(ours), bench::median(bare), bench::median(ours) / bench::median(bare),
                runs);
    std::printf("ffmpeg children of snipel during the search: %d at most at once, %d in all\n",
                last.mostTogether, last.inAll);
    // The walks cost the program time: a search of their own, not timed.
    const QString walked = tmp.path() + QStringLiteral("/Aufnahme gelesen.mp4");
    QFile::link(film, walked);
    last = searchOnce(snipel, env, walked, true);
    if (last.walksDuring.empty() || last.walksBefore.empty()) {
        std::printf("screen reader's walk over the window: not measured\n");
        failed = true;
    } else {
        std::printf("screen reader's walk over the window: during the search %.3f s, before it "
                    "%.3f s (%.2fx)\n",
                    bench::median(last.walksDuring), bench::median(last.walksBefore),
                    bench::median(last.walksDuring) / bench::median(last.walksBefore));
    }
    return failed ? 1 : 0;
}
