// Where a preview of the kept ranges goes on from a position.
#include "player/preview_plan.h"

#include <gtest/gtest.h>

using namespace snipel;

TEST(PreviewPlace, GoesOnInsideARangeOrAtTheNextOne) {
    constexpr qint64 S = 10'000'000;
    constexpr qint64 F = S / 25; // one frame at 25 fps
    // Kept: 0–2 s, 5–8 s, 12–20 s (scenes 2–5 s and 8–12 s removed).
    const QList<PlayRange> kept{{0, 2 * S}, {5 * S, 8 * S}, {12 * S, 20 * S}};
    struct Case {
        qint64 position;
        bool backward;
        PreviewPlace place;
        const char* why;
    };
    const Case cases[] = {
        {0, false, {0, 0}, "the film's start"},
        {S, false, {0, S}, "inside the first range"},
        {2 * S - F, false, {0, 2 * S - F}, "the range's last frame is still played"},
        {2 * S - F / 4, false, {1, 5 * S}, "nearer to the stop than half a frame: the next range"},
        {2 * S, false, {1, 5 * S}, "the removed scene's first frame"},
        {3 * S, false, {1, 5 * S}, "inside a removed scene"},
        {3 * S, true, {0, 2 * S - F}, "inside a removed scene, going back"},
        {5 * S, true, {1, 5 * S}, "going back onto a range's start"},
        {10 * S, true, {1, 8 * S - F}, "going back from the second gap"},
        {19 * S, false, {2, 19 * S}, "inside the last range"},
        {20 * S, false, {-1, 20 * S}, "past the last range"},
        {25 * S, true, {2, 20 * S - F}, "past the last range, going back"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewPlaceOf(kept, c.position, F, c.backward), c.place) << c.why;

    // A film whose kept part begins later: its start leads there.
    EXPECT_EQ(PreviewPlaceOf({{4 * S, 6 * S}}, 0, F), (PreviewPlace{0, 4 * S}));
    EXPECT_EQ(PreviewPlaceOf({{4 * S, 6 * S}}, 0, F, true), (PreviewPlace{0, 4 * S}));
    // Nothing kept: nowhere to play.
    EXPECT_EQ(PreviewPlaceOf({}, S, F), (PreviewPlace{-1, S}));
    // A range shorter than a frame still ends after its start.
    EXPECT_EQ(PreviewRangeEnd({S, S + F / 4}, F), S);
    EXPECT_EQ(PreviewRangeEnd({S, 2 * S}, F), 2 * S - F / 2);
}
