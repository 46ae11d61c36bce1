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
