#include "cutlist/strip_geometry.h"

#include <gtest/gtest.h>

using namespace snipel;

TEST(StripGeometry, PositionToPixelAndBack) {
    constexpr qint64 D = 1'000'000'000; // 100 s
    struct Case {
        qint64 position;
        int width;
        int pixel;
        int mark;
    };
    const Case cases[] = {
        {0, 1024, 12, 12},         {D, 1024, 1012, 1012}, {D / 2, 1024, 512, 512},
        {2 * D, 1024, 2012, 1012}, {-D, 1024, -988, 12},  {D / 2, 25, 12, 12},
        {D / 4, 26, 12, 12},     // 0.5 rounds to even
        {3 * D / 4, 26, 14, 14}, // 1.5 rounds to even
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripPixelOf(c.position, D, c.width), c.pixel) << c.position << "@" << c.width;
        EXPECT_EQ(StripMarkPixelOf(c.position, D, c.width), c.mark) << c.position << "@" << c.width;
    }
    // Pixels outside the scale mean its ends.
    EXPECT_EQ(StripPositionOf(0, D, 1024), 0);
    EXPECT_EQ(StripPositionOf(12, D, 1024), 0);
    EXPECT_EQ(StripPositionOf(512, D, 1024), D / 2);
    EXPECT_EQ(StripPositionOf(1012, D, 1024), D);
    EXPECT_EQ(StripPositionOf(5000, D, 1024), D);
    // Large positions do not overflow: 10 h of video on a wide strip.
    const qint64 tenHours = 36'000LL * 10'000'000;
    EXPECT_EQ(StripPixelOf(tenHours, tenHours, 3000), 2988);
}

TEST(StripGeometry, AZoomedViewMapsItsPartOfTheFilm) {
    constexpr qint64 D = 1'000'000'000; // 100 s
    constexpr int W = 1024;             // a scale of 1000 columns
    const StripView whole = WholeFilm(D);
    // The whole film maps as the plain strip does.
    for (const qint64 p : {qint64{0}, D / 3, D / 2, D})
        EXPECT_EQ(StripViewPixelOf(p, whole, W), StripPixelOf(p, D, W)) << p;
    // 10 s from 40 s: a column is 10 ms.
    const StripView tenSeconds{D * 4 / 10, D / 10};
    struct Case {
        qint64 position;
        int pixel;
        int mark;
    };
    const Case cases[] = {
        {D * 4 / 10, 12, 12},               // the view's start
        {D / 2, 1012, 1012},                // its end
        {D * 45 / 100, 512, 512},           // its middle
        {D * 45 / 100 + 100'000, 513, 513}, // 10 ms on: the next column
        {D / 10, -2988, 12},                // before it: the mark stays at its edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripViewPixelOf(c.position, tenSeconds, W), c.pixel) << c.position;
        EXPECT_EQ(StripViewMarkPixelOf(c.position, tenSeconds, W), c.mark) << c.position;
    }
    EXPECT_EQ(StripViewPositionOf(512, tenSeconds, W), D * 45 / 100);
    EXPECT_EQ(StripViewPositionOf(0, tenSeconds, W), D * 4 / 10); // left of the scale: its start
}

TEST(StripGeometry, ZoomKeepsThePlaceUnderThePointerAndPanStaysInTheFilm) {
    constexpr qint64 D = 1'000'000'000;    // 100 s
    constexpr qint64 Frames20 = 8'000'000; // the shortest view: 20 frames at 25 per second
    constexpr int W = 1024;
    struct Case {
        const char* what;
        StripView view;
        int x;
        double factor;
        StripView zoomed;
    };
    const Case cases[] = {
        {"in by half around the middle", WholeFilm(D), 512, 0.5, {D / 4, D / 2}},
        {"in by half at the left end", WholeFilm(D), 12, 0.5, {0, D / 2}},
        {"in at the right end", WholeFilm(D), 1012, 0.5, {D / 2, D / 2}},
        {"in around a quarter", WholeFilm(D), 262, 0.5, {D / 8, D / 2}},
        {"never shorter than twenty frames",
         {D / 2, Frames20 * 2},
         512,
         0.01,
         {D / 2 + Frames20 / 2, Frames20}},
        {"out: never longer than the film", {D / 4, D / 2}, 512, 4.0, WholeFilm(D)},
        {"out at the view's right end", {D * 8 / 10, D / 10}, 1012, 4.0, {D * 5 / 10, D * 4 / 10}},
        {"out near the film's end: moved back into it",
         {D * 8 / 10, D / 10},
         12,
         4.0,
         {D * 6 / 10, D * 4 / 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomedAt(c.view, c.x, c.factor, D, Frames20, W), c.zoomed) << c.what;
    // The place under the pointer stays under it.
    const StripView in = ZoomedAt(WholeFilm(D), 300, 0.1, D, Frames20, W);
    EXPECT_NEAR(StripViewPositionOf(300, in, W), StripPositionOf(300, D, W), D / 10'000);

    EXPECT_EQ(PannedBy({D / 4, D / 10}, D / 10, D), (StripView{D * 35 / 100, D / 10}));
    EXPECT_EQ(PannedBy({D / 4, D / 10}, -D, D), (StripView{0, D / 10}));
    EXPECT_EQ(PannedBy({D / 4, D / 10}, D, D), (StripView{D * 9 / 10, D / 10}));

    // Playback leaves the view: the next page; going back: the page before.
    const StripView page{D / 10, D / 10};
    EXPECT_EQ(Showing(page, D * 15 / 100, D), page);
    EXPECT_EQ(Showing(page, D * 2 / 10, D), (StripView{D * 2 / 10, D / 10}));
    EXPECT_EQ(Showing(page, D * 95 / 100, D), (StripView{D * 9 / 10, D / 10}));
    EXPECT_EQ(Showing(page, D / 20, D), (StripView{0, D / 10}));
}

TEST(StripGeometry, ThePictureUnderThePointerIsTheKeyframeBeforeItOnlyAtCoarseZoom) {
    constexpr qint64 S = 10'000'000;
    constexpr qint64 F = 400'000; // a frame at 25 per second
    const struct {
        qint64 position;
        qint64 columnSpan;
        std::optional<qint64> keyframe;
        qint64 frameTime;
        StripPicture shown;
    } cases[] = {
        // Seven seconds a column: the keyframe at or before.
        {124 * S / 10, 7 * S, 10 * S, F, {10 * S, false}},
        {10 * S, S, 10 * S, F, {10 * S, false}},
        // The keyframes not yet read: the frame itself.
        {124 * S / 10, 7 * S, std::nullopt, F, {124 * S / 10, true}},
        // Finer than a second a column: the frame shown there, on the frame grid.
        {124 * S / 10 + F / 2, S / 2, 10 * S, F, {124 * S / 10, true}},
        {124 * S / 10 + F - 1, S / 25, 10 * S, F, {124 * S / 10, true}},
        {124 * S / 10 + F, S / 25, 10 * S, F, {124 * S / 10 + F, true}},
        // An unknown frame rate: the position as it is.
        {1234567, S / 25, 0, 0, {1234567, true}},
        // Before the film: its start.
        {-5, 7 * S, 0, F, {0, false}},
        {-5, S / 2, std::nullopt, F, {0, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripPictureAt(c.position, c.columnSpan, c.keyframe, c.frameTime), c.shown)
            << c.position << " at " << c.columnSpan;
}
