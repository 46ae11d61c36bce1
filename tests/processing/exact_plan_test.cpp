// Which frames of a kept range "exakt" makes anew and which it copies, over
// keyframe layouts.
#include "processing/exact_plan.h"

#include <gtest/gtest.h>

using namespace snipel;

namespace {

constexpr qint64 S = 10'000'000; // a second in media time
constexpr qint64 Frame = S / 25;

using K = ExactPiece::Kind;

TEST(ExactPlan, OnlyTheFramesBeforeTheFirstAndAfterTheLastKeyframeAreMadeAnew) {
    // A keyframe every 10 s in a 60 s film.
    const QList<qint64> keys{0, 10 * S, 20 * S, 30 * S, 40 * S, 50 * S};
    struct Case {
        const char* what;
        TNoCut range;
        QList<ExactPiece> pieces;
    };
    const Case cases[] = {
        {"across keyframes",
         {5 * S, 35 * S},
         {{K::Encode, 5 * S, 10 * S}, {K::Copy, 10 * S, 30 * S}, {K::Encode, 30 * S, 35 * S}}},
        {"inside one group", {12 * S, 18 * S}, {{K::Encode, 12 * S, 18 * S}}},
        {"one keyframe inside: no whole group", {15 * S, 25 * S}, {{K::Encode, 15 * S, 25 * S}}},
        {"starting on a keyframe",
         {10 * S, 35 * S},
         {{K::Copy, 10 * S, 30 * S}, {K::Encode, 30 * S, 35 * S}}},
        {"a start within half a frame of a keyframe counts as on it",
         {10 * S + Frame / 3, 35 * S},
         {{K::Copy, 10 * S, 30 * S}, {K::Encode, 30 * S, 35 * S}}},
        {"an end within half a frame of a keyframe counts as on it",
         {5 * S, 40 * S - Frame / 3},
         {{K::Encode, 5 * S, 10 * S}, {K::Copy, 10 * S, 40 * S}}},
        {"ending on a keyframe",
         {5 * S, 40 * S},
         {{K::Encode, 5 * S, 10 * S}, {K::Copy, 10 * S, 40 * S}}},
        {"on keyframes at both ends", {10 * S, 40 * S}, {{K::Copy, 10 * S, 40 * S}}},
        {"to the film's end",
         {45 * S, 60 * S},
         {{K::Encode, 45 * S, 50 * S}, {K::Copy, 50 * S, 60 * S}}},
        {"an open end is the film's end",
         {45 * S, 0},
         {{K::Encode, 45 * S, 50 * S}, {K::Copy, 50 * S, 60 * S}}},
        {"from the film's start", {0, 25 * S}, {{K::Copy, 0, 20 * S}, {K::Encode, 20 * S, 25 * S}}},
        {"beyond the film's end: to it", {55 * S, 70 * S}, {{K::Encode, 55 * S, 60 * S}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExactPiecesOf(c.range, keys, 60 * S, Frame), c.pieces) << c.what;
}

TEST(ExactPlan, WithoutKeyframesEverythingIsMadeAnew) {
    EXPECT_EQ(ExactPiecesOf({5 * S, 35 * S}, {}, 60 * S, Frame),
              (QList<ExactPiece>{{K::Encode, 5 * S, 35 * S}}));
    EXPECT_TRUE(ExactPiecesOf({70 * S, 80 * S}, {0}, 60 * S, Frame).isEmpty());
}

} // namespace
