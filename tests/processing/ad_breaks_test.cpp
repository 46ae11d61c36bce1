// Ad breaks from the detectors' findings: what frames a break, what a
// programme's own dark or quiet scene is, and where a proposal's bounds sit.
#include "processing/ad_breaks.h"

#include "base/media_time.h"

#include <gtest/gtest.h>

using namespace snipel;

namespace {

TEST(AdBreaks, TheDetectorsReportsAreReadOnTheTicksOfTheirFrames) {
    DetectorReader reader;
    reader.setFrameSeconds(0.04);
    int closed = 0;
    for (const char* line :
         {"[Parsed_ametadata_4 @ 0x56] frame:0    pts:0 pts_time:0",
          "[Parsed_ametadata_4 @ 0x56] lavfi.silence_start=-0.02", // before the film: from 0
          "[Parsed_blackframe_4 @ 0x55] frame:0 pblack:100 pts:0 t:0.000000 type:I "
          "last_keyframe:0",
          "[Parsed_blackframe_4 @ 0x55] frame:1 pblack:99 pts:40000 t:0.040000 type:P "
          "last_keyframe:0",
          "[Parsed_ametadata_4 @ 0x56] frame:200  pts:2000000 pts_time:2",
          "[Parsed_ametadata_4 @ 0x56] lavfi.silence_end=2.00312",
          "[Parsed_ametadata_4 @ 0x56] lavfi.silence_duration=2.00312",
          "[libx264 @ 0x57] frame I:1 Avg QP:20.00 size: 1234",
          "[blackdetect @ 0x58] black_start:99.96 black_end:100.4 black_duration:0.44",
          // A black frame alone, as long as the film's frames.
          "[Parsed_blackframe_4 @ 0x55] frame:250 pblack:100 pts:10000000 t:10.000000 "
          "type:B last_keyframe:250",
          // Far into a long film the detector's own six digits say less
          // than the piece its report hangs on.
          "[Parsed_blackframe_4 @ 0x55] frame:308640 pblack:100 pts:12345600000 "
          "t:12345.600000 type:P last_keyframe:308600",
          "[Parsed_blackframe_4 @ 0x55] frame:308641 pblack:100 pts:12345633367 "
          "t:12345.633367 type:B last_keyframe:308600",
          "[Parsed_ametadata_4 @ 0x56] frame:1234571 pts:12345710000 pts_time:12345.7",
          "[Parsed_ametadata_4 @ 0x56] lavfi.silence_start=12345.6",
          "[Parsed_ametadata_4 @ 0x56] frame:1234602 pts:12346020000 pts_time:12346",
          "[Parsed_ametadata_4 @ 0x56] lavfi.silence_end=12346",
          "[Parsed_ametadata_4 @ 0x56] lavfi.silence_end=12346.5", // no start: nothing
          "[Parsed_blackframe_4 @ 0x55] frame:310000 pblack:100 pts:12400000000 "
          "t:12400.000000 type:P last_keyframe:309900"}) {
        closed += reader.take(QString::fromUtf8(line)) ? 1 : 0;
    }
    EXPECT_EQ(closed, 5);
    const DetectorFindings f = reader.finished(12401);
    ASSERT_EQ(f.black.size(), 4);
    EXPECT_EQ(f.black[0], (Stretch{0, 0.08}));
    EXPECT_EQ(f.black[1], (Stretch{10, 10.04}));
    // Its frames a thirtieth of a second apart: the last as long.
    EXPECT_NEAR(f.black[2].start, 12345.6, 1e-9);
    EXPECT_NEAR(f.black[2].end, 12345.666734, 1e-6);
    // The one still open ends after its last frame.
    EXPECT_EQ(f.black[3], (Stretch{12400, 12400.04}));
    ASSERT_EQ(f.silence.size(), 2);
    EXPECT_EQ(f.silence[0], (Stretch{0, 2.00312}));
    // Told 0.1 s after it began, in the piece of sound at 12345.71 s.
    EXPECT_NEAR(f.silence[1].start, 12345.61, 0.001);
    EXPECT_NEAR(f.silence[1].end, 12346.02, 0.001);
    EXPECT_EQ(reader.findings().black.size(), 3); // the open one not yet
}

TEST(AdBreaks, WhatWasFoundIsKeptAsTextAndReadBack) {
    DetectorFindings f;
    f.black = {{15.010022, 15.530022}, {99.45, 103.45}};
    f.silence = {{15.0119, 15.5282}};
    EXPECT_EQ(FindingsFromText(FindingsText(f)), f);
    f.sound = false;
    f.silence.clear();
    EXPECT_EQ(FindingsFromText(FindingsText(f)), f);
    EXPECT_EQ(FindingsFromText(FindingsText(DetectorFindings{})), DetectorFindings{});
    for (const char* bad : {"", "befund1 ton", "befund2 ton  ", "befund1 laut  ",
                            "befund1 ton 1:2,3 ", "befund1 ton 2:1 ", "befund1 ton x:1 "}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(FindingsFromText(QString::fromUtf8(bad)).has_value());
    }
}

TEST(AdBreaks, BlackAndSilentMomentsCloseTogetherFrameABreak) {
    const auto at = [](double s) { return MediaTimeFromSeconds(s); };
    struct Case {
        const char* what;
        QList<Stretch> black;
        QList<Stretch> silence;
        QList<TNoCut> breaks;
        double frameSeconds = 0;
        bool sound = true;
    };
    const Case cases[] = {
        {"a break framed by two moments: from the first black frame to after the last",
         {{100, 100.4}, {160, 160.6}},
         {{99.9, 100.5}, {160.1, 160.5}},
         {{at(100), at(160.6)}}},
        {"a block of spots is one break",
         {{700, 700.2}, {730, 730.2}, {790, 790.2}, {880, 880.24}},
         {{700, 700.2}, {730, 730.2}, {790, 790.2}, {880, 880.24}},
         {{at(700), at(880.24)}}},
        {"a dark programme scene with sound, a quiet one that is not black",
         {{100, 100.4}, {130, 135}, {160, 160.6}},
         {{99.9, 100.5}, {140, 150}, {160.1, 160.5}},
         {{at(100), at(160.6)}}},
        {"a dark programme scene with sound right after the break, and one before it",
         {{100, 100.4}, {158, 160.6}, {175, 178}},
         {{99.9, 100.5}, {159.8, 160.6}},
         {{at(100), at(160.6)}}},
        {"a dark programme scene with sound goes on after the break's black",
         {{100, 100.4}, {160, 163}},
         {{100, 100.4}, {159.98, 160.4}},
         {{at(100), at(160.4)}}},
        {"a single moment alone is a programme's own fade", {{500, 500.5}}, {{500, 500.5}}, {}},
        {"black and silence that hardly touch are no moment",
         {{100, 100.5}, {160, 160.6}},
         {{100.45, 101}, {160.1, 160.5}},
         {}},
        {"a one-frame black fully silent counts",
         {{100, 100.04}, {150, 150.04}},
         {{99, 101}, {149, 151}},
         {{at(100), at(150.04)}}},
        {"two breaks with a programme part between",
         {{100, 100.4}, {160, 160.4}, {1000, 1000.4}, {1045, 1045.4}},
         {{100, 100.4}, {160, 160.4}, {1000, 1000.4}, {1045, 1045.4}},
         {{at(100), at(160.4)}, {at(1000), at(1045.4)}}},
        {"too short to be a break", {{100, 100.4}, {110, 110.4}}, {{100, 100.4}, {110, 110.4}}, {}},
        {"a bound taken from the sound sits on the nearest frame",
         {{100, 100.4}, {160, 163}},
         {{100, 100.4}, {159.98, 160.413}},
         {{at(100), at(160.4)}},
         0.04},
        {"without sound the black alone frames the breaks",
         {{100, 100.4}, {160, 160.6}},
         {},
         {{at(100), at(160.6)}},
         0,
         false},
        {"moments all through a long stretch are no break",
         {{0, 0.4},
          {100, 100.4},
          {200, 200.4},
          {300, 300.4},
          {400, 400.4},
          {500, 500.4},
          {600, 600.4},
          {700, 700.4}},
         {{0, 0.4},
          {100, 100.4},
          {200, 200.4},
          {300, 300.4},
          {400, 400.4},
          {500, 500.4},
          {600, 600.4},
          {700, 700.4}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DetectorFindings f;
        f.black = c.black;
        f.silence = c.silence;
        f.sound = c.sound;
        BreakRules rules;
        rules.frameSeconds = c.frameSeconds;
        EXPECT_EQ(ProposedBreaks(f, rules), c.breaks);
    }
}

} // namespace

#include "processing/ad_break_search.h"
#include "processing/job_centre.h"

#include "isolated_test.h"
#include "test_videos.h"
#include "wait.h"

#include <QProcess>

namespace {

class AdBreakSearch : public test::IsolatedTest {};

TEST(AdBreakSearchPasses, TheirArgumentsAndTheCoresLeftOnALargeMachine) {
    const struct {
        int cores;
        int threads;
    } cases[] = {{1, 0}, {2, 0}, {4, 0}, {7, 0}, {8, 4}, {15, 11}, {64, 60}};
    for (const auto& c : cases)
        EXPECT_EQ(SearchDecodeThreads(c.cores), c.threads) << c.cores;
    const QString film = QStringLiteral("/Filme/-Aufnahme 1.ts");
    const QStringList picture = BlackPassArguments(film, 11);
    EXPECT_EQ(picture.mid(picture.indexOf(QStringLiteral("-threads")), 4),
              (QStringList{QStringLiteral("-threads"), QStringLiteral("11"), QStringLiteral("-i"),
                           film}));
    EXPECT_TRUE(picture.contains(QStringLiteral("-an")) &&
                picture.contains(QStringLiteral("-copyts")));
    const QStringList sound = SilencePassArguments(film);
    EXPECT_FALSE(sound.contains(QStringLiteral("-threads")));
    EXPECT_TRUE(sound.contains(QStringLiteral("-vn")) && sound.contains(QStringLiteral("0:a:0")));
}

TEST_F(AdBreakSearch, OneDecodingPassFindsTheBreakToTheFrameAndNoProgrammeScene) {
    // A recording at a 10-hour clock, 25 fps: programme, 10 frames black and
    // silent, an ad of 15 s, 10 frames black and silent, programme with a
    // dark scene that has sound and a quiet one that is not black.
    const QString film = home.root() + QStringLiteral("/aufnahme.ts");
    const QString parts =
        QStringLiteral("testsrc2=s=320x180:r=25:d=12[p1];sine=f=440:r=48000:d=12[s1];"
                       "color=black:s=320x180:r=25:d=0.4[b1];anullsrc=r=48000:cl=mono:d=0.4[q1];"
                       "smptebars=s=320x180:r=25:d=15[ad];sine=f=1000:r=48000:d=15[as];"
                       "color=black:s=320x180:r=25:d=0.4[b2];anullsrc=r=48000:cl=mono:d=0.4[q2];"
                       "color=0x060606:s=320x180:r=25:d=2[dark];sine=f=300:r=48000:d=2[ds];"
                       "testsrc2=s=320x180:r=25:d=2[quiet];anullsrc=r=48000:cl=mono:d=2[qs];"
                       "testsrc2=s=320x180:r=25:d=6[p2];sine=f=440:r=48000:d=6[s2];"
                       "[p1][s1][b1][q1][ad][as][b2][q2][dark][ds][quiet][qs][p2][s2]"
                       "concat=n=7:v=1:a=1[v][a]");
    QProcess make;
    make.start(test::toolPath(QStringLiteral("ffmpeg")), {QStringLiteral("-v"),
                                                          QStringLiteral("error"),
                                                          QStringLiteral("-y"),
                                                          QStringLiteral("-filter_complex"),
                                                          parts,
                                                          QStringLiteral("-map"),
                                                          QStringLiteral("[v]"),
                                                          QStringLiteral("-map"),
                                                          QStringLiteral("[a]"),
                                                          QStringLiteral("-c:v"),
                                                          QStringLiteral("libx264"),
                                                          QStringLiteral("-preset"),
                                                          QStringLiteral("ultrafast"),
                                                          QStringLiteral("-g"),
                                                          QStringLiteral("100"),
                                                          QStringLiteral("-c:a"),
                                                          QStringLiteral("aac"),
                                                          QStringLiteral("-output_ts_offset"),
                                                          QStringLiteral("36000"),
                                                          film});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    JobCentre centre(home.root() + QStringLiteral("/ffmpeg_progress.log"));
    auto* job = new AdBreakSearchJob({test::toolPath(QStringLiteral("ffmpeg")),
                                      test::toolPath(QStringLiteral("ffprobe")), film});
    std::optional<JobOutcome> outcome;
    DetectorFindings findings;
    QObject::connect(job, &Job::finished, [&](const JobOutcome& o) {
        outcome = o;
        findings = job->reader().finished(test::mediaDuration(film));
    });
    centre.start(job);
    ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 60000));
    ASSERT_EQ(outcome->end, JobOutcome::End::Succeeded);

    // Positions as the player shows them: from the film's first timestamp.
    const QList<double> frames = test::packetTimes(film, QStringLiteral("v:0"));
    QList<double> shown = frames;
    std::sort(shown.begin(), shown.end());
    const double start = test::mediaStart(film);
    const double firstBlack = shown.value(300) - start;     // after 12 s
    const double firstProgramme = shown.value(695) - start; // after 0.4 + 15 + 0.4 s
    BreakRules rules;
    rules.minBreak = 5;
    rules.maxSpot = 30;
    rules.frameSeconds = 0.04;
    const QList<TNoCut> breaks = ProposedBreaks(findings, rules);
    ASSERT_EQ(breaks.size(), 1) << qPrintable(FindingsText(findings));
    // On the frames themselves: the first black one, the programme's first.
    EXPECT_NEAR(SecondsFromMediaTime(breaks[0].start), firstBlack, 0.001);
    EXPECT_NEAR(SecondsFromMediaTime(breaks[0].stop), firstProgramme, 0.001);
    // The dark scene with sound right after the break was seen as black, run
    // on from the break's own black; the break ends where the silence does.
    // The quiet scene was seen as silent. Neither made a break.
    ASSERT_EQ(findings.black.size(), 2);
    EXPECT_GT(findings.black[1].end - SecondsFromMediaTime(breaks[0].stop), 1.5);
    EXPECT_GE(findings.silence.size(), 3);
}

} // namespace
