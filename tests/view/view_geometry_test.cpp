/*
 * Pins the window, sizing and dialog geometry to worked numbers, so a change in rounding, clamping
 * or edge choice shows up as a wrong pixel. The fitting tests fill one request, call, then alter a
 * few fields and call again, so later checks inherit the earlier values. The other tests mostly
 * run tables of cases through one function and stream a label or key value that tells which row
 * failed. The expected rectangles depend on each other: width, height and the edge that stays put
 * must agree.
 */
#include "view/layout_scaling.h"
#include "view/view_geometry.h"

#include <gtest/gtest.h>

using namespace snipel;

TEST(FitWindowToVideo, KeepsTheSurfaceWidth) {
    FitRequest r;
    r.video = {640, 480};
    r.surfaceWidth = 600;
    // The chrome is height that the picture cannot use: its 200 pixels are added below to the 566
    // of the picture.
    r.chromeHeight = 24 + 150 + 26;
    // With the panel shown the client is 754 wide although the surface asks for 600; without it,
    // further down, the 600 is kept.
    r.cutPanelShown = true;
    r.frame = {2, 30};
    r.workArea = {0, 0, 1920, 1050};
    const auto fit = FitWindowToVideo(r);
    // An assertion that ends the test, because the lines after it dereference the optional.
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->client, QSize(754, 566 + 200)); // 754 / (4/3) = 565.5 rounds to even
    EXPECT_EQ(fit->top, (1050 - (766 + 30)) / 2);

    r.cutPanelShown = false;
    r.chromeHeight = 50;
    EXPECT_EQ(FitWindowToVideo(r)->client, QSize(600, 450 + 50));
}

TEST(FitWindowToVideo, ShrinksByOneFactorWhenTooTall) {
    FitRequest r;
    r.video = {1920, 1080};
    r.surfaceWidth = 1600;
    r.chromeHeight = 200;
    r.frame = {0, 20};
    r.workArea = {0, 40, 1920, 1000};
    const auto fit = FitWindowToVideo(r);
    ASSERT_TRUE(fit);
    // 1600 / (16/9) = 900 plus 200 does not fit into 980: s = min(780 / 1080, 1920 / 1920)
    EXPECT_EQ(fit->client, QSize(1386, 780 + 200));
    // 980 of client plus 20 of frame fill the area's 1000 rows, so centring adds nothing to the
    // area's own top of 40.
    EXPECT_EQ(fit->top, 40); // centred in the work area
}

TEST(FitWindowToVideo, NothingWithoutSizeOrRoom) {
    FitRequest r;
    r.surfaceWidth = 600;
    r.workArea = {0, 0, 1920, 1000};
    // The video size is still unset here, so there is no shape to fit.
    EXPECT_FALSE(FitWindowToVideo(r));
    r.video = {640, 480};
    // A frame as wide as the work area leaves no width for the client, even with a valid video
    // size.
    r.frame = {1920, 0};
    EXPECT_FALSE(FitWindowToVideo(r));
}

TEST(KeepAspectWhileSizing, EdgesAndCorners) {
    const double wide = 16.0 / 9.0;
    // The size before the drag decides which side leads at a corner: 960 x 400 has grown by 320
    // across and 40 down, so the width leads and the height becomes 540.
    const QSize start(640, 360);
    struct Case {
        QRect proposed;
        SizingEdge edge;
        QRect expected;
    };
    const Case cases[] = {
        // Right edge dragged to 800: height follows.
        {{100, 100, 800, 360}, SizingEdge::Right, {100, 100, 800, 450}},
        {{0, 100, 800, 360}, SizingEdge::Left, {0, 100, 800, 450}},
        // Bottom edge: width follows.
        {{100, 100, 640, 450}, SizingEdge::Bottom, {100, 100, 800, 450}},
        // Corner dragged more in width than height: the width leads.
        {{100, 100, 960, 400}, SizingEdge::BottomRight, {100, 100, 960, 540}},
        {{100, 100, 960, 400}, SizingEdge::TopRight, {100, -40, 960, 540}},
        // More in height: the height leads.
        {{100, 100, 660, 540}, SizingEdge::BottomRight, {100, 100, 960, 540}},
        {{100, 100, 660, 540}, SizingEdge::BottomLeft, {-200, 100, 960, 540}},
    };
    // The sides opposite the dragged edge must hold: for the top-right corner the proposed bottom
    // is 100 + 400 = 500, so a height of 540 puts the top at -40. No screen limits apply here.
    for (const Case& c : cases)
        EXPECT_EQ(KeepAspectWhileSizing(c.proposed, c.edge, wide, start), c.expected)
            << static_cast<int>(c.edge);
    // An aspect of 0 means no fixed shape, and the proposal comes back unchanged.
    EXPECT_EQ(KeepAspectWhileSizing({0, 0, 10, 10}, SizingEdge::Right, 0, start),
              QRect(0, 0, 10, 10));
}

TEST(DragSizing, TheOppositeEdgesStayTheShapeIsKeptAndTheScreenNeverLeft) {
    // A 640 x 360 picture in a 3-pixel border; its right edge at 1046, its
    // bottom at 566 (exclusive); on a 1600 x 1000 screen.
    const QRect start(400, 200, 646, 366);
    // The shape applies to the picture without its border: 806 wide leaves 800, which gives 450,
    // and 6 more make 456.
    const double wide = 16.0 / 9.0;
    // Hitting the screen can limit both sides. Dragging the bottom by 700 stops at height 800,
    // which would need a width of 1418; only 1200 fits right of x = 400, so the height falls back
    // to 1194 / (16/9) + 6 = 678.
    const QRect screen(0, 0, 1600, 1000);
    struct Case {
        const char* what;
        SizingEdge edge;
        QPoint delta;
        double aspect;
        QRect expected;
    };
    const Case cases[] = {
        {"right edge out", SizingEdge::Right, {160, 0}, wide, {400, 200, 806, 456}},
        {"left edge out: the right stays", SizingEdge::Left, {-160, 0}, wide, {240, 200, 806, 456}},
        {"left edge in: the right stays", SizingEdge::Left, {100, 0}, wide, {500, 200, 546, 310}},
        {"top edge up: the bottom stays", SizingEdge::Top, {0, -90}, wide, {400, 110, 806, 456}},
        {"top-left corner: the bottom-right stays",
         SizingEdge::TopLeft,
         {-160, -40},
         wide,
         {240, 110, 806, 456}},
        {"bottom-right corner in",
         SizingEdge::BottomRight,
         {-100, -10},
         wide,
         {400, 200, 546, 310}},
        {"left edge past the screen's left",
         SizingEdge::Left,
         {-600, 0},
         wide,
         {0, 200, 1046, 591}},
        {"bottom edge past the screen's bottom",
         SizingEdge::Bottom,
         {0, 700},
         wide,
         {400, 200, 1200, 678}},
        {"top edge past the screen's top", SizingEdge::Top, {0, -300}, wide, {400, 0, 1002, 566}},
        {"any shape: only the dragged edge moves",
         SizingEdge::Left,
         {-100, 0},
         0,
         {300, 200, 746, 366}},
        {"no smaller than the least width",
         SizingEdge::Right,
         {-600, 0},
         wide,
         {400, 200, 100, 59}},
    };
    // The 3 is the border on each side and {100, 60} the least size. The shape outranks the least
    // height: at width 100 the picture is 94 x 53, and the window 59 high.
    for (const Case& c : cases)
        EXPECT_EQ(DragSizing(start, c.edge, c.delta, c.aspect, 3, {100, 60}, screen), c.expected)
            << c.what;
}

TEST(KeepInside, ShrunkWhereLargerAndMovedOntoTheArea) {
    // Size is cut first, then position: 300 + 1387 passes 1600 by 87, so x becomes 213, while a
    // rectangle that already fits is left alone.
    const QRect screen(0, 0, 1600, 1000);
    EXPECT_EQ(KeepInside({100, 50, 1387, 854}, screen), QRect(100, 50, 1387, 854));
    EXPECT_EQ(KeepInside({300, 200, 1387, 854}, screen), QRect(213, 146, 1387, 854));
    EXPECT_EQ(KeepInside({-20, 0, 1700, 1200}, screen), QRect(0, 0, 1600, 1000));
    // A panel at the top: the area starts below it.
    EXPECT_EQ(KeepInside({10, 700, 1280, 854}, {0, 30, 1280, 770}), QRect(0, 30, 1280, 770));
}

TEST(KeepAspectWhileSizing, GuessesTheDraggedEdge) {
    // The edge is told from which sides differ between the two rectangles: {50, 100, 450, 300}
    // still ends at x = 500, so only the left side moved.
    const QRect r(100, 100, 400, 300);
    EXPECT_EQ(GuessSizingEdge(r, {100, 100, 500, 300}), SizingEdge::Right);
    EXPECT_EQ(GuessSizingEdge(r, {50, 100, 450, 300}), SizingEdge::Left);
    EXPECT_EQ(GuessSizingEdge(r, {100, 100, 400, 350}), SizingEdge::Bottom);
    EXPECT_EQ(GuessSizingEdge(r, {100, 50, 400, 350}), SizingEdge::Top);
    EXPECT_EQ(GuessSizingEdge(r, {100, 100, 450, 350}), SizingEdge::BottomRight);
    EXPECT_EQ(GuessSizingEdge(r, {50, 50, 450, 350}), SizingEdge::TopLeft);
}

TEST(LayoutScaling, TallScreensScaleEverySize) {
    struct Case {
        int screenHeight;
        LayoutSizes sizes;
    };
    // From 1080 up the sizes grow by height / 900, so 1080 gives 1.2 and 754 becomes 904.8,
    // rounded to 905. A height of 1000 still gets the base sizes, not 1.11 times them.
    const Case cases[] = {
        {768, {754, 150, 1000, 675}},    {1000, {754, 150, 1000, 675}},
        {1080, {905, 180, 1200, 810}},   {1200, {1005, 200, 1333, 900}},
        {1440, {1206, 240, 1600, 1080}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaledLayoutSizes(c.screenHeight), c.sizes) << c.screenHeight;
    // Ties go to the even neighbour, so 904.5 goes down and 905.5 goes up.
    EXPECT_EQ(RoundHalfEven(904.5), 904);
    EXPECT_EQ(RoundHalfEven(905.5), 906);
}

TEST(DialogPlacement, CentresOnTheMonitorOrTheOwnerOrTakesThePoint) {
    const QRect monitor(1920, 0, 1920, 1080);
    const QRect owner(2000, 100, 801, 600);
    // Odd sizes show that halves are dropped: 401 / 2 counts as 200 and 301 / 2 as 150.
    const QSize dialog(401, 301);
    struct Case {
        int placement;
        std::optional<QRect> owner;
        // Empty when the function picks no position, as for placement 3.
        std::optional<QPoint> at;
    };
    // Placement 1 centres on the owner and falls back to the monitor without one; placement 2
    // returns the given point as it is, even though it lies outside this monitor.
    const Case cases[] = {
        {0, owner, QPoint(2880 - 200, 540 - 150)},
        {1, owner, QPoint(2400 - 200, 400 - 150)},
        {1, std::nullopt, QPoint(2880 - 200, 540 - 150)},
        {2, owner, QPoint(10, 20)},
        {3, owner, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogPlacement(c.placement, c.owner, monitor, QPoint(10, 20), dialog), c.at)
            << c.placement;
}
