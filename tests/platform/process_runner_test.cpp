/*
 * Runs real system programs and checks what the process and file helpers make of them: exit codes,
 * captured bytes, unchanged arguments, ended children, deleted and counted paths. Files that the
 * tests create lie under the isolated home. The tests that end a running child start RunAndWait in
 * a second thread, because it blocks until the child is gone, and pause briefly so that the child
 * exists before it is looked up by name.
 */
#include "base/command_error.h"
#include "platform/child_registry.h"
#include "platform/process_runner.h"

#include "isolated_test.h"
#include "test_videos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <future>

using namespace snipel;
using namespace std::chrono_literals;

namespace {

const QString Sh = QStringLiteral("/bin/sh");

class Processes : public test::IsolatedTest {};

TEST_F(Processes, RunCapturedReturnsExitCodeAndAllOutputInOrder) {
    struct Case {
        const char* script;
        int exitCode;
        QByteArray output;
    };
    // The second script writes to both streams in turn, so the order holds if they share one
    // channel. The last shell kills itself with a signal and has no exit code of its own; 255
    // stands for that.
    const Case cases[] = {
        {"echo out; exit 0", 0, "out\n"},
        {"echo one; echo two >&2; echo three; exit 1", 1, "one\ntwo\nthree\n"},
        {"exit 3", 3, ""},
        {"kill -9 $$", 255, ""},
    };
    for (const Case& c : cases) {
        // Old content must be replaced, not appended to: for "exit 3" the buffer has to end up
        // empty.
        QByteArray out = "stale";
        EXPECT_EQ(RunCaptured(Sh, {QStringLiteral("-c"), QString::fromLatin1(c.script)}, out),
                  c.exitCode)
            << c.script;
        EXPECT_EQ(out, c.output) << c.script;
    }
}

TEST_F(Processes, RunCapturedKeepsLargeOutputAndZeroBytes) {
    // The numbers 1 to 30000 with their line ends make 168894 bytes, so the output must be read in
    // many pieces while the child is still writing.
    QByteArray expected;
    for (int i = 1; i <= 30000; ++i)
        expected += QByteArray::number(i) + '\n';
    QByteArray out;
    EXPECT_EQ(RunCaptured(QStringLiteral("/usr/bin/seq"), {QStringLiteral("30000")}, out), 0);
    EXPECT_GT(out.size(), 16383);
    EXPECT_EQ(out, expected);

    EXPECT_EQ(RunCaptured(QStringLiteral("/usr/bin/printf"), {QStringLiteral("a\\0b\\0c")}, out),
              0);
    // The length is given because a QByteArray made from a plain C string would end at the first
    // zero byte, after "a".
    EXPECT_EQ(out, QByteArray("a\0b\0c", 5));
}

TEST_F(Processes, RunCapturedRaisesWhenTheProgramCannotStart) {
    QByteArray out;
    // Caught by hand, since the text is compared as well as the type. 2 is ENOENT, shown in
    // decimal and hex.
    try {
        RunCaptured(QStringLiteral("/nonexistent/ffmpeg"), {QStringLiteral("-version")}, out);
        FAIL() << "no error raised";
    } catch (const CommandError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("CreateProcess: 2/0x2 -No such file or directory"));
    }
    // This file exists but has no execute permission, so starting fails for another reason than a
    // missing path.
    const QString notExecutable = home.root() + QStringLiteral("/plain.txt");
    QFile(notExecutable).open(QIODevice::WriteOnly);
    EXPECT_THROW(RunCaptured(notExecutable, {}, out), CommandError);
}

TEST_F(Processes, ArgumentsReachTheProgramUnchanged) {
    const QStringList args{QStringLiteral("-\"quoted\" it's $(echo no) `id`; rm -rf /x"),
                           QStringLiteral("-"), QStringLiteral("a b\tc"),
                           QStringLiteral("Grüße*?[x]"), QString()};
    QByteArray out;
    // printf repeats its format for each further argument, so the brackets show where one ends and
    // the next begins. An argument that was split, expanded or dropped changes the result; the
    // empty last one must appear as <>.
    ASSERT_EQ(RunCaptured(QStringLiteral("/usr/bin/printf"),
                          QStringList{QStringLiteral("<%s>")} + args, out),
              0);
    QString expected;
    for (const QString& a : args)
        expected += u'<' + a + u'>';
    EXPECT_EQ(QString::fromUtf8(out), expected);
}

// A program that cannot start gives false here, where RunCaptured raises CommandError.
TEST_F(Processes, RunAndWaitIsTrueOnlyForExitCodeZero) {
    EXPECT_FALSE(RunAndWait(QStringLiteral("/nonexistent/ffmpeg"), {}));
    EXPECT_FALSE(RunAndWait(home.root(), {})); // a folder is no program
    EXPECT_TRUE(RunAndWait(Sh, {QStringLiteral("-c"), QStringLiteral("exit 0")}));
    EXPECT_FALSE(RunAndWait(Sh, {QStringLiteral("-c"), QStringLiteral("exit 1")}));
    EXPECT_FALSE(RunAndWait(Sh, {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}));
    // Loud children do not block on a full pipe.
    EXPECT_TRUE(
        RunAndWait(Sh, {QStringLiteral("-c"), QStringLiteral("seq 200000; seq 200000 >&2")}));
    // What it said on its error output is kept for the log: its end.
    QByteArray errors = "stale";
    // The child writes 108907 bytes to its error output, of which the last ErrorOutputKept stay.
    // The exact size also shows that "stale" was replaced.
    EXPECT_FALSE(RunAndWait(
        Sh,
        {QStringLiteral("-c"), QStringLiteral("seq 20000 >&2; echo 'Invalid data' >&2; exit 1")},
        &errors));
    EXPECT_TRUE(errors.endsWith("20000\nInvalid data\n"));
    EXPECT_EQ(errors.size(), ErrorOutputKept);
}

TEST_F(Processes, FfmpegWorksOnFileNamesWithQuotesAndLeadingDash) {
    const QString ffmpeg = test::toolPath(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(ffmpeg.isEmpty());
    const QString folder = home.root() + QStringLiteral("/videos");
    QDir().mkpath(folder);
    // The names start with a dash, but the target is passed with its folder in front, so ffmpeg
    // does not read it as an option.
    const QString source = test::makeVideo(folder, {QStringLiteral("-Sag \"Hallo\" 'x'.mp4"), 1.0});
    const QString target = folder + QStringLiteral("/-Ziel \"1\" 'y'.mkv");
    EXPECT_TRUE(RunAndWait(ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                    QStringLiteral("error"), QStringLiteral("-i"), source,
                                    QStringLiteral("-c"), QStringLiteral("copy"), target}));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(QFile::exists(source));
}

TEST_F(Processes, KillProcessByNameEndsOnlyOurOwnChildren) {
    // A process of the same name that this program did not start.
    QProcess stranger;
    // Started through QProcess directly, so it does not pass through RunAndWait and must survive
    // the call below.
    stranger.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(stranger.waitForStarted());

    auto ours = std::async(std::launch::async, [] {
        return RunAndWait(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    });
    QThread::msleep(300);
    KillProcessByName(QStringLiteral("SLEEP")); // letter case does not matter
    // Checked before get(), which would otherwise sit out the rest of the 30 seconds.
    ASSERT_EQ(ours.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(ours.get());
    EXPECT_EQ(stranger.state(), QProcess::Running);
    stranger.kill();
    stranger.waitForFinished();
}

TEST_F(Processes, AChildKnownOnlyByItsNumberIsEndedToo) {
    // Where the kernel gives no pidfd the registry keeps the number.
    QProcess child;
    // exec keeps the shell's process number, and an ignored signal stays ignored across it, so the
    // sleep does not react to SIGTERM.
    child.start(Sh, {QStringLiteral("-c"), QStringLiteral("trap '' TERM; exec sleep 30")});
    ASSERT_TRUE(child.waitForStarted());
    QThread::msleep(200);
    // The remembered name differs from the real program, so the child can be found through the
    // registry entry alone.
    const int ticket = children::rememberByNumber(static_cast<pid_t>(child.processId()),
                                                  QStringLiteral("/bin/schlaf"));
    children::terminateByName(QStringLiteral("schlaf"), 300);
    EXPECT_TRUE(child.waitForFinished(3000));
    // CrashExit means ended by a signal; a sleep that ran out would be a NormalExit.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    children::forget(ticket);
}

TEST_F(Processes, KillProcessByNameForcesAChildThatIgnoresTheRequest) {
    auto stubborn = std::async(std::launch::async, [] {
        return RunAndWait(Sh,
                          {QStringLiteral("-c"), QStringLiteral("trap '' TERM; exec sleep 30")});
    });
    QThread::msleep(300);
    // By now exec has turned the shell into sleep, yet it is found under the name it was started
    // with.
    KillProcessByName(QStringLiteral("sh"));
    ASSERT_EQ(stubborn.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(stubborn.get());
}

TEST_F(Processes, DeletePathRemovesFilesAndFoldersButNotLinkTargets) {
    const QString root = home.root() + QStringLiteral("/del");
    QDir().mkpath(root + QStringLiteral("/tree/sub"));
    QFile(root + QStringLiteral("/tree/sub/f.txt")).open(QIODevice::WriteOnly);
    QFile(root + QStringLiteral("/file.txt")).open(QIODevice::WriteOnly);
    QDir().mkpath(root + QStringLiteral("/target"));
    QFile(root + QStringLiteral("/target/keep.txt")).open(QIODevice::WriteOnly);
    // The link leads to a folder with a file in it; deleting through the link would take keep.txt
    // along.
    QFile::link(root + QStringLiteral("/target"), root + QStringLiteral("/link"));

    EXPECT_TRUE(DeletePath(root + QStringLiteral("/file.txt")));
    EXPECT_TRUE(DeletePath(root + QStringLiteral("/tree")));
    EXPECT_TRUE(DeletePath(root + QStringLiteral("/link")));
    EXPECT_FALSE(DeletePath(root + QStringLiteral("/missing")));
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("target")});
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/target/keep.txt")));
}

TEST_F(Processes, CountFilesCountsEntriesStartingWithThePrefix) {
    const QString root = home.root() + QStringLiteral("/count");
    // A folder counts like a file: "film-converted" finds two files and this folder, 3; "film"
    // adds film.mp4, 4.
    QDir().mkpath(root + QStringLiteral("/film-converted-dir"));
    for (const char* name :
         {"film-converted.mp4", "film-converted-1.mp4", "film.mp4", "[x]*.mp4", "other.mp4"})
        QFile(root + u'/' + QString::fromUtf8(name)).open(QIODevice::WriteOnly);
    // The prefix is literal text, not a pattern: "[x]*" finds the one file of that name and "*"
    // finds nothing.
    struct Case {
        const char* prefix;
        int count;
    };
    for (const Case c : {Case{"film-converted", 3}, Case{"film", 4}, Case{"[x]*", 1}, Case{"*", 0},
                         Case{"nothing", 0}})
        EXPECT_EQ(CountFiles(root + u'/', QString::fromUtf8(c.prefix)), c.count) << c.prefix;
    EXPECT_EQ(CountFiles(root + QStringLiteral("/missing/"), QStringLiteral("film")), 0);
}

} // namespace
