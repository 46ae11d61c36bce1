// Cut lists of other programs read as scenes, as their files come: CRLF, a
// byte-order mark, broken lines, times past the film's end; and the Kodi
// edit list we write read back to the same times.
#include "cutlist/foreign_cut_lists.h"

#include "isolated_test.h"

#include <QDir>
#include <QFile>

#include <cmath>

using namespace snipel;

namespace {

// Checks cut list exchange in both directions: ReadForeignCutList turns a file's text into scenes
// to cut, with notes for what it leaves out and an error for what it refuses, and the text from
// WriteKodiEdl goes back through that same reader. Times are compared exactly, as whole units of
// which S make a second, so expected values pass through at(). The last test needs real files,
// because CutListFilesBeside goes by their contents as well as their names.
constexpr qint64 S = 10'000'000;

// Rounds to the nearest unit rather than truncating: 12.52 has no exact double, so its product
// could land just below 125200000 and fail an exact comparison.
qint64 at(double seconds) {
    return static_cast<qint64>(std::llround(seconds * S));
}

TEST(ForeignCutLists, EachFormatIsReadAsScenesAndWhatIsLeftOutIsNamed) {
    struct Case {
        const char* what;
        const char* file;
        QByteArray content;
        double fps;
        QList<TNoCut> scenes;
        QStringList notes;
        QString error; // the start of it
    };
    // Ten minutes bound every case: a cut from 590 to 700 ends at 600, and lists of what to keep
    // get their last cut up to here.
    const qint64 film = at(600);
    // The rate in a file wins over fps: Comskip's 5000 means 50 per second, so frame 500 is 10 s,
    // and the cutlist's frame 125 at its own 25 is 5 s although 30 is passed. VDR's 0:05:00.26 is
    // 25 whole frames past 300 s, so 301 s. Lists of what to keep are turned round: keeping 5 to
    // 105 and 200 to 350 cuts 0 to 5, 105 to 200 and 350 to 600. The byte-order mark stands in a
    // literal of its own, since the digits after \xBF would otherwise join its escape.
    const Case cases[] = {
        {"Kodi: BOM, CRLF, a mute and a scene marker",
         "Film.edl",
         "\xEF\xBB\xBF"
         "12.52\t45.0\t3\r\n100 130.5 0\r\n\r\n200 201 1\r\n300 300 2\r\n",
         25,
         {{at(12.52), at(45)}, {at(100), at(130.5)}},
         {"Zeile 4: Stummschaltung (Aktion 1) ausgelassen",
          "Zeile 5: Szenenmarke (Aktion 2) ausgelassen"},
         {}},
        {"Kodi: clock times and frames",
         "Film.edl",
         "0:01:00.000 0:02:00.5 3\n#2500 #3000 0\n",
         25,
         {{at(60), at(120.5)}, {at(100), at(120)}},
         {},
         {}},
        {"Kodi: past the film's end",
         "Film.edl",
         "590 700 3\n650 660 0\n",
         25,
         {{at(590), at(600)}},
         {"Zeile 1: endet nach dem Filmende, dort beendet (0:10:00.000 statt 0:11:40.000)",
          "Zeile 2: beginnt nach dem Filmende (0:10:00.000), ausgelassen"},
         {}},
        {"Kodi: a broken line takes nothing",
         "Film.edl",
         "12 45 3\nhallo welt\n",
         25,
         {},
         {},
         "Zeile 2: „hallo“ ist keine Zeit."},
        {"Kodi: an end before its start",
         "Film.edl",
         "45 12 3\n",
         25,
         {},
         {},
         "Zeile 1: das Ende liegt nicht nach dem Anfang."},
        {"Kodi: an action it does not know",
         "Film.edl",
         "1 2 7\n",
         25,
         {},
         {},
         "Zeile 1: unbekannte Aktion „7“."},
        {"Kodi: frames of a film whose rate is not known",
         "Film.edl",
         "#100 #200 3\n",
         0,
         {},
         {},
         "Zeile 1: Die Datei zählt Bilder"},
        {"Comskip at the film's rate",
         "Film.txt",
         "FILE PROCESSING COMPLETE  15000 FRAMES AT  2500\r\n-------------------\r\n1 2033\r\n"
         "7500\t9000\r\n",
         25,
         {{at(0.04), at(81.32)}, {at(300), at(360)}},
         {},
         {}},
        {"Comskip counts at its own rate",
         "Film.txt",
         "FILE PROCESSING COMPLETE 30000 FRAMES AT 5000\n---\n500 1000\n",
         25,
         {{at(10), at(20)}},
         {},
         {}},
        {"Comskip: a line that is no pair",
         "Film.txt",
         "FILE PROCESSING COMPLETE 30000 FRAMES AT 2500\n---\n500 1000\n600\n",
         25,
         {},
         {},
         "Zeile 4: „600“ ist kein Bildpaar"},
        {"VDR: pairs to keep, frames counted from 1",
         "marks",
         "0:00:10.01 Anfang\n0:05:00.26 Ende\n0:06:00.01\n0:09:00.01\n",
         25,
         {{0, at(10)}, {at(301), at(360)}, {at(540), at(600)}},
         {},
         {}},
        {"VDR: a last mark alone keeps the rest",
         "Film.marks",
         "0:01:00.01\n",
         25,
         {{0, at(60)}},
         {},
         {}},
        {"VDR: a line that is no mark",
         "marks",
         "0:00:10.01\nEnde\n",
         25,
         {},
         {},
         "Zeile 2: „Ende“ ist keine Marke"},
        {"cutlist: frames win over seconds, a comma as decimal point",
         "Film.cutlist",
         "[General]\r\nApplication=Schnittprogramm\r\nFramesPerSecond=25\r\nNoOfCuts=2\r\n"
         "[Cut0]\r\nStart=5,5\r\nStartFrame=125\r\nDuration=100\r\nDurationFrames=2500\r\n"
         "[Cut1]\r\nStart=200\r\nDuration=150\r\n",
         30,
         {{0, at(5)}, {at(105), at(200)}, {at(350), at(600)}},
         {},
         {}},
        {"cutlist: a value that is no number",
         "Film.cutlist",
         "[Cut0]\nStart=abc\n",
         25,
         {},
         {},
         "Zeile 2: „abc“ ist keine Zahl."},
        {"cutlist: a cut without its times",
         "Film.cutlist",
         "[General]\n[Cut0]\nStart=5\n",
         25,
         {},
         {},
         "Zeile 2: dem Abschnitt fehlen Start= und Duration="},
        {"no format at all",
         "Film.doc",
         "Einkaufsliste\n",
         25,
         {},
         {},
         "Die Datei ist keine bekannte Schnittliste"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ForeignCutList r =
            ReadForeignCutList(QString::fromUtf8(c.file), c.content, c.fps, film);
        // A refused file must give no scenes at all, not even those of the good lines before the
        // broken one.
        EXPECT_EQ(r.scenes, c.scenes);
        EXPECT_EQ(r.notes, c.notes);
        // The empty case is asked separately because every string starts with an empty one, so
        // startsWith alone would let an unexpected error pass.
        EXPECT_TRUE(c.error.isEmpty() ? r.error.isEmpty() : r.error.startsWith(c.error))
            << r.error.toStdString();
    }
}

TEST(ForeignCutLists, WhatToKeepNeedsTheFilmsLength) {
    // A length of 0 stands for an unknown one. The mark keeps everything from 10 s on, and without
    // the film's end the cuts around it can't be worked out.
    const ForeignCutList r = ReadForeignCutList(QStringLiteral("marks"), "0:00:10.01\n", 25, 0);
    EXPECT_TRUE(r.scenes.isEmpty());
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Die Datei nennt, was bleiben soll")));
}

// The second scene starts first and ends at 1334664003 units, or 133.4664003 s, so the times only
// survive if all seven decimals are written.
TEST(ForeignCutLists, TheEditListWeWriteReadsBackToTheSameTimes) {
    // Frame times of 25 fps and of NTSC's 30000/1001, and a placeholder.
    const QList<TCutItem> scenes{
        {2, at(313 / 25.0), at(1200 / 25.0)},
        {1, 1001 * S / 30000 * 7, 1001 * S / 30000 * 4000 + 3},
        {3, at(50), at(50)},
    };
    const QByteArray edl = WriteKodiEdl(scenes);
    // In order of the start, trailing zeros left off, the placeholder left out.
    EXPECT_EQ(edl.count('\n'), 2);
    EXPECT_TRUE(edl.endsWith("\n12.52\t48\t3\n")) << edl.constData();
    const ForeignCutList back = ReadForeignCutList(QStringLiteral("Film.edl"), edl, 25, at(600));
    EXPECT_TRUE(back.error.isEmpty());
    // The two scenes overlap, 0.23 to 133.47 s around 12.52 to 48 s, and must come back as two,
    // not merged.
    EXPECT_EQ(back.scenes, (QList<TNoCut>{{scenes[1].CutStart, scenes[1].CutStop},
                                          {scenes[0].CutStart, scenes[0].CutStop}}));
}

class CutListFiles : public test::IsolatedTest {};

TEST_F(CutListFiles, TheFilesBesideAFilmAreThoseOfItsNameInAKnownFormat) {
    const QString dir = home.root() + QStringLiteral("/Aufnahmen/");
    QDir().mkpath(dir);
    const auto write = [&](const QString& name, const QByteArray& content) {
        // WriteOnly empties an existing file, so a second call replaces the content. Leaving the
        // lambda closes the file, which puts the bytes on disk before the search reads them.
        QFile f(dir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    write(QStringLiteral("Krimi.ts"), "film");
    write(QStringLiteral("Krimi.edl"), "1 2 3\n");
    write(QStringLiteral("Krimi.txt"), "Notizen zum Film\n"); // not comskip's
    write(QStringLiteral("Krimi.cutlist"), "[General]\n");
    write(QStringLiteral("Anderer.edl"), "1 2 3\n");
    // The order counts as well: the edl comes before the cutlist.
    EXPECT_EQ(
        CutListFilesBeside(dir + QStringLiteral("Krimi.ts")),
        (QStringList{dir + QStringLiteral("Krimi.edl"), dir + QStringLiteral("Krimi.cutlist")}));
    // Same name, new first line: the content alone now makes the txt the third file found.
    write(QStringLiteral("Krimi.txt"), "FILE PROCESSING COMPLETE 10 FRAMES AT 2500\n");
    EXPECT_EQ(CutListFilesBeside(dir + QStringLiteral("Krimi.ts")).size(), 3);
}

} // namespace
