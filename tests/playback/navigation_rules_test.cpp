#include "playback/navigation_rules.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace snipel;

namespace {
constexpr qint64 S = 10'000'000;
}

TEST(NavigationRules, TimeTextShowsTheTimeOfDay) {
    struct Case {
        qint64 position;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"},
        {59 * S + S - 1, "00:00:59"},
        {3661 * S, "01:01:01"},
        {10 * 3600 * S, "10:00:00"},
        {25 * 3600 * S, "01:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTimeOfDay(c.position), QString::fromLatin1(c.text)) << c.position;
    EXPECT_EQ(TimeText(90 * S, 20 * 60 * S), QStringLiteral("    00:01:30 / 00:20:00"));
    const TimeFields f = TimeOfDayFields(3723 * S);
    EXPECT_EQ(f.hh + f.mm + f.ss, QStringLiteral("010203"));
    // A position taken for a cut shows its hours unwrapped; gone to, as a time of day.
    const TimeFields taken = ElapsedFields(25 * 3600 * S + 61 * S);
    EXPECT_EQ(taken.hh + taken.mm + taken.ss, QStringLiteral("250101"));
    EXPECT_EQ(TimeOfDayFields(25 * 3600 * S + 61 * S).hh, QStringLiteral("01"));
}

TEST(NavigationRules, StepTargets) {
    const qint64 d = 20 * 60 * S;
    struct Case {
        qint64 current;
        bool toStart, toEnd;
        qint64 stepMs;
        qint64 target; // before clamping
        qint64 clamped;
    };
    const Case cases[] = {
        {30 * S, false, false, -60000, -30 * S, 0},
        {d - 20 * S, false, false, 60000, d + 40 * S, d},
        {5 * S, false, false, 100, 5 * S + S / 10, 5 * S + S / 10},
        {5 * S, true, false, 0, 0, 0},
        {5 * S, false, true, 0, d - S / 10, d - S / 10},
        {std::numeric_limits<qint64>::max() - 5, false, false, 1000, d, d},
        {0, false, false, std::numeric_limits<qint64>::min() / 1000, 0, 0},
    };
    for (const Case& c : cases) {
        const qint64 t = StepTarget(c.current, d, c.toStart, c.toEnd, c.stepMs);
        EXPECT_EQ(t, c.target) << c.current << " " << c.stepMs;
        EXPECT_EQ(ClampToDuration(t, d), c.clamped);
    }
    // A video shorter than 0.1 s: "ans Ende" goes to the start.
    EXPECT_EQ(ClampToDuration(StepTarget(0, S / 20, false, true, 0), S / 20), 0);
}

TEST(NavigationRules, SliderValues) {
    EXPECT_EQ(SliderValue(1500, 1000), 2); // ties to even
    EXPECT_EQ(SliderValue(2500, 1000), 2);
    EXPECT_EQ(SliderValue(2501, 1000), 3);
    EXPECT_EQ(SliderValue(7, 0), 0);
    // A 434-pixel slider: x = 16 is the start, x = 416 the end, 0 and 32 mirror.
    EXPECT_EQ(SliderValueAtClick(40000, 16, 434), 0);
    EXPECT_EQ(SliderValueAtClick(40000, 416, 434), 40000);
    EXPECT_EQ(SliderValueAtClick(40000, 0, 434), SliderValueAtClick(40000, 32, 434));
    EXPECT_EQ(SliderValueAtClick(40000, 216, 434), 20000);
    EXPECT_EQ(SliderValueAtClick(3, 17, 36), 2); // 1.5 rounds up
}

TEST(NavigationRules, ArrowStepByExtension) {
    struct Case {
        const char* path;
        qint64 ms;
    };
    for (const Case c : {Case{"/v/a.mp4", 1000}, Case{"/v/a.MPG", 500}, Case{"/v/a.avi", 50},
                         Case{"/v/a.ts", 500}, Case{"/v/a.m2ts", 500}, Case{"/v/a.mkv", 1500},
                         Case{"/v/a.webm", 1000}, Case{"/v/noext", 1000}})
        EXPECT_EQ(ArrowKeyStepMs(QString::fromLatin1(c.path)), c.ms) << c.path;
}

namespace {

TEST(NavigationRules, TheKeyframeBeforeAndAfterAPosition) {
    // A recording whose clock starts at 10 h: keyframes at 0, 2 and 4 s of the film.
    KeyframeIndex index;
    index.setStartTime(36000.0);
    for (int i = 0; i < 125; ++i)
        index.add({36000.0 + i * 0.04, i % 50 == 0, 36000.0 + i * 0.04});
    index.finish();
    constexpr qint64 S = 10'000'000;
    constexpr qint64 HalfFrame = S / 50;
    struct Case {
        qint64 position;
        bool forward;
        std::optional<qint64> keyframe;
    };
    for (const Case c : {
             Case{3 * S, false, 2 * S}, Case{3 * S, true, 4 * S},
             Case{2 * S, false, 0},              // on a keyframe: the one before
             Case{2 * S + S / 100, false, 0},    // within half a frame of it too
             Case{2 * S - S / 100, true, 4 * S}, // and forward
             Case{4 * S, true, std::nullopt},    // none after the last
             Case{0, false, std::nullopt},       // none before the first
         })
        EXPECT_EQ(NeighbourKeyframe(index, c.position, c.forward, HalfFrame), c.keyframe)
            << c.position << ' ' << c.forward;
    // Not read yet: nothing to go to.
    EXPECT_EQ(NeighbourKeyframe(KeyframeIndex{}, 3 * S, true, HalfFrame), std::nullopt);
}

} // namespace
