// The one job centre: jobs prepared off the caller's thread and reported only
// after start() has returned, failures of the prepare step, an abort that
// also ends a preparation, the log of every job, what runs, and the silent
// end of everything when the program goes.
#include "processing/job_centre.h"

#include "base/command_error.h"
#include "process/file_handles.h"
#include "processing/progress_log.h"

#include "isolated_test.h"
#include "shell_stage.h"
#include "wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <optional>

#include <csignal>
#include <dirent.h>
#include <sys/resource.h>

using namespace snipel;

namespace {

const QString Sh = QStringLiteral("/bin/sh");

using test::shellStage;

// A job whose prepare step runs `prepare` on the centre's worker.
class ScriptedJob : public Job {
public:
    // The probe may be left out. probeDuration() tests for that before the call, because calling
    // an empty std::function throws, and then answers 0, which stands for a duration nobody knows.
    ScriptedJob(JobKind kind, std::function<JobPlan(const StopFlag&)> prepare,
                std::function<double(const StopFlag&)> probe = {})
        : Job(kind, QStringLiteral("Probe")), prepare_(std::move(prepare)),
          probe_(std::move(probe)) {}
    // Runs on the centre's worker while the test goes on. The lambdas capture locals of the test
    // by reference, so a test must wait for the job's end, or end it, before those locals go out
    // of scope.
    JobPlan prepare(const StopFlag& stop) override { return prepare_(stop); }
    double probeDuration(const StopFlag& stop) override { return probe_ ? probe_(stop) : 0; }

private:
    std::function<JobPlan(const StopFlag&)> prepare_;
    std::function<double(const StopFlag&)> probe_;
};

class Centre : public test::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        folder = home.root() + QStringLiteral("/jobs/");
        QDir().mkpath(folder);
    }
    // Connects the recorders, then starts.
    void start(Job* job) {
        // The recorders are connected before centre.start(), so no signal can be missed. "started"
        // is noted only after that call returns; a signal sent from inside it would stand before
        // "started" in the list, which is how the tests check the order.
        QObject::connect(job, &Job::stageStarted, [this](int i, int n, const JobStage& stage) {
            events << QStringLiteral("stage %1/%2 %3").arg(i + 1).arg(n).arg(stage.label);
        });
        QObject::connect(job, &Job::progress, [this](int, int p) { percents << p; });
        QObject::connect(job, &Job::finished, [this](const JobOutcome& o) {
            events << QStringLiteral("finished");
            outcome = o;
        });
        centre.start(job);
        events << QStringLiteral("started");
    }
    // Returns at once if an outcome is already there, so a test that starts several jobs has to
    // reset outcome before each of them.
    bool waitForEnd(int ms = 10000) {
        return test::waitUntil([this] { return outcome.has_value(); }, ms);
    }
    // Gives the log's lines without their first 13 characters, the prefix in front of each entry,
    // so that tests can compare the text alone. If the log does not exist, nothing can be read and
    // the list is empty; the abort test relies on that.
    QStringList logged() {
        QFile f(log);
        f.open(QIODevice::ReadOnly);
        QStringList out;
        for (const QString& l : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")))
            if (!l.isEmpty())
                out << l.mid(13);
        return out;
    }

    QString folder;
    // Must stay above centre: members are built in the order of their declaration, and centre
    // takes this path in its constructor.
    QString log = home.root() + QStringLiteral("/ffmpeg_progress.log");
    JobCentre centre{log};
    QStringList events;
    QList<int> percents;
    std::optional<JobOutcome> outcome;
};

TEST_F(Centre, PreparesOffTheCallersThreadAndTellsNothingBeforeStartReturns) {
    const QString out = folder + QStringLiteral("a.txt");
    Qt::HANDLE preparedOn = nullptr;
    auto* job = new ScriptedJob(JobKind::Conversion, [&](const StopFlag&) {
        // Written on the worker and compared only after waitForEnd(), when the preparation is
        // over.
        preparedOn = QThread::currentThreadId();
        JobPlan plan;
        plan.append(shellStage(QStringLiteral("eins"), QStringLiteral("echo ok > \"$1\""), out));
        return plan;
    });
    start(job);
    // Asked right after start(): a job counts as running from the moment it is handed over, even
    // if its preparation is not finished, and only under its own kind.
    EXPECT_TRUE(centre.running(JobKind::Conversion));
    EXPECT_FALSE(centre.running(JobKind::Scenes));
    EXPECT_TRUE(centre.working());
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(events, (QStringList{"started", "stage 1/1 eins", "finished"}));
    EXPECT_NE(preparedOn, QThread::currentThreadId());
    EXPECT_EQ(outcome->end, JobOutcome::End::Succeeded);
    EXPECT_FALSE(centre.running(JobKind::Conversion));
    // Every job's commands, lines and ends go to the log.
    EXPECT_EQ(logged(), (QStringList{"CMD: sh -c echo ok > \"$1\"", "EXIT 0  sawProgress=False"}));
}

TEST_F(Centre, TheLogSaysWhyAProgramCouldNotStart) {
    start(new ScriptedJob(JobKind::Conversion, [&](const StopFlag&) {
        JobStage stage = shellStage(QStringLiteral("eins"), QStringLiteral("exit 0"));
        stage.program = folder + QStringLiteral("ffmpeg");
        stage.display = u'"' + stage.program + u'"';
        JobPlan plan;
        plan.append(stage);
        return plan;
    }));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(outcome->end, JobOutcome::End::Failed);
    // Its stage and its end are told after the job was handed over, for the
    // displays that connect meanwhile.
    EXPECT_EQ(events, (QStringList{"started", "stage 1/1 eins", "finished"}));
    EXPECT_EQ(logged(),
              (QStringList{QStringLiteral("CMD: \"") + folder + QStringLiteral("ffmpeg\""),
                           QStringLiteral("FEHLER: nicht gestartet: Das Programm ") + folder +
                               QStringLiteral("ffmpeg wurde nicht gefunden."),
                           "EXIT -1  sawProgress=False"}));
}

TEST_F(Centre, AFailedPrepareStepEndsTheJobWithItsReason) {
    // The exception is thrown on the worker and must arrive as an ordinary outcome: its text
    // becomes failure. The stage is -1 because none was reached, and so no stage event stands
    // between "started" and "finished".
    start(new ScriptedJob(JobKind::Scenes, [](const StopFlag&) -> JobPlan {
        throw CommandError(QStringLiteral("Die Schlüsselbilder konnten nicht gelesen werden."));
    }));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(outcome->end, JobOutcome::End::Failed);
    EXPECT_EQ(outcome->failure,
              QStringLiteral("Die Schlüsselbilder konnten nicht gelesen werden."));
    EXPECT_EQ(outcome->stage, -1);
    EXPECT_EQ(events, (QStringList{"started", "finished"}));
}

TEST_F(Centre, WithTheSystemsLimitOnOpenFilesNearAJobIsRefusedNotRun) {
    // A job's processes need pipes; out of them, the libraries below abort
    // the whole program. Near the limit the job ends with the reason.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit few = before;
    bool prepared = false;
    // The limit just above what is open now: eight left, fewer than a job takes.
    DIR* dir = ::opendir("/proc/self/fd");
    ASSERT_NE(dir, nullptr);
    int open = -1;
    while (const dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.')
            ++open;
    ::closedir(dir);
    few.rlim_cur = static_cast<rlim_t>(open + 8);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    EXPECT_EQ(FileHandlesLeft(), 8);
    start(new ScriptedJob(JobKind::Conversion, [&](const StopFlag&) {
        prepared = true;
        return JobPlan{};
    }));
    const bool ended = waitForEnd();
    ::setrlimit(RLIMIT_NOFILE, &before);
    ASSERT_TRUE(ended);
    EXPECT_EQ(outcome->end, JobOutcome::End::Failed);
    EXPECT_TRUE(outcome->failure.startsWith(QStringLiteral(
        "Snipel hat fast alle Dateien geöffnet, die das System ihm erlaubt (8 von ")))
        << outcome->failure.toStdString();
    EXPECT_FALSE(prepared);
    EXPECT_TRUE(FileHandleShortage().isEmpty());
}

TEST_F(Centre, AnAbortEndsAPreparationAtOnce) {
    // The prepare step waits on a probe that would take half a minute.
    auto* job = new ScriptedJob(JobKind::Conversion, [](const StopFlag& stop) {
        // Passing &stop on is what makes the preparation abortable. Without it the worker would
        // sit in the sleep for 30 seconds and waitForEnd(3000) would give up first.
        RunAndCapture(Sh, {QStringLiteral("-c"), QStringLiteral("sleep 30")}, &stop);
        return JobPlan{};
    });
    start(job);
    // Gives the worker time to get into the sleep, so that the abort meets a running program and
    // not a preparation that has yet to begin.
    QThread::msleep(200);
    QElapsedTimer clock;
    clock.start();
    centre.abort(job);
    ASSERT_TRUE(waitForEnd(3000));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(outcome->end, JobOutcome::End::Aborted);
    EXPECT_TRUE(logged().isEmpty()); // no stage ran
}

TEST_F(Centre, TheDurationComesFromFfmpegsOwnLineOrElseFromAProbe) {
    // A stage that says its input's duration the way ffmpeg does, then how far it is.
    const auto ffmpegLike = [](const char* duration) {
        // The duration goes to stderr and the progress to stdout, two channels with no fixed order
        // between them. The pause of 0.2 seconds lets the duration, or the probe's answer, arrive
        // before the progress line needs it.
        return shellStage(QStringLiteral("Film"),
                          QStringLiteral("echo '  Duration: %1, start: 0.000000' >&2; sleep 0.2; "
                                         "echo out_time_ms=2500000")
                              .arg(QString::fromLatin1(duration)));
    };
    struct Case {
        const char* duration;
        double probed;
        QList<int> percents;
    };
    // The stage reports 2500000 millionths, or 2.5 seconds. Against the 10 seconds it names itself
    // that is 25 percent; against the probed 5 seconds it is 50. The 0 comes from the start and
    // the 100 from the successful end.
    const Case cases[] = {
        {"00:00:10.00", 0, {0, 25, 100}},
        {"N/A", 5.0, {0, 50, 100}},
        {"N/A", 0, {0, 100}}, // nothing knows it: full only at the end
    };
    for (const Case& c : cases) {
        outcome.reset();
        percents.clear();
        start(new ScriptedJob(
            JobKind::Conversion,
            [&](const StopFlag&) {
                JobPlan plan;
                plan.append(ffmpegLike(c.duration));
                return plan;
            },
            [&](const StopFlag&) { return c.probed; }));
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(percents, c.percents) << c.duration << " " << c.probed;
    }
}

TEST_F(Centre, EndAllEndsEveryProgramRemovesItsHalfFileAndSaysNothing) {
    const QString half = folder + QStringLiteral("halb.mp4");
    auto* job = new ScriptedJob(JobKind::Scenes, [&](const StopFlag&) {
        JobPlan plan;
        // The shell ignores TERM, and an ignored signal stays ignored across exec, so the sleep
        // cannot be ended by a polite request. The test thus covers the hard end as well.
        plan.append(shellStage(QStringLiteral("lang"),
                               QStringLiteral("echo halb > \"$1\"; trap '' TERM; exec sleep 30"),
                               half));
        return plan;
    });
    start(job);
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(half); }, 5000));
    // The checks follow directly, with no event loop in between: when endAll() returns, the
    // program must have ended and its half file must be gone. The wait afterwards gives a late
    // "finished" the chance to show up, which would fail the test.
    centre.endAll();
    EXPECT_FALSE(centre.working());
    EXPECT_FALSE(QFile::exists(half));
    QTest::qWait(200);
    EXPECT_EQ(events, (QStringList{"started", "stage 1/1 lang"}));
}

// Ended: gone, or a zombie nobody has reaped yet.
bool gone(qint64 pid) {
    // Signal 0 delivers nothing and only asks whether the process can be signalled. A zombie still
    // answers, so its state is read from /proc, where the letter follows the program's name in
    // brackets: ") Z ".
    if (::kill(static_cast<pid_t>(pid), 0) != 0)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
}

TEST_F(Centre, AKilledProgramsFfmpegDiesWithItAndItsLeftoversGoAtTheNextStart) {
    const QString ledger = SettingsDir + QStringLiteral("arbeitsdateien.txt");
    const QString own = folder + QStringLiteral("eigener Film.mp4");
    QFile(own).open(QIODevice::WriteOnly);
    QProcess worker;
    // A separate program is needed because it is going to be killed outright, which the test
    // process could not survive. It gets the ledger's path and the folder without its closing
    // slash.
    worker.start(QStringLiteral(JOB_WORKER_PATH), {ledger, folder.chopped(1)});
    ASSERT_TRUE(
        test::waitUntil([&] { return QFile::exists(folder + QStringLiteral("kind")); }, 10000));
    // The file can exist a moment before the child's process number is written into it.
    QTest::qWait(100);
    QFile kind(folder + QStringLiteral("kind"));
    ASSERT_TRUE(kind.open(QIODevice::ReadOnly));
    const qint64 child = kind.readAll().trimmed().toLongLong();
    ASSERT_GT(child, 0);

    ::kill(static_cast<pid_t>(worker.processId()), SIGKILL);
    ASSERT_TRUE(worker.waitForFinished(5000));
    EXPECT_TRUE(test::waitUntil([&] { return gone(child); }, 5000)) << "its child lives on";
    const QString work = folder + QStringLiteral(".film.teil.mp4");
    const QString part = folder + QStringLiteral("film-nocut-swap1.mp4");
    // SIGKILL leaves the worker no chance to tidy up, so both files must still be there. Otherwise
    // the checks after the next start would prove nothing.
    EXPECT_TRUE(QFile::exists(work));
    EXPECT_TRUE(QFile::exists(part));

    // The constructor alone does the clearing: it works through the ledger the killed program
    // left, removes the files and then the ledger itself. No job has to be started for it.
    JobCentre next(log, ledger);
    EXPECT_FALSE(QFile::exists(work));
    EXPECT_FALSE(QFile::exists(part));
    EXPECT_TRUE(QFile::exists(own)); // never anything else
    EXPECT_FALSE(QFile::exists(ledger));
    QStringList cleared = logged();
    // The order of clearing is left open. Sorted, the work file comes first because "." sorts
    // before "f".
    cleared.sort();
    EXPECT_EQ(cleared, (QStringList{QStringLiteral("AUFGERÄUMT: ") + work,
                                    QStringLiteral("AUFGERÄUMT: ") + part}));
}

} // namespace
