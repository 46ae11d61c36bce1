// Ad breaks from the detectors' findings: what frames a break, what a
// programme's own dark or quiet scene is, and where a proposal's bounds sit.
#include "processing/ad_breaks.h"

#include "base/media_time.h"

#include <gtest/gtest.h>

using namespace snipel;

namespace {

TEST(AdBreaks, TheDetectorsLinesAreReadWhereverTheyStand) {
    DetectorFindings f;
    for (const char* line :
         {"[blackdetect @ 0x55] black_start:99.96 black_end:100.4 black_duration:0.44",
          "frame=  250 fps=0.0 q=-0.0 size=N/A time=00:00:10.00 bitrate=N/A speed=25x    "
          "[silencedetect @ 0x56] silence_start: 99.9",
          "[silencedetect @ 0x56] silence_end: 100.52 | silence_duration: 0.62",
          "[silencedetect @ 0x56] silence_end: 3 | silence_duration: 1", // no start: nothing
          "[libx264 @ 0x57] frame I:1 Avg QP:20.00 size: 1234",
          "[silencedetect @ 0x56] silence_start: -0.02",
          "[blackdetect @ 0x55] black_start:0 black_end:0.2 black_duration:0.2",
          "[silencedetect @ 0x56] silence_end: 2 | silence_duration: 2.02",
          "[silencedetect @ 0x56] silence_start: 598.5"}) {
        TakeDetectorLine(QString::fromUtf8(line), f);
    }
    FinishFindings(f, 600);
    EXPECT_EQ(f.black, (QList<Stretch>{{99.96, 100.4}, {0, 0.2}}));
    // The one open at the end runs to the film's end; the one that began
    // before the film (a negative start) from its start.
    EXPECT_EQ(f.silence, (QList<Stretch>{{99.9, 100.52}, {0, 2}, {598.5, 600}}));
    EXPECT_EQ(f.openSilence, -1);
}

TEST(AdBreaks, BlackAndSilentMomentsCloseTogetherFrameABreak) {
    const auto at = [](double s) { return MediaTimeFromSeconds(s); };
    struct Case {
        const char* what;
        QList<Stretch> black;
        QList<Stretch> silence;
        QList<TNoCut> breaks;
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
        EXPECT_EQ(ProposedBreaks(f), c.breaks);
    }
}

} // namespace
