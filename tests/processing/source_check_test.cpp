// What a source keeps from being cut as marked, as the cut panel and the
// end report say it.
#include "processing/source_check.h"

#include "base/media_time.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

using namespace snipel;

namespace {

QList<qint64> seconds(std::initializer_list<double> s) {
    QList<qint64> out;
    for (const double v : s)
        out.append(MediaTimeFromSeconds(v));
    return out;
}

TEST(SourceCautions, NameWhatKeepsACutFromBeingMadeAsMarked) {
    struct Case {
        const char* what;
        QList<qint64> entries;  // keyframes a copy can begin at
        QList<qint64> seekable; // every keyframe
        QList<qint64> changes;
        QList<qint64> noEntry; // open or carrying on from the pictures before
        double readUpTo;
        QStringList briefs;
        const char* detail = ""; // part of the last caution's sentence
    };
    const QList<qint64> everyTwo = seconds({0, 2, 4, 6, 8});
    const Case cases[] = {
        {"a keyframe every 2 s", everyTwo, everyTwo, {}, {}, 10, {}},
        // Matroska's first keyframe without a decoding time: no copy
        // begins there, but it is no open group.
        {"a keyframe whose decoding time is unknown",
         seconds({2, 4, 6, 8}),
         everyTwo,
         {},
         {},
         10,
         {}},
        {"every group open",
         {},
         everyTwo,
         {},
         seconds({2, 4, 6, 8}),
         10,
         {"kein Einstiegspunkt im Film"}},
        {"a minute and more without one",
         seconds({0, 10, 100}),
         seconds({0, 10, 100}),
         {},
         {},
         120,
         {"kein Einstiegspunkt von 00:00:10 bis 00:01:40"},
         "(von 00:00:10 bis 00:01:40)"},
        {"none after the last for long, nor before the first",
         seconds({70, 80}),
         seconds({70, 80}),
         {},
         {},
         200,
         {"kein Einstiegspunkt von 00:00:00 bis 00:01:10"},
         "(von 00:00:00 bis 00:01:10 und von 00:01:20 bis 00:03:20)"},
        {"open groups after a closed one",
         seconds({0}),
         everyTwo,
         {},
         seconds({2, 4, 6, 8}),
         10,
         {"4 von 5 Schlüsselbildern ohne Einstieg"},
         "4 von 5 Schlüsselbildern sind keine Einstiegspunkte"},
        {"the picture changes its kind",
         everyTwo,
         everyTwo,
         seconds({4}),
         {},
         10,
         {"Bildart wechselt bei 00:00:04"},
         "Bei 00:00:04 ändert sich die Art des Bildes"},
        {"and does so often",
         everyTwo,
         everyTwo,
         seconds({2, 4, 6, 8, 9}),
         {},
         10,
         {"Bildart wechselt bei 00:00:02"},
         "Bei 00:00:02, 00:00:04, 00:00:06 und 2 weiteren Stellen ändert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExactFacts facts;
        facts.known = true;
        facts.keyframes = c.entries;
        facts.seekable = c.seekable;
        facts.changes = c.changes;
        facts.noEntry = c.noEntry;
        const QList<SourceCaution> got = SourceCautions(facts, MediaTimeFromSeconds(c.readUpTo));
        QStringList briefs;
        for (const SourceCaution& s : got)
            briefs.append(s.brief);
        EXPECT_EQ(briefs, c.briefs);
        if (!got.isEmpty()) {
            EXPECT_TRUE(got.last().detail.contains(QString::fromUtf8(c.detail)))
                << got.last().detail.toStdString();
        }
    }
    // Not read: nothing to say.
    EXPECT_TRUE(SourceCautions(ExactFacts{}, MediaTimeFromSeconds(600)).isEmpty());
}

TEST(SourceCautions, SchnellBeginsItsCopiesAtAnyKeyframe) {
    ExactFacts facts;
    facts.known = true;
    facts.seekable = seconds({0, 50, 100});
    facts.keyframes = seconds({0});
    facts.noEntry = seconds({50, 100});
    const auto sentences = [&](bool schnell) {
        QStringList out;
        for (const SourceCaution& c : SourceCautions(facts, MediaTimeFromSeconds(120), schnell))
            out.append(c.brief + QStringLiteral(" | ") + c.detail);
        return out;
    };
    // Frame-exact: only the first keyframe is an entry point.
    const QStringList exact = sentences(false);
    ASSERT_EQ(exact.size(), 2);
    EXPECT_TRUE(exact.at(0).startsWith(QStringLiteral("kein Einstiegspunkt von 00:00:00 bis "
                                                      "00:02:00 | ")));
    EXPECT_TRUE(exact.at(1).endsWith(QStringLiteral("an ihnen beginnt keine Kopie, Schnitte in "
                                                    "ihrer Nähe werden länger neu kodiert.")));
    // "schnell" copies from every keyframe, and says what an open one costs.
    const QStringList schnell = sentences(true);
    ASSERT_EQ(schnell.size(), 1);
    EXPECT_TRUE(schnell.at(0).endsWith(QStringLiteral(
        "\"schnell\" beginnt eine Kopie auch dort, ihre ersten Bilder können dann gestört sein.")));

    // Open MPEG-2 groups: a frame-exact copy begins there too, without the
    // pictures shown before their keyframe; "schnell" still copies those.
    facts.openStarts = facts.noEntry;
    EXPECT_EQ(sentences(false), QStringList{});
    EXPECT_EQ(sentences(true), schnell);
}

TEST(SourceCautions, TheReportListsEachSentence) {
    EXPECT_EQ(SourceCautionLines({}), QString());
    EXPECT_EQ(SourceCautionLines({{QStringLiteral("a"), QStringLiteral("Erstens.")},
                                  {QStringLiteral("b"), QStringLiteral("Zweitens.")}}),
              QStringLiteral("Hinweise zur Quelle:\r\nErstens.\r\nZweitens."));
}

} // namespace
