// "exakt" run for real: the job reads the film, plans its pieces, and the
// result holds exactly the kept frames, each the source's frame at its
// place, plays without a decode error, and keeps its sound in step; sources
// it cannot serve are cut as "genau" and the report says why.
#include "processing/scene_jobs.h"

#include "base/media_time.h"
#include "cutlist/kept_ranges.h"
#include "processing/job_centre.h"
#include "processing/join_proof.h"
#include "processing/segment_command.h"

#include "isolated_test.h"
#include "media_checks.h"
#include "test_videos.h"
#include "wait.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cctype>
#include <cmath>
#include <optional>
#include <tuple>

using namespace snipel;
using namespace snipel::test;

namespace {

// How many streams of a kind ("subtitle") a file holds.
int streamsOfKind(const QString& file, const char* kind) {
    return int(test::streamKinds(file).count(QString::fromLatin1(kind)));
}

// Where a flash (a bright frame) is shown, and where each beep begins, in
// a film whose every second starts with both.
QList<double> flashTimes(const QString& file) {
    QList<double> flashes;
    for (const ShownFrame& f : shownFrames(file))
        if (f.level > 100)
            flashes.append(f.time);
    return flashes;
}

// How far each flash's beep lies from it (seconds, positive: the beep is
// late); a flash without a beep within 0.3 s (the film's first) is left out.
QList<double> beepsAfterFlashes(const QString& file) {
    const QList<double> beeps = beepOnsets(file);
    QList<double> offsets;
    for (const double flash : flashTimes(file)) {
        double nearest = 1e9;
        for (const double beep : beeps)
            if (std::abs(beep - flash) < std::abs(nearest))
                nearest = beep - flash;
        if (std::abs(nearest) < 0.3)
            offsets.append(nearest);
    }
    return offsets;
}

class ExactJobs : public test::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        folder = home.root() + QStringLiteral("/filme/");
        QDir().mkpath(folder);
    }
    QString film(const QString& name, bool sound = true, QStringList options = {},
                 int keyframeInterval = 50, const QString& filter = {}) {
        test::VideoSpec spec{name, Seconds};
        spec.width = 192;
        spec.height = 108;
        spec.audio = sound;
        spec.fps = fps;
        spec.keyframeInterval = keyframeInterval;
        // Each frame a flat grey whose level tells its number: a frame made
        // anew keeps its level within a step or two, a neighbour is 7 away.
        spec.filter =
            filter.isEmpty() ? QStringLiteral("geq=lum='mod(N*7,220)+16':cb=128:cr=128") : filter;
        // Reordered pictures, as recordings have.
        spec.outputOptions = QStringList{QStringLiteral("-bf"), QStringLiteral("3")} + options;
        return test::makeVideo(folder, spec);
    }
    // `video` with `count` SRT tracks added, under its own name.
    QString withSubtitles(const QString& video, int count) {
        const QString srt = folder + QStringLiteral("text.srt");
        QFile f(srt);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Lines at the film's ends, across the bounds of the scene most
        // cases remove (frames 60-140: 2.4-5.6 s), inside it and after it.
        f.write("1\n00:00:01,000 --> 00:00:03,000\nErster\n\n"
                "2\n00:00:03,500 --> 00:00:04,500\nWerbung\n\n"
                "3\n00:00:05,000 --> 00:00:07,000\nZweiter\n\n"
                "4\n00:00:08,000 --> 00:00:09,000\nDritter\n");
        f.close();
        const QString out = folder + QStringLiteral("mit-") + QFileInfo(video).fileName();
        QStringList args{QStringLiteral("-y"), QStringLiteral("-i"), video};
        for (int i = 0; i < count; ++i)
            args << QStringLiteral("-i") << srt;
        args << QStringLiteral("-map") << QStringLiteral("0");
        for (int i = 0; i < count; ++i)
            args << QStringLiteral("-map") << QString::number(i + 1);
        args << QStringLiteral("-c") << QStringLiteral("copy");
        if (out.endsWith(QLatin1String(".mp4")))
            args << QStringLiteral("-c:s") << QStringLiteral("mov_text");
        args << out;
        runTool(test::toolPath(QStringLiteral("ffmpeg")), args);
        QFile::remove(srt);
        QFile::remove(video);
        return out;
    }
    SceneSource source(const QString& path) {
        // Its length as the player tells it: the container's.
        SceneSource s{test::toolPath(QStringLiteral("ffmpeg")), path,
                      MediaTimeFromSeconds(test::mediaDuration(path)), mode,
                      test::toolPath(QStringLiteral("ffprobe"))};
        s.joinList = SettingsDir + QStringLiteral("filelist.txt");
        s.prove = !qEnvironmentVariableIsSet("NOPROOF"); // as the program has it at first
        return s;
    }
    // Runs a job as the program does: prepared on the centre, then its stages.
    JobOutcome runJob(const QString& video, SceneJobBuilder build, SceneJob* spec = nullptr,
                      std::function<void(Job*)> meanwhile = {}) {
        std::optional<JobOutcome> outcome;
        auto* job = new ScenesJob(video, build, build({}));
        QObject::connect(job, &Job::finished, [&](const JobOutcome& o) {
            outcome = o;
            if (spec)
                *spec = job->spec();
        });
        centre.start(job);
        if (meanwhile)
            meanwhile(job);
        EXPECT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 180000));
        return outcome.value_or(JobOutcome{JobOutcome::End::Aborted});
    }
    // "markierte Szenen entfernen" of the two scenes most cases use: frames
    // 23-61 and 140-177, off the keyframes (every 50 frames), so each kept
    // range has new frames at both ends and copies between.
    JobOutcome removeTwoScenes(const QString& video, SceneJob& spec,
                               std::function<void(Job*)> meanwhile = {}) {
        return removeScenes(video,
                            {{1, frameAt(video, 23), frameAt(video, 61)},
                             {2, frameAt(video, 140), frameAt(video, 177)}},
                            spec, std::move(meanwhile));
    }
    // "markierte Szenen entfernen" of frames 60-140 alone.
    JobOutcome removeMiddleScene(const QString& video, SceneJob& spec) {
        return removeScenes(video, {{1, frameAt(video, 60), frameAt(video, 140)}}, spec);
    }
    // "markierte Szenen entfernen" of `scenes`.
    JobOutcome removeScenes(const QString& video, const QList<TCutItem>& scenes, SceneJob& spec,
                            std::function<void(Job*)> meanwhile = {}) {
        const qint64 duration = source(video).duration;
        return join(SceneCommand::Removal, video, FillNoCutList(scenes, duration), spec,
                    std::move(meanwhile));
    }
    // A join of `ranges` ("entfernen" or "als neuen Film").
    JobOutcome join(SceneCommand command, const QString& video, const QList<TNoCut>& ranges,
                    SceneJob& spec, std::function<void(Job*)> meanwhile = {}) {
        const SceneSource from = source(video);
        return runJob(
            video,
            [command, from, ranges, this](const PlanFacts& f) {
                return JoinSwapFiles(command, from, folder, ranges, from.joinList, f.keyframes,
                                     f.exact);
            },
            &spec, std::move(meanwhile));
    }
    // A position as the player shows it: frame `n`, counted from the film's
    // first timestamp (the first picture may lie after it).
    qint64 frameAt(const QString& film, int n) {
        const double firstPicture = test::packetTimes(film, QStringLiteral("v:0")).value(0);
        return MediaTimeFromSeconds(firstPicture - test::mediaStart(film) + double(n) / fps);
    }
    // The source's frames kept, by their levels.
    static QList<int> expected(const QString& film, const QList<std::pair<int, int>>& keptFrames) {
        const QList<int> all = levels(film);
        QList<int> out;
        for (const auto& [from, to] : keptFrames)
            out += all.mid(from, to - from);
        return out;
    }
    void expectFrames(const QString& result, const QList<int>& want) {
        expectLevels(levels(result), want);
        EXPECT_EQ(decodeErrors(result), QString());
    }
    // Frames (or fields) by their levels: one made anew keeps its level
    // within a step or two.
    static void expectLevels(const QList<int>& got, const QList<int>& want) {
        ASSERT_EQ(got.size(), want.size());
        int off = 0;
        for (qsizetype i = 0; i < got.size(); ++i)
            if (std::abs(got.at(i) - want.at(i)) > 2 && off++ < 3)
                ADD_FAILURE() << "frame " << i << ": level " << got.at(i) << ", source "
                              << want.at(i);
        EXPECT_EQ(off, 0);
    }
    // Sound and picture end together within a frame, beyond how far apart
    // the source's own end them (a result to the film's end has its end).
    void expectInStep(const QString& result, const QString& source, double slack = 0) {
        const auto apart = [](const QString& file) {
            return streamEnd(file, QStringLiteral("a:0")) - streamEnd(file, QStringLiteral("v:0"));
        };
        EXPECT_LE(std::abs(apart(result)), 1.0 / fps + std::abs(apart(source)) + slack);
    }

    // A film made with `options` whose two scenes (see removeTwoScenes) are
    // removed in "exakt": frame-exact, fields and sound as in the source,
    // nothing left behind, the source untouched.
    struct Removal {
        const char* name;
        bool sound;
        QStringList options;
        int fps = 25;
        QString filter; // the picture's, when not one level per frame
        // Whether groups of pictures are copied between new frames, or
        // (said in the report) every range is made anew.
        bool copies = true;
        int keyframeInterval = 50;
    };
    void expectExactRemoval(const Removal& c) {
        SCOPED_TRACE(c.name);
        fps = c.fps;
        const QString video =
            film(QString::fromUtf8(c.name), c.sound, c.options, c.keyframeInterval, c.filter);
        const QByteArray before = test::fileChecksum(video);
        SceneJob spec;
        const JobOutcome done = removeTwoScenes(video, spec);
        ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
        EXPECT_TRUE(spec.exactFallback.isEmpty()) << spec.exactFallback.toStdString();
        // The job proved its own joins.
        EXPECT_TRUE(SceneJobReport(spec, done, 1000)
                        .text.contains(QStringLiteral("\r\nAlle 2 Übergänge bildgenau geprüft.")))
            << SceneJobReport(spec, done, 1000).text.toStdString();
        // Three ranges kept: each made anew as a whole is named.
        EXPECT_EQ(spec.exactNotes.size() < 3, c.copies)
            << spec.exactNotes.join(u'\n').toStdString();
        expectFrames(spec.result, expected(video, {{0, 23}, {61, 140}, {177, int(Seconds) * fps}}));
        EXPECT_EQ(fieldOrder(spec.result), fieldOrder(video));
        if (fieldOrder(video) != QLatin1String("progressive")) {
            // Field by field, each in its place and order.
            const QList<int> fields = levels(video, true);
            QList<int> want;
            for (const auto& [from, to] : {std::pair{0, 23}, {61, 140}, {177, int(Seconds) * fps}})
                want += fields.mid(2 * from, 2 * (to - from));
            expectLevels(levels(spec.result, true), want);
        }
        if (c.sound)
            expectInStep(spec.result, video);
        // Only the source and the result are left.
        const QString stem = QFileInfo(video).completeBaseName();
        EXPECT_EQ(
            QDir(folder).entryList({stem + u'*', u'.' + stem + u'*'}, QDir::Files | QDir::Hidden),
            QStringList({QFileInfo(spec.result).fileName(), QFileInfo(video).fileName()}));
        EXPECT_EQ(test::fileChecksum(video), before);
    }

    // `seconds` whose every second begins with a white frame and a beep, in
    // groups of 25 with B-frames; the pictures anamorphic (4:3 pixels).
    QString flashFilm(const QString& name, const QString& sound, const QStringList& options,
                      int seconds = 14) {
        const QString video = folder + name;
        runTool(test::toolPath(QStringLiteral("ffmpeg")),
                QStringList{QStringLiteral("-y"),
                            QStringLiteral("-f"),
                            QStringLiteral("lavfi"),
                            QStringLiteral("-i"),
                            QStringLiteral("color=black:s=160x120:r=25:d=%1,format=yuv420p,"
                                           "geq=lum='if(eq(mod(N\\,25)\\,0)\\,235\\,16)':cb=128:"
                                           "cr=128,setsar=4/3")
                                .arg(seconds),
                            QStringLiteral("-f"),
                            QStringLiteral("lavfi"),
                            QStringLiteral("-i"),
                            QStringLiteral("aevalsrc='if(lt(mod(t\\,1)\\,0.1)\\,sin(2*PI*1000*t)"
                                           "\\,0)':s=48000:d=%1")
                                .arg(seconds),
                            QStringLiteral("-c:v"),
                            QStringLiteral("libx264"),
                            QStringLiteral("-preset"),
                            QStringLiteral("ultrafast"),
                            QStringLiteral("-g"),
                            QStringLiteral("25"),
                            QStringLiteral("-sc_threshold"),
                            QStringLiteral("0"),
                            QStringLiteral("-bf"),
                            QStringLiteral("3"),
                            QStringLiteral("-c:a"),
                            sound,
                            QStringLiteral("-shortest")} +
                    options + QStringList{video});
        return video;
    }
    static constexpr double Seconds = 12.0;
    int fps = 25;
    int mode = Exakt;
    QString folder;
    JobCentre centre{home.root() + QStringLiteral("/ffmpeg_progress.log")};
};

TEST_F(ExactJobs, RemovingScenesKeepsExactlyTheOtherFramesInEveryContainer) {
    const Removal cases[] = {
        {"film.mp4", true, {}},
        {"video.mkv", true, {}},
        {"stumm.mp4", false, {}},
        // Groups that refer to the one before, and keyframes (frames 100
        // and 200) that begin a closed group without being IDR pictures:
        // the parameter sets come once, in front of the first.
        {"offen.mp4",
         true,
         {QStringLiteral("-x264-params"), QStringLiteral("open-gop=1:b-adapt=1")}},
    };
    for (const Removal& c : cases)
        expectExactRemoval(c);
}

TEST_F(ExactJobs, RemovingScenesFromARecordingKeepsExactlyTheOtherFrames) {
    const QStringList tenHours{QStringLiteral("-output_ts_offset"), QStringLiteral("36000")};
    const Removal cases[] = {
        {"aufnahme.ts", true, tenHours},
        // Its sound begins a little before its picture, as in most
        // recordings: here less than half a frame.
        {"fuenfzig.ts", true, tenHours, 50},
    };
    for (const Removal& c : cases)
        expectExactRemoval(c);
}

TEST_F(ExactJobs, ARecordingWithAKeyframeEveryTenSecondsIsEnteredBeforeIt) {
    // As many channels send: the last range begins 7 s after a keyframe. A
    // seek into a transport stream lands near the time asked, and decoding
    // begins at the next keyframe.
    expectExactRemoval({"selten.ts",
                        true,
                        {QStringLiteral("-output_ts_offset"), QStringLiteral("36000")},
                        25,
                        {},
                        true,
                        250});
}

TEST_F(ExactJobs, InterlacedRecordingsKeepTheirFieldsInOrder) {
    const QStringList interlaced{QStringLiteral("-flags"), QStringLiteral("+ildct+ilme"),
                                 QStringLiteral("-x264-params")};
    // Each field its own level: the lines of the top field one, those of
    // the bottom field the next.
    const QString fields =
        QStringLiteral("geq=lum='mod(N*14+7*mod(Y\\,2)\\,220)+16':cb=128:cr=128");
    const Removal cases[] = {
        // HD television: H.264 interlaced, in either field order.
        {"oben-zuerst.ts", true,
         interlaced + QStringList{QStringLiteral("tff=1"), QStringLiteral("-c:a"),
                                  QStringLiteral("mp2"), QStringLiteral("-output_ts_offset"),
                                  QStringLiteral("36000")},
         25, fields},
        {"unten-zuerst.mkv", true, interlaced + QStringList{QStringLiteral("bff=1")}, 25, fields},
    };
    for (const Removal& c : cases)
        expectExactRemoval(c);
}

TEST_F(ExactJobs, HevcRecordingsAreCutToTheFrame) {
    const QStringList hevc{QStringLiteral("-c:v"), QStringLiteral("libx265"),
                           QStringLiteral("-x265-params"),
                           QStringLiteral("log-level=error:open-gop=0:keyint=50:min-keyint=50")};
    const Removal cases[] = {
        // DVB-T2: HEVC in a transport stream, its clock at ten hours.
        {"t2.ts", true,
         hevc + QStringList{QStringLiteral("-c:a"), QStringLiteral("mp2"),
                            QStringLiteral("-output_ts_offset"), QStringLiteral("36000")}},
        {"zehn-bit.mkv", true,
         hevc + QStringList{QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p10le")}},
    };
    for (const Removal& c : cases)
        expectExactRemoval(c);
}

TEST_F(ExactJobs, AnHevcSceneInOpenGroupsIsCutAndProven) {
    // As x265 makes it by default: open groups, here of 4 s; the scene's
    // last frames are made anew after a copy of most of a group.
    const QString video =
        film(QStringLiteral("t2-offen.ts"), true,
             {QStringLiteral("-c:v"), QStringLiteral("libx265"), QStringLiteral("-x265-params"),
              QStringLiteral("log-level=error"), QStringLiteral("-c:a"), QStringLiteral("mp2"),
              QStringLiteral("-output_ts_offset"), QStringLiteral("36000")},
             100);
    const SceneSource from = source(video);
    const QList<TCutItem> scenes{{1, frameAt(video, 37), frameAt(video, 190)}};
    SceneJob spec;
    const JobOutcome done = runJob(
        video,
        [&](const PlanFacts& f) {
            return SchnitteVerarbeiten(from, folder + QStringLiteral("szene"), scenes, false,
                                       f.keyframes, f.exact);
        },
        &spec);
    const QString report = SceneJobReport(spec, done, 1000).text;
    ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Anfang und Ende des Videos bildgenau geprüft.")))
        << report.toStdString();
    expectFrames(done.made.value(0), expected(video, {{37, 190}}));
    expectInStep(done.made.value(0), video);
}

TEST_F(ExactJobs, Mpeg2RecordingsAreCutToTheFrame) {
    const QStringList mpeg2{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"),
                            QStringLiteral("-c:a"), QStringLiteral("mp2")};
    const Removal cases[] = {
        // SD television: interlaced, top field first, closed groups that
        // are copied between the new frames.
        {"sd.ts", true,
         mpeg2 + QStringList{QStringLiteral("-sc_threshold"), QStringLiteral("1000000000"),
                             QStringLiteral("-flags"), QStringLiteral("+cgop+ildct+ilme"),
                             QStringLiteral("-top"), QStringLiteral("1"),
                             QStringLiteral("-output_ts_offset"), QStringLiteral("36000")},
         25, QStringLiteral("geq=lum='mod(N*14+7*mod(Y\\,2)\\,220)+16':cb=128:cr=128")},
        // Open groups in a program stream that leaves out timestamps: a
        // copy begins at an open group's keyframe without the B-frames
        // shown before it (they refer to the group before), which are made
        // anew; it ends only where every picture's time is known.
        {"offen.mpg", true, mpeg2, 25, {}, true},
    };
    for (const Removal& c : cases)
        expectExactRemoval(c);
}

TEST_F(ExactJobs, SingleScenesAndANewFilmHoldExactlyTheMarkedFrames) {
    const QString video = film(QStringLiteral("szenen.mp4"));
    const SceneSource from = source(video);
    // A scene across two keyframes, one inside a group, one to the end.
    const QList<TCutItem> scenes{{1, frameAt(video, 37), frameAt(video, 118)},
                                 {2, frameAt(video, 160), frameAt(video, 171)},
                                 {3, frameAt(video, 262), 0}};
    const QList<std::pair<int, int>> frames{{37, 118}, {160, 171}, {262, 300}};
    SceneJob spec;
    JobOutcome done = runJob(
        video,
        [&](const PlanFacts& f) {
            return SchnitteVerarbeiten(from, folder + QStringLiteral("szenen"), scenes, false,
                                       f.keyframes, f.exact);
        },
        &spec);
    ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
    ASSERT_EQ(done.made.size(), 3);
    EXPECT_TRUE(
        SceneJobReport(spec, done, 1000)
            .text.contains(QStringLiteral("Anfang und Ende aller 3 Videos bildgenau geprüft.")))
        << SceneJobReport(spec, done, 1000).text.toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(done.made.at(i), folder + QStringLiteral("szenen-cut%1.mp4").arg(i + 1));
        expectFrames(done.made.at(i), expected(video, {frames.at(i)}));
        expectInStep(done.made.at(i), video);
    }
    // The scenes inside one group and after the last keyframe have none to
    // copy from: made anew, and the report says so.
    EXPECT_EQ(spec.exactNotes.size(), 2);
    EXPECT_TRUE(
        SceneJobReport(spec, done, 1000)
            .text.contains(QStringLiteral("Schnitt 2: 0:06,4 bis 0:06,8: kein Schlüsselbild")));
    // The scenes are made side by side: each join reads a list of its own,
    // and none is left behind.
    QStringList lists;
    for (const JobStage* stage : spec.plan.stages())
        if (!stage->inputFile.isEmpty() && !lists.contains(stage->inputFile))
            lists.append(stage->inputFile);
    EXPECT_EQ(lists.size(), 3);
    for (const QString& list : std::as_const(lists))
        EXPECT_FALSE(QFileInfo::exists(list)) << list.toStdString();

    QList<TNoCut> ranges;
    for (const TCutItem& c : scenes)
        ranges.append({c.CutStart, c.CutStop});
    done = join(SceneCommand::NewFilm, video, ranges, spec);
    ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
    expectFrames(spec.result, expected(video, frames));
    expectInStep(spec.result, video);
}

TEST_F(ExactJobs, SourcesThatCannotBeCopiedBetweenNewFramesAreCutAsGenauAndSaySo) {
    struct Case {
        const char* name;
        QStringList options;
        int keyframeInterval;
        const char* report; // what the end report says
        // How it says its joins were proven.
        const char* proof;
        int subtitles = 0; // text subtitle tracks added to the film
        // The film's frames kept (by their order in the file): those before
        // the scene's and those after.
        QList<std::pair<int, int>> kept{{0, 60}, {140, 300}};
        // How much further than a frame the sound may end from the picture
        // beyond the source's own: cut as segments and joined, each
        // segment's sound runs on to the end of its last packet.
        double soundSlack = 0;
    };
    const Case cases[] = {
        // Frames 30-40 dropped: the frame rate changes.
        {"wechselnd.mp4",
         {QStringLiteral("-vf"),
          QStringLiteral("geq=lum='mod(N*7,220)+16':cb=128:cr=128,select='not(between(n,30,40))'"),
          QStringLiteral("-fps_mode"), QStringLiteral("vfr")},
         50,
         "\"exakt\" war bei diesem Video nicht möglich (wechselnde Bildrate)",
         "Der Übergang ist bildgenau geprüft.",
         0,
         {{0, 49}, {129, 289}},
         // Off the grid each picture keeps its own time, and the last one's
         // length is not written: its end counts from its start.
         1.0 / 25},
        // Every group open: no copy can begin anywhere.
        {"offen.ts",
         {QStringLiteral("-x264-params"), QStringLiteral("open-gop=1")},
         50,
         "kein Schlüsselbild, an dem eine Kopie beginnen kann",
         "Der Übergang ist bildgenau geprüft."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString video = film(QString::fromUtf8(c.name), true, c.options, c.keyframeInterval);
        if (c.subtitles > 0)
            video = withSubtitles(video, c.subtitles);
        SceneJob spec;
        const JobOutcome done = removeMiddleScene(video, spec);
        ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
        const QString report = SceneJobReport(spec, done, 1000).text;
        EXPECT_TRUE(report.contains(QString::fromUtf8(c.report))) << report.toStdString();
        EXPECT_TRUE(report.contains(QString::fromUtf8(c.proof))) << report.toStdString();
        expectFrames(spec.result, expected(video, c.kept));
        EXPECT_EQ(fieldOrder(spec.result), fieldOrder(video));
        expectInStep(spec.result, video, c.soundSlack);
        EXPECT_EQ(streamsOfKind(spec.result, "subtitle"), c.subtitles);
    }
}

// When and how long each line of a subtitle track is shown (seconds).
QList<std::pair<double, double>> subtitleLines(const QString& file, int track) {
    QByteArray out;
    runTool(test::toolPath(QStringLiteral("ffprobe")),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             QStringLiteral("s:%1").arg(track), QStringLiteral("-show_entries"),
             QStringLiteral("packet=pts_time,duration_time"), QStringLiteral("-of"),
             QStringLiteral("csv=p=0"), file},
            &out);
    QList<std::pair<double, double>> lines;
    for (const QByteArray& line : out.split('\n'))
        if (const QList<QByteArray> f = line.trimmed().split(','); f.size() == 2)
            lines.append({f.at(0).toDouble(), f.at(1).toDouble()});
    return lines;
}

TEST_F(ExactJobs, SubtitlesGoWithTheirPicturesInEveryModeThatCutsToTheFrame) {
    const QString video = withSubtitles(film(QStringLiteral("untertitel.mkv")), 2);
    // Times from each file's first picture: a line is shown with its frames.
    const auto firstPicture = [](const QString& file) {
        const QList<double> times = test::packetTimes(file, QStringLiteral("v:0"));
        return *std::min_element(times.begin(), times.end());
    };
    const double start = 60.0 / fps;
    const double stop = 140.0 / fps;
    const double left = stop - start;
    // The lines as written, from the first picture (the muxer may have
    // moved the picture a little against them).
    const double lead = subtitleLines(video, 0).value(0).first - firstPicture(video) - 1.0;
    ASSERT_NEAR(lead, 0, 0.03);
    // A line cut by a bound keeps its part in what stays; the one shown only
    // in the scene goes; those after it come earlier by the scene's length.
    const QList<std::pair<double, double>> want{
        {1.0 + lead, start - (1.0 + lead)}, {start, 7.0 + lead - stop}, {8.0 + lead - left, 1.0}};
    for (const int m : {Exakt, Genau, Hybrid}) {
        SCOPED_TRACE(m);
        mode = m;
        SceneJob spec;
        const JobOutcome done = removeMiddleScene(video, spec);
        ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
        const QString report = SceneJobReport(spec, done, 1000).text;
        EXPECT_TRUE(report.contains(QStringLiteral("Der Übergang ist bildgenau geprüft.")))
            << report.toStdString();
        EXPECT_FALSE(report.contains(QStringLiteral("nicht möglich"))) << report.toStdString();
        expectFrames(spec.result, expected(video, {{0, 60}, {140, 300}}));
        expectInStep(spec.result, video);
        ASSERT_EQ(streamsOfKind(spec.result, "subtitle"), 2);
        for (const int track : {0, 1}) {
            const QList<std::pair<double, double>> got = subtitleLines(spec.result, track);
            ASSERT_EQ(got.size(), want.size()) << "track " << track;
            const double from = firstPicture(spec.result);
            for (qsizetype i = 0; i < got.size(); ++i) {
                EXPECT_NEAR(got.at(i).first - from, want.at(i).first, 0.002) << "line " << i;
                EXPECT_NEAR(got.at(i).second, want.at(i).second, 0.002) << "line " << i;
            }
        }
        QFile::remove(spec.result);
    }
}

TEST_F(ExactJobs, AScenePastTheStartOfARecordingIsReadFromShortlyBeforeItInStep) {
    // 40 s at ten hours: the scene's sound is read from five seconds before
    // it, each packet counted from the first one met.
    const QString video =
        flashFilm(QStringLiteral("lang.ts"), QStringLiteral("mp2"),
                  {QStringLiteral("-output_ts_offset"), QStringLiteral("36000")}, 40);
    const QList<double> before = beepsAfterFlashes(video);
    ASSERT_GE(before.size(), 38);
    const double own = before.at(before.size() / 2);
    const SceneSource from = source(video);
    SceneJob spec;
    const JobOutcome done = runJob(
        video,
        [&](const PlanFacts& f) {
            return SchnitteVerarbeiten(from, folder + QStringLiteral("lang"),
                                       {{1, frameAt(video, 633), frameAt(video, 812)}}, false,
                                       f.keyframes, f.exact);
        },
        &spec);
    ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
    const QString sound = [&] {
        for (const JobStage* stage : spec.plan.stages())
            if (stage->label == QLatin1String("Schnitt 1") &&
                stage->outputFile.endsWith(QLatin1String(".nut")))
                return stage->display;
        return QString();
    }();
    EXPECT_TRUE(sound.contains(QStringLiteral("-ss 20.3"))) << sound.toStdString();
    const QString clip = done.made.value(0);
    EXPECT_EQ(test::packetTimes(clip, QStringLiteral("v:0")).size(), 812 - 633);
    const QList<double> after = beepsAfterFlashes(clip);
    ASSERT_EQ(after.size(), 7);
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_LE(std::abs(after.at(i) - own), 0.5 / fps)
            << "flash " << i + 1 << ": beep " << after.at(i) * 1000 << " ms from it";
    expectInStep(clip, video);
}

TEST_F(ExactJobs, OverlappingScenesAppearTwiceInANewFilmInStepWithTheirSubtitles) {
    // A scene inside the first, one begun inside the first, one touching it;
    // no line runs from one range into the next.
    const QList<std::pair<int, int>> asked{{37, 118}, {60, 85}, {100, 171}, {171, 200}};
    const QList<std::pair<int, int>> frames{{37, 118}, {60, 85}, {100, 200}};
    const QString video = withSubtitles(film(QStringLiteral("doppelt.mkv")), 1);
    const auto rangesOf = [this](const QString& file, const QList<std::pair<int, int>>& marked) {
        QList<TNoCut> ranges;
        for (const auto& [a, b] : marked)
            ranges.append({frameAt(file, a), frameAt(file, b)});
        return ranges;
    };
    // Each line as it is shown in each range, where the range lands.
    const QList<std::pair<double, double>> lines = subtitleLines(video, 0);
    const double firstPicture = test::packetTimes(video, QStringLiteral("v:0")).value(0);
    QList<std::pair<double, double>> want;
    double landing = 0;
    for (const auto& [a, b] : frames) {
        const double from = double(a) / fps, to = double(b) / fps;
        for (const auto& [start, length] : lines) {
            const double s = std::max(start - firstPicture, from);
            const double e = std::min(start - firstPicture + length, to);
            if (e > s + 0.001)
                want.append({landing + s - from, e - s});
        }
        landing += to - from;
    }
    ASSERT_GE(want.size(), 6); // two lines shown twice
    // Every second a flash and its beep, in a recording at ten hours.
    const QString flashes =
        flashFilm(QStringLiteral("blitz.ts"), QStringLiteral("mp2"),
                  {QStringLiteral("-output_ts_offset"), QStringLiteral("36000")});
    const QList<double> before = beepsAfterFlashes(flashes);
    ASSERT_GE(before.size(), 12);
    const double own = before.at(before.size() / 2);
    const QList<std::pair<int, int>> flashRanges{{13, 82}, {40, 70}, {60, 140}, {140, 190}};
    for (const int m : {Exakt, Genau}) {
        SCOPED_TRACE(m);
        mode = m;
        SceneJob spec;
        JobOutcome done = join(SceneCommand::NewFilm, video, rangesOf(video, asked), spec);
        ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
        QString report = SceneJobReport(spec, done, 1000).text;
        EXPECT_TRUE(report.contains(QStringLiteral("\r\nAlle 2 Übergänge bildgenau geprüft.")))
            << report.toStdString();
        expectFrames(spec.result, expected(video, frames));
        expectInStep(spec.result, video);
        const QList<std::pair<double, double>> got = subtitleLines(spec.result, 0);
        const double from = test::packetTimes(spec.result, QStringLiteral("v:0")).value(0);
        ASSERT_EQ(got.size(), want.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got.at(i).first - from, want.at(i).first, 0.002) << "line " << i;
            EXPECT_NEAR(got.at(i).second, want.at(i).second, 0.002) << "line " << i;
        }
        QFile::remove(spec.result);

        done = join(SceneCommand::NewFilm, flashes, rangesOf(flashes, flashRanges), spec);
        ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
        report = SceneJobReport(spec, done, 1000).text;
        EXPECT_TRUE(report.contains(QStringLiteral("\r\nAlle 2 Übergänge bildgenau geprüft.")))
            << report.toStdString();
        // The flashes of the part shown twice come twice, each beep with its flash.
        const QList<double> after = beepsAfterFlashes(spec.result);
        ASSERT_EQ(after.size(), 9);
        for (qsizetype i = 0; i < after.size(); ++i)
            EXPECT_LE(std::abs(after.at(i) - own), 0.5 / fps)
                << "flash " << i + 1 << ": beep " << after.at(i) * 1000 << " ms from it";
        EXPECT_EQ(test::packetTimes(spec.result, QStringLiteral("v:0")).size(), 69 + 30 + 130);
        EXPECT_EQ(sampleAspect(spec.result), sampleAspect(flashes));
        QFile::remove(spec.result);
    }
    // "schnell" copies from keyframes (every 50 frames): the part shown
    // twice is copied twice, each copy ending up to three frames early
    // (with B-frames) rather than showing one after its stop.
    mode = Schnell;
    SceneJob spec;
    const QList<std::pair<int, int>> fromKeyframes{{60, 118}, {70, 95}, {110, 171}, {171, 200}};
    const JobOutcome done =
        join(SceneCommand::NewFilm, video, rangesOf(video, fromKeyframes), spec);
    ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
    const qsizetype copied = levels(spec.result).size();
    const qsizetype twice = (118 - 50) + (95 - 50) + (200 - 100);
    EXPECT_LE(copied, twice);
    EXPECT_GE(copied, twice - 3 * 3);
    EXPECT_EQ(decodeErrors(spec.result), QString());
    // From keyframes (each second's flash): every beep with its flash at
    // each join, the part shown twice too, and the pictures' aspect kept.
    SceneJob flashSpec;
    const JobOutcome flashed =
        join(SceneCommand::NewFilm, flashes, rangesOf(flashes, {{25, 75}, {50, 100}, {100, 150}}),
             flashSpec);
    ASSERT_EQ(flashed.end, JobOutcome::End::Succeeded);
    const QList<double> after = beepsAfterFlashes(flashSpec.result);
    ASSERT_EQ(after.size(), 6);
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_LE(std::abs(after.at(i) - own), 0.5 / fps)
            << "flash " << i + 1 << ": beep " << after.at(i) * 1000 << " ms from it";
    EXPECT_EQ(sampleAspect(flashSpec.result), sampleAspect(flashes));
}

TEST_F(ExactJobs, FilmsMadeAnewAsAWholeAreCutOnTheirFrameGridAndProven) {
    // WebM's picture is made anew as VP9, in pieces like any other; a
    // Matroska film whose sound (Vorbis) has packets of changing length is
    // made anew, sound and all, in one pass.
    struct Case {
        const char* name;
        QStringList options;
        // What the removal's report says of its joins.
        const char* joins;
    };
    const Case cases[] = {
        {"netz.webm",
         {QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"), QStringLiteral("-deadline"),
          QStringLiteral("realtime"), QStringLiteral("-cpu-used"), QStringLiteral("8"),
          QStringLiteral("-c:a"), QStringLiteral("libopus")},
         "\r\nAlle 2 Übergänge bildgenau geprüft."},
        {"vorbis.mkv",
         {QStringLiteral("-c:a"), QStringLiteral("libvorbis")},
         "\r\nAlle 2 Übergänge bildgenau geprüft."},
    };
    for (const Case& c : cases) {
        QString video = film(QString::fromUtf8(c.name), true, c.options);
        if (video.endsWith(QLatin1String(".mkv"))) {
            // A second sound track in English, and a subtitle track: every
            // track stays, each with its language.
            const QString both = folder + QStringLiteral("zwei-") + QFileInfo(video).fileName();
            runTool(test::toolPath(QStringLiteral("ffmpeg")),
                    {QStringLiteral("-y"), QStringLiteral("-i"), video, QStringLiteral("-map"),
                     QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("0:a"),
                     QStringLiteral("-c"), QStringLiteral("copy"),
                     QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=ger"),
                     QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=eng"), both});
            QFile::remove(video);
            video = withSubtitles(both, 1);
        }
        for (const int m : {Genau, Hybrid}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(m));
            mode = m;
            SceneJob spec;
            const JobOutcome done = removeTwoScenes(video, spec);
            ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
            const QString report = SceneJobReport(spec, done, 1000).text;
            EXPECT_TRUE(report.contains(QString::fromUtf8(c.joins))) << report.toStdString();
            EXPECT_EQ(test::streamsOf(spec.result), test::streamsOf(video));
            expectFrames(spec.result,
                         expected(video, {{0, 23}, {61, 140}, {177, int(Seconds) * fps}}));
            expectInStep(spec.result, video);
            QFile::remove(spec.result);

            // A new film of the middle: read no further than it.
            const JobOutcome middle = join(SceneCommand::NewFilm, video,
                                           {{frameAt(video, 61), frameAt(video, 140)}}, spec);
            ASSERT_EQ(middle.end, JobOutcome::End::Succeeded) << middle.reason.toStdString();
            expectFrames(spec.result, expected(video, {{61, 140}}));
            expectInStep(spec.result, video);
            QFile::remove(spec.result);

            // A scene alone, from its first frame to its last: proven in both.
            const JobOutcome single = runJob(
                video,
                [from = source(video), video, this](const PlanFacts& f) {
                    return SchnitteVerarbeiten(from, folder + QStringLiteral("szene"),
                                               {{1, frameAt(video, 23), frameAt(video, 61)}}, false,
                                               f.keyframes, f.exact);
                },
                &spec);
            ASSERT_EQ(single.end, JobOutcome::End::Succeeded) << single.reason.toStdString();
            EXPECT_TRUE(SceneJobReport(spec, single, 1000)
                            .text.contains(QStringLiteral("bildgenau geprüft.")))
                << SceneJobReport(spec, single, 1000).text.toStdString();
            ASSERT_EQ(single.made.size(), 1);
            expectFrames(single.made.first(), expected(video, {{23, 61}}));
            QFile::remove(single.made.first());
        }
    }
}

// How far players turn the picture of `file` (degrees, as ffprobe tells it).
QString rotationOf(const QString& file) {
    QByteArray out;
    runTool(test::toolPath(QStringLiteral("ffprobe")),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             QStringLiteral("v:0"), QStringLiteral("-show_entries"),
             QStringLiteral("stream_side_data=rotation"), QStringLiteral("-of"),
             QStringLiteral("csv=p=0"), file},
            &out);
    return QString::fromLatin1(out).trimmed();
}

TEST_F(ExactJobs, APhonesUprightFilmStaysUprightInEveryModeThatCutsToTheFrame) {
    // Stored lying, told to be turned: how phones film upright. Also with a
    // changing frame rate, which is made anew in one pass.
    for (const bool changing : {false, true}) {
        const QString lying =
            film(changing ? QStringLiteral("liegend-vfr.mp4") : QStringLiteral("liegend.mp4"), true,
                 changing ? QStringList{QStringLiteral("-vf"),
                                        QStringLiteral("geq=lum='mod(N*7,220)+16':cb=128:"
                                                       "cr=128,select='not(between(n,"
                                                       "90,95))'"),
                                        QStringLiteral("-fps_mode"), QStringLiteral("vfr")}
                          : QStringList{});
        const QString video = folder + QStringLiteral("hoch-") + QFileInfo(lying).fileName();
        runTool(test::toolPath(QStringLiteral("ffmpeg")),
                {QStringLiteral("-y"), QStringLiteral("-i"), lying, QStringLiteral("-c"),
                 QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
                 QStringLiteral("rotate=90"), video});
        QFile::remove(lying);
        ASSERT_EQ(rotationOf(video), QStringLiteral("90"));
        for (const int m : {Exakt, Genau}) {
            SCOPED_TRACE(std::string(changing ? "vfr " : "") + std::to_string(m));
            mode = m;
            SceneJob spec;
            const JobOutcome done = removeTwoScenes(video, spec);
            ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
            if (!changing) {
                EXPECT_EQ(done.provenJoins, 2) << done.unproven.join(u'\n').toStdString();
            }
            EXPECT_EQ(rotationOf(spec.result), QStringLiteral("90"));
            EXPECT_EQ(test::streamKinds(spec.result), test::streamKinds(video));
            if (!changing)
                expectFrames(spec.result,
                             expected(video, {{0, 23}, {61, 140}, {177, int(Seconds) * fps}}));
            // Off the grid the last picture's length is not written.
            expectInStep(spec.result, video, changing ? 1.0 / fps : 0);
            QFile::remove(spec.result);
        }
    }
}

TEST_F(ExactJobs, SubtitlesTheFormatCannotTakeAreNamedInTheReport) {
    const QString video = withSubtitles(film(QStringLiteral("mit-text.mp4")), 1);
    for (const int m : {Exakt, Genau, Schnell}) {
        SCOPED_TRACE(m);
        mode = m;
        SceneJob spec;
        const JobOutcome done = removeMiddleScene(video, spec);
        ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
        EXPECT_TRUE(SceneJobReport(spec, done, 1000)
                        .text.contains(QStringLiteral("\r\n\r\nNicht übernommen: die "
                                                      "Untertitelspur (das Format .mp4 nimmt "
                                                      "keine auf).")))
            << SceneJobReport(spec, done, 1000).text.toStdString();
        QFile::remove(spec.result);
    }
}

// The proof of a result in `plan` altered by `change`, as if the result
// held other frames than those it was made of.
void alterProof(StageGroup& group, const std::function<void(JoinProof&)>& change) {
    for (PlanNode& node : group.nodes) {
        if (auto* inner = std::get_if<StageGroup>(&node.item)) {
            alterProof(*inner, change);
        } else if (auto& stage = std::get<JobStage>(node.item); stage.proof) {
            auto altered = std::make_shared<JoinProof>(*stage.proof);
            change(*altered);
            stage.proof = altered;
        }
    }
}

// A removal of `ranges` whose proof expects, at the first join, the frame
// `by` before it (negative) or after it in place of the one that belongs
// there; 0: as made. `look` sees each proof first.
SceneJobBuilder removalWithProofOff(const SceneSource& from, const QString& folder,
                                    const QList<TNoCut>& ranges, qint64 by,
                                    std::function<void(const JoinProof&)> look = {}) {
    return [=](const PlanFacts& f) {
        SceneJob job = JoinSwapFiles(SceneCommand::Removal, from, folder, ranges, from.joinList,
                                     f.keyframes, f.exact);
        if (by != 0 || look)
            alterProof(job.plan.root, [&](JoinProof& p) {
                if (look)
                    look(p);
                if (by < 0)
                    *p.cuts[1].before += by;
                else if (by > 0)
                    *p.cuts[1].after += by;
            });
        return job;
    };
}

TEST_F(ExactJobs, AResultWhoseJoinIsAFrameOffFailsItsProofAndIsNotKept) {
    // Frames as a faulty cut would leave them: at each side of the first
    // join, one frame off the one that belongs there.
    struct Case {
        const char* what;
        qint64 by; // before the join when negative, else after
        const char* says;
    };
    const qint64 frame = UnitsPerSecond / fps;
    const Case cases[] = {
        {"a frame too many before the join", -frame, "das Bild davor"},
        {"a frame lost after the join", frame, "das Bild danach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString video = film(QStringLiteral("falsch.ts"), true,
                                   {QStringLiteral("-output_ts_offset"), QStringLiteral("36000")});
        const SceneSource from = source(video);
        const QList<TNoCut> ranges = FillNoCutList({{1, frameAt(video, 23), frameAt(video, 61)},
                                                    {2, frameAt(video, 140), frameAt(video, 177)}},
                                                   from.duration);
        SceneJob spec;
        const JobOutcome done =
            runJob(video,
                   removalWithProofOff(from, folder, ranges, c.by,
                                       [](const JoinProof& p) {
                                           // The source's frames there come from the stages that
                                           // make the new frames: the proof compares with them.
                                           EXPECT_TRUE(p.cuts[1].madeBefore.isSet() &&
                                                       p.cuts[1].madeAfter.isSet());
                                       }),
                   &spec);
        EXPECT_EQ(done.end, JobOutcome::End::Failed);
        EXPECT_TRUE(
            done.reason.startsWith(QStringLiteral("Übergang 1 (bei 0:00,92 im Ergebnis): ")))
            << done.reason.toStdString();
        EXPECT_TRUE(done.reason.contains(QString::fromUtf8(c.says))) << done.reason.toStdString();
        const QString report = SceneJobReport(spec, done, 1000).text;
        EXPECT_TRUE(report.contains(done.reason)) << report.toStdString();
        EXPECT_FALSE(report.contains(QStringLiteral("gespeichert:"))) << report.toStdString();
        // Nothing of it is kept: no result, no piece.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("falsch.ts")});
        QFile::remove(video);
    }
}

TEST_F(ExactJobs, AFilmWhoseFramesKeepTheirOwnTimesIsProvenAndAFrameOffFailsItsProof) {
    // A phone's changing rate: three frames of every second left out, so
    // no grid; the film is made anew in one pass, its frames found among
    // the pictures read.
    const QString video = film(QStringLiteral("handy.mp4"), true,
                               {QStringLiteral("-fps_mode"), QStringLiteral("vfr")}, 50,
                               QStringLiteral("geq=lum='mod(N*7,220)+16':cb=128:cr=128,"
                                              "select='not(between(mod(n,25),10,12))'"));
    const SceneSource from = source(video);
    const QList<TNoCut> ranges = FillNoCutList({{1, frameAt(video, 23), frameAt(video, 61)},
                                                {2, frameAt(video, 100), frameAt(video, 140)}},
                                               from.duration);
    const qint64 frame = UnitsPerSecond / fps;
    struct Case {
        const char* what;
        qint64 by; // before the join when negative, else after; 0: as made
        const char* says;
    };
    const Case cases[] = {
        {"as made", 0, ""},
        {"a frame too many before the join", -frame, "das Bild davor"},
        {"a frame lost after the join", frame, "das Bild danach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneJob spec;
        const JobOutcome done =
            runJob(video, removalWithProofOff(from, folder, ranges, c.by), &spec);
        if (c.by == 0) {
            ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
            EXPECT_EQ(done.provenJoins, 2) << done.unproven.join(u'\n').toStdString();
            EXPECT_TRUE(SceneJobReport(spec, done, 1000)
                            .text.contains(QStringLiteral("Alle 2 Übergänge bildgenau geprüft.")));
            QFile::remove(spec.result);
            continue;
        }
        EXPECT_EQ(done.end, JobOutcome::End::Failed);
        EXPECT_TRUE(done.reason.startsWith(QStringLiteral("Übergang 1 ")))
            << done.reason.toStdString();
        EXPECT_TRUE(done.reason.contains(QString::fromUtf8(c.says))) << done.reason.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("handy.mp4")});
    }
}

TEST_F(ExactJobs, AnAbortLeavesNothingBehind) {
    const QString video = film(QStringLiteral("abbruch.mp4"));
    SceneJob spec;
    const JobOutcome done = removeTwoScenes(video, spec, [&](Job* job) {
        // Aborted while the third piece is being made.
        QObject::connect(job, &Job::stageStarted, [this, job](int i) {
            if (i == 2)
                centre.abort(job);
        });
    });
    EXPECT_EQ(done.end, JobOutcome::End::Aborted);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("abbruch.mp4")});
    EXPECT_FALSE(QFileInfo::exists(source(video).joinList));
}

} // namespace

TEST_F(ExactJobs, HundredsOfKeptRangesAreCutAndAFailedJoinLeavesNoPiece) {
    // A hundred scenes of one frame out of a film that is all keyframes:
    // 101 kept ranges, each one copy, and more than one term per range in
    // the sound's packet filter would allow.
    constexpr int Period = 13, Scenes = 100;
    test::VideoSpec spec{QStringLiteral("viele.mp4"), double(Period * Scenes + 50) / fps};
    spec.width = 192;
    spec.height = 108;
    spec.fps = fps;
    spec.keyframeInterval = 1;
    spec.filter = QStringLiteral("geq=lum='mod(N*7,220)+16':cb=128:cr=128");
    const QString video = test::makeVideo(folder, spec);
    const SceneSource from = source(video);
    QList<TCutItem> scenes;
    QList<std::pair<int, int>> frames;
    const qint64 first = frameAt(video, 0);
    const auto at = [&](int n) { return first + MediaTimeFromSeconds(double(n) / fps); };
    for (int i = 0; i < Scenes; ++i) {
        const int cut = Period * i + Period - 1;
        scenes.append({i + 1, at(cut), at(cut + 1)});
        frames.append({Period * i, cut});
    }
    frames.append({Period * Scenes, Period * Scenes + 50});
    ASSERT_EQ(FillNoCutList(scenes, from.duration).size(), Scenes + 1);
    SceneJob job;
    JobOutcome done = removeScenes(video, scenes, job);
    ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
    EXPECT_EQ(done.provenJoins, Scenes) << done.unproven.join(u'\n').toStdString();
    expectFrames(job.result, expected(video, frames));
    expectInStep(job.result, video);

    // A piece lost before the join: the job fails and takes every piece with it.
    const QString other = film(QStringLiteral("fehler.mp4"));
    done = removeTwoScenes(other, job, [this](Job* running) {
        QObject::connect(running, &Job::stageStarted, [this](int i, int count) {
            if (i == count - 1)
                QFile::remove(folder +
                              QDir(folder)
                                  .entryList({QStringLiteral("fehler-exakt-swap*.ts")}, QDir::Files)
                                  .value(0));
        });
    });
    EXPECT_EQ(done.end, JobOutcome::End::Failed);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("fehler*"), QStringLiteral(".fehler*")},
                                     QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("fehler.mp4")});
}

// A film whose every second begins with a white frame and a beep.
struct FlashFilm {
    const char* name;
    const char* sound;
    bool tenHours;            // a transport stream's clock at ten hours
    const char* picture = ""; // the picture's encoder, when not H.264
    // Why "exakt" makes it anew as "genau" does, if it does.
    const char* exactFallback = nullptr;
    // Frames left out of every second: no frame grid; the proof finds its
    // frames among the pictures read.
    bool changingRate = false;
};

const FlashFilm FlashFilms[] = {
    {"blitz.mp4", "aac", false},
    // A broadcast's sound: MP2, or AAC.
    {"blitz.ts", "mp2", true},
    {"blitz-aac.ts", "aac", true},
    // A broadcast's picture: MPEG-2 or HEVC, in closed groups.
    {"blitz-mpeg2.ts", "mp2", true, "-c:v mpeg2video -flags +cgop -sc_threshold 1000000000"},
    {"blitz-hevc.ts", "mp2", true, "-c:v libx265 -x265-params log-level=error:open-gop=0"},
    // A sound whose packets change their length: made anew with the picture.
    {"blitz-vorbis.mkv", "libvorbis", false, "", "Tonformat vorbis ohne feste Paketlänge"},
    // WebM: VP9 made anew in pieces, Opus copied.
    {"blitz.webm", "libopus", false, "-c:v libvpx-vp9 -deadline realtime -cpu-used 8",
     "das Bild ist weder H.264, HEVC noch MPEG-2"},
    // A phone's changing rate: made anew in one pass.
    {"blitz-wechselnd.mp4", "aac", false,
     "-vf select='not(between(mod(n\\,25)\\,10\\,12))' -fps_mode vfr", "wechselnde Bildrate", true},
};

// Each mode that cuts to the frame on each film, on its own.
class FrameExactJoins : public ExactJobs,
                        public ::testing::WithParamInterface<std::tuple<int, int>> {};

INSTANTIATE_TEST_SUITE_P(Modes, FrameExactJoins,
                         ::testing::Combine(::testing::Values(Exakt, Genau, Hybrid),
                                            ::testing::Range(0, int(std::size(FlashFilms)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             const int m = std::get<0>(info.param);
                             std::string name = m == Exakt   ? "exakt"
                                                : m == Genau ? "genau"
                                                             : "hybrid";
                             for (const char ch :
                                  std::string(FlashFilms[std::get<1>(info.param)].name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST_P(FrameExactJoins, EveryJoinKeepsTheSoundInStepAndTheFilmItsAspect) {
    mode = std::get<0>(GetParam());
    // Ten scenes k,52-k,8 s removed, so each kept range has new frames at
    // both ends and a copy between; the pictures are anamorphic (4:3 pixels).
    const QStringList tenHours{QStringLiteral("-output_ts_offset"), QStringLiteral("36000")};
    const FlashFilm& f = FlashFilms[std::get<1>(GetParam())];
    const QStringList options = (f.tenHours ? tenHours : QStringList{}) +
                                QString::fromUtf8(f.picture).split(u' ', Qt::SkipEmptyParts);
    const QString video = flashFilm(QString::fromUtf8(f.name), QString::fromUtf8(f.sound), options);
    const QList<double> before = beepsAfterFlashes(video);
    ASSERT_GE(before.size(), 12);
    const double own = before.at(before.size() / 2);
    QList<TCutItem> scenes;
    for (int k = 1; k <= 10; ++k)
        scenes.append({k, frameAt(video, 25 * k + 13), frameAt(video, 25 * k + 20)});
    SceneJob spec;
    const JobOutcome done = removeScenes(video, scenes, spec);
    ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
    if (mode == Exakt && f.exactFallback)
        EXPECT_TRUE(spec.exactFallback.contains(QString::fromUtf8(f.exactFallback)))
            << spec.exactFallback.toStdString();
    else
        EXPECT_TRUE(spec.exactFallback.isEmpty()) << spec.exactFallback.toStdString();
    EXPECT_EQ(done.provenJoins, 10) << done.unproven.join(u'\n').toStdString();
    const QList<double> after = beepsAfterFlashes(spec.result);
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_LE(std::abs(after.at(i) - own), 0.5 / fps)
            << "second " << i + 1 << ": beep " << after.at(i) * 1000 << " ms from its flash";
    // WebM tells the shown width in whole pixels: 4:3 pixels on 160 become 213.
    EXPECT_EQ(sampleAspect(video), video.endsWith(QLatin1String(".webm"))
                                       ? QStringLiteral("213:160")
                                       : QStringLiteral("4:3"));
    EXPECT_EQ(sampleAspect(spec.result), sampleAspect(video));
    // The pictures follow each other without a pause at a join, and the
    // sound ends with them.
    const QList<double> shown = test::packetTimes(spec.result, QStringLiteral("v:0"));
    if (f.changingRate) {
        // Each picture keeps its place; the last one's length is not written.
        ASSERT_EQ(shown.size(), test::packetTimes(video, QStringLiteral("v:0")).size() - 10 * 7);
        expectInStep(spec.result, video, 1.0 / fps);
        return;
    }
    ASSERT_EQ(shown.size(), 14 * fps - 10 * 7);
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_NEAR(shown.at(i) - shown.at(i - 1), 1.0 / fps, 0.25 / fps)
            << "picture " << i << " at " << shown.at(i);
    expectInStep(spec.result, video);
}
