// The conversion: the repair chain's commands and order,
// the log, and real runs of the job with the real ffmpeg (a truncated
// recording included), its abort, and a stage ended from outside.
#include "base/command_error.h"
#include "conversion/ffmpeg_progress_thread.h"
#include "conversion/repair_chain.h"
#include "processing/job_centre.h"
#include "processing/output_naming.h"
#include "processing/progress_log.h"

#include "isolated_test.h"
#include "test_videos.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <optional>

using namespace snipel;

namespace {

TEST(RepairChain, CommandsReadAsTheTemplatesAndRunInTheirOrder) {
    // The 30 and the 60 come back below as "-r 30" in the encoding commands and as the duration of
    // each stage.
    ConversionRequest r{QStringLiteral("/usr/bin/ffmpeg"),
                        QStringLiteral("/v/a.ts"),
                        QStringLiteral("/o/a-converted.mp4"),
                        30,
                        60,
                        false,
                        TConvertProfile::cpAutoRepair_DS};
    const JobPlan plan = RepairChainPlan(r);
    const QString pre =
        QStringLiteral(R"("/usr/bin/ffmpeg" -y -nostdin -progress pipe:1 -nostats )");
    const QString enc = QStringLiteral(
        "-map 0:v:0 -map 0:a:0? -sn -dn -c:v libx264 -preset veryfast -crf 16 -pix_fmt yuv420p "
        "-profile:v high -level 4.1 -vsync cfr -r 30 -c:a aac -b:a 192k -ar 48000 -ac 2 ");
    const QString tol = QStringLiteral("-probesize 200M -analyzeduration 200M -fflags "
                                       "+genpts+igndts+discardcorrupt -err_detect ignore_err ");
    // In order: the plain re-encode, the stream copy, the copy into a temporary .mkv, the encoding
    // of that .mkv, and the tolerant re-encode. The fourth one has no tolerance options, because
    // its input is the file repacked by the third.
    const QStringList displays{
        pre + R"(-i "/v/a.ts" )" + enc + R"("/o/a-converted.mp4")",
        pre + tol + R"(-i "/v/a.ts" -c copy -map 0 -dn "/o/a-converted.mp4")",
        pre + tol + R"(-i "/v/a.ts" -c copy -map 0 -dn "/o/a-converted_remux_tmp.mkv")",
        pre + R"(-i "/o/a-converted_remux_tmp.mkv" )" + enc + R"("/o/a-converted.mp4")",
        pre + tol + R"(-start_at_zero -i "/v/a.ts" )" + enc + R"("/o/a-converted.mp4")",
    };
    // The tree is flattened here: four nodes at the root give five stages, since the third node is
    // a group of two.
    const QList<const JobStage*> stages = plan.stages();
    ASSERT_EQ(stages.size(), displays.size());
    for (int i = 0; i < displays.size(); ++i) {
        EXPECT_EQ(stages[i]->display, displays[i]) << i;
        EXPECT_DOUBLE_EQ(stages[i]->durationSec, 60);
        EXPECT_EQ(stages[i]->target, r.output) << i; // the gauge names the result throughout
    }
    // Each way until one works; the repacked file is encoded only once it is there.
    EXPECT_EQ(plan.root.policy, GroupPolicy::StopOnSuccess);
    // The next line takes the third node by its index, so a wrong count has to end the test first.
    ASSERT_EQ(plan.root.nodes.size(), 4);
    EXPECT_EQ(std::get<StageGroup>(plan.root.nodes[2].item).policy, GroupPolicy::StopOnError);
    EXPECT_EQ(plan.temporaryFiles, QStringList{QStringLiteral("/o/a-converted_remux_tmp.mkv")});
    // The result is written beside the target and only then named so.
    EXPECT_EQ(stages[0]->outputFile, r.output);
    // The display shows the final name, while the argument given to ffmpeg is another path. Code
    // that looks for the file being written must not go by the display.
    EXPECT_NE(stages[0]->arguments.last(), r.output);

    // The fast profile copies the sound and sets no frame rate, pixel format or H.264 level.
    r.profile = TConvertProfile::cpAutoRepair_Fast;
    EXPECT_EQ(
        RepairChainPlan(r).stages()[0]->display,
        pre +
            R"(-i "/v/a.ts" -c:v libx264 -preset ultrafast -crf 16 -c:a copy "/o/a-converted.mp4")");
    r.preferMpg = true; // the stream copy alone, also when it fails
    const JobPlan mpg = RepairChainPlan(r);
    ASSERT_EQ(mpg.stages().size(), 1);
    EXPECT_EQ(mpg.stages()[0]->display, displays[1]);
}

class Conversion : public test::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        folder = home.root() + QStringLiteral("/conv/");
        QDir().mkpath(folder);
        log = folder + QStringLiteral("ffmpeg_progress.log");
    }
    // Frame rate, duration, profile and preferMpg stay at the defaults of the struct; a test that
    // needs another value changes the returned request.
    ConversionRequest request(const QString& input, const QString& output,
                              const QString& ffmpeg = test::toolPath(QStringLiteral("ffmpeg"))) {
        ConversionRequest r;
        r.ffmpeg = ffmpeg;
        r.input = input;
        r.output = output;
        return r;
    }
    // Runs the job on a job centre to its end; `during` is called once it
    // has started a stage.
    JobOutcome run(const ConversionRequest& r,
                   const std::function<void(JobCentre&, Job&)>& during = {}) {
        // Declared before the job centre and so destroyed after it, because the finished handler
        // writes into it by reference. It stays empty until the job reports its end.
        std::optional<JobOutcome> outcome;
        JobCentre centre(log);
        // Expected beside the given ffmpeg. A test can take ffprobe away by passing an ffmpeg from
        // a folder that has nothing else in it.
        const QString ffprobe = QFileInfo(r.ffmpeg).absolutePath() + QStringLiteral("/ffprobe");
        auto* job = new TFFmpegProgressThread(r, ffprobe);
        // The list is not cleared between runs, so a test that calls run() twice finds both runs
        // in it.
        QObject::connect(job, &Job::progress, [this](int, int p) { percents.append(p); });
        QObject::connect(job, &Job::finished, [&](const JobOutcome& o) { outcome = o; });
        centre.start(job);
        if (during) {
            // A single report is not enough, as a run begins with a report of 0. The second one
            // shows that the job has moved on before `during` interferes.
            EXPECT_TRUE(test::waitUntil([&] { return percents.size() > 1; }, 30000));
            during(centre, *job);
        }
        EXPECT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 120000));
        // After a timeout the check above has already failed, and the caller gets an empty outcome
        // instead of reading a missing one.
        return outcome.value_or(JobOutcome{});
    }
    QStringList logLines(const char* kind) {
        QFile f(log);
        f.open(QIODevice::ReadOnly);
        QStringList out;
        for (const QString& l : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")))
            if (l.mid(13).startsWith(QLatin1String(kind)))
                out.append(l.mid(13));
        return out;
    }
    // Lists hidden files as well, so a leftover working file cannot escape the comparisons. The
    // order is by name, and the expected lists have to keep to it.
    QStringList filesIn(const QString& dir) {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QString folder;
    QString log;
    QList<int> percents;
};

TEST_F(Conversion, AVideoBecomesH264AndAacWithItsProgressAndLog) {
    const QString src = test::makeVideo(folder, {QStringLiteral("Grüße.mp4"), 4.0});
    const QByteArray before = test::fileChecksum(src);
    const QString out = folder + QStringLiteral("Grüße-converted.mp4");
    const JobOutcome done = run(request(src, out));
    ASSERT_EQ(done.end, JobOutcome::End::Succeeded);
    EXPECT_NEAR(test::mediaDuration(out), 4.0, 0.15);
    EXPECT_EQ(percents.first(), 0);
    EXPECT_EQ(percents.last(), 100);
    // Exactly these three may be there at the end, so the file written under a working name has
    // been renamed or removed.
    EXPECT_EQ(filesIn(folder),
              (QStringList{"Grüße-converted.mp4", "Grüße.mp4", "ffmpeg_progress.log"}));
    EXPECT_EQ(test::fileChecksum(src), before);
    // One stage: its command, ffmpeg's lines, its end. A name with umlauts
    // turned the log into UTF-8 with its mark.
    EXPECT_EQ(logLines("CMD: ").size(), 1);
    EXPECT_TRUE(
        logLines("CMD: ").first().contains(QStringLiteral("-c:v libx264 -preset veryfast")));
    EXPECT_TRUE(logLines("OUT: ").contains(QStringLiteral("OUT: progress=end")));
    EXPECT_EQ(logLines("EXIT "), QStringList{QStringLiteral("EXIT 0  sawProgress=True")});
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(3) == QByteArray("\xEF\xBB\xBF"));
}

TEST_F(Conversion, ANameAsLongAsTheResultAllowsWorks) {
    // The ending "-converted.mp4" takes 14 bytes, so the name of the result is exactly NameMax
    // bytes long. The job writes under a different name first, and that one has no room for a
    // further suffix.
    const QString stem = test::stemOfBytes(NameMax - 14); // "-converted.mp4"
    const QString src = test::makeVideo(folder, {stem + QStringLiteral(".mp4"), 2.0});
    const QString out = folder + stem + QStringLiteral("-converted.mp4");
    const JobOutcome done = run(request(src, out));
    EXPECT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
    EXPECT_NEAR(test::mediaDuration(out), 2.0, 0.15);
    // Its remux step would write beside it, under a name that fits as well.
    EXPECT_LE(QFile::encodeName(QFileInfo(RemuxTemporaryFile(out)).fileName()).size(), NameMax);
}

TEST_F(Conversion, ATruncatedRecordingStillGivesAFilmThatPlays) {
    test::VideoSpec spec{QStringLiteral("voll.ts"), 6.0};
    spec.width = 320;
    spec.height = 240;
    const QString full = test::makeVideo(folder, spec);
    QFile in(full);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString cut = folder + QStringLiteral("abgebrochen.ts");
    QFile part(cut);
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    // A transport stream consists of packets of 188 bytes. Half of such a file ends on a packet
    // border or 94 bytes after one, so with 77 more the cut lies 77 or 171 bytes into a packet.
    part.write(in.read(in.size() / 2 + 77)); // ends inside a packet
    // Closed here so that the buffered bytes are in the file before ffmpeg opens it.
    part.close();
    const QString out = folder + QStringLiteral("abgebrochen-converted.mp4");
    ASSERT_EQ(run(request(cut, out)).end, JobOutcome::End::Succeeded);
    const double length = test::mediaDuration(out);
    // About half of the 6 seconds should be left. The range from 1.5 to 4.5 is wide because the
    // bytes are not spread evenly over the playing time.
    EXPECT_GT(length, 1.5);
    EXPECT_LT(length, 4.5);
}

TEST_F(Conversion, AJumpingClockAndAnUnknownFrameRateKeepTheFilmAsItIs) {
    // Two recordings joined: the second one's clock stands at 10 h.
    QByteArray joined;
    for (const char* offset : {"0", "36000"}) {
        test::VideoSpec spec{QStringLiteral("teil%1.ts").arg(QLatin1String(offset)), 3.0};
        spec.outputOptions = {QStringLiteral("-output_ts_offset"), QString::fromLatin1(offset)};
        QFile part(test::makeVideo(folder, spec));
        ASSERT_TRUE(part.open(QIODevice::ReadOnly));
        // Transport streams may be joined byte by byte, which would not give a playable film with
        // MP4 files.
        joined += part.readAll();
    }
    const QString src = folder + QStringLiteral("zusammen.ts");
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(joined);
    f.close();

    ConversionRequest mpg = request(src, folder + QStringLiteral("mpg.mp4"));
    // Leaves the stream copy as the only stage, so it has to cope with the jump by itself and no
    // later command can cover for it.
    mpg.preferMpg = true;
    ASSERT_EQ(run(mpg).end, JobOutcome::End::Succeeded);
    // 3 + 3 seconds. Had the jump been kept, the film would last about ten hours.
    EXPECT_NEAR(test::mediaDuration(mpg.output), 6.0, 0.3);

    // Without ffprobe the rate is not known: 25 frames a second stay 25.
    const QString ffmpeg = folder + QStringLiteral("ohne-ffprobe/ffmpeg");
    QDir().mkpath(folder + QStringLiteral("ohne-ffprobe"));
    // Only ffmpeg is linked into this folder, so the ffprobe path that run() derives from it leads
    // nowhere.
    ASSERT_TRUE(QFile::link(test::toolPath(QStringLiteral("ffmpeg")), ffmpeg));
    const QString plain = test::makeVideo(folder, {QStringLiteral("plain.mp4"), 2.0});
    const ConversionRequest unprobed =
        request(plain, folder + QStringLiteral("plain-c.mp4"), ffmpeg);
    ASSERT_EQ(run(unprobed).end, JobOutcome::End::Succeeded);
    // 2 seconds at 25 frames give 50 packets; a conversion to 30 frames a second would give about
    // 60.
    EXPECT_NEAR(test::packetTimes(unprobed.output, QStringLiteral("v:0")).size(), 50, 1);
}

TEST_F(Conversion, TheChainTriesTheNextCommandOnlyAfterAFailure) {
    // A stand-in for ffmpeg that notes each call and fails where told: it
    // shows which commands the chain runs, in which order.
    struct Case {
        const char* what;
        // An extended grep pattern tried on the whole command line, not on single arguments.
        const char* fails; // a pattern of the commands that fail
        QStringList ran;   // the stages, by what they write
        JobOutcome::End end;
        // "NONE" occurs in no command line, so by default nothing crashes.
        const char* crashes = "NONE"; // a pattern of the commands that crash
    };
    // The pattern "-nostats -i [^ ]*in.ts" hits only the first re-encode: the tolerant one has
    // further options before its -i, and the encoding of the .mkv has another input. "-c copy
    // .*teil.mp4" fails the copy meant for the result but lets the one into the .mkv pass. When
    // "-c copy" fails both, the .mkv is missing and "reencode-tmp" must not appear in the list.
    const Case cases[] = {
        {"re-encode works", "NONE", {"reencode"}, JobOutcome::End::Succeeded},
        {"remux repairs", "veryfast", {"reencode", "remux"}, JobOutcome::End::Succeeded},
        {"remux into the temporary file, then encoded",
         "-nostats -i [^ ]*in.ts|-c copy .*teil.mp4",
         {"reencode", "remux", "remux-tmp", "reencode-tmp"},
         JobOutcome::End::Succeeded},
        {"nothing remuxes: the tolerant re-encode",
         "-c copy|-nostats -i [^ ]*in.ts",
         {"reencode", "remux", "remux-tmp", "repair"},
         JobOutcome::End::Succeeded},
        {"everything fails",
         ".",
         {"reencode", "remux", "remux-tmp", "repair"},
         JobOutcome::End::Failed},
        // A decoder crashing on damaged input is what the chain is there for.
        {"the re-encode crashes: the remux follows",
         "NONE",
         {"reencode", "remux"},
         JobOutcome::End::Succeeded,
         "veryfast"},
        {"everything crashes",
         "NONE",
         {"reencode", "remux", "remux-tmp", "repair"},
         JobOutcome::End::Failed,
         "."},
    };
    const QString fake = folder + QStringLiteral("bin/ffmpeg");
    QDir().mkpath(folder + QStringLiteral("bin"));
    for (const Case& c : cases) {
        QFile script(fake);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The last argument is taken as the output file. The call is noted before the patterns are
        // tried, so failed and crashed calls are listed too. For a crash the shell kills itself
        // with SIGSEGV, since an exit code would count as an ordinary failure. The three values
        // are filled in by a single arg() call, so a percent sign in one of them is not replaced
        // again.
        script.write(QStringLiteral(R"(#!/bin/sh
out=""; for a in "$@"; do out="$a"; done
echo "$*" >> "%1calls"
if echo "$*" | grep -Eq -- '%3'; then kill -SEGV $$; fi
if echo "$*" | grep -Eq -- '%2'; then exit 1; fi
echo data > "$out"
)")
                         .arg(folder, QString::fromLatin1(c.fails), QString::fromLatin1(c.crashes))
                         .toUtf8());
        // Must be closed before the job starts it: Linux refuses to run a file that is still open
        // for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The script only appends to this file, so without the removal the calls of the earlier
        // cases would be counted again. The old result has to go as well, or a failed case would
        // seem to have left one.
        QFile::remove(folder + QStringLiteral("calls"));
        QFile::remove(folder + QStringLiteral("a-converted.mp4"));
        // An empty input is enough, because the script never reads it.
        QFile(folder + QStringLiteral("in.ts")).open(QIODevice::WriteOnly);

        const JobOutcome done = run(request(folder + QStringLiteral("in.ts"),
                                            folder + QStringLiteral("a-converted.mp4"), fake));
        EXPECT_EQ(done.end, c.end)
            << c.what << " " << done.result.exitCode << " " << done.result.startError.toStdString()
            << " " << done.result.errorTail.join('|').toStdString();
        QFile calls(folder + QStringLiteral("calls"));
        calls.open(QIODevice::ReadOnly);
        QStringList ran;
        for (const QString& line :
             QString::fromUtf8(calls.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            // Tells the encoding of the repacked file from the first re-encode, which otherwise
            // uses the same options.
            const bool fromTmp = line.contains(QStringLiteral("-i ") + folder +
                                               QStringLiteral("a-converted_remux_tmp.mkv"));
            // Asked first, because the tolerant re-encode contains "veryfast" too and would be
            // taken for the plain one. "-err_detect" alone does not suffice either, as the stream
            // copies carry it as well.
            if (line.contains(QStringLiteral("-err_detect")) &&
                line.contains(QStringLiteral("veryfast")))
                ran << QStringLiteral("repair");
            else if (line.contains(QStringLiteral("veryfast")))
                ran << (fromTmp ? QStringLiteral("reencode-tmp") : QStringLiteral("reencode"));
            else
                ran << (line.endsWith(QStringLiteral("_remux_tmp.mkv"))
                            ? QStringLiteral("remux-tmp")
                            : QStringLiteral("remux"));
        }
        EXPECT_EQ(ran, c.ran) << c.what;
        // The temporary file never stays; no half result either.
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("a-converted_remux_tmp.mkv")))
            << c.what;
        // A result may exist only after a success, so a stage that failed last must not leave its
        // file under the final name.
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("a-converted.mp4")),
                  c.end == JobOutcome::End::Succeeded)
            << c.what;
    }
}

TEST_F(Conversion, AnAbortEndsOurFfmpegAndTheChainAndLeavesNoHalfFile) {
    // Thirty seconds of film keep ffmpeg busy long enough for the abort to reach it in the middle
    // of its work.
    const QString src = test::makeVideo(folder, {QStringLiteral("lang.mp4"), 30.0, true, 640, 360});
    const QString out = folder + QStringLiteral("lang-converted.mp4");
    const JobOutcome done =
        run(request(src, out), [](JobCentre& centre, Job& job) { centre.abort(&job); });
    EXPECT_EQ(done.end, JobOutcome::End::Aborted);
    EXPECT_EQ(logLines("CMD: ").size(), 1); // no repair after an abort
    // Only the log and the source are left: the unfinished output has been removed under whatever
    // name it was written.
    EXPECT_EQ(filesIn(folder), (QStringList{"ffmpeg_progress.log", "lang.mp4"}));
    // By the time the outcome is reported, the ffmpeg process itself must be gone, not just the
    // job.
    EXPECT_TRUE(test::ffmpegChildren().isEmpty());
}

TEST_F(Conversion, AStageEndedFromOutsideEndsTheChain) {
    const QString src = test::makeVideo(folder, {QStringLiteral("lang.mp4"), 30.0, true, 640, 360});
    const QString out = folder + QStringLiteral("lang-converted.mp4");
    const JobOutcome done = run(request(src, out), [](JobCentre&, Job&) {
        for (const QString& pid : test::ffmpegChildren())
            ::kill(pid.toInt(), SIGTERM); // as another program or the system would
    });
    EXPECT_EQ(done.end, JobOutcome::End::Failed);
    // A crash by itself does not stop the chain: after a SIGSEGV the next command is tried, as the
    // cases with the script show. A SIGTERM is also reported as crashed, yet here no second
    // command may follow.
    EXPECT_TRUE(done.result.crashed);
    EXPECT_EQ(logLines("CMD: ").size(), 1);
    EXPECT_EQ(filesIn(folder), (QStringList{"ffmpeg_progress.log", "lang.mp4"}));
}

TEST_F(Conversion, TheLogTurnsIntoUtf8WithoutLosingItsAsciiLines) {
    LogLine(log, QStringLiteral("CMD: plain"));
    // The first line with umlauts changes the encoding of a log that so far held only ASCII. The
    // mark then has to stand at the very start, before the line already written.
    LogLine(log, QStringLiteral("OUT: Grüße"));
    LogLine(log, QStringLiteral("EXIT 0  sawProgress=False"));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    EXPECT_TRUE(all.startsWith("\xEF\xBB\xBF"));
    // The three bytes of the mark are cut off, so that the time stamp of the first line stands at
    // its beginning as the pattern below demands.
    const QStringList lines =
        QString::fromUtf8(all.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d CMD: plain$"))
                    .match(lines[0])
                    .hasMatch());
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("OUT: Grüße")));
    // A folder that cannot hold it: nothing happens.
    LogLine(folder + QStringLiteral("fehlt/x.log"), QStringLiteral("egal"));
}

} // namespace
