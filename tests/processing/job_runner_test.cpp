// Plans of real stages run by the job runner: what each stage must leave,
// progress from ffmpeg's progress lines, the end of a failed stage, the
// chain rules, and an abort that never holds the caller's thread.
#include "processing/exact_job.h"
#include "processing/job_runner.h"

#include "isolated_test.h"
#include "shell_stage.h"
#include "test_videos.h"
#include "wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <optional>

using namespace snipel;

namespace {

// Fixture around one JobRunner whose signals are recorded in started, progress and outcome. A test
// builds a JobPlan, hands it to run(), which returns while the stages still work, and then waits
// until finished has filled outcome. The recorders are connected once and clear nothing, so a test
// with several plans has to reset them itself.
class Jobs : public test::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        folder = home.root() + QStringLiteral("/jobs/");
        QDir().mkpath(folder);
        QObject::connect(
            &runner, &JobRunner::stageStarted, [this](int i, int n, const JobStage& stage) {
                // Stage indexes count from 0 in the signals and in JobOutcome; the recorded text
                // counts from 1. "2/3 b" is therefore index 1.
                started << QStringLiteral("%1/%2 %3").arg(i + 1).arg(n).arg(stage.label);
            });
        QObject::connect(&runner, &JobRunner::progress,
                         [this](int i, int percent) { progress << (i + 1) * 1000 + percent; });
        QObject::connect(&runner, &JobRunner::finished,
                         [this](const JobOutcome& o) { outcome = o; });
    }
    // The body finds the output file as "$1". Without a file the stage promises no result, and its
    // exit code 0 is enough for success.
    static JobStage script(const QString& label, const QString& body, const QString& file = {}) {
        return test::shellStage(label, body, file);
    }
    bool waitForEnd(int ms = 10000) {
        return test::waitUntil([this] { return outcome.has_value(); }, ms);
    }

    QString folder;
    JobRunner runner;
    QStringList started;
    QList<int> progress; // stage * 1000 + percent
    std::optional<JobOutcome> outcome;
};

TEST_F(Jobs, RunsRealFFmpegStagesWithTheirProgress) {
    const QString ffmpeg = test::toolPath(QStringLiteral("ffmpeg"));
    JobPlan plan;
    for (int i = 1; i <= 2; ++i) {
        JobStage s;
        s.program = ffmpeg;
        s.outputFile = folder + QStringLiteral("teil %1.mp4").arg(i);
        // "-progress pipe:1" makes ffmpeg write its key=value lines to stdout, where the runner
        // reads them, while "-v error" and "-nostats" keep stderr for real errors. The picture
        // source is generated, so no input file is needed. The blank in the output name shows that
        // arguments go through unsplit.
        s.arguments = {QStringLiteral("-y"),
                       QStringLiteral("-v"),
                       QStringLiteral("error"),
                       QStringLiteral("-progress"),
                       QStringLiteral("pipe:1"),
                       QStringLiteral("-nostats"),
                       QStringLiteral("-f"),
                       QStringLiteral("lavfi"),
                       QStringLiteral("-i"),
                       QStringLiteral("testsrc2=size=160x120:duration=2"),
                       QStringLiteral("-c:v"),
                       QStringLiteral("libx264"),
                       s.outputFile};
        s.label = QStringLiteral("Teil %1").arg(i);
        // Matches the duration=2 of the generated source. The percentages are worked out against
        // this value.
        s.durationSec = 2;
        plan.append(s);
    }
    ASSERT_TRUE(runner.run(plan));
    EXPECT_TRUE(runner.busy());
    ASSERT_TRUE(waitForEnd(30000));
    EXPECT_FALSE(runner.busy());
    EXPECT_EQ(outcome->end, JobOutcome::End::Succeeded);
    EXPECT_EQ(outcome->made, (QStringList{folder + "teil 1.mp4", folder + "teil 2.mp4"}));
    EXPECT_EQ(started, (QStringList{"1/2 Teil 1", "2/2 Teil 2"}));
    // 1100 is the first stage at 100 percent and 2100 the second. The steps between depend on how
    // fast the machine encodes, so only these marks are checked.
    EXPECT_TRUE(progress.contains(1100));
    EXPECT_EQ(progress.last(), 2100);
    for (const QString& file : outcome->made)
        EXPECT_GT(QFileInfo(file).size(), 0) << file.toStdString();
}

TEST_F(Jobs, ProgressFollowsTheTimeAgainstTheStagesDuration) {
    JobPlan plan;
    // Against a duration of 1 second, 500000 millionths are 50 percent and 00:00:00.75 is 75. The
    // frame and progress lines carry no time and report nothing, and the late negative time must
    // not pull the display back. With 0 at the start and 100 at the end, exactly four reports
    // remain.
    JobStage s = script(QStringLiteral("Szene"),
                        QStringLiteral("printf 'frame=1\\nout_time_ms=500000\\nprogress=continue\\n"
                                       "out_time=00:00:00.750000\\nout_time_ms=-5\\n'"));
    s.durationSec = 1;
    plan.append(s);
    ASSERT_TRUE(runner.run(plan));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(progress, (QList<int>{1000, 1050, 1075, 1100}));
}

TEST_F(Jobs, AFailedStageEndsThePlanAndItsHalfFileGoes) {
    const QString one = folder + QStringLiteral("eins.mp4");
    const QString two = folder + QStringLiteral("zwei.mp4");
    const QString three = folder + QStringLiteral("drei.mp4");
    JobPlan plan;
    // The group keeps its default policy, under which the failure of the second stage keeps the
    // third from starting. The second has written part of its file by then, and that part must be
    // removed, while the finished file of the first stays and is listed in made.
    plan.root.nodes = {
        script(QStringLiteral("Szene 1"), QStringLiteral("echo ok > \"$1\""), one),
        script(QStringLiteral("Szene 2"),
               QStringLiteral("echo halb > \"$1\"; echo 'Invalid data' >&2; exit 1"), two),
        script(QStringLiteral("Szene 3"), QStringLiteral("echo ok > \"$1\""), three)};
    ASSERT_TRUE(runner.run(plan));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(outcome->end, JobOutcome::End::Failed);
    EXPECT_EQ(outcome->stage, 1);
    EXPECT_EQ(outcome->stageLabel, QStringLiteral("Szene 2"));
    EXPECT_EQ(outcome->result.exitCode, 1);
    EXPECT_EQ(outcome->result.errorTail, QStringList{"Invalid data"});
    EXPECT_EQ(outcome->made, QStringList{one});
    EXPECT_TRUE(QFile::exists(one));
    EXPECT_FALSE(QFile::exists(two));
    EXPECT_FALSE(QFile::exists(three));
    EXPECT_EQ(started.size(), 2);
}

TEST_F(Jobs, AStageMustLeaveItsFileNotEmpty) {
    struct Case {
        const char* what;
        const char* body;
    };
    // Both scripts exit with 0, so only the look at the output file can fail them. Missing and
    // empty count alike as outputMissing, and the empty file is removed.
    for (const Case c : {Case{"no file", "exit 0"}, Case{"an empty file", ": > \"$1\""}}) {
        outcome.reset();
        const QString file = folder + QStringLiteral("ziel.mp4");
        JobPlan plan;
        plan.append(script(QStringLiteral("Film"), QString::fromLatin1(c.body), file));
        ASSERT_TRUE(runner.run(plan));
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(outcome->end, JobOutcome::End::Failed) << c.what;
        EXPECT_TRUE(outcome->outputMissing) << c.what;
        EXPECT_TRUE(outcome->made.isEmpty()) << c.what;
        EXPECT_FALSE(QFile::exists(file)) << c.what;
    }
}

TEST_F(Jobs, AStepOnTheWayIsJudgedByTheCountOfPicturesItsWriterGives) {
    // The probe here would call every file unreadable: where the writer's
    // own count decides, it is never asked.
    const QString falseProbe = QStandardPaths::findExecutable(QStringLiteral("false"));
    struct Case {
        const char* what;
        const char* body;
        JobOutcome::End end;
        const char* reason;
        qint64 wanted = 0; // pictures the stage must write, when set
    };
    const Case cases[] = {
        {"pictures written", "echo teil > \"$1\"; printf 'frame=12\\nprogress=end\\n'",
         JobOutcome::End::Succeeded, ""},
        {"as many as wanted", "echo teil > \"$1\"; printf 'frame=12\\nprogress=end\\n'",
         JobOutcome::End::Succeeded, "", 12},
        {"fewer than wanted", "echo teil > \"$1\"; printf 'frame=12\\nprogress=end\\n'",
         JobOutcome::End::Failed, "Es entstanden 12 statt 25 Bilder.", 25},
        {"none written", "echo kopf > \"$1\"; printf 'frame=3\\nframe=0\\nprogress=end\\n'",
         JobOutcome::End::Failed, "Die Datei enthält kein Bild."},
        {"no count: the probe decides", "echo teil > \"$1\"", JobOutcome::End::Failed,
         "Die Datei ist unvollständig oder nicht lesbar."},
    };
    for (const Case& c : cases) {
        outcome.reset();
        const QString file = folder + QStringLiteral("teil.ts");
        QFile::remove(file); // the last case's result
        JobStage stage = script(QStringLiteral("Teil"), QString::fromUtf8(c.body), file);
        stage.mustHold = JobStage::MustHold::Picture;
        stage.probe = falseProbe;
        stage.countedByWriter = true;
        stage.picturesWanted = c.wanted;
        JobPlan plan;
        plan.append(stage);
        ASSERT_TRUE(runner.run(plan));
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(outcome->end, c.end) << c.what;
        EXPECT_EQ(outcome->reason, QString::fromUtf8(c.reason)) << c.what;
        EXPECT_EQ(QFile::exists(file), c.end == JobOutcome::End::Succeeded) << c.what;
    }
}

TEST_F(Jobs, APieceWhoseQuickTryComesOutShortIsMadeTheSurerWay) {
    const QString file = folder + QStringLiteral("teil.ts");
    JobStage surer =
        script(QStringLiteral("neue Bilder"),
               QStringLiteral("echo ganz > \"$1\"; printf 'frame=25\\nprogress=end\\n'"), file);
    surer.mustHold = JobStage::MustHold::Picture;
    surer.countedByWriter = true;
    surer.effort = 1;
    // The same file by a quicker way, whose seek landed too late.
    JobStage quick = surer;
    quick.arguments[1] = QStringLiteral("echo kurz > \"$1\"; printf 'frame=20\\nprogress=end\\n'");
    quick.picturesWanted = 25;
    quick.label = QStringLiteral("Teil 1 / 1 (neue Bilder)");
    quick.orElse = std::make_shared<const JobStage>(surer);
    JobStage join =
        script(QStringLiteral("Zusammenfügen"), QStringLiteral("cat \"$1\" > \"$1.fertig\""), file);
    JobPlan plan;
    plan.append(ExactGroupOf({quick, join}, true));
    ASSERT_TRUE(runner.run(plan));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(outcome->end, JobOutcome::End::Succeeded) << outcome->reason.toStdString();
    // The surer way shows as the first try, and counts with it.
    EXPECT_EQ(started, (QStringList{QStringLiteral("1/2 Teil 1 / 1 (neue Bilder)"),
                                    QStringLiteral("2/2 Teil 1 / 1 (neue Bilder)"),
                                    QStringLiteral("3/2 Zusammenfügen")}));
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll().trimmed(), "ganz");
}

TEST_F(Jobs, AWriteErrorFailsTheStageAlsoWhenFfmpegEndsWell) {
    // ffmpeg 5.1 on a full disk: the trailer cannot be written, the exit code is 0.
    const QString file = folder + QStringLiteral("voll.mp4");
    JobPlan plan;
    // The exit code is 0 and the file is not empty, so neither of those checks would notice. Only
    // the message on stderr shows that the file is incomplete, and it supplies the reason as well.
    plan.append(script(QStringLiteral("Film"),
                       QStringLiteral("echo halb > \"$1\"; echo '[mp4 @ 0x1] Error writing "
                                      "trailer of voll.mp4: No space left on device' >&2; exit 0"),
                       file));
    ASSERT_TRUE(runner.run(plan));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(outcome->end, JobOutcome::End::Failed);
    EXPECT_EQ(outcome->reason, QStringLiteral("Auf dem Datenträger ist kein Platz mehr."));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(Jobs, AFileThatWasThereBeforeIsNotOursToRemove) {
    const QString file = folder + QStringLiteral("fremd.mp4");
    {
        // The inner block closes the file before the plan runs, so its content is on disk by then.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("someone else's");
    }
    JobPlan plan;
    plan.append(script(QStringLiteral("Film"), QStringLiteral("exit 1"), file));
    ASSERT_TRUE(runner.run(plan));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(outcome->end, JobOutcome::End::Failed);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(Jobs, AChainTriesTheNextStageAfterAFailureAndEndsAtASuccess) {
    const QString target = folder + QStringLiteral("ziel.mp4");
    const QString temp = folder + QStringLiteral("ziel_tmp.mkv");
    JobPlan plan;
    plan.root.policy = GroupPolicy::StopOnSuccess;
    // The first way fails, so the chain goes on to the inner group, where both steps must succeed
    // in turn. That success ends the chain and "nie" is not started. Stages are numbered through
    // all nested groups, which makes four, and the failed first way stays listed in failedStages
    // although the job succeeds.
    plan.root.nodes = {
        script(QStringLiteral("neu kodieren"), QStringLiteral("exit 1"), target),
        StageGroup{
            GroupPolicy::StopOnError,
            {script(QStringLiteral("umpacken"),
                    QStringLiteral("echo tmp > \"$1\"; echo ok > \"$1\""), temp),
             script(QStringLiteral("reparieren"), QStringLiteral("echo ok > \"$1\""), target)}},
        script(QStringLiteral("nie"), QStringLiteral("exit 1"))};
    // Files named here are removed at the end and left out of made, even though the stage that
    // wrote this one succeeded.
    plan.temporaryFiles = {temp};
    ASSERT_TRUE(runner.run(plan));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(outcome->end, JobOutcome::End::Succeeded);
    EXPECT_EQ(outcome->made, QStringList{target}); // the temporary file is not a result
    EXPECT_EQ(outcome->failedStages, QList<int>{0});
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_EQ(started, (QStringList{"1/4 neu kodieren", "2/4 umpacken", "3/4 reparieren"}));
}

TEST_F(Jobs, EachGroupPolicyDecidesWhatRunsAndHowTheJobEnds) {
    // Three stages "a", "b", "c"; those named in `fail` exit 1.
    struct Case {
        GroupPolicy policy;
        const char* fail;
        QStringList ran;
        JobOutcome::End end;
    };
    using E = JobOutcome::End;
    // ContinueOnError runs all three stages, yet one failure still fails the job. StopOnSuccess is
    // the reverse: with "a" failing, "b" succeeds and ends the group, and only when all three fail
    // does the job fail.
    const Case cases[] = {
        {GroupPolicy::StopOnError, "", {"a", "b", "c"}, E::Succeeded},
        {GroupPolicy::StopOnError, "b", {"a", "b"}, E::Failed},
        {GroupPolicy::ContinueOnError, "b", {"a", "b", "c"}, E::Failed},
        {GroupPolicy::ContinueOnError, "", {"a", "b", "c"}, E::Succeeded},
        {GroupPolicy::StopOnSuccess, "a", {"a", "b"}, E::Succeeded},
        {GroupPolicy::StopOnSuccess, "abc", {"a", "b", "c"}, E::Failed},
    };
    for (const Case& c : cases) {
        outcome.reset();
        started.clear();
        JobPlan plan;
        plan.root.policy = c.policy;
        for (const char* name : {"a", "b", "c"})
            plan.append(script(QString::fromLatin1(name), QByteArray(c.fail).contains(name)
                                                              ? QStringLiteral("exit 1")
                                                              : QStringLiteral("exit 0")));
        ASSERT_TRUE(runner.run(plan));
        ASSERT_TRUE(waitForEnd());
        // Cuts the counter off the recorded text, so "2/3 b" becomes "b".
        QStringList ran;
        for (const QString& s : started)
            ran << s.section(u' ', 1);
        EXPECT_EQ(ran, c.ran) << static_cast<int>(c.policy) << c.fail;
        EXPECT_EQ(outcome->end, c.end) << static_cast<int>(c.policy) << c.fail;
    }
}

// Each of two stages waits for the other's file: they succeed only side by side.
TEST_F(Jobs, StagesOfASideBySideGroupRunTogetherAndReportInThePlansOrder) {
    const QString a = folder + QStringLiteral("a.ts");
    const QString b = folder + QStringLiteral("b.ts");
    const QString c = folder + QStringLiteral("c.ts");
    // Writes its own file first and then polls for the other's, 250 times 0.02 seconds or about 5
    // seconds. If the stages ran one after the other, the first would exit with 1 instead of
    // hanging the test.
    const auto waitsFor = [](const QString& other, const QString& sleep) {
        return QStringLiteral("echo ok > \"$1\"; i=0; while [ ! -s '%1' ]; do i=$((i+1)); "
                              "[ $i -gt 250 ] && exit 1; sleep 0.02; done; sleep %2")
            .arg(other, sleep);
    };
    JobPlan plan;
    StageGroup together;
    together.sideBySide = 2;
    // "a" ends last: the report still names the files in the plan's order.
    together.nodes = {script(QStringLiteral("a"), waitsFor(b, QStringLiteral("0.3")), a),
                      script(QStringLiteral("b"), waitsFor(a, QStringLiteral("0")), b)};
    // "c" stands after the group and must wait until both stages in it have ended.
    plan.root.nodes = {together,
                       script(QStringLiteral("c"), QStringLiteral("echo ok > \"$1\""), c)};
    ASSERT_TRUE(runner.run(plan));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(outcome->end, JobOutcome::End::Succeeded);
    EXPECT_EQ(outcome->made, (QStringList{a, b, c}));
    EXPECT_EQ(started, (QStringList{"1/3 a", "2/3 b", "3/3 c"}));
}

TEST_F(Jobs, AFailureBesideRunningStagesStopsThemAndStartsNothingMore) {
    const QString slow = folder + QStringLiteral("langsam.ts");
    const QString never = folder + QStringLiteral("nie.ts");
    const QString pidFile = folder + QStringLiteral("pid");
    QList<int> ended;
    QObject::connect(&runner, &JobRunner::stageEnded,
                     [&ended](int index, const ProcessResult&, bool) { ended << index; });
    // Two rounds over the same three stages, with indexes 0 to 2. In the first the failure stops
    // everything in its group; in the second each of the first two has a group of its own, and the
    // failure reaches no further than that.
    for (const bool inGroups : {false, true}) {
        outcome.reset();
        started.clear();
        JobPlan plan;
        // Writes part of its file and would run on for half a minute.
        const JobStage sleeper = script(
            QStringLiteral("langsam"),
            QStringLiteral("echo halb > \"$1\"; echo $$ > '%1'; exec sleep 30").arg(pidFile), slow);
        const JobStage failing =
            script(QStringLiteral("kaputt"),
                   QStringLiteral("while [ ! -s '%1' ]; do sleep 0.02; done; exit 1").arg(pidFile));
        const JobStage after =
            script(QStringLiteral("danach"), QStringLiteral("echo ok > \"$1\""), never);
        StageGroup group;
        // Two places for three stages: "danach" has to wait for a free one. In the first round the
        // failure comes before that, so it does not run; in the second it takes the place "kaputt"
        // leaves.
        group.sideBySide = 2;
        if (inGroups) // the failure ends its own group: the group beside it runs on
            group.nodes = {StageGroup{GroupPolicy::StopOnError, {sleeper}},
                           StageGroup{GroupPolicy::StopOnError, {failing}}, after};
        else
            group.nodes = {sleeper, failing, after};
        group.policy = inGroups ? GroupPolicy::ContinueOnError : GroupPolicy::StopOnError;
        plan.root.nodes = {group};
        // A number left from the first round would let "kaputt" fail before this round's sleeper
        // is running.
        QFile::remove(pidFile);
        ASSERT_TRUE(runner.run(plan));
        if (inGroups) {
            // The failed group does not stop the sleeping one: abort it.
            ASSERT_TRUE(test::waitUntil([&] { return ended.contains(2); }, 5000));
            // "danach" has ended, but the sleeper still runs, so the plan cannot have ended yet.
            // After the abort, made holds only the finished file.
            EXPECT_FALSE(outcome.has_value());
            runner.abort(200);
            ASSERT_TRUE(waitForEnd(3000));
            EXPECT_EQ(outcome->end, JobOutcome::End::Aborted);
            EXPECT_EQ(outcome->made, QStringList{never});
            continue;
        }
        ASSERT_TRUE(waitForEnd(5000)); // not the sleeper's half minute
        EXPECT_EQ(outcome->end, JobOutcome::End::Failed);
        EXPECT_EQ(outcome->stage, 1);
        // A stage stopped because of its neighbour is kept apart from one that failed by itself,
        // and one that was not started is listed in notRun.
        EXPECT_EQ(outcome->failedStages, QList<int>{1}); // the stopped one did not fail
        EXPECT_EQ(outcome->notRun, QList<int>{2});
        EXPECT_FALSE(QFile::exists(slow));
        EXPECT_FALSE(QFile::exists(never));
        QFile f(pidFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const pid_t pid = f.readAll().trimmed().toInt();
        ASSERT_GT(pid, 0);
        // Signal 0 only asks whether the process exists. It must fail in the end, which shows that
        // the sleeper itself is gone and not just forgotten by the runner.
        EXPECT_TRUE(test::waitUntil([pid] { return ::kill(pid, 0) != 0; }, 3000));
    }
}

TEST_F(Jobs, OnlyOnePlanRunsAtATime) {
    JobPlan plan;
    plan.append(script(QStringLiteral("warten"), QStringLiteral("sleep 0.3")));
    ASSERT_TRUE(runner.run(plan));
    // A second plan is refused, not queued: run() answers false, and only one stage start is
    // recorded at the end.
    EXPECT_FALSE(runner.run(plan));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(runner.run(plan)); // free again
    // Resetting after run() works because finished arrives only once run() has returned. An
    // outcome delivered inside run() would be wiped here and the wait would time out.
    outcome.reset();
    ASSERT_TRUE(waitForEnd());
}

TEST_F(Jobs, AbortEndsTheStageKeepsFinishedResultsAndNeverHoldsTheCaller) {
    const QString one = folder + QStringLiteral("eins.mp4");
    const QString two = folder + QStringLiteral("zwei.mp4");
    const QString pidFile = folder + QStringLiteral("pid");
    JobPlan plan;
    plan.root.nodes = {
        script(QStringLiteral("Szene 1"), QStringLiteral("echo ok > \"$1\""), one),
        // Writes part of its file, then ignores the request to end and never reads its input.
        script(QStringLiteral("Szene 2"),
               QStringLiteral("echo halb > \"$1\"; echo $$ > '%1'; trap '' TERM; exec sleep 30")
                   .arg(pidFile),
               two)};
    ASSERT_TRUE(runner.run(plan));
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(pidFile); }, 5000));
    // The trap is set after the process number is written. Without this pause the abort could come
    // before it, and the stage would give way to the first request.
    QTest::qWait(100);
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t pid = f.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // The timer can fire only while the test's event loop turns, so its ticks show that the caller
    // stays responsive. 400 ms of grace hold about 20 ticks, and more than 5 are asked for to
    // leave room for a slow machine.
    ticker.start(20);
    constexpr int Grace = 400;
    QElapsedTimer clock;
    clock.start();
    runner.abort(Grace);
    // Measured at once after the call: abort() must return in under 200 ms, half the grace, and so
    // cannot have waited out the grace itself. The end is reported later through finished.
    const qint64 returnedAfter = clock.elapsed();
    ASSERT_TRUE(waitForEnd(Grace + 1000));
    EXPECT_LT(returnedAfter, Grace / 2);
    EXPECT_GT(ticks, 5); // the caller's events went on meanwhile
    EXPECT_EQ(outcome->end, JobOutcome::End::Aborted);
    EXPECT_EQ(outcome->stage, 1);
    // The first scene was complete before the abort and is kept; the half file of the second is
    // removed.
    EXPECT_EQ(outcome->made, QStringList{one});
    EXPECT_TRUE(QFile::exists(one));
    EXPECT_FALSE(QFile::exists(two));
    // Checked without waiting: once finished has been told, the process must already be gone,
    // though it ignored the request to end.
    EXPECT_NE(::kill(pid, 0), 0); // gone
    EXPECT_FALSE(runner.busy());
}

} // namespace
