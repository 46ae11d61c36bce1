// Captured runs for worker threads, and ending our own children by name.
#include "base/command_error.h"
#include "process/child_registry.h"
#include "process/process_runner.h"

#include "isolated_test.h"
#include "test_videos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <future>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace snipel;
using namespace std::chrono_literals;

namespace {

// Starts real system programs and checks what RunAndCapture hands back or raises, and which
// processes the child registry ends. RunAndCapture blocks its caller, so tests that must act
// during a run put it on a std::async thread and then set the stop flag or call
// children::terminateByName. The short sleeps before that let the child start and, in the scripts
// with a trap, begin to ignore SIGTERM.
const QString Sh = QStringLiteral("/bin/sh");

class Processes : public test::IsolatedTest {};

TEST_F(Processes, RunAndCaptureAnswersWithTheStandardOutputAlone) {
    struct Case {
        const char* script;
        QString answer;
    };
    // White space around the answer is cut off, and neither a failing exit code nor death by a
    // signal raises: the caller gets whatever was written until then.
    const Case cases[] = {
        {"echo ' 25/1 '", QStringLiteral("25/1")},
        {"echo one; echo two >&2; echo three; exit 1", QStringLiteral("one\nthree")},
        {"kill -9 $$", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunAndCapture(Sh, {QStringLiteral("-c"), QString::fromLatin1(c.script)}),
                  c.answer)
            << c.script;
    // Large answers do not block on a full pipe.
    const QString many = RunAndCapture(QStringLiteral("/usr/bin/seq"), {QStringLiteral("30000")});
    EXPECT_TRUE(many.endsWith(QStringLiteral("29999\n30000")));
    // The answer is about 169 kB, more than a Linux pipe usually holds, so it must be read while
    // seq still writes. Of 30000 line ends the last is trimmed.
    EXPECT_EQ(many.count(u'\n'), 29999);
}

TEST_F(Processes, AProgramThatCannotStartIsNamedWithTheReasonInGerman) {
    const QString notExecutable = home.root() + QStringLiteral("/plain.txt");
    QFile(notExecutable).open(QIODevice::WriteOnly);
    struct Case {
        QString program;
        QString said;
    };
    const Case cases[] = {
        {QStringLiteral("/nonexistent/ffprobe"),
         QStringLiteral("Das Programm /nonexistent/ffprobe wurde nicht gefunden.")},
        {notExecutable, QStringLiteral("Das Programm ") + notExecutable +
                            QStringLiteral(" darf nicht ausgeführt werden (keine Berechtigung).")},
        {home.root(), home.root() + QStringLiteral(" ist ein Ordner, kein Programm.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        try {
            RunAndCapture(c.program, {QStringLiteral("-version")});
            ADD_FAILURE() << "no error raised";
        } catch (const CommandError& e) {
            EXPECT_EQ(e.text(), c.said);
        }
    }

    // No file handles left: said so, not a crash and no English text.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit few = before;
    few.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    std::vector<int> held;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
        held.push_back(fd);
    QString said;
    try {
        RunAndCapture(QStringLiteral("/usr/bin/true"), {});
    } catch (const CommandError& e) {
        said = e.text();
    }
    for (int fd : held)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_EQ(said, QStringLiteral("Das Programm /usr/bin/true konnte nicht gestartet werden: es "
                                   "sind zu viele Dateien geöffnet."));
}

TEST_F(Processes, ArgumentsReachTheProgramUnchanged) {
    // printf repeats its format for each argument, so a split, joined or expanded one would shift
    // the brackets; the empty last one must still show as <>.
    const QStringList args{QStringLiteral("-\"quoted\" it's $(echo no) `id`; rm -rf /x"),
                           QStringLiteral("-"), QStringLiteral("a b\tc"),
                           QStringLiteral("Grüße*?[x]"), QString()};
    QString expected;
    for (const QString& a : args)
        expected += u'<' + a + u'>';
    EXPECT_EQ(RunAndCapture(QStringLiteral("/usr/bin/printf"),
                            QStringList{QStringLiteral("<%s>")} + args),
              expected.trimmed());
}

TEST_F(Processes, AStoppedRunEndsAtOnceAndSaysSo) {
    StopFlag stop{false};
    QElapsedTimer clock;
    clock.start();
    // The future is declared after the flag and so destroyed first; its destructor waits for the
    // thread, which therefore cannot outlive the flag it reads.
    auto run = std::async(std::launch::async, [&] {
        return RunAndCapture(Sh, {QStringLiteral("-c"), QStringLiteral("trap '' TERM; sleep 30")},
                             &stop);
    });
    QThread::msleep(200);
    stop = true;
    ASSERT_EQ(run.wait_for(5s), std::future_status::ready);
    EXPECT_THROW(run.get(), CommandError);
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST_F(Processes, FfmpegWorksOnFileNamesWithQuotesAndLeadingDash) {
    const QString ffmpeg = test::toolPath(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(ffmpeg.isEmpty());
    const QString folder = home.root() + QStringLiteral("/videos");
    QDir().mkpath(folder);
    const QString source = test::makeVideo(folder, {QStringLiteral("-Sag \"Hallo\" 'x'.mp4"), 1.0});
    const QString target = folder + QStringLiteral("/-Ziel \"1\" 'y'.mkv");
    RunAndCapture(ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-v"),
                           QStringLiteral("error"), QStringLiteral("-i"), source,
                           QStringLiteral("-c"), QStringLiteral("copy"), target});
    EXPECT_GT(QFileInfo(target).size(), 0);
    EXPECT_TRUE(QFile::exists(source));
}

TEST_F(Processes, TerminateByNameEndsOnlyOurOwnChildren) {
    // A process of the same name that this program did not start.
    QProcess stranger;
    // Started by QProcess directly and never entered in the registry, so only its name matches.
    stranger.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(stranger.waitForStarted());

    auto ours = std::async(std::launch::async, [] {
        RunAndCapture(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    });
    QThread::msleep(300);
    children::terminateByName(QStringLiteral("SLEEP")); // letter case does not matter
    ASSERT_EQ(ours.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(stranger.state(), QProcess::Running);
    stranger.kill();
    stranger.waitForFinished();
}

TEST_F(Processes, AChildKnownOnlyByItsNumberIsEndedToo) {
    // Where the kernel gives no pidfd the registry keeps the number.
    QProcess child;
    // exec keeps the process number and the ignored SIGTERM, so the number registered below is
    // that of the sleep itself.
    child.start(Sh, {QStringLiteral("-c"), QStringLiteral("trap '' TERM; exec sleep 30")});
    ASSERT_TRUE(child.waitForStarted());
    QThread::msleep(200);
    // The name given here differs from the program really running, which shows that the match goes
    // by the registered name.
    const int ticket = children::rememberByNumber(static_cast<pid_t>(child.processId()),
                                                  QStringLiteral("/bin/schlaf"));
    children::terminateByName(QStringLiteral("schlaf"), 300);
    EXPECT_TRUE(child.waitForFinished(3000));
    // SIGTERM is ignored, so a crash exit means that a stronger signal followed.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    children::forget(ticket);
}

TEST_F(Processes, TerminateByNameForcesAChildThatIgnoresTheRequest) {
    auto stubborn = std::async(std::launch::async, [] {
        RunAndCapture(Sh, {QStringLiteral("-c"), QStringLiteral("trap '' TERM; exec sleep 30")});
    });
    QThread::msleep(300);
    // The child is found as "sh", the name it was started by, though exec has since made it a
    // sleep.
    children::terminateByName(QStringLiteral("sh"));
    ASSERT_EQ(stubborn.wait_for(10s), std::future_status::ready);
}

} // namespace
