// Which frames of a kept range "exakt" makes anew and which it copies, over
// keyframe layouts.
#include "processing/exact_job.h"
#include "processing/exact_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace snipel;

namespace {

// Times are whole counts of 100 ns, so sums and comparisons of them are exact.
constexpr qint64 S = 10'000'000; // a second in media time
// 400,000 units, with no remainder. Half a frame is 200,000, so the Frame / 3 offsets used below
// (133,333) lie inside the half-frame tolerance.
constexpr qint64 Frame = S / 25;

using K = ExactPiece::Kind;

// A keyframe every 10 s in a 60 s film.
const QList<qint64> Keys{0, 10 * S, 20 * S, 30 * S, 40 * S, 50 * S};

// Where a copy may stop inside a group: after each picture the others
// refer to (every fifth here).
QList<qint64> everyFifthFrame() {
    // Filled in rising order, because Keys rises. A group holds 250 frames, which gives 49 places:
    // 5, 10 and so on up to 245 frames after its keyframe. The strict comparison leaves out the
    // next keyframe, which already ends a copy by itself.
    QList<qint64> ends;
    for (const qint64 k : Keys)
        for (qint64 t = k + 5 * Frame; t < k + 10 * S; t += 5 * Frame)
            ends.append(t);
    return ends;
}

// A range and the pieces it is made of.
struct Case {
    // Printed when the case fails, since all cases of a test share one EXPECT_EQ.
    const char* what;
    // A stop of 0 means an open end, not an empty range.
    TNoCut range;
    // In film order and without gaps: each piece begins where the one before it stops.
    QList<ExactPiece> pieces;
};

// With no further ends given, a copy needs a keyframe at its start and another, or the film's end,
// at its stop. {15 s, 25 s} meets only the keyframe at 20 s, so a copy there would have no length
// and the whole range becomes one Encode piece. {45 s, 60 s} may copy from 50 s because the film's
// end closes the last group.
TEST(ExactPlan, OnlyTheFramesBeforeTheFirstAndAfterTheLastKeyframeAreMadeAnew) {
    const QList<qint64>& keys = Keys;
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
    // The film's length goes in as 60 s, which is what an open or too late stop is brought back
    // to.
    for (const Case& c : cases)
        EXPECT_EQ(ExactPiecesOf(c.range, keys, 60 * S, Frame), c.pieces) << c.what;
}

// The fifth argument adds places inside a group where a copy may stop, but none where it may
// start. 35 s is 125 frames after the keyframe at 30 s, a multiple of five and so such a place; a
// range ending two frames later has just those two made anew.
TEST(ExactPlan, ACopyEndsAsLateInsideTheLastGroupAsItCan) {
    const QList<qint64>& keys = Keys;
    const QList<qint64> ends = everyFifthFrame();
    // In the ten-frame case the last usable end is 5 frames after the keyframe, as the range stops
    // after 9. A copy of 5 frames is too short, so all 9 are made anew. In the last case there are
    // ends between 12 s and 18 s, but no keyframe to start from.
    const Case cases[] = {
        {"the last frames after the last end are made anew",
         {5 * S, 35 * S + 2 * Frame},
         {{K::Encode, 5 * S, 10 * S},
          {K::Copy, 10 * S, 35 * S},
          {K::Encode, 35 * S, 35 * S + 2 * Frame}}},
        {"an end on such a place: nothing after it made anew",
         {5 * S, 35 * S + 5 * Frame},
         {{K::Encode, 5 * S, 10 * S}, {K::Copy, 10 * S, 35 * S + 5 * Frame}}},
        {"inside one group from its keyframe: a part of it copied",
         {10 * S, 15 * S + Frame},
         {{K::Copy, 10 * S, 15 * S}, {K::Encode, 15 * S, 15 * S + Frame}}},
        {"a copy of fewer than ten frames is not made",
         {10 * S, 10 * S + 9 * Frame},
         {{K::Encode, 10 * S, 10 * S + 9 * Frame}}},
        {"the copy still begins at a keyframe only",
         {12 * S, 18 * S},
         {{K::Encode, 12 * S, 18 * S}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExactPiecesOf(c.range, keys, 60 * S, Frame, ends), c.pieces) << c.what;
}

// The last argument is the least number of frames a newly made piece may have. A piece that would
// be shorter grows at the cost of the copy beside it, and a side that needs no new frames stays
// without any.
TEST(ExactPlan, WhereASingleNewFrameCannotStandAloneTwoOrNoneAreMade) {
    const QList<qint64>& keys = Keys;
    const QList<qint64> ends = everyFifthFrame();
    // In the first case the single frame before 10 s grows to 251, up to the keyframe at 20 s. In
    // the second the copy gives up its last five frames, so the new piece at the end has six
    // instead of one. The third already meets the minimum of two on both sides.
    const Case cases[] = {
        {"one frame before a keyframe: the copy begins at the next",
         {10 * S - Frame, 35 * S},
         {{K::Encode, 10 * S - Frame, 20 * S}, {K::Copy, 20 * S, 35 * S}}},
        {"one frame after an end: the copy ends at the one before",
         {10 * S, 35 * S + Frame},
         {{K::Copy, 10 * S, 35 * S - 5 * Frame}, {K::Encode, 35 * S - 5 * Frame, 35 * S + Frame}}},
        {"two frames each side stay as they were",
         {10 * S - 2 * Frame, 35 * S + 2 * Frame},
         {{K::Encode, 10 * S - 2 * Frame, 10 * S},
          {K::Copy, 10 * S, 35 * S},
          {K::Encode, 35 * S, 35 * S + 2 * Frame}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExactPiecesOf(c.range, keys, 60 * S, Frame, ends, 2), c.pieces) << c.what;
}

// Pictures shown just before an open group's keyframe can follow it in the stream and need it for
// decoding. A copy that stopped at that keyframe would cut them off from it, while one that starts
// there can leave them to the newly made piece before.
TEST(ExactPlan, AnOpenGroupBeginsACopyButNeverEndsOne) {
    // Closed groups every 20 s, open ones between (MPEG-2 as broadcast).
    const QList<qint64> closed{0, 20 * S, 40 * S};
    // Handed over apart from the closed ones, as the last argument, because the two lists have
    // different rights: both may start a copy, and just the closed ones may end it.
    const QList<qint64> open{10 * S, 30 * S, 50 * S};
    // In the third case the open keyframe at 30 s lies inside the range, yet the copy stops at 20
    // s and the 15 s after it are made anew. In the last the keyframe at 10 s could start a copy,
    // but nothing up to 15 s could end it.
    const Case cases[] = {
        {"from the open group after the start",
         {5 * S, 45 * S},
         {{K::Encode, 5 * S, 10 * S}, {K::Copy, 10 * S, 40 * S}, {K::Encode, 40 * S, 45 * S}}},
        {"starting on an open keyframe",
         {30 * S, 42 * S},
         {{K::Copy, 30 * S, 40 * S}, {K::Encode, 40 * S, 42 * S}}},
        {"the copy ends at the closed keyframe before the end, not at an open one",
         {5 * S, 35 * S},
         {{K::Encode, 5 * S, 10 * S}, {K::Copy, 10 * S, 20 * S}, {K::Encode, 20 * S, 35 * S}}},
        {"only an open keyframe inside: no copy can end there",
         {8 * S, 15 * S},
         {{K::Encode, 8 * S, 15 * S}}},
    };
    // The empty list and the 1 switch off the ends inside groups and the longer minimum, so the
    // keyframe lists alone decide.
    for (const Case& c : cases)
        EXPECT_EQ(ExactPiecesOf(c.range, closed, 60 * S, Frame, {}, 1, open), c.pieces) << c.what;
}

TEST(ExactPlan, WithoutKeyframesEverythingIsMadeAnew) {
    // With no place to start a copy, the range comes back whole as one piece.
    EXPECT_EQ(ExactPiecesOf({5 * S, 35 * S}, {}, 60 * S, Frame),
              (QList<ExactPiece>{{K::Encode, 5 * S, 35 * S}}));
    // A range that starts after the film's end gives no pieces at all, not one of zero length.
    EXPECT_TRUE(ExactPiecesOf({70 * S, 80 * S}, {0}, 60 * S, Frame).isEmpty());
}

// Sound packets of 1024 samples at 48 kHz (21.33 ms), the first at the film's start.
SoundTrack aac(double first = 0) {
    SoundTrack t;
    t.codec = QStringLiteral("aac");
    t.sampleRate = 48000;
    t.packetSamples = 1024;
    // In seconds, unlike the ranges, which count in 100 ns units. It may be negative when a
    // priming packet comes before the picture.
    t.firstPacket = first;
    return t;
}

TEST(ExactSound, EachRangeTakesTheWholePacketsThatMeetItsPictureAndNeverDrifts) {
    // About 213,333.33 units, not a whole number, so positions are worked out in double and
    // compared with a unit to spare.
    const double packet = 1024.0 / 48000 * S;
    // Many short ranges, each an odd length: rounding each on its own would
    // add up; the sound written stays within half a packet of the picture.
    QList<TNoCut> ranges;
    // The lengths run from 1.00 s to 1.16 s. One second is 46.875 packets; rounding that to 47
    // each time would add an eighth of a packet per range, which 200 ranges would turn into an
    // audible shift.
    for (int i = 0; i < 200; ++i)
        ranges.append({i * 3 * S + 7 * Frame, i * 3 * S + 7 * Frame + S + Frame * (i % 5)});
    const SoundPackets packets = SoundPacketsFor(ranges, aac());
    const QList<PacketWindow>& windows = packets.windows;
    ASSERT_EQ(windows.size(), ranges.size());
    // Both sums are positions in the result: where the next range's picture and its sound begin.
    double picture = 0;
    // The sound starts later than the picture by the lead, so the lead counts as sound already
    // passed.
    double sound = double(packets.lead);
    // One below the first packet number, so that packet 0 passes the check.
    qint64 last = -1;
    for (int i = 0; i < ranges.size(); ++i) {
        const PacketWindow& w = windows.at(i);
        EXPECT_GT(w.first, last) << "no packet twice";
        // Where this range's sound begins, against where its picture lands.
        const double apart = (w.first * packet - ranges.at(i).start) - (sound - picture);
        // The lead makes up the first range's offset exactly, up to rounding. Later ranges follow
        // back to back and can be placed no finer than to the nearest packet, hence half a packet.
        EXPECT_LE(std::abs(apart), i == 0 ? 1 : packet / 2 + 1) << i;
        picture += double(ranges.at(i).stop - ranges.at(i).start);
        // Windows include both their first and last packet, hence the + 1.
        sound += double(w.last - w.first + 1) * packet;
        EXPECT_LE(std::abs(sound - picture), packet / 2 + 1) << i;
        last = w.last;
    }
}

// Planning several runs together must carry the result's clock from one run to the next, while the
// packet numbers may step back in the source.
TEST(ExactSound, ARunThatGoesBackInTheFilmTakesItsPacketsAgainAndWritesOn) {
    const double packet = 1024.0 / 48000 * S;
    const QList<TNoCut> first{{S, 3 * S + 7 * Frame}};
    // Starts at 2 s, although the first run reaches 3.28 s, so the packets between are needed a
    // second time.
    const QList<TNoCut> again{{2 * S, 3 * S}, {5 * S + 3 * Frame, 6 * S}};
    const QList<SoundPackets> runs = SoundPacketsFor({first, again}, aac());
    ASSERT_EQ(runs.size(), 2);
    // Alone, the first run is as a result of it alone.
    EXPECT_EQ(runs.at(0).windows, SoundPacketsFor(first, aac()).windows);
    EXPECT_EQ(runs.at(0).lead, SoundPacketsFor(first, aac()).lead);
    ASSERT_EQ(runs.at(1).windows.size(), 2);
    // The second run begins inside what the first took, and its sound goes
    // on from where the first's ended, within half a packet of its picture.
    const PacketWindow taken = runs.at(0).windows.last();
    // The second run begins around packet 94, well before the last packet the first run took, at
    // about 153.
    EXPECT_LT(runs.at(1).windows.first().first, taken.last);
    const double firstEnds =
        double(runs.at(0).starts.last()) + double(taken.last - taken.first + 1) * packet;
    // The starts are whole units in the result, so the computed end is rounded the same way before
    // comparing. Any other value would leave a hole or an overlap between the runs.
    EXPECT_EQ(runs.at(1).starts.first(), std::llround(firstEnds));
    // The first run's picture lasts 2.28 s; that is where the second run's picture begins in the
    // result.
    double picture = double(first.first().stop - first.first().start);
    for (qsizetype i = 0; i < again.size(); ++i) {
        const PacketWindow& w = runs.at(1).windows.at(i);
        // The same measure as in the test before, but with the planned start itself in place of a
        // running sum.
        const double apart =
            (w.first * packet - again.at(i).start) - (double(runs.at(1).starts.at(i)) - picture);
        EXPECT_LE(std::abs(apart), packet / 2 + 1) << i;
        picture += double(again.at(i).stop - again.at(i).start);
    }
}

TEST(ExactSound, ASceneLateInALongRecordingIsReadFromShortlyBeforeIt) {
    const SoundTrack track = aac();
    const double packet = 1024.0 / 48000 * S;
    // Plans a single range on one track and asks which stretch of the file must be read for it.
    // The same breaks go to both calls, since the packet numbers of the plan depend on them.
    const auto read = [&](qint64 from, qint64 to, const QList<SoundGridBreak>& breaks) {
        const QList<TNoCut> ranges{{from, to}};
        return SoundReadingFor({{SoundPacketsFor(ranges, track, breaks)}}, {track}, {breaks});
    };
    // Near the start: read from the file's start, up to just past the scene.
    SoundReading r = read(3 * S, 8 * S, {});
    // Five seconds before 3 s would lie before the file, so reading starts at 0. The packets can
    // then simply be counted, and no numbering expression is needed.
    EXPECT_EQ(r.from, 0);
    EXPECT_TRUE(r.numbers.isEmpty());
    // Stops the test here if there is no end, as the next line reads the value.
    ASSERT_TRUE(r.until.has_value());
    EXPECT_NEAR(double(*r.until), 13.0 * S, packet);
    // An hour in: entered five seconds before, each packet counted from the
    // first one met, by its time on the track's even clock.
    r = read(3600 * S, 3610 * S, {});
    EXPECT_NEAR(double(r.from), 3595.0 * S, packet);
    // The 0 and 0.000000 are the number and time of the packet counted from. 3595 s × 48000 / 1024
    // is 168,515.625, so with startpts at 0 the first packet read gets number 168,516.
    EXPECT_EQ(r.numbers, QStringList{QStringLiteral(
                             "(n+0+round(startpts/d+(3595.000000-0.000000)*48000/1024))")});
    // The clock restarts (a programme change) a while before: counted from there.
    const QList<SoundGridBreak> change{{0, 0}, {100000, 3000 * S}};
    r = read(3600 * S, 3610 * S, change);
    // Now counted from the break: 595 s after it make 27,890.625 packets, so with startpts at 0
    // the first one read is 100,000 + 27,891 = 127,891.
    EXPECT_EQ(r.numbers, QStringList{QStringLiteral(
                             "(n+100000+round(startpts/d+(3595.000000-3000.000000)*48000/1024))")});
    // ... or just before the entry: read from the start, where the count is sure.
    r = read(3600 * S, 3610 * S, {{0, 0}, {150000, 3592 * S}});
    // The break at 3592 s is just three seconds before the entry at 3595 s, too near to number
    // packets by time.
    EXPECT_EQ(r.from, 0);
    EXPECT_TRUE(r.numbers.isEmpty());
    // A clock that goes back is read to the file's end.
    r = read(3600 * S, 3610 * S, {{0, 0}, {100000, 1000 * S}});
    // By the even clock packet 100,000 would come at about 2133 s, but here it is stamped 1000 s.
    // Times in between occur twice, so a time no longer marks one place to stop at.
    EXPECT_FALSE(r.until.has_value());
}

TEST(ExactSound, PacketsAreCountedFromTheTracksFirstAndTheFirstRangeBeginsInStep) {
    // The first packet only primes the decoder, a packet before the start.
    const double packet = 1024.0 / 48000;
    // Two seconds are 93.75 packets, so 94 are taken: 1 to 94 behind a priming packet, 0 to 93
    // without one. With the sound 0.1 s late, the remaining 0.9 s are 42.19 packets, hence 0 to 41
    // and a lead of 0.1 s.
    const struct {
        const char* what;
        double first;
        TNoCut range;
        PacketWindow window;
        qint64 lead; // where the sound begins in the result
    } cases[] = {
        {"from the start, after the priming packet", -packet, {0, 2 * S}, {1, 94}, 0},
        {"from the start", 0, {0, 2 * S}, {0, 93}, 0},
        // Packet 47 begins an eighth of a packet after the second.
        {"one second in", 0, {S, 2 * S}, {47, 93}, std::llround(0.125 * packet * S)},
        {"the sound beginning after the picture", 0.1, {0, S}, {0, 41}, S / 10},
    };
    for (const auto& c : cases) {
        const SoundPackets got = SoundPacketsFor({c.range}, aac(c.first));
        EXPECT_EQ(got.windows, QList<PacketWindow>{c.window}) << c.what;
        EXPECT_NEAR(got.lead, c.lead, 1) << c.what;
    }
    // Without a fixed packet length nothing can be counted, and the answer is an empty list of
    // windows.
    EXPECT_EQ(SoundPacketsFor({{0, S}}, SoundTrack{}).windows, QList<PacketWindow>{})
        << "no fixed size";
}

TEST(ExactSound, WherePacketsLeaveTheirStepTheSoundKeepsToTheSourcesClock) {
    const double packet = 1024.0 / 48000 * S;
    // The time of packet n on the even clock, moved by a number of units. A break pairs a packet
    // number with such a time.
    const auto at = [&](qint64 n, double later) { return std::llround(n * packet + later); };
    const SoundTrack track = aac();
    {
        SCOPED_TRACE("packets lost 2.1 s in: the gap stays where it is");
        const QList<SoundGridBreak> breaks{{0, 0}, {100, at(100, 0.05 * S)}};
        const SoundPackets got = SoundPacketsFor({{0, 4 * S}}, track, breaks);
        // One range gives two windows here, because the gap of 50 ms has to survive between them.
        ASSERT_EQ(got.windows.size(), 2);
        EXPECT_EQ(got.windows.at(0), (PacketWindow{0, 99}));
        EXPECT_EQ(got.windows.at(1).first, 100);
        EXPECT_EQ(got.starts, (QList<qint64>{0, at(100, 0.05 * S)}));
        // Back to back up to the gap, then from where the source plays on.
        EXPECT_EQ(PacketsPlaced(got, track), QStringLiteral("if(lt(N\\,100)\\,0\\,2400)+N*1024"));
    }
    {
        SCOPED_TRACE("a part that begins 10 ms early: met again as at a join");
        const QList<SoundGridBreak> breaks{{0, 0}, {100, at(100, -0.01 * S)}};
        const SoundPackets got = SoundPacketsFor({{0, 4 * S}}, track, breaks);
        // 10 ms is a little under half a packet (10.67 ms), so the sound can run on in one window
        // without a jump in its placing.
        ASSERT_EQ(got.windows.size(), 1);
        EXPECT_EQ(got.windows.at(0).first, 0);
        EXPECT_EQ(PacketsPlaced(got, track), QStringLiteral("0+N*1024"));
    }
    {
        SCOPED_TRACE("a range in a part 8 ms later: its first packet by that part's clock");
        const QList<SoundGridBreak> breaks{{0, 0}, {100, at(100, 0.008 * S)}};
        const SoundPackets got = SoundPacketsFor({{3 * S, 4 * S}}, track, breaks);
        ASSERT_EQ(got.windows.size(), 1);
        const qint64 first = got.windows.at(0).first;
        // 3 s is 140.625 packets and the shift 0.375 of one. Packet 140 would begin a quarter
        // packet too early, so 141 is the first, three quarters of a packet (16 ms) after the
        // range's start. Without the part's shift the lead would come out 8 ms short.
        EXPECT_NEAR(got.lead, at(first, 0.008 * S) - 3 * S, 1);
        EXPECT_GE(got.lead, 0);
        EXPECT_LT(got.lead, packet);
    }
}

TEST(ExactFraming, BoundsLandOnTheFrameGridAndOverlapsBecomeOne) {
    ExactFacts facts;
    facts.known = true;
    // 300,000 units. Grid points are this plus whole frames, so neither 0 nor the film's end falls
    // on one.
    facts.anchor = 3 * Frame / 4; // the first frame, and the grid, a little after 0
    // The rate gives the grid its step: 25/1 makes a frame of 400,000 units.
    facts.traits.rateNum = 25;
    facts.traits.rateDen = 1;
    const qint64 a = facts.anchor;
    const qint64 end = 20 * S;
    // From 0 the nearest grid point would be 100,000 units before the film, so the first frame is
    // taken instead. The film's end stays as it is although it is off the grid. A quarter frame
    // rounds down to nothing, and that range is dropped.
    const struct {
        const char* what;
        QList<TNoCut> ranges;
        QList<TNoCut> framed;
    } cases[] = {
        {"to the nearest frame",
         {{S + a + Frame / 3, 2 * S + a - Frame / 3}},
         {{S + a, 2 * S + a}}},
        {"from 0: the first frame", {{0, S + a}}, {{a, S + a}}},
        {"near the end: to it", {{S + a, end - Frame / 3}}, {{S + a, end}}},
        {"no stop: to the end", {{S + a, 0}}, {{S + a, end}}},
        {"overlapping", {{S + a, 3 * S + a}, {2 * S + a, 4 * S + a}}, {{S + a, 4 * S + a}}},
        {"touching", {{S + a, 2 * S + a}, {2 * S + a, 3 * S + a}}, {{S + a, 3 * S + a}}},
        {"empty after framing", {{S + a, S + a + Frame / 4}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FramedRanges(c.ranges, facts, end), c.framed) << c.what;
    // A new film shows an overlap twice: only touching ranges become one,
    // and each run of ranges goes forward through the film.
    const QList<TNoCut> repeated = FramedRanges({{S + a, 3 * S + a},
                                                 {2 * S + a, 3 * S + a},
                                                 {3 * S + a, 4 * S + a},
                                                 {5 * S + a, 6 * S + a}},
                                                facts, end, true);
    // The second range overlaps the first and stays apart, so 2 s to 3 s is shown twice. The third
    // begins exactly where the second stops and is joined to it.
    EXPECT_EQ(repeated,
              (QList<TNoCut>{{S + a, 3 * S + a}, {2 * S + a, 4 * S + a}, {5 * S + a, 6 * S + a}}));
    // A new run starts where a range begins before the previous one's stop, here 2 s against 3 s.
    // The range from 5 s goes forward again and stays in the second run.
    EXPECT_EQ(ForwardRuns(repeated),
              (QList<QList<TNoCut>>{{{S + a, 3 * S + a}},
                                    {{2 * S + a, 4 * S + a}, {5 * S + a, 6 * S + a}}}));
}

TEST(ExactFitness, WhatCannotBeCopiedBetweenNewFramesIsNamed) {
    StreamTraits fit;
    fit.codec = QStringLiteral("h264");
    fit.profile = QStringLiteral("High");
    fit.pixelFormat = QStringLiteral("yuv420p");
    fit.fieldOrder = QStringLiteral("progressive");
    // The nominal and the average rate agree, which marks a steady frame rate; the "rate" case
    // changes just the average.
    fit.rateNum = fit.avgNum = 30000;
    fit.rateDen = fit.avgDen = 1001;
    fit.sounds = {aac()};
    // An empty reason means the film is fit. This must hold first, or the cases below would not
    // show that their one change is the cause.
    EXPECT_EQ(ExactUnfitReason(fit), QString());
    const struct {
        const char* what;
        std::function<void(StreamTraits&)> change;
        const char* reason;
    } cases[] = {
        {"codec", [](StreamTraits& t) { t.codec = QStringLiteral("vc1"); },
         "das Bild ist weder H.264, HEVC noch MPEG-2, sondern vc1"},
        {"HEVC in 4:2:2",
         [](StreamTraits& t) {
             // The profile has to change along with the codec, as the starting one is an H.264
             // profile.
             t.codec = QStringLiteral("hevc");
             t.profile = QStringLiteral("Rext");
         },
         "HEVC-Profil Rext"},
        {"HEVC, 10 bits",
         [](StreamTraits& t) {
             t.codec = QStringLiteral("hevc");
             t.profile = QStringLiteral("Main 10");
             t.pixelFormat = QStringLiteral("yuv420p10le");
         },
         ""},
        {"profile", [](StreamTraits& t) { t.profile = QStringLiteral("High 10"); },
         "H.264-Profil High 10"},
        {"pixels", [](StreamTraits& t) { t.pixelFormat = QStringLiteral("yuv422p"); },
         "Pixelformat yuv422p"},
        // Interlaced pictures are cut field by field.
        {"fields", [](StreamTraits& t) { t.fieldOrder = QStringLiteral("tt"); }, ""},
        {"rate", [](StreamTraits& t) { t.avgNum = 29000; }, "wechselnde Bildrate"},
        {"sound", [](StreamTraits& t) { t.sounds.first().packetSamples = 0; },
         "Tonformat aac ohne feste Paketlänge"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that changes don't pile up.
        StreamTraits t = fit;
        c.change(t);
        // The reasons hold umlauts, so they are decoded as UTF-8. An expected "" matches whether
        // the reason returned is null or empty.
        EXPECT_EQ(ExactUnfitReason(t), QString::fromUtf8(c.reason)) << c.what;
    }
}

TEST(ExactTraits, FfprobesAnswerIsRead) {
    // The cover image is also of type video and has to be passed over. The sound stream carries no
    // packet length, so that must come from the packets.
    const QByteArray streams = R"({"streams": [
        {"index": 0, "codec_type": "video", "codec_name": "h264", "profile": "Main",
         "width": 1280, "height": 720, "has_b_frames": 2, "pix_fmt": "yuv420p", "level": 31,
         "field_order": "progressive", "r_frame_rate": "25/1", "avg_frame_rate": "25/1",
         "disposition": {"attached_pic": 0}},
        {"index": 1, "codec_type": "audio", "codec_name": "aac", "sample_rate": "48000"},
        {"index": 2, "codec_type": "video", "codec_name": "mjpeg",
         "disposition": {"attached_pic": 1}}],
        "format": {"start_time": "36001.376778", "format_name": "matroska,webm"}})";
    // A container counting in milliseconds tells 21 ms for 1024 samples,
    // and may leave out the first packet's length.
    const QByteArray packets = R"({"packets": [
        {"stream_index": 1, "pts_time": "36001.376000", "duration_time": "N/A"},
        {"stream_index": 1, "pts_time": "36001.397000", "duration_time": "0.021000"}]})";
    const StreamTraits t = ParseStreamTraits(streams, packets);
    EXPECT_EQ(t.codec, QStringLiteral("h264"));
    EXPECT_EQ(t.level, 31);
    EXPECT_EQ(t.reorder, 2);
    EXPECT_EQ(t.rateNum, 25);
    EXPECT_TRUE(t.seeksExactly);
    ASSERT_EQ(t.sounds.size(), 1);
    // 0.021 s × 48000 is 1008 samples, so the rounded duration has to be brought to AAC's 1024. It
    // comes from the second packet, as the first has none.
    EXPECT_EQ(t.sounds.first().packetSamples, 1024);
    // Counted from the container's start time: 36001.376000 - 36001.376778. The tolerance covers
    // the loss from subtracting two large doubles.
    EXPECT_NEAR(t.sounds.first().firstPacket, -0.000778, 1e-6);
    // The container's name is enough to decide this, even with no streams listed.
    EXPECT_FALSE(ParseStreamTraits(R"({"format": {"format_name": "mpegts"}})", {}).seeksExactly);
}

TEST(ExactTraits, OpusCountsAsFixedOnlyWhenEveryPacketReadAgrees) {
    const QByteArray streams = R"({"streams": [
        {"index": 0, "codec_type": "audio", "codec_name": "opus", "sample_rate": "48000"}]})";
    // Builds ffprobe's packet list from durations alone. It needs at least one, since the chop
    // removes the comma after the last entry, which JSON does not allow.
    const auto packets = [](std::initializer_list<const char*> durations) {
        QByteArray json = R"({"packets": [)";
        for (const char* d : durations)
            json += QByteArray(R"({"stream_index": 0, "pts_time": "0.0", "duration_time": ")") + d +
                    "\"},";
        json.chop(1);
        return json + "]}";
    };
    // Samples are duration × 48000: 0.020 s gives 960 and 0.060 s gives 2880. 0.023 s would be
    // 1104, which is no Opus packet length, so it yields 0, as do lengths that differ.
    const struct {
        QByteArray packets;
        int samples;
    } cases[] = {
        {packets({"0.020000", "0.020000", "0.020000"}), 960},
        {packets({"0.060000", "0.060000"}), 2880},
        {packets({"0.020000", "0.020000", "0.040000"}), 0}, // the encoder changed its mind
        {packets({"0.023000"}), 0},                         // no length Opus makes
    };
    // value(0) gives a default track if none was parsed, so a failure shows up as a wrong number
    // and not as an access out of range.
    for (const auto& c : cases)
        EXPECT_EQ(ParseStreamTraits(streams, c.packets).sounds.value(0).packetSamples, c.samples)
            << c.packets.constData();
}

} // namespace
