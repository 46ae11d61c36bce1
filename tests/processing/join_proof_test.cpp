// The judgement of a cut from its decoded frames: the frame the result
// shows on each side of a join must be the source's, not a neighbour,
// whatever a new frame's coding changed; a decoding that began too late is
// tried again from earlier.
#include "processing/join_proof.h"

#include "base/media_time.h"

#include <gtest/gtest.h>

using namespace snipel;

namespace {

constexpr qint64 Frame = UnitsPerSecond / 25;
constexpr double F = 0.04;

// Frames of one flat grey level each, at `first`, `first + F`, …, each of
// `size` before it was made small.
ProofFrames flat(double first, std::initializer_list<int> levels, QSize size = {720, 576}) {
    ProofFrames w;
    double t = first;
    for (const int level : levels) {
        w.times.append(t);
        w.sizes.append(size);
        w.pixels.append(QByteArray(ProofThumbWidth * ProofThumbHeight, char(level)));
        t += F;
    }
    return w;
}

// A join 100 s into the result (which starts at 10 s): the source's frame
// at 100 s before it, the one at 105 s after it.
JoinProof oneJoin() {
    JoinProof p;
    p.source = QStringLiteral("quelle.ts");
    p.frame = Frame;
    const auto enter = [](qint64 t) { return t; };
    const auto enterResult = [](qint64 t) { return t - UnitsPerSecond; };
    p.cuts = ProofCutsOf(
        {{0, 100 * UnitsPerSecond + Frame}, {105 * UnitsPerSecond, 108 * UnitsPerSecond}}, Frame,
        enter, enterResult);
    return p;
}

TEST(JoinProof, TheCutsOfRangesJoinedBackToBack) {
    const JoinProof p = oneJoin();
    ASSERT_EQ(p.cuts.size(), 3);
    EXPECT_EQ(p.joins(), 1);
    EXPECT_EQ(p.cuts[0].result, 0);
    EXPECT_FALSE(p.cuts[0].before);
    EXPECT_EQ(p.cuts[0].after, 0);
    EXPECT_EQ(p.cuts[1].result, 100 * UnitsPerSecond + Frame);
    EXPECT_EQ(p.cuts[1].before, 100 * UnitsPerSecond);
    EXPECT_EQ(p.cuts[1].after, 105 * UnitsPerSecond);
    // Entered two frames before the first frame looked at.
    EXPECT_EQ(p.cuts[1].enterAfter, 105 * UnitsPerSecond - 2 * Frame);
    EXPECT_EQ(p.cuts[1].enterResult, 99 * UnitsPerSecond - Frame);
    EXPECT_EQ(p.cuts[0].enterResult, 0); // from its start
    EXPECT_EQ(p.cuts[2].result, 103 * UnitsPerSecond + Frame);
    EXPECT_EQ(p.cuts[2].before, 108 * UnitsPerSecond - Frame);
    EXPECT_FALSE(p.cuts[2].after);
}

TEST(JoinProof, EachSideOfAJoinMustBeTheSourcesFrameAndNoNeighbour) {
    using Kind = ProofVerdict::Kind;
    const JoinProof p = oneJoin();
    const double join = 10.0 + 100.0 + F; // the first frame after it, in the result
    // The source around its last frame before the join and around its
    // first after it: two frames before, the frame, one after.
    const ProofFrames before = flat(100.0 - 2 * F, {100, 107, 114, 121});
    const ProofFrames after = flat(105.0 - 2 * F, {50, 57, 64, 71});
    struct Case {
        const char* what;
        ProofFrames result; // from two frames before the join on
        Kind kind;
        const char* says = "";
        ProofFrames before = {};
        ProofFrames after = {};
        bool last = false;
    };
    const Case cases[] = {
        {"the very frames", flat(join - 2 * F, {107, 114, 64}), Kind::Passed},
        {"made anew, a level off", flat(join - 2 * F, {106, 113, 65}), Kind::Passed},
        {"the first removed frame kept", flat(join - 2 * F, {114, 121, 64}), Kind::Failed,
         "das Bild davor ist nicht das Bild der Quelle bei 1:40,00"},
        {"the first frame after lost", flat(join - 2 * F, {107, 114, 71}), Kind::Failed,
         "das Bild danach ist nicht das Bild der Quelle bei 1:45,00"},
        {"another picture", flat(join - 2 * F, {107, 200, 64}), Kind::Failed, "das Bild davor"},
        {"the frames, made at the size of the film's other part",
         flat(join - 2 * F, {107, 114, 64}, {1920, 1080}), Kind::Failed,
         "das Bild davor hat 1920×1080 Bildpunkte, das Bild der Quelle bei 1:40,00 aber 720×576."},
        {"a still picture: any of its frames", flat(join - 2 * F, {100, 100, 64}), Kind::Passed, "",
         flat(100.0 - 2 * F, {100, 100, 100, 100})},
        {"no frame after the join", flat(join - 2 * F, {107, 114}), Kind::Failed,
         "im Ergebnis fehlt das Bild bei 1:40,04"},
        {"decoded from too late", flat(join - F, {114, 64}), Kind::TryEarlier},
        {"decoded from too late, no try left",
         flat(join - F, {114, 64}),
         Kind::Failed,
         "lässt sich nicht dekodieren",
         {},
         {},
         true},
        {"the source decoded from too late",
         flat(join - 2 * F, {107, 114, 64}),
         Kind::TryEarlier,
         "",
         {},
         flat(105.0 - F, {57, 64, 71})},
        {"the source never decoded there",
         flat(join - 2 * F, {107, 114, 64}),
         Kind::Unchecked,
         "die Quelle lässt sich bei 1:45,00 nicht dekodieren",
         {},
         flat(105.0 - F, {57, 64, 71}),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProofWindows windows{
            {QStringLiteral("r1"), c.result},
            {QStringLiteral("b1"), c.before.times.isEmpty() ? before : c.before},
            {QStringLiteral("a1"), c.after.times.isEmpty() ? after : c.after}};
        const ProofVerdict v = JudgeCut(p, {1, c.last ? ProofAttempts - 1 : 0}, windows, 10.0);
        EXPECT_EQ(int(v.kind), int(c.kind)) << v.text.toStdString();
        EXPECT_TRUE(v.text.contains(QString::fromUtf8(c.says))) << v.text.toStdString();
        if (c.kind == Kind::Failed) {
            EXPECT_TRUE(v.text.startsWith(QStringLiteral("Übergang 1 (bei 1:40,04 im Ergebnis)")))
                << v.text.toStdString();
        }
    }
}

TEST(JoinProof, EachFrameShownIsTakenWithItsTimeAndSize) {
    ProofWindows w;
    for (const char* line :
         {"[showinfo@r3 @ 0x5581] config in time_base: 1/90000, frame_rate: 25/1",
          "[showinfo@r3 @ 0x5581] n:   0 pts:3240126000 pts_time:36001.4 duration:   3600 "
          "duration_time:0.04 pos:  2068 fmt:yuv420p sar:1/1 s:1920x1080 i:T iskey:1 type:I",
          "[h264 @ 0x5582] a decoder's word in between",
          "[showinfo@b3 @ 0x5583] n:   0 pts:    900 pts_time:0.01 pos: 9 fmt:gray s:720x576 i:P"})
        TakeProofLine(QString::fromUtf8(line), w);
    // Ten hours on the frame's own clock: to the unit, not six digits.
    EXPECT_EQ(w.value(QStringLiteral("r3")).times, QList<double>{36001.4});
    EXPECT_EQ(w.value(QStringLiteral("r3")).sizes, QList<QSize>{QSize(1920, 1080)});
    EXPECT_EQ(w.value(QStringLiteral("b3")).times, QList<double>{0.01});
    EXPECT_EQ(w.value(QStringLiteral("b3")).sizes, QList<QSize>{QSize(720, 576)});
}

TEST(JoinProof, TheReportSaysWhatWasProven) {
    EXPECT_EQ(ProofReport(1, 7, false), QStringLiteral("Alle 7 Übergänge bildgenau geprüft."));
    EXPECT_EQ(ProofReport(1, 1, false), QStringLiteral("Der Übergang ist bildgenau geprüft."));
    EXPECT_EQ(ProofReport(1, 0, false), QStringLiteral("Anfang und Ende bildgenau geprüft."));
    EXPECT_EQ(ProofReport(3, 0, true),
              QStringLiteral("Anfang und Ende aller 3 Videos bildgenau geprüft."));
    EXPECT_EQ(ProofReport(0, 0, false), QString());
}

} // namespace
