// Playback figures of the real program, started as a user starts it and
// timed to what appears on the X screen, beside bare mpv (or beside the idle
// window) in the same run:
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session build/bench/playback_bench [video]
// Without a video it makes a 60 s 720p H.264 file (keyframe every 10 s) whose
// first second is one green, which tells the first frame on the screen.
// Prints: start to first frame, peak memory of the program with its
// children while playing 10 s, "+1s" to the new frame on the screen, and the
// time a screen reader takes to walk the window while playing and idle.
// Needs mpv for the comparison, XTest for clicks, and an accessibility bus
// (dbus-run-session) for the walk. A figure that cannot be taken is named
// "not measured" with the reason, and the program ends with 1.
#include "desktop_probe.h"
#include "x_input.h"

#include "config/settings.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLocalSocket>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

using namespace snipel;

namespace {

const QColor Marker(32, 208, 32); // the first second of the video

double ratio(double ours, double theirs) {
    return theirs > 0 ? ours / theirs : 0;
}

QImage grab(const QRect& r = {}) {
    QScreen* s = QGuiApplication::primaryScreen();
    return r.isNull() ? s->grabWindow(0).toImage()
                      : s->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           60;
}

// The part of the screen that shows the marker colour, empty when none.
QRect markerArea(const QImage& screen) {
    QRect area;
    int hits = 0;
    for (int y = 0; y < screen.height(); y += 8)
        for (int x = 0; x < screen.width(); x += 8)
            if (near(screen.pixelColor(x, y), Marker)) {
                area |= QRect(x, y, 1, 1);
                ++hits;
            }
    return hits >= 50 ? area : QRect();
}

// Samples of a region, to tell whether the picture there changed.
std::vector<QRgb> samples(const QImage& img) {
    std::vector<QRgb> out;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4)
            out.push_back(img.pixel(x, y));
    return out;
}

bool changed(const std::vector<QRgb>& a, const std::vector<QRgb>& b) {
    int differ = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        differ += a[i] != b[i] ? 1 : 0;
    return differ > static_cast<int>(a.size() / 50);
}

void waitMs(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A program run by the benchmark; ended when it goes.
class Run {
public:
    Run(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
        process_.setProcessEnvironment(env);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        clock_.start();
        process_.start(program, args);
        process_.waitForStarted();
    }
    ~Run() {
        process_.kill();
        process_.waitForFinished();
        // The next run starts on a screen without this one's picture.
        for (int i = 0; i < 100 && !markerArea(grab()).isEmpty(); ++i)
            waitMs(20);
    }
    qint64 pid() const { return process_.processId(); }
    double seconds() const { return clock_.nsecsElapsed() / 1e9; }
    // Seconds from the start until the video's first frame is on the screen.
    std::optional<double> firstFrame(QRect* where = nullptr) {
        while (seconds() < 20) {
            // A look at the whole screen costs a few milliseconds: look every
            // 10 ms, leaving the processor to the program under test.
            const double at = seconds();
            const QRect area = markerArea(grab());
            if (!area.isEmpty()) {
                if (where)
                    *where = area;
                return at;
            }
            QThread::msleep(10);
        }
        return std::nullopt;
    }

private:
    QProcess process_;
    QElapsedTimer clock_;
};

// Resident memory of a process and all its descendants, in KiB.
long treeMemoryKiB(qint64 root) {
    long kib = 0;
    for (qint64 pid : bench::processTree(root)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& l : status.readAll().split('\n'))
            if (l.startsWith("VmRSS:"))
                kib += l.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return kib;
}

long peakMemoryKiB(const QString& program, const QStringList& args,
                   const QProcessEnvironment& env) {
    Run run(program, args, env);
    long peak = 0;
    while (run.seconds() < 10) {
        peak = std::max(peak, treeMemoryKiB(run.pid()));
        waitMs(50);
    }
    return peak;
}

// What was measured, or why nothing was.
struct Measured {
    std::vector<double> values;
    QString why;
};

// Three walks over the running program's window, in seconds.
Measured walkSeconds() {
    Measured m;
    for (const QString& line : bench::a11y({QStringLiteral("walk"), QStringLiteral("snipel"), "3"}))
        m.values.push_back(line.section(u' ', 2, 2).toDouble());
    if (m.values.empty())
        m.why = QStringLiteral("the accessibility walk found no window of snipel");
    return m;
}

// Prints the figures, or why there are none; remembers a failure for the
// exit code: a figure that could not be taken must never read as 0.
class Report {
public:
    void figure(const char* what, const QString& text) {
        std::printf("%s: %s\n", what, qPrintable(text));
    }
    void notMeasured(const char* what, const QString& why) {
        std::printf("%s: not measured: %s\n", what, qPrintable(why));
        failed_ = true;
    }
    int exitCode() const { return failed_ ? 1 : 0; }

private:
    bool failed_ = false;
};

// Milliseconds from `act` until the picture in `area` changes.
double msUntilChange(const QRect& area, const std::function<void()>& act) {
    const std::vector<QRgb> before = samples(grab(area));
    QElapsedTimer t;
    t.start();
    act();
    while (t.elapsed() < 5000) {
        const double at = t.nsecsElapsed() / 1e6;
        if (changed(before, samples(grab(area))))
            return at;
        QThread::usleep(2000); // the processor belongs to the program under test
    }
    return 5000;
}

// The middle of the video area: a region the picture fills in both players.
QRect probeArea(const QRect& video) {
    return QRect(video.center() - QPoint(120, 80), QSize(240, 160));
}

Measured snipelSteps(const QString& snipel, const QProcessEnvironment& env, const QString& video,
                     int steps) {
    Run run(snipel, {video}, env);
    QRect area;
    if (!run.firstFrame(&area))
        return {{}, QStringLiteral("the film's first frame never showed")};
    const QStringList at = bench::a11y({QStringLiteral("find"), QStringLiteral("snipel"),
                                        QStringLiteral("Wiedergabe/Pause"), QStringLiteral("+1s")});
    if (at.size() != 2)
        return {{},
                QStringLiteral("the accessibility walk did not find \"Wiedergabe/Pause\" "
                               "and \"+1s\" (is the cut panel shown?)")};
    const auto point = [](const QString& line) {
        return QPoint(line.section(u' ', 0, 0).toInt(), line.section(u' ', 1, 1).toInt());
    };
    bench::clickAt(point(at[0]).x(), point(at[0]).y()); // pause
    waitMs(3000); // the keyframe scan has read the file meanwhile
    const QPoint plus = point(at[1]);
    std::vector<double> out;
    for (int i = 0; i < steps; ++i) {
        out.push_back(msUntilChange(probeArea(area), [&] { bench::clickAt(plus.x(), plus.y()); }));
        waitMs(150);
    }
    return {out, {}};
}

Measured mpvSteps(const QString& mpv, const QString& video, int steps) {
    QTemporaryDir dir;
    const QString socket = dir.path() + QStringLiteral("/mpv.sock");
    Run run(mpv,
            {QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"),
             QStringLiteral("--gpu-sw=yes"), QStringLiteral("--pause"),
             QStringLiteral("--hr-seek=yes"), QStringLiteral("--keep-open=always"),
             QStringLiteral("--input-ipc-server=") + socket, video},
            QProcessEnvironment::systemEnvironment());
    QRect area;
    if (!run.firstFrame(&area))
        return {{}, QStringLiteral("mpv's first frame never showed")};
    QLocalSocket s;
    for (int i = 0; i < 100 && s.state() != QLocalSocket::ConnectedState; ++i) {
        s.connectToServer(socket);
        s.waitForConnected(100);
    }
    waitMs(1000);
    std::vector<double> out;
    for (int i = 1; i <= steps; ++i) {
        const QByteArray cmd = QByteArrayLiteral("{\"command\":[\"seek\",") +
                               QByteArray::number(i) + QByteArrayLiteral(",\"absolute+exact\"]}\n");
        out.push_back(msUntilChange(probeArea(area), [&] {
            s.write(cmd);
            s.flush();
        }));
        waitMs(150);
    }
    return {out, {}};
}

QString makeVideo(const QString& folder) {
    const QString video = folder + QStringLiteral("/bench-720p.mp4");
    QProcess::execute(
        QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=1280x720:rate=25:duration=60"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=60"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=black:s=40x160:r=25"),
         // A bar in the middle that moves with every frame: each step and
         // each seek changes the probed region, whatever the test picture does.
         QStringLiteral("-filter_complex"),
         QStringLiteral("[0][2]overlay=x='W/2-160+mod(n,8)*40':y=H/2-80:eval=frame:shortest=1,"
                        "drawbox=x=0:y=0:w=iw:h=ih:color=0x%1:t=fill:enable='lt(t,1)'[v]")
             .arg(Marker.rgb() & 0xFFFFFF, 6, 16, QChar(u'0')),
         QStringLiteral("-map"), QStringLiteral("[v]"), QStringLiteral("-map"),
         QStringLiteral("1:a"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"),
         QStringLiteral("250"), QStringLiteral("-keyint_min"), QStringLiteral("250"),
         QStringLiteral("-c:a"), QStringLiteral("aac"), video});
    return video;
}

} // namespace

int main(int argc, char** argv) {
    const bench::OwnRuntimeFolder runtime("playback-bench");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        std::fprintf(stderr, "needs an X display (run under xvfb-run)\n");
        return 2;
    }
    QTemporaryDir tmp;
    const QString video = argc > 1 ? QString::fromLocal8Bit(argv[1]) : makeVideo(tmp.path());
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    std::printf("video: %s\n", qPrintable(video));
    Report report;
    const QString noMpv = QStringLiteral("mpv, the player to compare with, is not installed "
                                         "(apt-get install mpv)");

    // Snipel as a new user starts it, with what the figures need: its own
    // home, ffmpeg found, the cut panel (with "+1s") shown.
    QProcessEnvironment env = bench::newUser(tmp.path());
    const QString snipel = bench::programUnderTest();
    const QStringList mpvArgs{QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"),
                              QStringLiteral("--gpu-sw=yes"), video};

    // SNIPEL_BENCH_ONLY: "first-frame" or "steps", to time one thing alone.
    const QByteArray only = qgetenv("SNIPEL_BENCH_ONLY");
    if (only != "steps") { // start to first frame, alternating runs
        const int starts = qEnvironmentVariableIntValue("SNIPEL_BENCH_STARTS") > 0
                               ? qEnvironmentVariableIntValue("SNIPEL_BENCH_STARTS")
                               : 15;
        std::vector<double> ours, theirs;
        for (int i = 0; i < starts; ++i) {
            if (const auto s = Run(snipel, {video}, env).firstFrame())
                ours.push_back(*s);
            if (!mpv.isEmpty())
                if (const auto s = Run(mpv, mpvArgs, env).firstFrame())
                    theirs.push_back(*s);
        }
        const char* what = "start to first frame on the screen";
        if (ours.empty())
            report.notMeasured(what, QStringLiteral("snipel's first frame never showed"));
        else if (theirs.empty())
            report.notMeasured(what, mpv.isEmpty() ? noMpv
                                                   : QStringLiteral("mpv's first frame never "
                                                                    "showed"));
        else
            report.figure(what, QString::asprintf("snipel %.3f s, mpv %.3f s (%.2fx), median of "
                                                  "%zu and %zu starts",
                                                  bench::median(ours), bench::median(theirs),
                                                  ratio(bench::median(ours), bench::median(theirs)),
                                                  ours.size(), theirs.size()));
    }
    if (only == "first-frame")
        return report.exitCode();

    if (only != "steps") {
        const char* what = "peak memory playing 10 s, with children";
        const long memOurs = peakMemoryKiB(snipel, {video}, env);
        const long memMpv = mpv.isEmpty() ? 0 : peakMemoryKiB(mpv, mpvArgs, env);
        if (memOurs <= 0)
            report.notMeasured(what, QStringLiteral("snipel's memory could not be read"));
        else if (memMpv <= 0)
            report.notMeasured(what, mpv.isEmpty() ? noMpv
                                                   : QStringLiteral("mpv's memory could not "
                                                                    "be read"));
        else
            report.figure(what,
                          QString::asprintf("snipel %.1f MB, mpv %.1f MB (%.2fx)", memOurs / 1024.0,
                                            memMpv / 1024.0, ratio(memOurs, memMpv)));
    }

    // What follows asks the program's accessibility interface.
    const char* stepsWhat = "\"+1s\" clicked to the new frame on the screen";
    const char* walkWhat = "screen reader's walk over the window";
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QString why = QStringLiteral("no session bus (run under dbus-run-session)");
        report.notMeasured(stepsWhat, why);
        if (only != "steps")
            report.notMeasured(walkWhat, why);
        return report.exitCode();
    }
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));

    const int steps = 30;
    const Measured stepOurs = snipelSteps(snipel, env, video, steps);
    const Measured stepMpv = mpv.isEmpty() ? Measured{{}, noMpv} : mpvSteps(mpv, video, steps);
    if (qEnvironmentVariableIsSet("SNIPEL_BENCH_DETAIL"))
        for (size_t i = 0; i < stepOurs.values.size() && i < stepMpv.values.size(); ++i)
            std::printf("  step %2zu: snipel %6.1f ms, mpv %6.1f ms\n", i + 1, stepOurs.values[i],
                        stepMpv.values[i]);
    if (stepOurs.values.empty())
        report.notMeasured(stepsWhat, stepOurs.why);
    else if (stepMpv.values.empty())
        report.notMeasured(stepsWhat, stepMpv.why);
    else
        report.figure(stepsWhat, QString::asprintf("snipel %.1f ms, mpv exact seek %.1f ms, "
                                                   "median of %d",
                                                   bench::median(stepOurs.values),
                                                   bench::median(stepMpv.values), steps));
    if (only == "steps")
        return report.exitCode();

    Measured idle, playing;
    {
        Run run(snipel, {}, env);
        waitMs(3000);
        idle = walkSeconds();
    }
    {
        Run run(snipel, {video}, env);
        run.firstFrame();
        waitMs(2000);
        playing = walkSeconds();
    }
    if (playing.values.empty())
        report.notMeasured(walkWhat, QStringLiteral("playing: ") + playing.why);
    else if (idle.values.empty())
        report.notMeasured(walkWhat, QStringLiteral("idle: ") + idle.why);
    else
        report.figure(
            walkWhat,
            QString::asprintf("playing %.3f s, idle %.3f s (%.2fx)", bench::median(playing.values),
                              bench::median(idle.values),
                              ratio(bench::median(playing.values), bench::median(idle.values))));
    return report.exitCode();
}
