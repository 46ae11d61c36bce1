// The scene commands' plans run by the job runner with the real ffmpeg on
// generated videos: the results have the lengths the cuts ask for, the
// source is never touched, odd names pass, and failures are reported as such.
#include "processing/scene_jobs.h"

#include "base/media_time.h"
#include "cutlist/kept_ranges.h"
#include "media/keyframe_scanner.h"
#include "processing/job_centre.h"
#include "processing/output_naming.h"
#include "processing/segment_command.h"

#include "isolated_test.h"
#include "media_checks.h"
#include "test_videos.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <optional>

#include <csignal>

using namespace snipel;

namespace {

// Positions are whole ten-millionths of a second, so `8 * S` is eight seconds and `S / 2` is
// exact.
constexpr qint64 S = 10'000'000;
// For positions with a fraction: sec(2.5) is 25'000'000 units.
qint64 sec(double s) {
    return MediaTimeFromSeconds(s);
}

// Each test makes its own film below the isolated home and lets real ffmpeg processes work on it.
// `run` hands a finished plan straight to a runner, so its builder gets no facts but those the
// test passes in; `runPrepared` goes through the job centre, where the facts are read before the
// plan is built for good. Both wait for the outcome, so a test can look at the files as soon as
// they return.
class SceneJobs : public test::IsolatedTest {
protected:
    // `folder` keeps its closing slash, and the tests build paths by simply appending a name to
    // it.
    void SetUp() override {
        IsolatedTest::SetUp();
        folder = home.root() + QStringLiteral("/filme/");
        QDir().mkpath(folder);
    }
    // An 8 s video with a keyframe every second.
    QString video(const QString& name, const QString& in = {}, QStringList options = {}) {
        // Without `in` the video goes into the fixture's folder. A folder of its own is created
        // with its parents, and one that is already there does no harm.
        const QString dir = in.isEmpty() ? folder : in;
        QDir().mkpath(dir);
        test::VideoSpec spec{name, 8.0};
        // Counted in frames: at 25 frames per second the keyframes lie at 0, 1, 2 s and so on.
        // Many expected lengths below rest on this, since a copy may only begin there.
        spec.keyframeInterval = 25;
        spec.outputOptions = std::move(options);
        return test::makeVideo(dir, spec);
    }
    // WebM: its picture is made anew in segments, which are then joined.
    QString webm(const QString& name) {
        // WebM holds neither H.264 nor AAC, so both codecs are named. The realtime deadline with
        // speed 8 trades quality for time, which matters for an encoder as slow as VP9.
        return video(name, {},
                     {QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"),
                      QStringLiteral("-deadline"), QStringLiteral("realtime"),
                      QStringLiteral("-cpu-used"), QStringLiteral("8"), QStringLiteral("-c:a"),
                      QStringLiteral("libopus")});
    }
    // The duration is 8 s whatever film the path leads to. A test with a 20 s film must set
    // `duration` afterwards, or its last kept range would end at 8 s.
    SceneSource source(const QString& path, int mode = Schnell) {
        return {test::toolPath(QStringLiteral("ffmpeg")),  path,      8 * S, mode,
                test::toolPath(QStringLiteral("ffprobe")), listFile()};
    }
    // Runs a finished plan without the preparation by the job centre. If nothing finishes within
    // two minutes the test is marked failed and the outcome returned says Aborted, so the caller's
    // check of the end fails too.
    JobOutcome run(const SceneJob& job) {
        std::optional<JobOutcome> outcome;
        JobRunner runner;
        // Connected before the run starts, so that a plan which ends at once is not missed. The
        // handler writes to a local by reference, which holds because the runner is a local as
        // well and is gone when the function returns.
        QObject::connect(&runner, &JobRunner::finished, [&](const JobOutcome& o) { outcome = o; });
        // EXPECT and not ASSERT: the fatal checks of GoogleTest return without a value and so
        // cannot stand in a function that returns one.
        EXPECT_TRUE(runner.run(job.plan));
        EXPECT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 120000));
        return outcome.value_or(JobOutcome{JobOutcome::End::Aborted});
    }
    // Runs a command as the program does: prepared on the job centre (the
    // film read where the mode needs it), then its stages.
    JobOutcome runPrepared(const QString& film, const SceneJobBuilder& build,
                           SceneJob* spec = nullptr) {
        // Stays empty until the job reports its end. That is what the wait below looks at, so no
        // outcome, not even a failed one, is mistaken for "still running".
        std::optional<JobOutcome> outcome;
        // The job gets the builder as well as a plan built from no facts: the first describes the
        // work before anything is read, the builder can be called again once the film's keyframes
        // and streams are known.
        auto* job = new ScenesJob(film, build, build({}));
        QObject::connect(job, &Job::finished, [&](const JobOutcome& o) {
            outcome = o;
            // Taken inside the handler, while the job sending the signal surely exists; the
            // pointer is not used after the wait. What is copied is the spec as it stands at the
            // end, with the stretches found from the keyframes read, not the one built from no
            // facts.
            if (spec)
                *spec = job->spec();
        });
        // Started only after the handler is connected, or a job that fails at once could end
        // unheard and the wait would run to its limit.
        centre.start(job);
        EXPECT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 120000));
        return outcome.value_or(JobOutcome{JobOutcome::End::Aborted});
    }
    // Hidden files are listed too, so a leftover temporary file with a leading dot shows up.
    // Folders are not listed, which matters where a folder takes a result's name. The order by
    // name lets a test compare with a written list.
    QStringList filesIn(const QString& dir) const {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Outside the film's folder, so a join list left behind does not show in `filesIn(folder)` and
    // has to be looked for by its own path.
    QString listFile() const { return SettingsDir + QStringLiteral("filelist.txt"); }

    // Empty until SetUp has run, so no member may be initialised from it.
    QString folder;
    // Made before SetUp runs. This works because `home` belongs to the base class, which is
    // constructed before the members here.
    JobCentre centre{home.root() + QStringLiteral("/ffmpeg_progress.log")};
};

// Eight seconds with a keyframe each second make eight keyframes. The first has no group before it
// and is a true entry point, the other seven open a group whose first pictures may refer back to
// the one before, hence "7 von 8" in the report.
TEST_F(SceneJobs, SchnellSaysWhereItsCopiesBeginInAnOpenGroup) {
    // An open-group encoder's keyframes after the first: "schnell" begins
    // a copy there all the same, and the report says what that may cost.
    const QString film = video(QStringLiteral("offen.ts"), {},
                               {QStringLiteral("-bf"), QStringLiteral("3"),
                                QStringLiteral("-x264-params"), QStringLiteral("open-gop=1")});
    // The builder below takes this by reference. It may, since runPrepared returns only when the
    // job has ended or the wait has run out.
    const SceneSource from = source(film);
    SceneJob spec;
    const JobOutcome done = runPrepared(
        film,
        [&](const PlanFacts& f) {
            // FillNoCutList turns the removed scene into what is kept, here 0 to 2.5 s and 4.5 to
            // 8 s. The second part starts between keyframes, so its copy has to begin at the one
            // at 4 s.
            return JoinSwapFiles(SceneCommand::Removal, from, folder,
                                 FillNoCutList({{1, sec(2.5), sec(4.5)}}, from.duration),
                                 from.joinList, f.keyframes);
        },
        &spec);
    ASSERT_EQ(done.end, JobOutcome::End::Succeeded);
    // The last argument is the time taken, in milliseconds.
    const QString report = SceneJobReport(spec, done, 1000).text;
    EXPECT_TRUE(report.contains(
        QStringLiteral("\r\n\r\nHinweise zur Quelle:\r\n7 von 8 Schlüsselbildern sind keine "
                       "Einstiegspunkte (offene Bildgruppen): \"schnell\" beginnt eine Kopie auch "
                       "dort, ihre ersten Bilder können dann gestört sein.")))
        << report.toStdString();
}

// Three scenes stand for three rules: an ordinary one whose file exists already, one whose stop
// equals its start, and number 0. They are exported as video and then as MP3, and the files of the
// two runs must stand side by side.
TEST_F(SceneJobs, EachSceneBecomesAFileNamedByItsNumber) {
    const QString film = video(QStringLiteral("film.mp4"));
    // Compared again at the very end, after both exports, so a write to the source by either of
    // them is caught.
    const QByteArray before = test::fileChecksum(film);
    // An earlier export of scene 2 is replaced.
    QFile old(folder + QStringLiteral("film-cut2.mp4"));
    // Three letters are no video: if the old file stayed in place, the length measured below could
    // not be 2 s.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    // The numbers are not consecutive, so a file named by its position in the list (1, 2) instead
    // of the scene's number (2, 5) would be noticed.
    const QList<TCutItem> scenes{{2, sec(1), sec(3)}, {5, sec(4.5), sec(4.5)}, {0, 0, sec(1)}};

    // The second argument is the path without suffix; "-cut", the scene's number and the extension
    // are added to it. The last one chooses between video and MP3.
    const SceneJob videos =
        SchnitteVerarbeiten(source(film), folder + QStringLiteral("film"), scenes, false);
    ASSERT_EQ(videos.plan.stages().size(), 2); // scene 0 is not exported
    const JobOutcome done = run(videos);
    EXPECT_EQ(done.end, JobOutcome::End::Succeeded);
    // Starts at 1 s, which is a keyframe, so even a copy without re-encoding has the exact length
    // of 2 s.
    EXPECT_NEAR(test::mediaDuration(folder + QStringLiteral("film-cut2.mp4")), 2.0, 0.1);
    // Stop not after start: to the film's end; "schnell" starts at the keyframe before 4.5 s.
    const double toEnd = test::mediaDuration(folder + QStringLiteral("film-cut5.mp4"));
    // From 4.5 s to the end at 8 s are 3.5 s, from the keyframe at 4 s they are 4.0 s. The two
    // bounds take in both with a little room for the sound's packets, but not a file that stops at
    // once or holds the whole film.
    EXPECT_GE(toEnd, 3.45);
    EXPECT_LE(toEnd, 4.1);
    // 65'400 ms are 65 whole seconds, or 1 minute and 5 seconds. The seconds are not padded, so
    // the text ends in "1:5" and not "1:05".
    EXPECT_EQ(SceneJobReport(videos, done, 65'400).text,
              QStringLiteral("fertig\rSchnitte wurden gespeichert\rDauer: 1:5"));

    // The same scenes and the same base name; only the extension keeps the sound from replacing
    // the videos just made.
    const SceneJob mp3s =
        SchnitteVerarbeiten(source(film), folder + QStringLiteral("film"), scenes, true);
    EXPECT_EQ(run(mp3s).end, JobOutcome::End::Succeeded);
    EXPECT_NEAR(test::mediaDuration(folder + QStringLiteral("film-cut2.mp3")), 2.0, 0.1);
    // The complete folder, not only the expected files: this also proves that scene 0 left nothing
    // and that no temporary file stayed.
    EXPECT_EQ(filesIn(folder), (QStringList{"film-cut2.mp3", "film-cut2.mp4", "film-cut5.mp3",
                                            "film-cut5.mp4", "film.mp4"}));
    EXPECT_EQ(test::fileChecksum(film), before);
}

// An apostrophe stands in the folder and in the film's name. In ffmpeg's concat lists a single
// quote opens and closes a quoted name, so a path written there unescaped would end too early.
TEST_F(SceneJobs, RemovingScenesJoinsWhatIsLeftEvenInAFolderWithAnApostrophe) {
    const QString dir = home.root() + QStringLiteral("/Peter's Filme/");
    const QString film = video(QStringLiteral("Urlaub's Ende.mp4"), dir);
    const QByteArray before = test::fileChecksum(film);
    // What is left is 0 to 2, 3 to 5 and 6 to 8 s, together 6 s. Each part begins at a whole
    // second and so at a keyframe, which is why "schnell" can meet the length closely.
    const QList<TNoCut> kept = FillNoCutList({{1, sec(2), sec(3)}, {2, sec(5), sec(6)}}, 8 * S);

    const SceneJob job = JoinSwapFiles(SceneCommand::Removal, source(film), dir, kept, listFile());
    const JobOutcome done = run(job);
    // The last lines of ffmpeg's own output are printed on failure; without them only the end
    // state would be seen.
    ASSERT_EQ(done.end, JobOutcome::End::Succeeded)
        << done.result.errorTail.join('\n').toStdString();
    EXPECT_EQ(job.result, dir + QStringLiteral("Urlaub's Ende-ohne-Schnitte.mp4"));
    EXPECT_NEAR(test::mediaDuration(job.result), 6.0, 0.15);
    // Segments and the join list are gone; the source is as it was.
    EXPECT_EQ(filesIn(dir), (QStringList{"Urlaub's Ende-ohne-Schnitte.mp4", "Urlaub's Ende.mp4"}));
    EXPECT_FALSE(QFileInfo::exists(listFile()));
    EXPECT_EQ(test::fileChecksum(film), before);
    EXPECT_TRUE(
        SceneJobReport(job, done, 3'723'000)
            .text.startsWith(QStringLiteral("Video ohne markierte Szenen wurde gespeichert:\r\n") +
                             job.result));
    // 3'723'000 ms are 3723 s: one hour, two minutes and three seconds. Unlike the report on
    // exported scenes, this one pads each number to two digits.
    EXPECT_TRUE(SceneJobReport(job, done, 3'723'000)
                    .text.endsWith(QStringLiteral("Verarbeitungsdauer: 01:02:03")));
}

TEST_F(SceneJobs, AJoinListThatCannotBeWrittenIsTheReasonGivenNotFfmpeg) {
    // As with a full settings folder: the list cannot be written, so the
    // join never starts; ffmpeg is there and is not to blame.
    const QString film = video(QStringLiteral("film.mp4"));
    // The subfolder "fehlt" is never created, so opening the list for writing fails, whatever
    // rights the user running the test has.
    const QString list = SettingsDir + QStringLiteral("fehlt/filelist.txt");
    const SceneJob job = JoinSwapFiles(SceneCommand::Removal, source(film, Genau), folder,
                                       FillNoCutList({{1, sec(2), sec(3)}}, 8 * S), list);
    const JobOutcome done = run(job);
    // Fatal, because the report of a job that succeeded would have no reason to look for.
    ASSERT_EQ(done.end, JobOutcome::End::Failed);
    const QString report = SceneJobReport(job, done, 1000).text;
    // The path of the list belongs to the message, so the user can see which place could not be
    // written to.
    EXPECT_TRUE(report.contains(QStringLiteral("Grund: Die Datei ") + list +
                                QStringLiteral(" konnte nicht geschrieben werden.")))
        << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("ffmpeg konnte nicht gestartet werden")));
    // A file under the result's name would look like a finished film although no join took place.
    EXPECT_FALSE(QFileInfo::exists(job.result));
}

// The scenes are given in the wrong order and one of them starts between keyframes, so one run
// covers both the sorting and the exact cut.
TEST_F(SceneJobs, ANewFilmJoinsTheScenesByStartAndGenauCutsToTheFrame) {
    const QString film = video(QStringLiteral("film.mkv"));
    QList<TNoCut> scenes;
    // After sorting, 1.2 to 2.4 s comes before 5 to 6 s. Only start and stop are carried over: a
    // film made of all scenes does not need their numbers.
    for (const TCutItem& c : SortedByStart({{1, sec(5), sec(6)}, {2, sec(1.2), sec(2.4)}}))
        scenes.append({c.CutStart, c.CutStop});
    SceneJob job;
    ASSERT_EQ(runPrepared(
                  film,
                  [&](const PlanFacts& f) {
                      // `f.exact` is passed on because "genau" plans from what was read of the
                      // film's streams. On the first call, with no facts, the builder has to cope
                      // with their absence.
                      return JoinSwapFiles(SceneCommand::NewFilm, source(film, Genau), folder,
                                           scenes, listFile(), f.keyframes, f.exact);
                  },
                  &job)
                  .end,
              JobOutcome::End::Succeeded);
    EXPECT_EQ(job.result, folder + QStringLiteral("film-Schnitte-gesamt.mkv"));
    // 1.2 s and 1.0 s make 2.2 s. A copy from the keyframe at 1 s would give 2.4 s, well outside
    // the tolerance of one and a half frames, so the check tells an exact cut from a quick one.
    EXPECT_NEAR(test::mediaDuration(job.result), 2.2, 0.06);
    EXPECT_EQ(filesIn(folder), (QStringList{"film-Schnitte-gesamt.mkv", "film.mkv"}));
}

// The scene is given as 2 to 5 s, counted from the film's beginning, while the stored timestamps
// run from 36000 s. The numbers must not be taken for stored timestamps, or the scene would lie
// hours before the first picture.
TEST_F(SceneJobs, ARecordingWhoseClockStartsAtTenHoursIsCutByItsOwnTimes) {
    const QString film = video(QStringLiteral("aufnahme.ts"), {},
                               {QStringLiteral("-output_ts_offset"), QStringLiteral("36000")});
    const SceneJob job = SchnitteVerarbeiten(source(film), folder + QStringLiteral("aufnahme"),
                                             {{1, sec(2), sec(5)}}, false);
    ASSERT_EQ(run(job).end, JobOutcome::End::Succeeded);
    EXPECT_NEAR(test::mediaDuration(folder + QStringLiteral("aufnahme-cut1.ts")), 3.0, 0.15);
}

// Counts frames instead of measuring lengths, since one doubled or lost frame is too short for a
// duration to show. The same scenes are cut from films with a keyframe every second and every ten
// seconds, in containers that do and do not start at zero.
TEST_F(SceneJobs, SchnellBeginsEachCopyAtAKeyframeAndCopiesNoFrameTwice) {
    // 20 s at 25 frames per second; a scene 12.2-14.6 s, a removal of 2-4 s and 12-13 s.
    struct Case {
        const char* name;
        int keyframeInterval; // frames
        QStringList options;
        // With a keyframe each second the copy runs from 12 to 14.6 s: 2.6 s of 25 frames are 65.
        // With one every ten seconds it runs from 10 s, and 4.6 s are 115.
        int sceneFrames;   // from the keyframe at or before 12.2 s to 14.6 s
        // The film has 500 frames. Without 2 s and 1 s, that is 75 frames, 425 stay. With a
        // keyframe only every ten seconds nothing can go and all 500 stay.
        int removalFrames; // what stays; a scene that cannot go stays whole
        // With keyframes at 0 and 10 s the parts starting at 4 and 13 s would have to begin at 0
        // and 10 s, inside what is already copied. So each joins the part before it, and the scene
        // between them stays.
        bool scenesStay;   // both removed scenes lie after a keyframe in the part before
    };
    const QStringList tenHours{QStringLiteral("-output_ts_offset"), QStringLiteral("36000")};
    const Case cases[] = {
        {"aufnahme.ts", 25, tenHours, 65, 425, false},
        {"selten.ts", 250, tenHours, 115, 500, true},
        {"film.mp4", 25, {}, 65, 425, false},
        {"selten.mkv", 250, {}, 115, 500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        test::VideoSpec spec{name, 20.0};
        spec.keyframeInterval = c.keyframeInterval;
        // Reordered pictures, as recordings have: each keyframe is decoded
        // before it is shown.
        spec.outputOptions = c.options + QStringList{QStringLiteral("-bf"), QStringLiteral("3")};
        const QString film = test::makeVideo(folder, spec);
        SceneSource from = source(film);
        // Replaces the 8 s that `source` fills in, so the last kept range reaches the real end.
        from.duration = 20 * S;
        const StopFlag go{false};
        // Read before any plan is made and used for all three jobs on this film. `go` is never set
        // here, so the reading runs to its end.
        const KeyframeBefore keyframes = KeyframesOf(ReadKeyframeIndex(film, go));
        // Positions as the player shows them: from the film's first timestamp,
        // which may lie a little before the first picture.
        const double firstPicture = test::packetTimes(film, QStringLiteral("v:0")).value(0);
        // The earliest timestamp of the whole file, which may belong to the sound, whereas the
        // line above takes the first picture only.
        const double first = test::mediaStart(film);
        // Moves a position counted from the first picture to one counted from the first timestamp.
        // If the sound began at 0 and the picture at 0.08 s, `at(12.2)` would be 12.28 s. Without
        // this the expected frame counts would be off by the pictures in that gap.
        const auto at = [&](double s) { return sec(s + firstPicture - first); };

        const QString base = folder + QFileInfo(name).completeBaseName();
        const SceneJob scene =
            SchnitteVerarbeiten(from, base, {{1, at(12.2), at(14.6)}}, false, keyframes);
        ASSERT_EQ(run(scene).end, JobOutcome::End::Succeeded);
        // Taken from the plan and not put together from the name, so the test looks at the very
        // file the stage wrote.
        const QString clip = scene.plan.stages().first()->outputFile;
        const QList<double> frames = test::packetTimes(clip, QStringLiteral("v:0"));
        const QList<double> sound = test::packetTimes(clip, QStringLiteral("a:0"));
        // Checked before `first()` is called on either list, which must not be done on an empty
        // one.
        ASSERT_FALSE(frames.isEmpty());
        ASSERT_FALSE(sound.isEmpty());
        EXPECT_NEAR(frames.size(), c.sceneFrames, 1);
        // The sound begins with the keyframe's decoding: at most the
        // reorder delay (two pictures here) before the picture.
        EXPECT_GE(frames.first() - sound.first(), -0.03);
        // Two pictures at 25 per second are 0.08 s; the rest of the room is for the sound, which
        // can only start at a packet's edge.
        EXPECT_LE(frames.first() - sound.first(), 0.11);
        // A scene in the first group begins with the film's first picture
        // (and ends by when its pictures are decoded, which Matroska does
        // not tell: up to two pictures on).
        const SceneJob opening = SchnitteVerarbeiten(from, base + QStringLiteral("-anfang"),
                                                     {{1, at(0.5), at(3.6)}}, false, keyframes);
        // Starts at 0.5 s, where the only keyframe at or before it is the film's first one. So 0
        // to 3.6 s are copied, which makes 90 frames.
        ASSERT_EQ(run(opening).end, JobOutcome::End::Succeeded);
        const QString openingClip = opening.plan.stages().first()->outputFile;
        const QList<double> openingFrames = test::packetTimes(openingClip, QStringLiteral("v:0"));
        EXPECT_NEAR(openingFrames.size(), 90, 2);
        // Its sound as far from its first picture as the film's own.
        const QList<double> openingSound = test::packetTimes(openingClip, QStringLiteral("a:0"));
        ASSERT_FALSE(openingSound.isEmpty());
        // A difference against the film's own distance, not against zero: the film may itself
        // start with sound and picture apart, and the copy has to keep that distance to stay in
        // step.
        EXPECT_NEAR(openingFrames.value(0) - openingSound.first(),
                    firstPicture - test::packetTimes(film, QStringLiteral("a:0")).value(0), 0.002);

        // The two removed scenes leave 0 to 2, 4 to 12 and 13 to 20 s, each bound shifted by `at`.
        const SceneJob removal = JoinSwapFiles(
            SceneCommand::Removal, from, folder,
            FillNoCutList({{1, at(2), at(4)}, {2, at(12), at(13)}}, 20 * S), listFile(), keyframes);
        const JobOutcome done = run(removal);
        ASSERT_EQ(done.end, JobOutcome::End::Succeeded);
        const int kept = static_cast<int>(test::packetTimes(removal.result, "v:0").size());
        EXPECT_NEAR(kept, c.removalFrames, 2);
        // The tolerance above would let 502 frames pass where 500 are expected. More than the film
        // has can only mean that some were copied twice.
        EXPECT_LE(kept, 500);
        EXPECT_LE(test::mediaDuration(removal.result), 20.1);
        const QList<TNoCut> bothScenes{{at(2), at(4)}, {at(12), at(13)}};
        // The plan has to know beforehand which scenes it cannot take out, and name them with the
        // bounds asked for. Where the keyframes fall on the starts at 4 and 13 s nothing stays, so
        // the list is empty.
        EXPECT_EQ(removal.staying, c.scenesStay ? bothScenes : QList<TNoCut>{});
        // The user is told only if something stayed; a warning after a clean removal would be as
        // wrong as a missing one.
        EXPECT_EQ(SceneJobReport(removal, done, 1000).text.contains("Nicht genau entfernt"),
                  c.scenesStay);
    }
}

// Every packet of a stream in the order stored: when it is shown and
// decoded, and a hash of its bytes.
struct Packet {
    // In seconds, on the clock of the file it was read from. Two files can therefore be compared
    // only through the difference between their times.
    double pts = 0;
    // Differs from `pts` where pictures are reordered: a picture needed by others is decoded
    // before them although it is shown later.
    double dts = 0;
    // Two packets with the same hash hold the same bytes, so equality here shows that the stream
    // was copied and not encoded again.
    QString hash;
};
// Reads one stream, chosen by an ffprobe specifier such as "v:0". If ffprobe gives nothing usable
// the list is empty, so callers must check for that before taking elements.
QList<Packet> packetsOf(const QString& file, const QString& stream) {
    QByteArray out;
    test::runTool(test::toolPath(QStringLiteral("ffprobe")),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                   stream, QStringLiteral("-show_data_hash"), QStringLiteral("md5"),
                   QStringLiteral("-show_entries"),
                   QStringLiteral("packet=pts_time,dts_time,data_hash"), QStringLiteral("-of"),
                   QStringLiteral("json"), file},
                  &out);
    QList<Packet> packets;
    for (const QJsonValue v : QJsonDocument::fromJson(out)[QLatin1String("packets")].toArray()) {
        const QJsonObject o = v.toObject();
        // ffprobe writes times as JSON strings, so they go through toString; asking the JSON value
        // itself for a double would give 0. A time that is absent also becomes 0.
        packets.append({o[QLatin1String("pts_time")].toString().toDouble(),
                        o[QLatin1String("dts_time")].toString().toDouble(),
                        o[QLatin1String("data_hash")].toString()});
    }
    return packets;
}

// Each part is cut once more on its own with the plain copy command, and those files are the
// measure. The joined film is then walked packet by packet in step with them: hashes show that
// nothing is lost, doubled or exchanged, the times that every part was moved as a whole.
TEST_F(SceneJobs, SchnellCopiesInOnePassWhatEachRangeCopiedAloneWouldHold) {
    // Recordings as television sends them and home videos; a removal that
    // keeps the beginning and the end, and a new film of two scenes from
    // the middle. The one pass over the film must hold, stream by stream,
    // exactly the packets each range copied on its own holds, each range's
    // sound and picture moved alike, and no pause at a join.
    struct Case {
        const char* name;
        int keyframeInterval;
        QStringList options;
    };
    const QStringList tenHours{QStringLiteral("-output_ts_offset"), QStringLiteral("36000")};
    const QStringList reordered{QStringLiteral("-bf"), QStringLiteral("3")};
    const Case cases[] = {
        {"halbbilder.ts", 25,
         tenHours + reordered +
             QStringList{"-flags", "+ildct+ilme", "-x264-params", "tff=1", "-c:a", "mp2"}},
        {"offen.ts", 25,
         tenHours + reordered + QStringList{"-x264-params", "open-gop=1", "-c:a", "ac3"}},
        {"mpeg2.ts", 12, tenHours + QStringList{"-c:v", "mpeg2video", "-bf", "2", "-c:a", "mp2"}},
        {"film.mp4", 25, reordered},
        {"selten.mkv", 50, reordered},
    };
    // None of these bounds is a whole second, so the copies have to go back to a keyframe before
    // the start of each later part. The parts kept are 0 to 2.3, 4.6 to 9.1, 9.9 to 14.2 and 16.8
    // to 20 s.
    const QList<TNoCut> removed{{sec(2.3), sec(4.6)}, {sec(9.1), sec(9.9)}, {sec(14.2), sec(16.8)}};
    // The same ranges as numbered scenes, the form FillNoCutList takes. The numbers start at 1,
    // read from the list's size before each append.
    QList<TCutItem> removedScenes;
    for (const TNoCut& r : removed)
        removedScenes.append({static_cast<int>(removedScenes.size()) + 1, r.start, r.stop});
    // Neither begins at the film's start nor reaches its end, so unlike the removal this asks for
    // an entry into the middle first and a stop before the end last.
    const QList<TNoCut> newFilm{{sec(7.3), sec(8.1)}, {sec(12.6), sec(15.0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::VideoSpec spec{QString::fromUtf8(c.name), 20.0};
        spec.keyframeInterval = c.keyframeInterval;
        spec.outputOptions = c.options;
        const QString film = test::makeVideo(folder, spec);
        SceneSource from = source(film);
        from.duration = 20 * S;
        const StopFlag go{false};
        // One index serves both functions below: where copies may begin and where they have to end
        // belong to the same reading of the film.
        const KeyframeIndex index = ReadKeyframeIndex(film, go, std::nullopt, true);
        const KeyframeBefore keyframes = KeyframesOf(index);
        const CopyEndBefore ends = CopyEndsOf(index);
        for (const SceneCommand command : {SceneCommand::Removal, SceneCommand::NewFilm}) {
            SCOPED_TRACE(command == SceneCommand::Removal ? "entfernen" : "neuer Film");
            // A removal names what goes and has to be turned round into what stays; a new film
            // names what stays already.
            const QList<TNoCut> asked = command == SceneCommand::Removal
                                            ? FillNoCutList(removedScenes, from.duration)
                                            : newFilm;
            const SceneJob job =
                JoinSwapFiles(command, from, folder, asked, listFile(), keyframes, nullptr, ends);
            ASSERT_EQ(job.plan.stages().size(), 1); // one ffmpeg over the film
            ASSERT_EQ(run(job).end, JobOutcome::End::Succeeded);
            // Worked out again by the same rule the job's plan follows. The comparison is
            // therefore not of the bounds asked for but of the ranges moved back to keyframes, and
            // two ranges that joined count as one part.
            QList<CopyRange> ranges = CopyFromKeyframes(asked, keyframes, ends).ranges;
            // A stop of 0 leaves out the time limit in the copy command. The removal's last range
            // reaches 20 s and is treated so, or pictures at the very end could be cut off; the
            // new film's last range stops at 15 s and keeps its limit.
            if (ranges.last().stop >= from.duration)
                ranges.last().stop = 0; // to the end
            QStringList alone;
            for (const CopyRange& r : ranges) {
                // The number is the list's size before the append, so the files count from 0 and
                // `alone[i]` belongs to range i. They use the film's own extension, because
                // another container would store times differently.
                alone.append(folder + QStringLiteral("allein%1").arg(alone.size()) +
                             FileExtension(film));
                const FfmpegCommand copy = BuildKeyframeCopyCommand(film, alone.last(), r);
                test::runTool(test::toolPath(QStringLiteral("ffmpeg")), copy.arguments);
            }
            // Filled while the picture is compared and read while the sound is. The picture must
            // therefore come first in the loop over the streams.
            QList<double> shifts; // each part's, of the picture
            for (const QString& stream : {QStringLiteral("v:0"), QStringLiteral("a:0")}) {
                SCOPED_TRACE(stream.toStdString());
                const QList<Packet> made = packetsOf(job.result, stream);
                // Matroska stores no decode times; a reader guesses them.
                const bool decodeTimes = !film.endsWith(QLatin1String(".mkv"));
                // Runs on through all parts and is not set back between them: it is the place in
                // the joined film up to which the packets are accounted for.
                qsizetype at = 0;
                // Below any real time, so the first packet passes without a special case.
                double lastDts = -1e9;
                double lastShown = -1e9; // the latest picture of the part before
                for (qsizetype i = 0; i < alone.size(); ++i) {
                    const QList<Packet> part = packetsOf(alone[i], stream);
                    ASSERT_FALSE(part.isEmpty());
                    // Must hold before the loop below, which indexes `made` without a check of its
                    // own.
                    ASSERT_LE(at + part.size(), made.size());
                    // A transport stream stores one time for the sound packets of
                    // up to a quarter of a second: read back, those first after a
                    // join may seem to follow the part before without a gap (less
                    // than a packet).
                    const qsizetype middle = part.size() / 2;
                    // One number says how far a part was moved. It is read from the middle packet
                    // because the first ones after a join can carry inexact times, and every other
                    // packet is measured against it.
                    const double shift = made.value(at + middle).pts - part[middle].pts;
                    double firstShown = 1e9;
                    double latestShown = -1e9;
                    for (qsizetype k = 0; k < part.size(); ++k, ++at) {
                        // Fatal: after the first wrong packet all that follow would be out of step
                        // and only repeat the message.
                        ASSERT_EQ(made[at].hash, part[k].hash) << "Teil " << i + 1 << ", " << k;
                        // Measured from the part's own first packet. Within that first quarter of
                        // a second the shift may be off by up to 0.035 s, after it only by what
                        // rounding to milliseconds explains.
                        const bool packed = part[k].pts - part.first().pts < 0.25;
                        EXPECT_NEAR(made[at].pts - part[k].pts, shift, packed ? 0.035 : 0.0012)
                            << "Teil " << i + 1 << ", " << k;
                        if (decodeTimes) {
                            // Strictly later, also from the last packet of one part to the first
                            // of the next, since `lastDts` lives outside the loop over the parts.
                            // A decode time that stands still or goes back would be an error for
                            // players and muxers.
                            EXPECT_GT(made[at].dts, lastDts);
                        }
                        lastDts = made[at].dts;
                        // Packets are stored in decoding order, so with reordered pictures neither
                        // the first nor the last one stored need be the first or last shown. Both
                        // ends are therefore searched over the whole part.
                        firstShown = std::min(firstShown, made[at].pts);
                        latestShown = std::max(latestShown, made[at].pts);
                    }
                    // The picture goes on where the part before ended: the
                    // next picture within two frames.
                    if (i > 0 && stream.startsWith(u'v')) {
                        // A picture not later than the last one shown would mean that the two
                        // parts overlap.
                        EXPECT_GT(firstShown, lastShown) << "Teil " << i + 1;
                        // Two frames at 25 per second are 0.08 s; the extra thousandth is for
                        // rounding.
                        EXPECT_LE(firstShown - lastShown, 0.081) << "Teil " << i + 1;
                    }
                    lastShown = latestShown;
                    // Sound and picture of a part are moved alike.
                    if (stream.startsWith(u'v'))
                        shifts.append(shift);
                    else
                        EXPECT_NEAR(shift, shifts.value(i), 0.0012) << "Teil " << i + 1;
                }
                // Nothing may be left over in the joined film; the hashes alone would not notice
                // extra packets after the last part.
                EXPECT_EQ(at, made.size());
            }
            // The next command uses the same names for its own ranges, so these files must not
            // outlive the comparison.
            for (const QString& f : alone)
                QFile::remove(f);
        }
    }
}

// Removes 5.5 to 6.5 s under both conditions. The two keyframe spacings make the job leave
// different stretches behind, so the result itself tells which index it cut by.
TEST_F(SceneJobs, SchnellTakesTheKeyframesThePlayerReadAndReadsItselfWhenThereAreNone) {
    // The film has a keyframe every second; what the player read (here: of
    // a film with one every four seconds) is what the job cuts by.
    const QString film = video(QStringLiteral("film.mp4"));
    test::VideoSpec sparse{QStringLiteral("selten.mp4"), 8.0};
    // 100 frames at 25 per second are four seconds, which puts this film's keyframes at 0 and 4 s.
    sparse.keyframeInterval = 100;
    const StopFlag go{false};
    const KeyframeIndex read =
        ReadKeyframeIndex(test::makeVideo(folder, sparse), go, std::nullopt, true);
    const SceneSource from = source(film);
    // Must work with and without facts: it is called once below with none and handed to the job to
    // be called with those it has. `copyEnds` is passed together with `keyframes`, so that
    // beginnings and ends come from the same index.
    const SceneJobBuilder removal = [&](const PlanFacts& f) {
        return JoinSwapFiles(SceneCommand::Removal, from, folder,
                             FillNoCutList({{1, sec(5.5), sec(6.5)}}, from.duration), from.joinList,
                             f.keyframes, f.exact, f.copyEnds);
    };
    for (const bool given : {true, false}) {
        SCOPED_TRACE(given ? "gelesen" : "selbst");
        // Shared with the job, which may ask for the keyframes at a time of its own. A new one for
        // each round, or the index given in the first would still be there in the second.
        auto handoff = std::make_shared<KeyframeHandoff>(std::nullopt);
        if (given)
            handoff->give(read);
        else
            handoff->withdraw(); // the player's reading ended unfinished
        std::optional<JobOutcome> outcome;
        SceneJob spec;
        auto* job = new ScenesJob(film, removal, removal({}));
        // Before the start, since the job has to know where to get its keyframes before it begins
        // to prepare.
        job->useKeyframes(handoff);
        QObject::connect(job, &Job::finished, [&](const JobOutcome& o) {
            outcome = o;
            spec = job->spec();
        });
        centre.start(job);
        ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 60000));
        ASSERT_EQ(outcome->end, JobOutcome::End::Succeeded);
        // From the keyframe at 4 s the part after the scene joins the one
        // before; from the one at 6 s it keeps half a second of the scene.
        const TNoCut stayed = given ? TNoCut{sec(5.5), sec(6.5)} : TNoCut{sec(6), sec(6.5)};
        // With keyframes at 0 and 4 s the copy for 6.5 s would begin inside the part up to 5.5 s,
        // so both join and the whole scene stays. With one at 6 s the copy begins within the
        // scene, and only 6 to 6.5 s is left.
        EXPECT_EQ(spec.staying, QList<TNoCut>{stayed});
    }
}

// Needs no film and no ffmpeg: the outcome and the stretches are filled in by hand and only the
// text is looked at.
TEST(SceneReports, ManyStretchesLeftBySchnellAreSummedUp) {
    constexpr qint64 S = 10'000'000;
    JobOutcome done;
    done.end = JobOutcome::End::Succeeded;
    SceneJob removal;
    removal.command = SceneCommand::Removal;
    // Up to five stretches each get a line; beyond, a few and their sum.
    for (const int count : {5, 100}) {
        SCOPED_TRACE(count);
        removal.staying.clear();
        // Stretch i starts at minute i and lasts half a second: the fifth runs from 240 to 240.5
        // s, a sixth would start at 300 s.
        for (int i = 0; i < count; ++i)
            removal.staying.append({i * 60 * S, i * 60 * S + S / 2});
        const QString text = SceneJobReport(removal, done, 1000).text;
        // The fifth stretch has its line in both cases, so the summing up begins only after it.
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n240,0 s bis 240,5 s (0,5 s)")));
        EXPECT_EQ(text.contains(QStringLiteral("300,0 s bis")), false);
        // With 100 stretches five are listed and 95 are left. The length named is that of all 100,
        // at half a second each 50 s, not of the 95. With exactly five there must be no such line.
        EXPECT_EQ(text.contains(QStringLiteral("\r\nund 95 weitere Stellen, zusammen 50,0 s an "
                                               "100 Stellen (alle stehen im Protokoll")),
                  count == 100)
            << text.toStdString();
        // The lines for the log are not shortened, whatever the report leaves out.
        EXPECT_EQ(StayingLines(removal).size(), count);
    }
}

// The two tracks differ in channels and language, so a track that is lost, mixed down, exchanged
// or stripped of its language shows in the comparison.
TEST_F(SceneJobs, EverySoundTrackAndItsCodecStayInEveryMode) {
    // A German mono and an English 5.1 track.
    const QString plain = video(QStringLiteral("plain.mp4"));
    // Matroska keeps the language for each track, and the blank in the name goes through each mode
    // along the way.
    const QString film = folder + QStringLiteral("zwei Sprachen.mkv");
    QProcess make;
    make.start(test::toolPath(QStringLiteral("ffmpeg")),
               {QStringLiteral("-v"),
                QStringLiteral("error"),
                QStringLiteral("-y"),
                QStringLiteral("-i"),
                plain,
                QStringLiteral("-f"),
                QStringLiteral("lavfi"),
                QStringLiteral("-i"),
                QStringLiteral("sine=frequency=220:duration=8"),
                QStringLiteral("-filter_complex"),
                QStringLiteral("[1:a]pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0,"
                               "aresample=44100[b]"),
                QStringLiteral("-map"),
                QStringLiteral("0:v"),
                QStringLiteral("-map"),
                QStringLiteral("0:a"),
                QStringLiteral("-map"),
                QStringLiteral("[b]"),
                QStringLiteral("-c:v"),
                QStringLiteral("copy"),
                QStringLiteral("-c:a"),
                QStringLiteral("aac"),
                QStringLiteral("-metadata:s:a:0"),
                QStringLiteral("language=deu"),
                QStringLiteral("-metadata:s:a:1"),
                QStringLiteral("language=eng"),
                film});
    // The exit code means something only once the process has ended, hence the order.
    ASSERT_TRUE(make.waitForFinished(60000) && make.exitCode() == 0);
    const QStringList streams{"h264,video", "aac,audio,1,deu", "aac,audio,6,eng"};
    // Proves the premise first: if the film itself lacked a track, a failure further down would be
    // blamed on the cutting.
    ASSERT_EQ(test::streamsOf(film), streams);
    for (int mode : {Schnell, Genau, Hybrid}) {
        SCOPED_TRACE(mode);
        // A folder for each mode, because the results have the same names in all three and one
        // left from an earlier mode could pass for the next one's.
        const QString dir = folder + QString::number(mode) + u'/';
        QDir().mkpath(dir);
        // Prepared through the job centre, since the modes need the streams and keyframes read to
        // plan for more than one sound track.
        const JobOutcome scene = runPrepared(film, [&](const PlanFacts& f) {
            return SchnitteVerarbeiten(source(film, mode), dir + QStringLiteral("f"),
                                       {{1, sec(1), sec(3)}}, false, f.keyframes, f.exact);
        });
        ASSERT_EQ(scene.end, JobOutcome::End::Succeeded) << scene.reason.toStdString();
        EXPECT_EQ(test::streamsOf(dir + QStringLiteral("f-cut1.mkv")), streams);
        SceneJob removal;
        ASSERT_EQ(runPrepared(
                      film,
                      [&](const PlanFacts& f) {
                          // These are the ranges to keep, given directly: 2 to 4 s is what goes.
                          // FillNoCutList is not needed for that.
                          return JoinSwapFiles(SceneCommand::Removal, source(film, mode), dir,
                                               {{0, sec(2)}, {sec(4), sec(8)}}, listFile(),
                                               f.keyframes, f.exact);
                      },
                      &removal)
                      .end,
                  JobOutcome::End::Succeeded);
        EXPECT_EQ(test::streamsOf(removal.result), streams);
    }
}

// The plans are built without keyframes or facts, so this is also the check that each mode can do
// without them for WebM.
TEST_F(SceneJobs, WebMIsMadeInEveryMode) {
    const QString film = webm(QStringLiteral("netz.webm"));
    for (int mode : {Schnell, Genau, Hybrid}) {
        SCOPED_TRACE(mode);
        const QString dir = folder + QString::number(mode) + u'/';
        QDir().mkpath(dir);
        const SceneJob removal = JoinSwapFiles(SceneCommand::Removal, source(film, mode), dir,
                                               {{0, sec(2)}, {sec(4), sec(8)}}, listFile());
        const JobOutcome done = run(removal);
        ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
        // VP9 must come out as VP9. `value(0)` gives an empty text for a result without streams,
        // so the check fails there and does not crash.
        EXPECT_EQ(test::streamsOf(removal.result).value(0), QStringLiteral("vp9,video"));
        // 2 s and 4 s are kept. The wide tolerance holds for all three modes, so this catches a
        // lost part but not an inexact cut.
        EXPECT_NEAR(test::mediaDuration(removal.result), 6.0, 1.1); // "schnell": from keyframes
    }
}

// The folder carries the odd name as well as the film, so it appears in each path a stage is
// given: source, segments and result.
TEST_F(SceneJobs, OddNamesPassThroughEveryStage) {
    QStringList names(std::begin(test::OddVideoNames), std::end(test::OddVideoNames));
    // A percent sign can begin a number pattern in ffmpeg's file names, and it also introduces
    // placeholders in QString::arg.
    names << QStringLiteral("100% Farbe: 2.mp4");
    for (const QString& name : names) {
        const QString dir = folder + name + QStringLiteral(" Ordner/");
        const QString film = video(name, dir);
        const SceneJob job = JoinSwapFiles(SceneCommand::Removal, source(film), dir,
                                           {{0, sec(2)}, {sec(4), sec(6)}}, listFile());
        const JobOutcome done = run(job);
        EXPECT_EQ(done.end, JobOutcome::End::Succeeded) << name.toStdString();
        // "schnell" may begin each part up to a keyframe (1 s) early.
        const double length = test::mediaDuration(job.result);
        // Two parts of 2 s make 4 s, and two parts each begun a second early make 6 s. A lost part
        // (about 2 s) or the uncut film (8 s) falls outside.
        EXPECT_TRUE(length > 3.9 && length < 6.1) << name.toStdString() << " " << length;
        // The source and the result. Anything more would be a leftover whose name some later step
        // failed to match.
        EXPECT_EQ(filesIn(dir).size(), 2) << name.toStdString();
    }
}

// The source is named so that its result just fits. Any longer name used on the way, for a segment
// or a temporary file, would be refused by the file system and the job would fail.
TEST_F(SceneJobs, LongNamesWorkWheneverTheResultsNameFits) {
    // Each source's name is as long as its result's name allows (255 bytes).
    const struct {
        SceneCommand command;
        // What has to be added to the stem: "-cut1.mp4" has 9 bytes, "-ohne-Schnitte.mp4" 18 and
        // "-Schnitte-gesamt.mp4" 20. Changing a suffix means changing its number too.
        int stemBytes;
        const char* suffix;
    } cases[] = {
        {SceneCommand::Videos, NameMax - 9, "-cut1"},
        {SceneCommand::Removal, NameMax - 18, "-ohne-Schnitte"},
        {SceneCommand::NewFilm, NameMax - 20, "-Schnitte-gesamt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        // Counted in bytes, as the file system does, not in characters: an umlaut takes two in
        // UTF-8.
        const QString stem = test::stemOfBytes(c.stemBytes);
        const QString dir = folder + QString::fromLatin1(c.suffix) + u'/';
        const QString film = video(stem + QStringLiteral(".mp4"), dir);
        // Single scenes have a function of their own that takes the path without suffix; the other
        // two commands share one that finds the result's name itself.
        const SceneJob job =
            c.command == SceneCommand::Videos
                ? SchnitteVerarbeiten(source(film), dir + stem, {{1, sec(1), sec(2)}}, false)
                : JoinSwapFiles(c.command, source(film), dir, {{sec(1), sec(2)}, {sec(4), sec(5)}},
                                listFile());
        const JobOutcome done = run(job);
        EXPECT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
        const QString result = dir + stem + QString::fromLatin1(c.suffix) + QStringLiteral(".mp4");
        // Makes sure the case is really at the limit. Were the stem a byte too short, the test
        // would pass without proving anything.
        EXPECT_EQ(QFile::encodeName(QFileInfo(result).fileName()).size(), NameMax);
        EXPECT_GT(test::mediaDuration(result), 0.5);
        EXPECT_EQ(filesIn(dir).size(), 2);
    }
}

// One scene's failure must not stop the ones that do not depend on it, and the report has to
// separate what was lost from what was saved.
TEST_F(SceneJobs, AFailedSceneIsNamedAndTheOthersAreStillMade) {
    const QString film = video(QStringLiteral("film.mp4"));
    // A folder holds the name of scene 2: it is not replaced.
    QDir().mkpath(folder + QStringLiteral("film-cut2.mp4"));
    // Both scenes are sound in themselves; only the place for the second one's file is taken.
    const SceneJob job = SchnitteVerarbeiten(source(film), folder + QStringLiteral("film"),
                                             {{1, sec(1), sec(2)}, {2, sec(3), sec(4)}}, false);
    const JobOutcome done = run(job);
    EXPECT_EQ(done.end, JobOutcome::End::Failed);
    // Stages count from 0, so 1 is the second scene and only by chance also the first one's
    // number.
    EXPECT_EQ(done.failedStages, QList<int>{1});
    const SceneReport report = SceneJobReport(job, done, 1000);
    EXPECT_EQ(report.box, SceneReport::Box::Warning);
    // The files are named with their full paths, the failed one first, so the user can see both
    // what to repeat and where the rest lies.
    EXPECT_EQ(report.text, QStringLiteral("Fehler beim Erstellen von:\r\n") + folder +
                               QStringLiteral("film-cut2.mp4\r\n\r\nGespeichert wurden:\r\n") +
                               folder + QStringLiteral("film-cut1.mp4"));
    EXPECT_EQ(filesIn(folder), (QStringList{"film-cut1.mp4", "film.mp4"}));
    // The folder may belong to the user and must be there afterwards as it was; `filesIn` lists no
    // folders and would not notice.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("film-cut2.mp4")).isDir());
}

// A killed process differs from a failed scene: the run stops there and what follows is not tried.
// The report then needs three lists: failed, saved and never begun.
TEST_F(SceneJobs, AfterAnOutsideKillTheScenesNeverTriedAreNamed) {
    const QString film = video(QStringLiteral("film.mp4"));
    const SceneJob job =
        SchnitteVerarbeiten(source(film), folder + QStringLiteral("film"),
                            {{1, sec(1), sec(2)}, {2, sec(3), sec(4)}, {3, sec(5), sec(6)}}, false);
    std::optional<JobOutcome> outcome;
    // A runner of its own instead of `run`, because the process number of a stage has to be caught
    // while it runs.
    JobRunner runner;
    QObject::connect(&runner, &JobRunner::finished, [&](const JobOutcome& o) { outcome = o; });
    QObject::connect(&runner, &JobRunner::stageProcess, [](int index, qint64 pid) {
        // At the second stage the first is already finished and the third not begun, so each of
        // the three lists gets exactly one file. SIGKILL cannot be caught, so ffmpeg has no chance
        // to end its file properly.
        if (index == 1) // as the system or another program would
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    });
    ASSERT_TRUE(runner.run(job.plan));
    ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 60000));
    // Counted from 0 like the failed stages: 2 is the third scene.
    EXPECT_EQ(outcome->notRun, QList<int>{2});
    EXPECT_EQ(SceneJobReport(job, *outcome, 1000).text,
              QStringLiteral("Fehler beim Erstellen von:\r\n") + folder +
                  QStringLiteral("film-cut2.mp4\r\n\r\nGrund: ffmpeg wurde von außen "
                                 "beendet.\r\n\r\nGespeichert wurden:\r\n") +
                  folder + QStringLiteral("film-cut1.mp4\r\n\r\nNicht versucht:\r\n") + folder +
                  QStringLiteral("film-cut3.mp4"));
    // The killed scene's half-written file must not be left under a name that looks like a result.
    EXPECT_EQ(filesIn(folder), (QStringList{"film-cut1.mp4", "film.mp4"}));
}

// A film read without ffprobe: its streams unknown, "genau" cuts it as
// segments, each with its own sound, and joins them.
SceneJob segmentsJoined(SceneSource from, const QString& folder, const QList<TNoCut>& kept,
                        const QString& list) {
    // Static because its address goes into the call below: a plain local would be gone when this
    // function returns, should anything in the job still point to it. It is filled once and then
    // shared by all callers.
    static const ExactFacts read = [] {
        ExactFacts f;
        f.known = true;
        return f;
    }();
    // `from` is a copy, so the caller's source keeps its ffprobe.
    from.ffprobe.clear();
    return JoinSwapFiles(SceneCommand::Removal, from, folder, kept, list, {}, &read);
}

TEST_F(SceneJobs, AFailedJoinIsReportedAndItsSegmentsStayForTheUser) {
    const QString film = webm(QStringLiteral("film.webm"));
    // Not const, unlike in most tests, since the plan is damaged by hand before it runs.
    SceneJob job =
        segmentsJoined(source(film, Genau), folder, {{0, sec(2)}, {sec(4), sec(6)}}, listFile());
    // A line the concat reader does not know: the join fails.
    std::get<JobStage>(job.plan.root.nodes.back().item).inputContent += "kaputt\r\n";
    const JobOutcome done = run(job);
    ASSERT_EQ(done.end, JobOutcome::End::Failed);
    const SceneReport report = SceneJobReport(job, done, 1000);
    EXPECT_EQ(report.text,
              QStringLiteral("Fehler beim Zusammenfügen von:\r\n") + job.result +
                  QStringLiteral("\r\n\r\nGrund: Die Eingabedatei ist beschädigt oder kein "
                                 "Video.\r\n\r\nDie bisher erstellten Teile liegen in:\r\n") +
                  folder);
    // Both segments are complete, which shows that only the last stage failed. There is no result
    // and no half of one.
    EXPECT_EQ(filesIn(folder),
              (QStringList{"film-nocut-swap1.webm", "film-nocut-swap2.webm", "film.webm"}));
}

// "film-nocut-swap1.webm" is the name the first segment would otherwise take. The job has to find
// another one, neither overwriting the file nor deleting it when it clears its own segments away.
TEST_F(SceneJobs, ASegmentNameThatIsTakenIsLeftAlone) {
    const QString film = webm(QStringLiteral("film.webm"));
    const QString foreign = folder + QStringLiteral("film-nocut-swap1.webm");
    QFile f(foreign);
    // Text and no video, so the join would fail if the job took it for its own segment.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("nicht von uns");
    f.close();
    const SceneJob job =
        segmentsJoined(source(film, Genau), folder, {{0, sec(2)}, {sec(4), sec(6)}}, listFile());
    ASSERT_EQ(run(job).end, JobOutcome::End::Succeeded);
    QFile back(foreign);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("nicht von uns"));
    // Two parts of 2 s each: both segments were made and joined although the usual name was taken.
    EXPECT_NEAR(test::mediaDuration(job.result), 4.0, 0.15);
}

TEST_F(SceneJobs, AFilmWithoutSoundGivesVideosButNoMp3) {
    // The third value leaves out the sound track.
    test::VideoSpec spec{QStringLiteral("stumm.mp4"), 4.0, false};
    const QString film = test::makeVideo(folder, spec);
    const QList<TCutItem> scenes{{1, sec(1), sec(2)}};
    // A missing sound track is no error for a video, so the command must not insist on one.
    EXPECT_EQ(
        run(SchnitteVerarbeiten(source(film), folder + QStringLiteral("stumm"), scenes, false)).end,
        JobOutcome::End::Succeeded);
    const SceneJob mp3s =
        SchnitteVerarbeiten(source(film), folder + QStringLiteral("stumm"), scenes, true);
    // The reason has to speak of the film, not of ffmpeg: a user can do something with "no sound
    // track", but not with a message about missing streams.
    const SceneReport report = SceneJobReport(mp3s, run(mp3s), 0);
    EXPECT_EQ(report.text, QStringLiteral("Fehler beim Erstellen von:\r\n") + folder +
                               QStringLiteral("stumm-cut1.mp3\r\n\r\nGrund: Der Film hat keine "
                                              "Tonspur."));
    EXPECT_EQ(filesIn(folder), (QStringList{"stumm-cut1.mp4", "stumm.mp4"}));
}

// ffmpeg can end without an error and still leave a file with nothing in it, so the exit code
// alone proves no success. Each finished file has to be looked at, and one found empty is treated
// as a failure and removed.
TEST_F(SceneJobs, AResultWithoutPictureOrSoundIsNoResult) {
    // A re-encoded scene that lies beyond the film's end: ffmpeg writes a
    // file, but no frame and no sound into it.
    const QString film = video(QStringLiteral("film.mp4"));
    const QString noPicture = QStringLiteral("Die Datei enthält kein Bild.");
    const QString unreadable = QStringLiteral("Die Datei ist unvollständig oder nicht lesbar.");
    const QString noSound = QStringLiteral("Die Datei enthält keinen Ton.");
    struct Case {
        bool sound;
        QString file;
        // Any one of these is right. Parallel stages end in no fixed order, so a single expected
        // text would make the test fail now and then.
        QStringList reasons;
    };
    // The picture's pieces and its sound are made side by side: whichever
    // is found empty first is named. The MP3 is not even readable.
    for (const Case& c :
         {Case{false, QStringLiteral("film-cut1.mp4"), {noPicture, noSound, unreadable}},
          Case{true, QStringLiteral("film-cut1.mp3"), {unreadable}}}) {
        // The film is 8 s long and the scene runs from 25 to 30 s, so there is no frame to encode.
        const JobOutcome done = runPrepared(film, [&](const PlanFacts& f) {
            return SchnitteVerarbeiten(source(film, Genau), folder + QStringLiteral("film"),
                                       {{1, sec(25), sec(30)}}, c.sound, f.keyframes, f.exact);
        });
        EXPECT_EQ(done.end, JobOutcome::End::Failed) << c.file.toStdString();
        // Set apart from an ordinary failure: the stage itself ran, but what it left is not a
        // usable file.
        EXPECT_TRUE(done.outputMissing);
        EXPECT_TRUE(c.reasons.contains(done.reason)) << done.reason.toStdString();
        EXPECT_FALSE(QFile::exists(folder + c.file));
    }
    // Not only the results but also the pieces of picture and sound made on the way are gone.
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("film.mp4")});
}

// Without a picture there are no keyframes and nothing to cut by. The job has to refuse in each
// mode tried, and its reason must name the command that does suit such a file.
TEST_F(SceneJobs, AFileOfSoundOnlyIsNotCutAsAFilmAndSaysWhatServesIt) {
    const QString sound = folder + QStringLiteral("hoerspiel.m4a");
    QProcess make;
    make.start(test::toolPath(QStringLiteral("ffmpeg")),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=duration=8"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                sound});
    ASSERT_TRUE(make.waitForFinished(60000) && make.exitCode() == 0);
    for (int mode : {Schnell, Genau, Exakt}) {
        SCOPED_TRACE(mode);
        // Through the job centre, since that there is no picture is known only once the file has
        // been read.
        const JobOutcome done = runPrepared(sound, [&](const PlanFacts& f) {
            return JoinSwapFiles(SceneCommand::Removal, source(sound, mode), folder,
                                 {{0, sec(2)}, {sec(4), sec(8)}}, listFile(), f.keyframes, f.exact);
        });
        EXPECT_EQ(done.end, JobOutcome::End::Failed);
        EXPECT_TRUE(done.reason.contains(QStringLiteral("\"Audio aus ganzem Film extrahieren\"")))
            << done.reason.toStdString();
        // Refused before anything was made, or cleared away again: the folder holds the source
        // alone.
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("hoerspiel.m4a")});
    }
}

// Here the target is a folder chosen apart from the film's, and the file's name comes from the
// film with only the extension changed.
TEST_F(SceneJobs, TheWholeFilmsSoundGoesIntoTheFolderAsMp3) {
    const QString film = video(QStringLiteral("urlaub.mp4"));
    // Without a closing slash, unlike `folder`: the job has to put in the separator itself.
    const QString out = home.root() + QStringLiteral("/out");
    QDir().mkpath(out);
    const SceneJob job = WholeAudioJob(source(film), out);
    EXPECT_EQ(job.result, out + QStringLiteral("/urlaub.mp3"));
    const JobOutcome done = run(job);
    ASSERT_EQ(done.end, JobOutcome::End::Succeeded);
    // The whole 8 s. An MP3 consists of whole frames with some padding, so its length does not
    // match to the millisecond.
    EXPECT_NEAR(test::mediaDuration(job.result), 8.0, 0.15);
    EXPECT_EQ(SceneJobReport(job, done, 0).text, QStringLiteral("Fertig - siehe ") + job.result);
    // A folder that is not there: the run fails and says so.
    const SceneJob nowhere = WholeAudioJob(source(film), home.root() + QStringLiteral("/fehlt"));
    // The plan for a folder that does not exist can still be built; the failure comes only when it
    // runs, and it reaches the user as a warning that names the file.
    const SceneReport report = SceneJobReport(nowhere, run(nowhere), 0);
    EXPECT_EQ(report.box, SceneReport::Box::Warning);
    EXPECT_TRUE(report.text.startsWith(QStringLiteral("Fehler beim Erstellen von:")))
        << report.text.toStdString();
}

} // namespace
