// One external program run asynchronously: its lines, its end, being
// stopped politely and by force, and never waited for.
#include "process/child_registry.h"
#include "process/process_job.h"

#include "isolated_test.h"
#include "wait.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace snipel;

namespace {

const QString Sh = QStringLiteral("/bin/sh");

// Runs a program (by default a shell script) and collects what it hands on.
struct Running {
    explicit Running(const QString& script, const QString& program = Sh) {
        QObject::connect(&job, &ProcessJob::outputLine, [this](const QString& l) { out << l; });
        QObject::connect(&job, &ProcessJob::errorLine, [this](const QString& l) { err << l; });
        QObject::connect(&job, &ProcessJob::finished,
                         [this](const ProcessResult& r) { result = r; });
        job.start(program, {QStringLiteral("-c"), script});
    }
    bool waitForEnd(int ms = 5000) {
        return test::waitUntil([this] { return result.has_value(); }, ms);
    }
    ProcessJob job;
    QStringList out, err;
    std::optional<ProcessResult> result;
};

bool processExists(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

TEST(ProcessJob, HandsOnLinesAndEndsWithItsResult) {
    Running run(QStringLiteral("echo a; printf 'b\\rc\\r\\n'; echo warn >&2; printf rest; exit 3"));
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_EQ(run.out, (QStringList{"a", "b", "c", "rest"}));
    EXPECT_EQ(run.err, QStringList{"warn"});
    EXPECT_TRUE(run.result->started);
    EXPECT_FALSE(run.result->crashed);
    EXPECT_EQ(run.result->exitCode, 3);
    EXPECT_EQ(run.result->errorTail, QStringList{"warn"});
    EXPECT_FALSE(run.result->succeeded());

    Running ok(QStringLiteral("exit 0"));
    ASSERT_TRUE(ok.waitForEnd());
    EXPECT_TRUE(ok.result->succeeded());
}

TEST(ProcessJob, KeepsOnlyTheLastErrorLines) {
    Running run(QStringLiteral("for i in $(seq 1 50); do echo e$i >&2; done; exit 1"));
    ASSERT_TRUE(run.waitForEnd());
    ASSERT_EQ(run.result->errorTail.size(), ProcessJob::ErrorTailLines);
    EXPECT_EQ(run.result->errorTail.last(), "e50");
    EXPECT_EQ(run.result->errorTail.first(), "e31");
}

TEST(ProcessJob, AProgramThatCannotStartOrIsKilledIsNoSuccess) {
    Running missing(QString(), QStringLiteral("/nonexistent/ffmpeg"));
    ASSERT_TRUE(missing.waitForEnd());
    EXPECT_FALSE(missing.result->started);
    EXPECT_EQ(missing.result->startError,
              QStringLiteral("Das Programm /nonexistent/ffmpeg wurde nicht gefunden."));

    // Ended from outside, or crashed by itself; ffmpeg's own way of ending on
    // a termination request counts as the signal.
    struct Case {
        const char* script;
        int signal;
        bool fromOutside;
    };
    for (const Case c :
         {Case{"kill -9 $$", SIGKILL, true}, Case{"kill -TERM $$", SIGTERM, true},
          Case{"kill -SEGV $$", SIGSEGV, false}, Case{"kill -ABRT $$", SIGABRT, false},
          Case{"echo 'Exiting normally, received signal 2.' >&2; exit 255", SIGINT, true}}) {
        Running ended(QString::fromLatin1(c.script));
        ASSERT_TRUE(ended.waitForEnd()) << c.script;
        EXPECT_TRUE(ended.result->crashed) << c.script;
        EXPECT_EQ(ended.result->signal, c.signal) << c.script;
        EXPECT_EQ(ended.result->endedFromOutside(), c.fromOutside) << c.script;
        EXPECT_FALSE(ended.result->succeeded()) << c.script;
    }
}

TEST(ProcessJob, IsRegisteredAsOurChildWhileItRuns) {
    Running run(QStringLiteral("exec sleep 30"));
    QTest::qWait(200);
    ASSERT_TRUE(run.job.running());
    // Ending our own programs by name reaches it (by the name it was started as).
    children::terminateByName(QStringLiteral("sh"));
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_FALSE(run.result->succeeded());
}

TEST(ProcessJob, StopAsksWithQOnItsInputFirst) {
    // ffmpeg quits when it reads "q"; this one says what it read.
    Running run(QStringLiteral("trap '' TERM; read key; echo got $key"));
    QTest::qWait(200);
    run.job.stop(5000);
    ASSERT_TRUE(run.waitForEnd(3000));
    EXPECT_EQ(run.out, QStringList{"got q"});
    EXPECT_TRUE(run.result->stopped);
    EXPECT_EQ(run.result->exitCode, 0);
    EXPECT_FALSE(run.result->succeeded()); // stopped is never a success
}

TEST(ProcessJob, StopEndsAStubbornProgramAfterTheGraceWithoutWaiting) {
    // Ignores the request to end and never reads its input.
    Running run(QStringLiteral("trap '' TERM; exec sleep 30"));
    QTest::qWait(200);
    const qint64 pid = run.job.processId();
    ASSERT_TRUE(processExists(pid));

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    constexpr int Grace = 500;
    QElapsedTimer clock;
    clock.start();
    run.job.stop(Grace);
    const qint64 returnedAfter = clock.elapsed();
    QTest::qWait(Grace / 5);
    EXPECT_TRUE(processExists(pid)); // it has its grace
    ASSERT_TRUE(run.waitForEnd(Grace + 1000));
    // The caller's thread went on with its events during the grace.
    EXPECT_LT(returnedAfter, Grace / 2);
    EXPECT_GT(ticks, 5);
    EXPECT_TRUE(run.result->stopped);
    EXPECT_TRUE(run.result->crashed);
    EXPECT_FALSE(processExists(pid));
}

} // namespace
