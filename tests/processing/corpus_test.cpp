// The three scene commands in each frame-exact mode over films made like
// our users' recordings (see corpus/make_corpus.sh): every result holds
// exactly the frames asked for, each in its place, decodes without an
// error, keeps every track and the field order, plays each sound track in
// step at every join, keeps every subtitle packet with its frame, and its
// report carries the proof of its joins. And a
// "schnell" removal of each: each frame once and in order, from the
// keyframes on, every sound track in step at every join.
#include "processing/scene_jobs.h"

#include "base/media_time.h"
#include "base/title_names.h"
#include "cutlist/kept_ranges.h"
#include "media/keyframe_scanner.h"
#include "processing/chapter_marks.h"
#include "processing/job_centre.h"
#include "processing/segment_command.h"

#include "isolated_test.h"
#include "media_checks.h"
#include "test_videos.h"
#include "wait.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <optional>
#include <tuple>

using namespace snipel;
using namespace snipel::test;

namespace {

struct CorpusFilm {
    const char* name;
    // Why "exakt" cuts it as "genau" (part of the report's words); none
    // when it cuts on the film's frame grid.
    const char* exactFallback = nullptr;
    // Why no command can cut it at all.
    const char* refused = nullptr;
    // What the report says of the source before all else (part of it).
    const char* caution = nullptr;
    int framesPerSecond = 25;
    // The first frame of another kind of picture: a result holding frames
    // from both sides of it in one range cannot pass for frame-exact.
    int changeAt = -1;
};

const CorpusFilm Corpus[] = {
    {"h264-zwei-ton.ts"},
    {"h264-vorlauf.ts"},
    {"h264-ton-spaeter.ts"},
    {"h264-beschaedigt.ts"},
    // Its second half another size.
    {"h264-bildwechsel.ts", nullptr, nullptr, "ändert sich die Art des Bildes", 25, 100},
    {"h264-uhrsprung.ts"},
    // Each sound packet longer than a frame.
    {"720p50.ts", nullptr, nullptr, nullptr, 50},
    {"1080i-oben.ts"},
    {"1080i-unten.ts"},
    {"576i-mpeg2.ts"},
    {"hevc.ts"},
    {"hevc-10bit.mkv"},
    {"offen.mp4", nullptr, nullptr, "3 von 4 Schlüsselbildern sind keine Einstiegspunkte"},
    {"wechselnd.mp4", "wechselnde Bildrate"},
    {"spuren.mkv"},
    {"ton.m4a", nullptr, "Die Datei hat kein Bild, nur Ton."},
};

// A command and the frames (numbered in the order the film shows them) it
// is given: scenes from one frame up to the next.
struct Command {
    const char* name;
    SceneCommand command;
    QList<std::pair<int, int>> scenes;
};

const Command Commands[] = {
    // Each kept range and each scene holds the start of a second (a
    // beep), so every join shows whether the sound stayed in step.
    {"entfernen", SceneCommand::Removal, {{37, 61}, {140, 171}}},
    {"neuer Film", SceneCommand::NewFilm, {{37, 61}, {120, 180}}},
    {"einzelne Videos", SceneCommand::Videos, {{37, 118}, {151, 180}}},
};

// The command's scenes at the same times in a film of `framesPerSecond`.
Command AtRate(Command c, int framesPerSecond) {
    for (auto& [from, to] : c.scenes) {
        from = from * framesPerSecond / 25;
        to = to * framesPerSecond / 25;
    }
    return c;
}

using Film = FilmReading;

class CorpusCuts : public IsolatedTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        folder = home.root() + QStringLiteral("/filme/");
        QDir().mkpath(folder);
    }
    // Makes one film of the corpus in the test's folder.
    QString make(const char* name) {
        const QString error = runTool(QStringLiteral("bash"), {QStringLiteral(CORPUS_SCRIPT),
                                                               folder, QString::fromUtf8(name)});
        EXPECT_EQ(error, QString());
        const QString made = folder + QString::fromUtf8(name);
        EXPECT_TRUE(QFileInfo::exists(made)) << name << " was not made";
        return made;
    }
    JobOutcome runJob(const QString& video, SceneJobBuilder build, SceneJob& spec) {
        std::optional<JobOutcome> outcome;
        auto* job = new ScenesJob(video, build, build({}));
        QObject::connect(job, &Job::finished, [&](const JobOutcome& o) {
            outcome = o;
            spec = job->spec();
        });
        centre.start(job);
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 100000));
        return outcome.value_or(JobOutcome{JobOutcome::End::Aborted});
    }
    // Runs `c` on `film` in `mode` as the program does.
    JobOutcome cut(const Command& c, const Film& film, int mode, SceneJob& spec) {
        SceneSource from{toolPath(QStringLiteral("ffmpeg")), film.path,
                         MediaTimeFromSeconds(mediaDuration(film.path)), mode,
                         toolPath(QStringLiteral("ffprobe"))};
        from.joinList = SettingsDir + QStringLiteral("filelist.txt");
        from.prove = true;
        // "exakt" removes with a chapter at each join: the marks go in with
        // the join, which must keep every frame, track and beep as it was.
        if (mode == Exakt && c.command == SceneCommand::Removal)
            from.chapterMarks = SettingsDir + QStringLiteral("kapitel.txt");
        // A frame's place as the player shows it.
        const auto at = [&](int frame) {
            return MediaTimeFromSeconds(film.frames.value(frame).time);
        };
        QList<TCutItem> scenes;
        for (const auto& [from, to] : c.scenes)
            scenes.append({int(scenes.size()) + 1, at(from), at(to)});
        return runJob(
            film.path,
            [&](const PlanFacts& f) {
                const SceneSource read = ReadSource(from, f);
                if (c.command == SceneCommand::Videos)
                    return SchnitteVerarbeiten(read, folder + QStringLiteral("szene"), scenes,
                                               false, f.keyframes, f.exact);
                QList<TNoCut> ranges;
                if (c.command == SceneCommand::Removal)
                    ranges = FillNoCutList(scenes, from.duration);
                else
                    for (const TCutItem& s : scenes)
                        ranges.append({s.CutStart, s.CutStop});
                return JoinSwapFiles(c.command, read, folder, ranges, from.joinList, f.keyframes,
                                     f.exact, f.copyEnds);
            },
            spec);
    }
    // The source's frames each result is to hold, in order.
    static QList<QList<int>> wanted(const Command& c, qsizetype frames) {
        QList<std::pair<int, int>> kept = c.scenes;
        if (c.command == SceneCommand::Removal) {
            kept.clear();
            int from = 0;
            for (const auto& [start, stop] : c.scenes) {
                kept.append({from, start});
                from = stop;
            }
            kept.append({from, int(frames)});
        }
        QList<QList<int>> results{{}};
        for (const auto& [from, to] : kept) {
            if (c.command == SceneCommand::Videos && !results.last().isEmpty())
                results.append(QList<int>{});
            for (int i = from; i < to; ++i)
                results.last().append(i);
        }
        return results;
    }
    // Frames (or fields) by their levels: one made anew keeps its level
    // within a step or two, a neighbour is 7 away.
    static void expectLevels(const QList<int>& got, const QList<int>& want, const char* what) {
        ASSERT_EQ(got.size(), want.size());
        int off = 0;
        for (qsizetype i = 0; i < got.size(); ++i)
            if (std::abs(got.at(i) - want.at(i)) > 2 && off++ < 3)
                ADD_FAILURE() << what << " " << i << ": level " << got.at(i) << ", in the source "
                              << want.at(i);
        EXPECT_EQ(off, 0);
    }
    // A result beside its source: `kept` names the source frame of each of
    // its frames; `added`: streams it has beyond the source's.
    void expectExact(const QString& result, const Film& source, const QList<int>& kept,
                     const QStringList& added = {}) {
        SCOPED_TRACE(QFileInfo(result).fileName().toStdString());
        const Film got = readFilm(result);
        ASSERT_EQ(got.frames.size(), kept.size());
        QList<int> frames, want;
        for (qsizetype i = 0; i < kept.size(); ++i) {
            frames.append(got.frames.at(i).level);
            want.append(source.frames.at(kept.at(i)).level);
        }
        expectLevels(frames, want, "frame");
        EXPECT_EQ(decodeErrors(result), QString());
        EXPECT_EQ(got.fieldOrder, source.fieldOrder);
        if (!source.fields.isEmpty()) {
            QList<int> fields;
            for (const int k : kept)
                fields += source.fields.mid(2 * k, 2);
            expectLevels(got.fields, fields, "field");
        }
        EXPECT_EQ(got.streams, source.streams + added);
        // Each subtitle track of its kind and language, its packets with
        // their frames.
        EXPECT_EQ(subtitleTracks(result), subtitleTracks(source.path));
        const QStringList off = subtitlesOffTheirFrames(source, got, kept);
        EXPECT_TRUE(off.isEmpty()) << off.join(u'\n').toStdString();
        // Each sound track at each start of a second: the beep as far from
        // its frame as in the source, within half a frame (or packet); in a
        // result without a join, where it is.
        const bool oneRange = !kept.isEmpty() && kept.last() - kept.first() == kept.size() - 1 &&
                              !(kept.contains(changeAt - 1) && kept.contains(changeAt));
        const QList<double> shifts = beepShifts(source, got, kept);
        EXPECT_EQ(shifts.size(), source.beeps.size());
        for (qsizetype track = 0; track < shifts.size(); ++track) {
            EXPECT_GE(shifts.at(track), 0) << "track " << track << ": no beep to compare";
            EXPECT_LE(shifts.at(track), oneRange ? 0.0015 : inStep.value(track))
                << "track " << track << ": a beep " << shifts.at(track) * 1000
                << " ms off its frame";
        }
    }

    // A chapter at each join of a removal where the format keeps them (each
    // part as long as its frames in the source), else the report says why.
    void expectChapters(const QString& result, const QString& report, const Film& source,
                        const QList<int>& kept, const Command& c) {
        QByteArray out;
        runTool(toolPath(QStringLiteral("ffprobe")),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("chapter=start_time"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), result},
                &out);
        const QList<QByteArray> starts = out.trimmed().split('\n');
        EXPECT_FALSE(QFileInfo::exists(SettingsDir + QStringLiteral("kapitel.txt")));
        if (!KeepsChapters(FileExtension(result))) {
            EXPECT_TRUE(out.trimmed().isEmpty());
            EXPECT_TRUE(report.contains(QStringLiteral("Nicht übernommen: die Kapitelmarken")))
                << report.toStdString();
            return;
        }
        const auto shown = [&](int frame) { return source.frames.value(frame).time; };
        QList<double> parts{0};
        int from = kept.value(0);
        for (qsizetype i = 1; i < kept.size(); ++i)
            if (kept.at(i) != kept.at(i - 1) + 1) {
                parts.append(parts.last() + shown(kept.at(i - 1) + 1) - shown(from));
                from = kept.at(i);
            }
        ASSERT_EQ(starts.size(), parts.size()) << out.toStdString();
        for (qsizetype i = 0; i < parts.size(); ++i)
            EXPECT_NEAR(starts.at(i).toDouble(), parts.at(i), 2 * halfFrame) << c.name << " " << i;
    }

    QString folder;
    double halfFrame = 0.5 / 25; // the film's, in seconds
    int changeAt = -1;           // its first frame of another kind, if any
    // How far each sound track may be off at a beep: half a frame, or half
    // a packet where the track's packets are longer (only whole packets are
    // copied, and the packets of two ranges lie on grids that do not meet).
    QList<double> inStep;
    void learnFilm(const CorpusFilm& c, const Film& source) {
        halfFrame = 0.5 / c.framesPerSecond;
        changeAt = c.changeAt;
        inStep.clear();
        for (int track = 0; track < source.beeps.size(); ++track) {
            const QList<double> packets =
                packetTimes(source.path, QStringLiteral("a:%1").arg(track));
            const double packet = packets.size() > 1 ? packets.at(1) - packets.at(0) : 0;
            inStep.append(std::max(halfFrame, packet / 2 + 0.0005));
        }
    }
    JobCentre centre{home.root() + QStringLiteral("/ffmpeg_progress.log")};
};

INSTANTIATE_TEST_SUITE_P(Broadcast, CorpusCuts,
                         ::testing::Combine(::testing::Range(0, int(std::size(Corpus))),
                                            ::testing::Values(Exakt, Genau, Hybrid)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             std::string name;
                             for (const char ch : std::string(Corpus[std::get<0>(info.param)].name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             const int m = std::get<1>(info.param);
                             return name + (m == Exakt   ? "_exakt"
                                            : m == Genau ? "_genau"
                                                         : "_hybrid");
                         });

TEST_P(CorpusCuts, EveryCommandKeepsExactlyItsFramesInStep) {
    const CorpusFilm& c = Corpus[std::get<0>(GetParam())];
    const int mode = std::get<1>(GetParam());
    const QString path = make(c.name);
    const QByteArray before = fileChecksum(path);
    const Film source = readFilm(path);
    learnFilm(c, source);
    for (const Command& at25 : Commands) {
        const Command command = AtRate(at25, c.framesPerSecond);
        SCOPED_TRACE(command.name);
        SceneJob spec;
        const JobOutcome done = cut(command, source, mode, spec);
        const QString report = SceneJobReport(spec, done, 1000).text;
        const QList<QList<int>> want = wanted(command, source.frames.size());
        const auto across = [&](const QList<int>& frames) {
            return c.changeAt > 0 && frames.contains(c.changeAt - 1) && frames.contains(c.changeAt);
        };
        // Across a change of the picture's kind a frame-exact result may
        // fail; then its proof says why. One that passes is as exact as any.
        if (c.refused || (done.end == JobOutcome::End::Failed &&
                          std::any_of(want.begin(), want.end(), across))) {
            EXPECT_EQ(done.end, JobOutcome::End::Failed);
            const bool proofSaysWhere = report.contains(QStringLiteral("Grund: Übergang ")) ||
                                        report.contains(QStringLiteral("Grund: Anfang ")) ||
                                        report.contains(QStringLiteral("Grund: Ende "));
            EXPECT_TRUE(c.refused ? report.contains(QString::fromUtf8(c.refused)) : proofSaysWhere)
                << report.toStdString();
            // A single video of frames all on one side of the change is
            // made all the same, and exactly.
            for (const QString& made : done.made) {
                const qsizetype scene =
                    QFileInfo(made).completeBaseName().section(u't', -1).toInt();
                ASSERT_TRUE(command.command == SceneCommand::Videos && scene >= 1 &&
                            scene <= want.size())
                    << made.toStdString();
                expectExact(made, source, want.at(scene - 1));
                QFile::remove(made);
            }
            continue;
        }
        ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << report.toStdString();
        const bool fellBack = mode == Exakt && c.exactFallback;
        if (fellBack) {
            EXPECT_TRUE(spec.exactFallback.contains(QString::fromUtf8(c.exactFallback)))
                << report.toStdString();
        } else if (mode == Exakt) {
            EXPECT_EQ(spec.exactFallback, QString());
        }
        // What keeps the source from cutting as marked, said in the report.
        if (c.caution) {
            EXPECT_TRUE(report.contains(QStringLiteral("Hinweise zur Quelle:\r\n")) &&
                        report.contains(QString::fromUtf8(c.caution)))
                << report.toStdString();
        } else {
            EXPECT_FALSE(report.contains(QStringLiteral("Hinweise zur Quelle")))
                << report.toStdString();
        }
        // Its own proof, or why there is none.
        EXPECT_TRUE(report.contains(QStringLiteral(" bildgenau geprüft.")) ||
                    (!spec.unprovable.isEmpty() && report.contains(spec.unprovable)))
            << report.toStdString();
        const QStringList results =
            command.command == SceneCommand::Videos ? done.made : QStringList{spec.result};
        ASSERT_EQ(results.size(), want.size());
        // MP4 and MOV keep chapters as a track of their own.
        QStringList added;
        if (mode == Exakt && command.command == SceneCommand::Removal) {
            expectChapters(spec.result, report, source, want.at(0), command);
            if (spec.result.endsWith(QLatin1String(".mp4")) ||
                spec.result.endsWith(QLatin1String(".mov")))
                added.append(QStringLiteral("data"));
        }
        for (qsizetype i = 0; i < results.size(); ++i) {
            expectExact(results.at(i), source, want.at(i), added);
            // Frames made anew are of the film's kind: cut again, the
            // result warns of no change in it but the source's own.
            const std::atomic<bool> go{false};
            const bool bothKinds = c.changeAt > 0 && want.at(i).first() < c.changeAt &&
                                   want.at(i).last() >= c.changeAt;
            EXPECT_EQ(ReadKeyframeIndex(results.at(i), go).parameterChanges().size(),
                      bothKinds ? 1u : 0u)
                << results.at(i).toStdString();
            QFile::remove(results.at(i));
        }
    }
    EXPECT_EQ(fileChecksum(path), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(path).fileName()});
}

// "schnell" over the same films: the removal copies the film in one pass,
// each kept part from the keyframe at or before its start to a clean end
// before its stop.
// A long recording: a scene well into it is read from shortly before it,
// its sound and its subtitles alike, and keeps every frame, beep and line.
class LongRecording : public CorpusCuts {};

TEST_F(LongRecording, ASceneAMinuteInKeepsItsFramesSoundAndSubtitles) {
    qputenv("CORPUS_SECONDS", "100");
    const QString path = make("h264-zwei-ton.ts");
    qunsetenv("CORPUS_SECONDS");
    const Film source = readFilm(path);
    ASSERT_EQ(source.frames.size(), 2500);
    learnFilm(Corpus[0], source);
    const Command scene{"einzelne Videos", SceneCommand::Videos, {{1900, 2080}}};
    SceneJob spec;
    const JobOutcome done = cut(scene, source, Exakt, spec);
    ASSERT_EQ(done.end, JobOutcome::End::Succeeded)
        << SceneJobReport(spec, done, 1000).text.toStdString();
    // Entered shortly before the scene (76 s): the sound at 71 s, the
    // subtitles a minute before it.
    QStringList entered;
    for (const JobStage* stage : spec.plan.stages())
        if (stage->label == QLatin1String("Schnitt 1") &&
            (stage->outputFile.endsWith(QLatin1String(".nut")) ||
             stage->outputFile.endsWith(QLatin1String(".mks"))))
            entered.append(stage->display.section(QStringLiteral(" -i "), 0, 0));
    ASSERT_EQ(entered.size(), 2) << entered.join(u'\n').toStdString();
    EXPECT_TRUE(entered.filter(QStringLiteral("-ss 71.")).size() == 1)
        << entered.join(u'\n').toStdString();
    EXPECT_TRUE(entered.filter(QStringLiteral("-ss 16.")).size() == 1)
        << entered.join(u'\n').toStdString();
    QList<int> kept;
    for (int frame = 1900; frame < 2080; ++frame)
        kept.append(frame);
    expectExact(done.made.value(0), source, kept);
}

class SchnellCuts : public CorpusCuts {};

INSTANTIATE_TEST_SUITE_P(Broadcast, SchnellCuts,
                         ::testing::Combine(::testing::Range(0, int(std::size(Corpus))),
                                            ::testing::Values(Schnell)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             std::string name;
                             for (const char ch : std::string(Corpus[std::get<0>(info.param)].name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name + "_schnell";
                         });

TEST_P(SchnellCuts, ARemovalKeepsEachFrameOnceInOrderAndEverySoundTrackInStep) {
    const CorpusFilm& c = Corpus[std::get<0>(GetParam())];
    const QString path = make(c.name);
    const Film source = readFilm(path);
    learnFilm(c, source);
    const Command removal = AtRate(Commands[0], c.framesPerSecond);
    SceneJob spec;
    const JobOutcome done = cut(removal, source, Schnell, spec);
    const QString report = SceneJobReport(spec, done, 1000).text;
    if (c.refused && QString::fromUtf8(c.refused).contains(QStringLiteral("kein Bild"))) {
        EXPECT_EQ(done.end, JobOutcome::End::Failed);
        return;
    }
    ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << report.toStdString();
    const Film got = readFilm(spec.result);
    // Where a keyframe opens its group, "schnell" copies from it all the
    // same, and says that the pictures shown before it may be damaged:
    // frame by frame only where every group is closed.
    // Every track and the picture's flags as in the source.
    EXPECT_EQ(got.streams, source.streams);
    EXPECT_EQ(got.fieldOrder, source.fieldOrder);
    EXPECT_EQ(sampleAspect(spec.result), sampleAspect(path));
    if (report.contains(QStringLiteral("keine Einstiegspunkte")))
        return;
    // Each frame of the result by its level: a frame of the source after
    // the one before it.
    QList<int> kept;
    int next = 0;
    for (const ShownFrame& f : got.frames) {
        while (next < source.frames.size() && std::abs(source.frames.at(next).level - f.level) > 2)
            ++next;
        ASSERT_LT(next, source.frames.size()) << "frame " << kept.size() << " is not the source's";
        kept.append(next++);
    }
    // Every frame the removal keeps is there, but for the last few before
    // each removed scene (the part ends at its last clean end); frames of a
    // removed scene only where a part began at the keyframe before its end.
    const QList<int> wantedFrames = wanted(removal, source.frames.size()).value(0);
    const auto staying = [&](int frame) {
        const qint64 at = MediaTimeFromSeconds(source.frames.at(frame).time);
        for (const TNoCut& r : spec.staying)
            if (at >= r.start - 5'000 && at < r.stop)
                return true;
        return false;
    };
    for (const int frame : kept)
        EXPECT_TRUE(wantedFrames.contains(frame) || staying(frame)) << "frame " << frame;
    for (const int frame : wantedFrames) {
        const bool beforeAScene = std::any_of(
            removal.scenes.begin(), removal.scenes.end(), [&](const std::pair<int, int>& scene) {
                return frame < scene.first && frame >= scene.first - 3;
            });
        EXPECT_TRUE(kept.contains(frame) || beforeAScene) << "frame " << frame << " is missing";
    }
    if (!c.caution) {
        EXPECT_EQ(decodeErrors(spec.result), QString());
    }
    EXPECT_EQ(got.fieldOrder, source.fieldOrder);
    EXPECT_EQ(got.streams, source.streams);
    // Each subtitle track as in the source, each packet of a kept frame with
    // it (a part begun at a keyframe may bring those decoded with it).
    EXPECT_EQ(subtitleTracks(spec.result), subtitleTracks(path));
    const QStringList off = subtitlesOffTheirFrames(source, got, kept, false);
    EXPECT_TRUE(off.isEmpty()) << off.join(u'\n').toStdString();
    // Each sound track moved as its pictures: at each beep within half a
    // frame (or packet).
    const QList<double> shifts = beepShifts(source, got, kept);
    EXPECT_EQ(shifts.size(), source.beeps.size());
    for (qsizetype track = 0; track < shifts.size(); ++track) {
        EXPECT_GE(shifts.at(track), 0) << "track " << track << ": no beep to compare";
        EXPECT_LE(shifts.at(track), inStep.value(track))
            << "track " << track << ": a beep " << shifts.at(track) * 1000 << " ms off its frame";
    }
    QStringList left{QFileInfo(path).fileName(), QFileInfo(spec.result).fileName()};
    left.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
}

} // namespace
