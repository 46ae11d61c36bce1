// Playback figures beside bare mpv on the same file, with the same kind of
// video output (OpenGL; software OpenGL under Xvfb). Run under a display:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/playback_bench [video]
// Without a video it makes a 60 s 720p H.264 file with a keyframe every 10 s.
// Prints: start to first frame, step latency of "+1s", peak memory while
// playing 10 s. Needs the mpv program for the comparison.
#include "app/user_dialogs.h"
#include "app/window/form_play_win.h"
#include "platform/mpv_player.h"
#include "platform/mpv_video_window.h"
#include "playback/title_session.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

using namespace snipel;

namespace {

// Dialogs that never wait: the benchmark runs alone. The open dialog
// answers with `file`.
class SilentDialogs final : public UserDialogs {
public:
    QString file;
    void information(QWidget*, const QString& t) override {
        std::fprintf(stderr, "%s\n", qPrintable(t));
    }
    void message(QWidget*, const QString& t) override {
        std::fprintf(stderr, "%s\n", qPrintable(t));
    }
    void warning(QWidget*, const QString& t) override {
        std::fprintf(stderr, "%s\n", qPrintable(t));
    }
    void error(QWidget*, const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    bool confirm(QWidget*, const QString&, bool) override { return false; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return file;
    }
    QString existingFolder(QWidget*, const QString&, const QString&) override { return {}; }
    bool openUrl(const QUrl&) override { return false; }
};

// Peak resident memory (VmHWM) of a program run to its end, polled from
// /proc while it runs: the process's own figure, whatever started it.
long peakMemoryKiB(const QString& program, const QStringList& args,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted())
        return 0;
    const QString status = QStringLiteral("/proc/%1/status").arg(p.processId());
    long peak = 0;
    while (!p.waitForFinished(100)) {
        QFile f(status);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peak = std::max(peak, line.mid(6).trimmed().split(' ').value(0).toLong());
    }
    return peak;
}

// Seconds from starting the program until it prints a line containing `marker`.
double secondsUntilLine(const QString& program, const QStringList& args, const QByteArray& marker,
                        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    double seconds = -1;
    while (seconds < 0 && t.elapsed() < 30000) {
        if (!p.canReadLine() && !p.waitForReadyRead(1000) && p.state() == QProcess::NotRunning)
            break;
        while (p.canReadLine())
            if (p.readLine().contains(marker) && seconds < 0)
                seconds = t.nsecsElapsed() / 1e9;
    }
    p.kill();
    p.waitForFinished();
    return seconds;
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Child modes: the program as a user starts it, "snipel video" (the window
// loads the file given on its command line), ended after the first frame or
// after 10 s of playing. SNIPEL_BENCH_CHILD says which.
int childMode(int argc, char** argv, const QByteArray& mode) {
    QElapsedTimer clock;
    clock.start();
    const bool trace = qEnvironmentVariableIsSet("SNIPEL_BENCH_TRACE");
    const auto mark = [&](const char* what) {
        if (trace)
            std::fprintf(stderr, "%7.3f s  %s\n", clock.nsecsElapsed() / 1e9, what);
    };
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    mark("application");
    SilentDialogs dialogs;
    TFormPlayWin w(dialogs);
    mark("window made");
    w.show();
    mark("window shown");
    if (mode == "first-frame") {
        QObject::connect(w.videoSurface(), &MpvVideoWindow::frameDrawn, &app, [&] {
            if (!w.player().nativeVideoSize().isEmpty()) {
                mark("first frame");
                std::puts("FIRST-FRAME");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }
        });
    } else {
        QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(0); });
    }
    return QApplication::exec();
}

// mpv's own exact seeks through its IPC: time from the command to the restart event.
std::vector<double> mpvSeekLatencies(const QString& mpv, const QString& video,
                                     const std::vector<double>& targets) {
    QTemporaryDir dir;
    const QString sock = dir.path() + QStringLiteral("/mpv.sock");
    QProcess p;
    p.start(mpv,
            {QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"),
             QStringLiteral("--gpu-sw=yes"), QStringLiteral("--ao=null"), QStringLiteral("--pause"),
             QStringLiteral("--hr-seek=yes"), QStringLiteral("--keep-open=always"),
             QStringLiteral("--input-ipc-server=") + sock, video});
    QLocalSocket s;
    for (int i = 0; i < 100 && s.state() != QLocalSocket::ConnectedState; ++i) {
        QThread::msleep(50);
        s.connectToServer(sock);
        s.waitForConnected(100);
    }
    std::vector<double> out;
    if (s.state() != QLocalSocket::ConnectedState)
        return out;
    QThread::msleep(1000);          // let it show the first frame
    while (s.waitForReadyRead(200)) // and drop what it reported meanwhile
        s.readAll();
    for (double t : targets) {
        const QByteArray cmd = QByteArrayLiteral("{\"command\":[\"seek\",") +
                               QByteArray::number(t, 'f', 3) +
                               QByteArrayLiteral(",\"absolute+exact\"]}\n");
        QElapsedTimer timer;
        timer.start();
        s.write(cmd);
        s.flush();
        bool done = false;
        while (!done && timer.elapsed() < 5000) {
            if (!s.canReadLine())
                s.waitForReadyRead(50);
            while (s.canReadLine()) {
                if (s.readLine().contains("\"playback-restart\""))
                    done = true;
            }
        }
        out.push_back(timer.nsecsElapsed() / 1e6);
    }
    p.kill();
    p.waitForFinished();
    return out;
}

// Our "+1s" from 0 on, to the new frame drawn.
std::vector<double> snipelStepLatencies(const QString& video, int steps) {
    SilentDialogs dialogs;
    dialogs.file = video;
    TFormPlayWin w(dialogs);
    w.show();
    QThread::msleep(200);
    QCoreApplication::processEvents();
    QSignalSpy loaded(&w.titleSession(), &TitleSession::activationSettled);
    w.findChild<QAction*>(QStringLiteral("ac_open"))->trigger();
    loaded.wait(10000);
    w.player().pause();
    QSignalSpy settled0(&w.player(), &MpvPlayer::seekSettled);
    w.player().seek(0);
    settled0.wait(3000);
    auto* plusOneSecond = w.findChild<QPushButton*>(QStringLiteral("btn_2R"));
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::vector<double> out;
    // A seek is settled once mpv has shown its frame, which with our render
    // context means the frame was drawn into the window.
    for (int i = 0; i < steps; ++i) {
        QSignalSpy settled(&w.player(), &MpvPlayer::seekSettled);
        QElapsedTimer t;
        t.start();
        plusOneSecond->click();
        settled.wait(5000);
        out.push_back(t.nsecsElapsed() / 1e6);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const QByteArray childKind = qgetenv("SNIPEL_BENCH_CHILD");
    if (!childKind.isEmpty())
        return childMode(argc, argv, childKind);

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        std::fprintf(stderr, "needs an X display (run under xvfb-run)\n");
        return 2;
    }
    QTemporaryDir tmp;
    QString video = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (video.isEmpty()) {
        video = tmp.path() + QStringLiteral("/bench-720p.mp4");
        QProcess::execute(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
                          {QStringLiteral("-v"),
                           QStringLiteral("error"),
                           QStringLiteral("-y"),
                           QStringLiteral("-f"),
                           QStringLiteral("lavfi"),
                           QStringLiteral("-i"),
                           QStringLiteral("testsrc2=size=1280x720:rate=25:duration=60"),
                           QStringLiteral("-f"),
                           QStringLiteral("lavfi"),
                           QStringLiteral("-i"),
                           QStringLiteral("sine=duration=60"),
                           QStringLiteral("-c:v"),
                           QStringLiteral("libx264"),
                           QStringLiteral("-g"),
                           QStringLiteral("250"),
                           QStringLiteral("-keyint_min"),
                           QStringLiteral("250"),
                           QStringLiteral("-c:a"),
                           QStringLiteral("aac"),
                           video});
    }
    const QString self = QCoreApplication::applicationFilePath();
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    std::printf("video: %s\n", qPrintable(video));
    if (mpv.isEmpty())
        std::printf("mpv not found (apt-get install mpv): no comparison figures\n");

    std::vector<double> ours, theirs;
    QProcessEnvironment childEnv = QProcessEnvironment::systemEnvironment();
    childEnv.insert(QStringLiteral("SNIPEL_BENCH_CHILD"), QStringLiteral("first-frame"));
    // Alternating runs, enough of them for a median on a busy machine.
    const int starts = 9;
    for (int i = 0; i < starts; ++i) {
        ours.push_back(secondsUntilLine(self, {video}, "FIRST-FRAME", childEnv));
        if (!mpv.isEmpty())
            theirs.push_back(secondsUntilLine(
                mpv,
                {QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"),
                 QStringLiteral("--gpu-sw=yes"), QStringLiteral("--msg-level=all=error,cplayer=v"),
                 QStringLiteral("--pause"), video},
                "first video frame after restart shown"));
    }
    std::printf("start to first frame (median of %d): snipel %.3f s, mpv %.3f s\n", starts,
                median(ours), median(theirs));

    const int steps = 50;
    const std::vector<double> stepOurs = snipelStepLatencies(video, steps);
    std::vector<double> targets;
    for (int i = 1; i <= steps; ++i)
        targets.push_back(i * 1.0);
    const std::vector<double> stepMpv =
        mpv.isEmpty() ? std::vector<double>{} : mpvSeekLatencies(mpv, video, targets);
    int slower = 0;
    for (size_t i = 0; i < stepOurs.size() && i < stepMpv.size(); ++i)
        slower += stepOurs[i] > stepMpv[i] + 5 ? 1 : 0;
    if (qEnvironmentVariableIsSet("SNIPEL_BENCH_DETAIL"))
        for (size_t i = 0; i < stepOurs.size() && i < stepMpv.size(); ++i)
            std::printf("  to %2zu s: snipel %6.1f ms, mpv %6.1f ms\n", i + 1, stepOurs[i],
                        stepMpv[i]);
    std::printf("step \"+1s\" to the new frame (median of %d): snipel %.1f ms (max %.1f), "
                "mpv exact seek %.1f ms (max %.1f); positions where snipel was more than 5 ms "
                "slower: %d\n",
                steps, median(stepOurs),
                stepOurs.empty() ? 0 : *std::max_element(stepOurs.begin(), stepOurs.end()),
                median(stepMpv),
                stepMpv.empty() ? 0 : *std::max_element(stepMpv.begin(), stepMpv.end()), slower);

    QProcessEnvironment playEnv = QProcessEnvironment::systemEnvironment();
    playEnv.insert(QStringLiteral("SNIPEL_BENCH_CHILD"), QStringLiteral("play"));
    const long memOurs = peakMemoryKiB(self, {video}, playEnv);
    const long memMpv =
        mpv.isEmpty()
            ? 0
            : peakMemoryKiB(mpv, {QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"),
                                  QStringLiteral("--gpu-sw=yes"), QStringLiteral("--length=10"),
                                  QStringLiteral("--really-quiet"), video});
    std::printf("peak memory playing 10 s: snipel %.1f MB, mpv %.1f MB\n", memOurs / 1024.0,
                memMpv / 1024.0);
    return 0;
}
