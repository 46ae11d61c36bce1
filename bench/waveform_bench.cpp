// The strip's waveform of a two-hour recording, as a user meets it: a film
// it has never seen opened in the running program, timed until the strip
// tells a screen reader that its waveform is whole, beside
// `ffmpeg -i film -vn -f null -` (decoding the same sound once) in the same
// run; then the same film opened again, when the waveform comes from the
// cut list. Counts the program's ffmpeg children while the waveform is
// made (it is read in the program itself: none), and times a screen
// reader's walk over the window meanwhile beside one once it is idle.
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session build/bench/waveform_bench [film]
// Without a film it makes one: SNIPEL_BENCH_MINUTES (default 120) of a
// 320x180 picture with two-channel AAC sound (speech-like bursts and
// pauses). SNIPEL_BENCH_RUNS: runs of each (default 2). A figure that cannot
// be taken is named "not measured" with the reason, and the program ends with 1.
#include "desktop_probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

using namespace snipel;

namespace {

QString ffmpeg() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

bool run(const QStringList& arguments) {
    return QProcess::execute(ffmpeg(), QStringList{QStringLiteral("-v"), QStringLiteral("error"),
                                                   QStringLiteral("-y")} +
                                           arguments) == 0;
}

// Ten minutes made once, joined by stream copy to `minutes`.
QString makeFilm(const QString& folder, int minutes) {
    const QString piece = folder + QStringLiteral("/stueck.mp4");
    if (!run({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("testsrc2=s=320x180:r=25:d=600"), QStringLiteral("-f"),
              QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("aevalsrc=exprs='0.5*sin(2*PI*(300+200*sin(t))*t)*gt(mod(t,7),2)|"
                             "0.4*sin(2*PI*500*t)*gt(mod(t,5),1)':s=48000:d=600"),
              QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
              QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("250"),
              QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
              QStringLiteral("128k"), piece}))
        return {};
    QFile list(folder + QStringLiteral("/stuecke.txt"));
    if (!list.open(QIODevice::WriteOnly))
        return {};
    for (int i = 0; i < std::max(1, minutes / 10); ++i)
        list.write("file '" + piece.toUtf8() + "'\n");
    list.close();
    const QString film = folder + QStringLiteral("/aufnahme.mp4");
    if (!run({QStringLiteral("-f"), QStringLiteral("concat"), QStringLiteral("-safe"),
              QStringLiteral("0"), QStringLiteral("-i"), list.fileName(), QStringLiteral("-c"),
              QStringLiteral("copy"), film}))
        return {};
    QFile::remove(piece);
    return film;
}

double bareDecode(const QString& film) {
    return bench::secondsOf(ffmpeg(), {QStringLiteral("-v"), QStringLiteral("error"),
                                       QStringLiteral("-nostdin"), QStringLiteral("-i"), film,
                                       QStringLiteral("-vn"), QStringLiteral("-f"),
                                       QStringLiteral("null"), QStringLiteral("-")});
}

struct Opening {
    double seconds = -1; // from the film's opening to the whole waveform
    int mostTogether = 0;
    int inAll = 0;
    std::vector<double> walksDuring, walksIdle;
    QString why;
};

// The program started on its own, then the film opened in it as from a
// file manager (a second start hands it over), timed from that opening.
Opening openOnce(const QString& snipel, const QProcessEnvironment& env, const QString& film,
                 bool walk) {
    Opening o;
    QProcess program;
    program.setProcessEnvironment(env);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(snipel, QStringList{});
    if (!program.waitForStarted()) {
        o.why = QStringLiteral("snipel did not start");
        return o;
    }
    const auto end = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });
    if (bench::a11y(
            {QStringLiteral("find"), QStringLiteral("snipel"), QStringLiteral("Wiedergabe/Pause")})
            .size() != 1) {
        o.why = QStringLiteral("the accessibility walk found no window");
        return o;
    }
    QElapsedTimer t;
    t.start();
    QProcess opening;
    opening.setProcessEnvironment(env);
    opening.setStandardOutputFile(QProcess::nullDevice());
    opening.setStandardErrorFile(QProcess::nullDevice());
    opening.start(snipel, {film});
    QProcess whole;
    whole.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(A11Y_WALK_PATH), QStringLiteral("describe"),
                 QStringLiteral("snipel"), QStringLiteral("Schnittleiste"),
                 QStringLiteral("Wellenform vollständig"), QStringLiteral("1200")});
    std::set<qint64> seen;
    bool walked = !walk;
    while (!whole.waitForFinished(100)) {
        const int now = bench::ffmpegChildren(program.processId(), seen);
        o.mostTogether = std::max(o.mostTogether, now);
        if (!walked && t.elapsed() > 1000) { // while the sound is read
            o.walksDuring = bench::walkSeconds();
            walked = true;
        }
    }
    if (whole.exitCode() != 0) {
        o.why = QStringLiteral("the strip never said its waveform was whole");
        return o;
    }
    o.seconds = t.elapsed() / 1000.0;
    o.inAll = static_cast<int>(seen.size());
    opening.waitForFinished();
    if (walk)
        o.walksIdle = bench::walkSeconds();
    return o;
}

} // namespace

int main(int argc, char** argv) {
    const bench::OwnRuntimeFolder runtime("waveform-bench");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (const QString missing = bench::desktopMissing(); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 2;
    }
    QTemporaryDir tmp;
    const int minutes = bench::countFromEnvironment("SNIPEL_BENCH_MINUTES", 120);
    const int runs = bench::countFromEnvironment("SNIPEL_BENCH_RUNS", 2);
    const QString film = argc > 1 ? QString::fromLocal8Bit(argv[1]) : makeFilm(tmp.path(), minutes);
    if (film.isEmpty()) {
        std::printf("film: not made\n");
        return 1;
    }
    std::printf("film: %s\n", qPrintable(film));
    std::fflush(stdout);

    QProcessEnvironment env = bench::newUser(tmp.path());
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    const QString snipel = bench::programUnderTest();

    std::vector<double> ours, bare, again;
    Opening last;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(bareDecode(film));
        // A name of its own each time: never seen before.
        const QString named = tmp.path() + QStringLiteral("/Aufnahme %1.mp4").arg(i + 1);
        QFile::link(film, named);
        last = openOnce(snipel, env, named, false);
        if (last.seconds < 0) {
            std::printf("waveform: not measured: %s\n", qPrintable(last.why));
            return 1;
        }
        ours.push_back(last.seconds);
        const Opening second = openOnce(snipel, env, named, false);
        if (second.seconds < 0) {
            std::printf("waveform opened again: not measured: %s\n", qPrintable(second.why));
            return 1;
        }
        again.push_back(second.seconds);
        std::printf("  run %d: snipel %.2f s (opened again %.2f s, %d ffmpeg), "
                    "ffmpeg -vn -f null %.2f s\n",
                    i + 1, last.seconds, second.seconds, second.inAll, bare.back());
        std::fflush(stdout);
    }
    std::printf("waveform whole on the strip, from the film's opening: snipel %.2f s, "
                "ffmpeg -i film -vn -f null - %.2f s (%.2fx), median of %d\n",
                bench::median(ours), bench::median(bare), bench::median(ours) / bench::median(bare),
                runs);
    std::printf("opened again, waveform from the cut list: %.2f s from the opening\n",
                bench::median(again));
    std::printf("ffmpeg children of snipel while it is made: %d at most at once, %d in all\n",
                last.mostTogether, last.inAll);
    // The walks cost the program time: an opening of their own, not timed.
    const QString walked = tmp.path() + QStringLiteral("/Aufnahme gelesen.mp4");
    QFile::link(film, walked);
    last = openOnce(snipel, env, walked, true);
    if (last.walksDuring.empty() || last.walksIdle.empty()) {
        std::printf("screen reader's walk over the window: not measured\n");
        return 1;
    }
    std::printf("screen reader's walk over the window: while the waveform is made %.3f s, "
                "idle %.3f s (%.2fx)\n",
                bench::median(last.walksDuring), bench::median(last.walksIdle),
                bench::median(last.walksDuring) / bench::median(last.walksIdle));
    return 0;
}
