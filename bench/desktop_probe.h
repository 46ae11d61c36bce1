#pragma once
// What the desktop benchmarks look at from outside the program under test:
// its processes, and what a screen reader sees of its window.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <set>
#include <vector>

namespace snipel {
class Settings;
}

namespace bench {

// Without a runtime folder of the session, one of the benchmark's own for
// as long as it lives: Qt would make /tmp/runtime-<user>, which other
// programs then find.
class OwnRuntimeFolder {
public:
    explicit OwnRuntimeFolder(const char* name);
    ~OwnRuntimeFolder();
    OwnRuntimeFolder(const OwnRuntimeFolder&) = delete;
    OwnRuntimeFolder& operator=(const OwnRuntimeFolder&) = delete;

private:
    QByteArray path_;
};

// Snipel as a new user starts it: a home of its own below `root`, with
// ffmpeg found and the cut panel shown; `configure` sets what else the
// figures need.
QProcessEnvironment newUser(const QString& root, void (*configure)(snipel::Settings&) = nullptr);

// The program to time: build/snipel, or another build (SNIPEL_BENCH_PROGRAM).
QString programUnderTest();

// A process and all its descendants, the process first.
std::vector<qint64> processTree(qint64 root);

// The short name of a process ("ffmpeg"), empty when it has gone.
QString processName(qint64 pid);

// What the accessibility helper prints for `args`, one line each; empty
// when it failed.
QStringList a11y(const QStringList& args, int timeoutMs = 120000);

// Three walks of a screen reader over the program's window, their seconds.
std::vector<double> walkSeconds();

// The ffmpeg programs below `program` now; each is added to `seen`.
int ffmpegChildren(qint64 program, std::set<qint64>& seen);

// The median; 0 for none.
double median(std::vector<double> v);

// A count the user sets in the environment (SNIPEL_BENCH_RUNS), else `fallback`.
int countFromEnvironment(const char* name, int fallback);

// What the desktop benchmarks need and this session lacks (an X display, a
// session bus for the screen reader), said for the user; empty when nothing.
QString desktopMissing();

// The seconds `program` takes to run with `arguments`; -1 when it fails.
double secondsOf(const QString& program, const QStringList& arguments);

} // namespace bench
