// "schnell" copies from keyframes: where each copy begins, which ranges join
// so that no frame comes twice, what stays of a removed scene, and the
// command that begins exactly at the keyframe.
#include "processing/keyframe_copy.h"

#include "base/media_time.h"

#include <gtest/gtest.h>

using namespace snipel;

namespace {

constexpr qint64 S = UnitsPerSecond;

// A keyframe every `interval`, each decoded 0.12 s before it is shown (as
// with three reordered pictures at 25 per second).
constexpr qint64 Reorder = 1'200'000;
KeyframeBefore every(qint64 interval) {
    return [interval](qint64 t) {
        const qint64 at = t / interval * interval;
        return Keyframe{at, at - Reorder};
    };
}

CopyRange from(qint64 start, qint64 stop) {
    return {start, stop, start - Reorder};
}

TEST(CopyFromKeyframes, BeginsAtKeyframesAndNeverCopiesAFrameTwice) {
    struct Case {
        const char* what;
        qint64 interval;
        QList<TNoCut> ranges;
        QList<CopyRange> copied;
        QList<TNoCut> staying;
        bool repeats = false; // a new film, which shows an overlap twice
    };
    const Case cases[] = {
        {"starts on keyframes",
         1 * S,
         {{0, 2 * S}, {4 * S, 12 * S}, {13 * S, 20 * S}},
         {from(0, 2 * S), from(4 * S, 12 * S), from(13 * S, 20 * S)},
         {}},
        {"a start between keyframes: the removed scene keeps its end",
         2 * S,
         {{0, 2 * S}, {5 * S, 20 * S}},
         {from(0, 2 * S), from(4 * S, 20 * S)},
         {{4 * S, 5 * S}}},
        {"the keyframe lies in the part before: the two join",
         10 * S,
         {{0, 2 * S}, {4 * S, 12 * S}, {13 * S, 20 * S}},
         {from(0, 20 * S)},
         {{2 * S, 4 * S}, {12 * S, 13 * S}}},
        {"a keyframe just after the part before: each copy ends where its pictures end",
         1 * S,
         {{0, 28 * S / 10}, {3 * S, 10 * S}},
         {from(0, 28 * S / 10), from(3 * S, 10 * S)},
         {}},
        {"the first part after a removed beginning",
         10 * S,
         {{12 * S, 20 * S}},
         {from(10 * S, 20 * S)},
         {{10 * S, 12 * S}}},
        {"scenes of a new film inside one stretch between keyframes",
         10 * S,
         {{12 * S, 13 * S}, {15 * S, 16 * S}},
         {from(10 * S, 16 * S)},
         {{10 * S, 12 * S}, {13 * S, 15 * S}}},
        {"a new film's scene begun inside the one before: copied again",
         2 * S,
         {{S, 6 * S}, {5 * S, 8 * S}, {9 * S, 12 * S}},
         {from(0, 6 * S), from(4 * S, 8 * S), from(8 * S, 12 * S)},
         {{0, S}, {4 * S, 5 * S}, {8 * S, 9 * S}},
         true},
    };
    for (const Case& c : cases) {
        const KeyframeCopy copy = CopyFromKeyframes(c.ranges, every(c.interval), {}, c.repeats);
        EXPECT_EQ(copy.ranges, c.copied) << c.what;
        EXPECT_EQ(copy.staying, c.staying) << c.what;
    }
}

TEST(KeyframesOf, CountsFromTheFilmsFirstTimestamp) {
    // A recording whose clock starts at 10 h, a keyframe every 2 s.
    KeyframeIndex index;
    index.setStartTime(36000.0);
    for (int i = 0; i < 100; ++i)
        index.add({36000.0 + i * 0.5, i % 4 == 0});
    index.finish();
    const KeyframeBefore before = KeyframesOf(index);
    EXPECT_EQ(before(5 * S).at, 4 * S);
    EXPECT_EQ(before(4 * S).at, 4 * S);
    // A hair before the keyframe's own time (as a player may report it): not
    // a whole stretch back.
    EXPECT_EQ(before(4 * S - 10).at, 4 * S - 10);
    EXPECT_EQ(before(0).at, 0);
    // Nothing known: the position itself.
    EXPECT_EQ(KeyframesOf(KeyframeIndex{})(7 * S).at, 7 * S);
    EXPECT_EQ(KeyframesOf(KeyframeIndex{})(7 * S).decoded, 7 * S);
    // When the keyframe is decoded, as its packet tells.
    KeyframeIndex reordered;
    reordered.setStartTime(36000.0);
    for (int i = 0; i < 40; ++i)
        reordered.add({36000.0 + i * 0.5, i % 4 == 0, 36000.0 + i * 0.5 - 0.12});
    reordered.finish();
    EXPECT_EQ(KeyframesOf(reordered)(11 * S).at, 10 * S);
    EXPECT_EQ(KeyframesOf(reordered)(11 * S).decoded, 9'880'0000);
    // The first keyframe is decoded before the film's start.
    EXPECT_EQ(KeyframesOf(reordered)(1 * S).decoded, -Reorder);
}

TEST(KeyframeCopyCommand, EntersBeforeAndReadsOnToJustBeforeTheKeyframeIsDecoded) {
    struct Case {
        CopyRange range;
        const char* display;
    };
    const Case cases[] = {
        {{0, 3 * S, 0},
         R"(-y -i "in.ts" -t 3.000 -map 0:v:0 -map 0:a? -c copy -avoid_negative_ts make_zero "out.ts")"},
        // Decoded before the film's start: read from the start on to where
        // the pictures up to 3 s are decoded.
        {{0, 3 * S, -800'000},
         R"(-y -i "in.ts" -t 2.920 -map 0:v:0 -map 0:a? -c copy -avoid_negative_ts make_zero "out.ts")"},
        {{2 * S, 5 * S, 2 * S},
         R"(-y -i "in.ts" -ss 1.999 -t 3.001 -map 0:v:0 -map 0:a? -c copy -avoid_negative_ts make_zero "out.ts")"},
        {{12 * S, 14'600'0000, 11'880'0000},
         R"(-y -ss 6.880 -i "in.ts" -ss 4.999 -t 2.601 -map 0:v:0 -map 0:a? -c copy -avoid_negative_ts make_zero "out.ts")"},
        {{12 * S, 0, 12 * S},
         R"(-y -ss 7.000 -i "in.ts" -ss 4.999 -map 0:v:0 -map 0:a? -c copy -avoid_negative_ts make_zero "out.ts")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            BuildKeyframeCopyCommand(QStringLiteral("in.ts"), QStringLiteral("out.ts"), c.range)
                .display,
            QString::fromUtf8(c.display));
}

} // namespace
