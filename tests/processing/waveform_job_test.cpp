// The strip's waveform made by the real ffmpeg: each sound in its place in
// the film, also where the sound begins after the picture at a broadcast
// clock; growing while it is made, at a low priority; nothing left behind.
#include "processing/job_centre.h"
#include "processing/waveform_job.h"

#include "isolated_test.h"
#include "test_videos.h"
#include "wait.h"

#include <QDir>
#include <QProcess>

#include <optional>

#include <sys/resource.h>

using namespace snipel;

namespace {

// Makes small films with ffmpeg, runs waveform jobs on them through a job centre and checks the
// peaks, the outcome and what is left on disk. Each test creates the runtime folder, makes its
// film, connects to the job's signals and only then starts it, so that no signal is missed. The
// outcome comes through the finished signal while the test waits with a time limit. Peaks are
// counted in hundredths of a second of film, so bin 300 lies at 3.0 s.
class WaveformMaking : public test::IsolatedTest {
protected:
    // Blocks until ffmpeg has ended. A failure is recorded with ffmpeg's own message but does not
    // stop the test: the path is returned either way, since gtest's ASSERT macros cannot be used
    // in a function that returns a value.
    QString make(const QString& name, const QStringList& arguments) {
        const QString path = home.root() + u'/' + name;
        QProcess ffmpeg;
        ffmpeg.start(
            test::toolPath(QStringLiteral("ffmpeg")),
            QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
                arguments + QStringList{path});
        EXPECT_TRUE(ffmpeg.waitForFinished(120000));
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        return path;
    }
    // The job is created without a parent. The tests hand it to the centre's start and do not
    // delete it themselves.
    WaveformJob* job(const QString& film) {
        return new WaveformJob({test::toolPath(QStringLiteral("ffmpeg")),
                                test::toolPath(QStringLiteral("ffprobe")), film,
                                home.runtimeDir()});
    }
    QStringList leftInRuntime() const {
        return QDir(home.runtimeDir())
            .entryList({QStringLiteral("wellenform-*")}, QDir::AllEntries | QDir::Hidden);
    }
    JobCentre centre{home.root() + QStringLiteral("/ffmpeg_progress.log")};
};

// Both sides must swing far out, so a peak shifted to one side does not pass for a tone.
bool loud(const WavePeak& p) {
    return p.high > 60 && p.low < -60;
}

// Lets one step through on either side, so the faint residue of a lossy encoder still counts as
// silence.
bool silent(const WavePeak& p) {
    return p.high <= 1 && p.low >= -1;
}

// The beep at 0.5 s of the sound plays at 1.0 s of the film, because the sound is delayed by half
// a second, and belongs in bin 100. Ignoring the delay would put it in bin 50; failing to take off
// the clock's 36000 s would move it far past the end.
TEST_F(WaveformMaking, EachSoundLiesWhereTheFilmPlaysIt) {
    QDir().mkpath(home.runtimeDir());
    // A DVB recording at a 10-hour clock whose MP2 sound begins half a second
    // after the picture; beeps at 1.0, 3.0 and 4.5 s of the film.
    const QString film = make(
        QStringLiteral("aufnahme.ts"),
        {QStringLiteral("-f"),
         QStringLiteral("lavfi"),
         QStringLiteral("-i"),
         QStringLiteral("testsrc2=s=160x90:r=25:d=6"),
         QStringLiteral("-itsoffset"),
         QStringLiteral("0.5"),
         QStringLiteral("-f"),
         QStringLiteral("lavfi"),
         QStringLiteral("-i"),
         QStringLiteral("aevalsrc=exprs='0.8*sin(2*PI*1000*t)*(between(t,0.5,0.6)+between(t,2.5,"
                        "2.6)+between(t,4.0,4.1))':s=48000:d=5.5"),
         QStringLiteral("-c:v"),
         QStringLiteral("libx264"),
         QStringLiteral("-preset"),
         QStringLiteral("ultrafast"),
         QStringLiteral("-c:a"),
         QStringLiteral("mp2"),
         QStringLiteral("-ac"),
         QStringLiteral("2"),
         QStringLiteral("-output_ts_offset"),
         QStringLiteral("36000")});
    auto* making = job(film);
    std::optional<JobOutcome> outcome;
    Waveform made;
    // Outside the range of real priorities (-20 to 19), so a signal that never came cannot be
    // mistaken for a result.
    int priority = -100;
    // The priority is read as the stage reports its process, since it can no longer be asked for
    // once the process has ended.
    QObject::connect(making, &Job::stageProcess, [&](int, qint64 pid) {
        errno = 0;
        priority = ::getpriority(PRIO_PROCESS, static_cast<id_t>(pid));
    });
    QObject::connect(making, &Job::finished, [&](const JobOutcome& o) {
        outcome = o;
        // Copied inside the slot, so the checks below do not depend on the job still being there.
        made = making->waveform();
    });
    centre.start(making);
    ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 60000));
    ASSERT_EQ(outcome->end, JobOutcome::End::Succeeded) << outcome->failure.toStdString();
    EXPECT_EQ(priority, 10) << "behind the player";
    EXPECT_FALSE(centre.working()) << "a waveform keeps no one from closing";

    // Six seconds of film, the sound to its end.
    ASSERT_NEAR(static_cast<double>(made.peaks.size()), 600, 6);
    // Stops two bins short of the sound's start at bin 50, to leave room for the encoder's edges.
    for (int bin = 0; bin < 48; ++bin)
        EXPECT_TRUE(silent(made.peaks[bin])) << "before the sound, bin " << bin;
    // A beep lasts ten bins. For the one at 100 the loud check reads 102 to 107 and the silent
    // ones 97 and 113. The highest index read is 463, well inside the size asserted above.
    for (const int beep : {100, 300, 450}) {
        // The beep's own hundredths; a bin either side for the encoder's edges.
        for (int bin = beep + 2; bin < beep + 8; ++bin)
            EXPECT_TRUE(loud(made.peaks[bin])) << "beep at " << beep << ", bin " << bin;
        EXPECT_TRUE(silent(made.peaks[beep - 3])) << "before the beep at " << beep;
        EXPECT_TRUE(silent(made.peaks[beep + 13])) << "after the beep at " << beep;
    }
    EXPECT_TRUE(leftInRuntime().isEmpty()) << leftInRuntime().join(u' ').toStdString();
}

TEST_F(WaveformMaking, ItGrowsWhileMadeAndAnAbortLeavesNothing) {
    QDir().mkpath(home.runtimeDir());
    // A quarter of an hour with MP2 sound: quick to make, a second or so to decode.
    const QString film = make(QStringLiteral("lang.mkv"),
                              {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("color=c=gray:s=64x36:r=1:d=900"),
                               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=f=440:r=48000:d=900"), QStringLiteral("-c:v"),
                               QStringLiteral("libx264"), QStringLiteral("-preset"),
                               QStringLiteral("ultrafast"), QStringLiteral("-c:a"),
                               QStringLiteral("mp2"), QStringLiteral("-ac"), QStringLiteral("2")});
    // Made whole: it was seen growing first.
    {
        auto* making = job(film);
        std::vector<std::size_t> seen;
        std::optional<JobOutcome> outcome;
        std::size_t complete = 0;
        // Notes the size at each report, so that the growth can be judged after the job has ended.
        QObject::connect(making, &WaveformJob::grown,
                         [&] { seen.push_back(making->waveform().peaks.size()); });
        QObject::connect(making, &Job::finished, [&](const JobOutcome& o) {
            outcome = o;
            complete = making->waveform().peaks.size();
        });
        centre.start(making);
        ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 120000));
        ASSERT_EQ(outcome->end, JobOutcome::End::Succeeded);
        // 900 s at a hundred peaks a second, give or take a tenth of a second.
        EXPECT_NEAR(static_cast<double>(complete), 90000, 10);
        ASSERT_GE(seen.size(), 2u);
        // The first report must come before the waveform is whole; a job that told everything at
        // the end would fail here.
        EXPECT_LT(seen.front(), complete);
        // The size may stay the same between two reports but must not shrink.
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    }
    // Stopped on the way: ffmpeg and its pipe go.
    {
        auto* making = job(film);
        std::optional<JobOutcome> outcome;
        // Aborting from the first growth report makes sure that decoding is under way and some
        // peaks have arrived, which a fixed delay could not promise.
        QObject::connect(making, &WaveformJob::grown, [&] { centre.abort(making); });
        QObject::connect(making, &Job::finished, [&](const JobOutcome& o) { outcome = o; });
        centre.start(making);
        ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 60000));
        EXPECT_EQ(outcome->end, JobOutcome::End::Aborted);
    }
    // Polled rather than checked once, since the outcome may be told before the processes and
    // files are gone.
    EXPECT_TRUE(test::waitUntil([] { return test::ffmpegChildren(true).isEmpty(); }, 10000));
    EXPECT_TRUE(test::waitUntil([&] { return leftInRuntime().isEmpty(); }, 5000));
}

TEST_F(WaveformMaking, AFilmWithoutSoundHasNone) {
    QDir().mkpath(home.runtimeDir());
    const QString film = test::makeVideo(home.root(), {QStringLiteral("stumm.mp4"), 1.0, false});
    auto* making = job(film);
    std::optional<JobOutcome> outcome;
    QObject::connect(making, &Job::finished, [&](const JobOutcome& o) { outcome = o; });
    centre.start(making);
    ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 30000));
    // A film without sound ends as a failure with a sentence for the user, not as a success with
    // an empty waveform.
    EXPECT_EQ(outcome->end, JobOutcome::End::Failed);
    EXPECT_EQ(outcome->failure, QStringLiteral("Der Film hat keinen Ton."));
    EXPECT_TRUE(leftInRuntime().isEmpty());
}

} // namespace
