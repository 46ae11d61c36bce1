// What stays of a film when its scenes are taken out, and the join order.
#include "cutlist/kept_ranges.h"

#include <gtest/gtest.h>

#include <optional>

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
    // The kept ranges are the gaps between the merged scenes: 10-20 and 15-30 act as one scene
    // 10-30, leaving 0-10 and 30-60 of a 60 second film. An empty scene list gives no ranges
    // rather than the whole film, whereas a scene lying wholly behind the end does leave 0-60.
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
    // The sort works on a copy and the cuts keep their numbers, so the caller's list still begins
    // with cut 1 at 30 seconds.
    EXPECT_EQ(cuts[0].CutNr, 1);
}

TEST(UsableScenesOf, EveryCommandGetsScenesWithinTheFilm) {
    // Times as an outside editor, an older version or a damaged file may leave them.
    struct Case {
        const char* what;
        TCutItem cut;
        std::optional<TCutItem> usable; // none: skipped
        const char* why = "";
    };
    // Adding a second still fits into 64 bits, but adding two such times together would overflow.
    const qint64 huge = qint64(1) << 62;
    // The film lasts 20 seconds in each row. A stop at or before the start counts as missing and
    // becomes 20, a start below 0 becomes 0, and a stop of 50 is cut to 20. What has no part
    // inside the film is skipped with a reason.
    const Case cases[] = {
        {"a plain scene", {1, 2 * S, 4 * S}, TCutItem{1, 2 * S, 4 * S}},
        {"a stop before the start: up to the end", {1, 12 * S, 8 * S}, TCutItem{1, 12 * S, 20 * S}},
        {"no stop: up to the end", {1, 5 * S, 0}, TCutItem{1, 5 * S, 20 * S}},
        {"a start before 0 counts from 0", {1, -5 * S, 5 * S}, TCutItem{1, 0, 5 * S}},
        {"a stop beyond the end", {1, 15 * S, 50 * S}, TCutItem{1, 15 * S, 20 * S}},
        {"wholly beyond the end", {1, 30 * S, 50 * S}, {}, "liegt hinter dem Filmende"},
        {"beginning at the end", {1, 20 * S, 25 * S}, {}, "liegt hinter dem Filmende"},
        {"far beyond the end", {1, huge, huge + S}, {}, "liegt hinter dem Filmende"},
        {"wholly before the start", {1, -5 * S, -2 * S}, {}, "liegt vor dem Filmanfang"},
        {"a placeholder of \"neuer Schnitt\"", {1, 0, 0}, {}, "ohne Anfang und Ende"},
        {"number 0", {0, 2 * S, 4 * S}, {}, "ohne gültige Nummer"},
        {"a negative number", {-3, 2 * S, 4 * S}, {}, "ohne gültige Nummer"},
    };
    for (const Case& c : cases) {
        // With numbered set, a cut needs a number above 0 to be used.
        const UsableScenes u = UsableScenesOf({c.cut}, 20 * S, /*numbered=*/true);
        if (c.usable) {
            EXPECT_EQ(u.scenes, QList<TCutItem>{*c.usable}) << c.what;
            EXPECT_TRUE(u.skipped.isEmpty()) << c.what;
        } else {
            EXPECT_TRUE(u.scenes.isEmpty()) << c.what;
            // The skipped entry carries the cut with its original times, not clamped ones, so a
            // message can name what is really stored.
            EXPECT_EQ(u.skipped, (QList<SkippedScene>{{c.cut, QString::fromUtf8(c.why)}}))
                << c.what;
        }
    }
    // The removal and the new film take scenes by their times alone.
    EXPECT_EQ(UsableScenesOf({{0, 2 * S, 4 * S}}, 20 * S, false).scenes.size(), 1);
    // Without a duration nothing is clamped, and a scene without a stop runs to the end.
    EXPECT_EQ(UsableScenesOf({{1, 5 * S, 2 * S}}, 0, true).scenes,
              (QList<TCutItem>{{1, 5 * S, 0}}));
}

TEST(FillNoCutList, OfUsableScenesKeepsSortedDisjointRangesWithinTheFilm) {
    // The rows that made removals longer than their film.
    const QList<TCutItem> bad{{1, 12 * S, 8 * S},
                              {2, 5 * S, 0},
                              {3, -5 * S, 5 * S},
                              {4, 30 * S, 50 * S},
                              {5, qint64(1) << 62, (qint64(1) << 62) + S},
                              {6, 0, 0}};
    // Each row goes through alone, so a failure names the row that caused it and no other scene
    // can hide it.
    for (int i = 0; i < bad.size(); ++i) {
        const QList<TNoCut> kept =
            FillNoCutList(UsableScenesOf({bad[i]}, 20 * S, false).scenes, 20 * S);
        // The end of the last kept range. Row 0 becomes the scene 12-20 and leaves 0-12, so this
        // ends at 12. Row 3 has no usable scene and leaves no range, so it stays 0.
        qint64 pos = 0;
        for (const TNoCut& r : kept) {
            // Each range must begin no earlier than the previous one ended, which proves order and
            // disjointness in one pass. With the final check against 20 seconds, the kept parts
            // cannot add up to more than the film.
            EXPECT_LE(pos, r.start) << "row " << i;
            EXPECT_LT(r.start, r.stop) << "row " << i;
            pos = r.stop;
        }
        EXPECT_LE(pos, 20 * S) << "row " << i;
    }
}

} // namespace
