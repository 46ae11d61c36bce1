// What stays of a film when its scenes are taken out, and the join order.
#include "cutlist/kept_ranges.h"

#include <gtest/gtest.h>

using namespace snipel;

namespace {

constexpr qint64 S = 10'000'000;

TEST(FillNoCutList, KeepsWhatNoSceneCovers) {
    struct Case {
        const char* what;
        QList<TCutItem> cuts;
        qint64 duration;
        QList<TNoCut> kept;
    };
    const Case cases[] = {
        {"overlapping scenes merge",
         {{1, 10 * S, 20 * S}, {2, 15 * S, 30 * S}},
         60 * S,
         {{0, 10 * S}, {30 * S, 60 * S}}},
        {"the whole film marked", {{1, 0, 60 * S}}, 60 * S, {}},
        {"a stop beyond the end", {{1, 40 * S, 90 * S}}, 60 * S, {{0, 40 * S}}},
        {"a start beyond the end", {{1, 70 * S, 90 * S}}, 60 * S, {{0, 60 * S}}},
        {"touching scenes, out of order",
         {{2, 20 * S, 30 * S}, {1, 10 * S, 20 * S}},
         60 * S,
         {{0, 10 * S}, {30 * S, 60 * S}}},
        {"a scene from 0", {{1, 0, 5 * S}}, 60 * S, {{5 * S, 60 * S}}},
        {"a scene inside another",
         {{1, 10 * S, 50 * S}, {2, 20 * S, 30 * S}},
         60 * S,
         {{0, 10 * S}, {50 * S, 60 * S}}},
        {"no duration", {{1, 10 * S, 20 * S}}, 0, {}},
        {"no scenes", {}, 60 * S, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillNoCutList(c.cuts, c.duration), c.kept) << c.what;
}

TEST(SortedByStart, OrdersByStartAndLeavesTheListAlone) {
    const QList<TCutItem> cuts{{1, 30 * S, 40 * S}, {2, 5 * S, 10 * S}, {3, 20 * S, 25 * S}};
    const QList<TCutItem> sorted = SortedByStart(cuts);
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted[0].CutNr, 2);
    EXPECT_EQ(sorted[1].CutNr, 3);
    EXPECT_EQ(sorted[2].CutNr, 1);
    EXPECT_EQ(cuts[0].CutNr, 1);
}

} // namespace
