// The text overlay: the filter text, its escaping against real ffmpeg, the
// stored options, the rich-text file, the font lookup, and real renders
// whose frames show the text only inside its time window.
#include "config/ini_store.h"
#include "config/settings.h"
#include "config/settings_keys.h"
#include "overlay/drawtext_filter.h"
#include "overlay/font_file.h"
#include "overlay/overlay_job.h"
#include "overlay/overlay_lists.h"
#include "overlay/overlay_options.h"
#include "overlay/rich_text.h"
#include "processing/job_centre.h"

#include "isolated_test.h"
#include "test_videos.h"
#include "wait.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fontconfig/fontconfig.h>
// After fontconfig.h, whose types it uses.
#include <fontconfig/fcfreetype.h>

#include <clocale>
#include <optional>

using namespace snipel;

namespace {

// Start and end are whole seconds, and 0 in either means no bound on that side. With both at 0 the
// filter has no enable part and the text shows throughout.
TEST(DrawTextFilter, TheWorkedExampleAndItsTimeWindows) {
    DrawTextSpec s;
    s.fontFile = QStringLiteral("C:\\Windows\\Fonts\\Arial.ttf");
    s.textFile = QStringLiteral("D:\\Tmp\\drawtext_text.txt");
    s.fontColour = s.boxColour = QStringLiteral("aliceblue");
    s.alphaSuffix = QStringLiteral("@1.0");
    s.textbox = QStringLiteral("1");
    s.borderWidth = QStringLiteral("10");
    s.fontSize = 54;
    s.place = OverlayPosition(5);
    // Inside the single quotes each colon gets a backslash and each backslash is doubled, so
    // C:\Windows becomes C\:\\Windows. The text itself is not in the filter, only the path of its
    // file, and expansion=none makes drawtext take percent signs in it literally.
    const QString example = QStringLiteral(
        R"(drawtext=fontfile='C\:\\Windows\\Fonts\\Arial.ttf':textfile='D\:\\Tmp\\drawtext_text.txt':fontcolor=aliceblue:box=1:boxborderw=10:boxcolor=aliceblue@1.0:fontsize=54:line_spacing=-10:x=(w-text_w)/2:y=(h-text_h-10):expansion=none)");
    struct Case {
        int start, end;
        const char* tail;
    };
    // The commas inside gte and between carry a backslash, because a bare comma ends a filter in
    // ffmpeg's syntax. An end without a start still needs a lower bound: 0 and 90 give between 0
    // and 90.
    for (const Case& c : {Case{0, 0, ""}, Case{30, 0, R"(:enable=gte(t\,30))"},
                          Case{30, 90, R"(:enable=between(t\,30\,90))"},
                          Case{0, 90, R"(:enable=between(t\,0\,90))"}}) {
        s.start = c.start;
        s.end = c.end;
        EXPECT_EQ(BuildDrawTextFilter(s), example + QString::fromUtf8(c.tail));
    }
}

TEST(DrawTextFilter, PositionsAndMovieFlags) {
    const OverlayPlace places[] = {
        {"10", "10"},
        {"(w-text_w)/2", "10"},
        {"(w-text_w-10)", "10"},
        {"(w-text_w)/2", "(h-text_h)/2"},
        {"10", "(h-text_h-10)"},
        {"(w-text_w)/2", "(h-text_h-10)"},
        {"(w-text_w-10)", "(h-text_h-10)"},
    };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(OverlayPosition(i), places[i]) << i;
    // Numbers outside 0 to 6 fall back to place 3, the centre of the picture.
    EXPECT_EQ(OverlayPosition(7), places[3]);
    EXPECT_EQ(OverlayPosition(-1), places[3]);
    // The flags begin with a blank, so they can follow the preceding option directly and leave no
    // gap when they are empty.
    EXPECT_EQ(MovieFlags(QStringLiteral("/a/b.mp4")), QStringLiteral(" -movflags +faststart"));
    EXPECT_EQ(MovieFlags(QStringLiteral("/a/b.MKV")), QString());
    // The question mark in 0:a? makes the sound optional; without it ffmpeg refuses an input that
    // has no audio stream. The paths stand in double quotes because this is the command as
    // displayed.
    EXPECT_EQ(BuildOverlayCommand(QStringLiteral("in.mp4"), QStringLiteral("F"),
                                  QStringLiteral("out.mp4"))
                  .display,
              QStringLiteral(R"(-y -i "in.mp4" -vf "F" -map 0:v -map 0:a? -c:v libx264 -crf 23 )"
                             R"(-preset veryfast -pix_fmt yuv420p -c:a aac -b:a 192k -movflags )"
                             R"(+faststart "out.mp4")"));
}

// Besides real line breaks, a backslash followed by the letter n, two characters as typed, becomes
// a break. Breaks at the end are dropped, since each would add an empty line to the box.
TEST(DrawTextFilter, NormalizeOverlayText) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\r\nb\rc\nd", "a\nb\nc\nd"},
        {"erste\\nzweite", "erste\nzweite"},
        {"Text\r\n\r\n\n", "Text"},
        {"100 % sicher", "100 % sicher"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeOverlayText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(OverlayLists, FontsAndColoursInTheirStoredOrder) {
    // The settings hold an index into these lists, not a name, so length and order are part of the
    // stored format. Inserting a font before 33 would turn a stored "times" into another font.
    ASSERT_EQ(OverlayFonts().size(), 38);
    EXPECT_EQ(OverlayFonts().first(), QStringLiteral("Arial"));
    EXPECT_EQ(OverlayFonts().at(33), QStringLiteral("times"));
    EXPECT_EQ(OverlayFonts().last(), QStringLiteral("yearsupplyoffairycakes"));
    const QList<OverlayColour>& c = OverlayColours();
    ASSERT_EQ(c.size(), 138);
    EXPECT_EQ(c.at(0).name, QStringLiteral("AliceBlue"));
    EXPECT_EQ(c.at(7).name, QStringLiteral("Black"));
    EXPECT_EQ(c.at(79).name, QStringLiteral("White"));
    EXPECT_EQ(c.at(137).name, QStringLiteral("YellowGreen"));
    // Repeated entries are kept on purpose of the numbering: 85 and 129 are both Snow, and 103 and
    // 130 share one colour value. Dropping one of a pair would shift all indexes after it.
    EXPECT_EQ(c.at(85).name, c.at(129).name);
    EXPECT_EQ(c.at(103).rgb, c.at(130).rgb);
    for (const OverlayColour& colour : c) {
        QString css = colour.name.toLower();
        // The mask removes the alpha byte, which rgb() sets to 0xFF, and leaves plain RRGGBB. The
        // two names below are exceptions: SkyBlue has a value other than the CSS one, and
        // WebLimeGreen is no CSS name, so the lookup would yield black.
        quint32 expected = QColor::fromString(css).rgb() & 0xFFFFFF;
        if (colour.name == QStringLiteral("SkyBlue"))
            expected = 0xA6CAF0;
        if (colour.name == QStringLiteral("WebLimeGreen"))
            expected = 0x32CD32;
        EXPECT_EQ(colour.rgb, expected) << colour.name.toStdString();
    }
}

class OverlayOptions : public test::IsolatedTest {
protected:
    // Settings works in the test's own SettingsDir, the folder whose ini file is deleted before
    // each case.
    Settings settings{{SettingsDir, SettingsDir}};
};

TEST_F(OverlayOptions, StoredChoicesBecomeTheLookAndDamagedOnesFallBack) {
    // The decimal comma of the user's language never reaches the filter.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    // Each case writes its settings through store; ReadOverlayChoices then reads them back, and
    // check looks at the result.
    struct Case {
        const char* what;
        std::function<void(Settings&)> store;
        std::function<void(const OverlayChoices&)> check;
    };
    const Case cases[] = {
        {"never chosen: white on a black box, half transparent", [](Settings&) {},
         [](const OverlayChoices& c) {
             EXPECT_EQ(c.look.fontSize, 54);
             EXPECT_EQ(c.look.alphaSuffix, QStringLiteral("@0.5"));
             EXPECT_EQ(c.look.fontColour, QStringLiteral("white"));
             EXPECT_EQ(c.look.boxColour, QStringLiteral("black"));
             EXPECT_EQ(c.look.textbox, QStringLiteral("1"));
             EXPECT_EQ(c.look.borderWidth, QStringLiteral("10"));
             EXPECT_EQ(c.look.place, OverlayPosition(5));
             EXPECT_EQ(c.fontName, QStringLiteral("Arial"));
             EXPECT_TRUE(c.fallbacks.isEmpty());
             EXPECT_TRUE(c.problem.isEmpty());
         }},
        {"stored choices stay: the first colour, no transparency",
         [](Settings& s) {
             // Index 0 and transparency 0 are real choices. They must be told apart from a missing
             // key, which gives white on black at @0.5 in the case before.
             s.setFontcolor(0);
             s.setBoxfarbe(0);
             s.setTransparenz(0);
         },
         [](const OverlayChoices& c) {
             EXPECT_EQ(c.look.alphaSuffix, QStringLiteral("@1.0"));
             EXPECT_EQ(c.look.fontColour, QStringLiteral("aliceblue"));
             EXPECT_EQ(c.look.boxColour, QStringLiteral("aliceblue"));
         }},
        {"size 20, half transparent, Snow twice, times",
         [](Settings& s) {
             // The stored size is multiplied by three for the filter: 20 becomes 60, and the
             // default of 54 corresponds to 18.
             s.setTextgroesse(QStringLiteral("20"));
             // Transparency counts in tenths and the suffix is what remains opaque: 0 gives @1.0,
             // 5 gives @0.5 and 10 gives @0.0.
             s.setTransparenz(5);
             s.setFontcolor(85);
             s.setBoxfarbe(129);
             s.setFontname(33);
             s.setZeitvon(QStringLiteral("30"));
             s.setZeitbis(QStringLiteral("90"));
         },
         [](const OverlayChoices& c) {
             EXPECT_EQ(c.look.fontSize, 60);
             EXPECT_EQ(c.look.alphaSuffix, QStringLiteral("@0.5"));
             EXPECT_EQ(c.look.fontColour, QStringLiteral("snow"));
             EXPECT_EQ(c.look.boxColour, QStringLiteral("snow"));
             EXPECT_EQ(c.fontName, QStringLiteral("times"));
             EXPECT_EQ(c.look.start, 30);
             EXPECT_EQ(c.look.end, 90);
         }},
        {"fully transparent box, no number as size",
         [](Settings& s) {
             s.setTransparenz(10);
             s.setTextgroesse(QStringLiteral("groß"));
         },
         [](const OverlayChoices& c) {
             EXPECT_EQ(c.look.alphaSuffix, QStringLiteral("@0.0"));
             EXPECT_EQ(c.look.fontSize, 54);
         }},
        {"a damaged file: indexes outside their lists, texts that are no numbers",
         [](Settings& s) {
             // One past the end: the 138 colours have indexes 0 to 137. Likewise 99 lies beyond
             // the 38 fonts, and 11 beyond the ten steps of transparency.
             s.setFontcolor(138);
             s.setBoxfarbe(-1);
             s.setFontname(99);
             s.setTransparenz(11);
             // Border width and box switch go into the filter as text, where a colon begins the
             // next drawtext option. A value that is not purely a number is therefore replaced as
             // a whole by its default, not cut at the colon.
             s.setAbstand(QStringLiteral("10:fontfile=/etc/passwd"));
             IniWriteString(s.SettingsDir(), SecVTOptions, key::TextBox, QStringLiteral("1:x=0"));
         },
         [](const OverlayChoices& c) {
             EXPECT_EQ(c.look.fontColour, QStringLiteral("white"));
             EXPECT_EQ(c.look.boxColour, QStringLiteral("black"));
             EXPECT_EQ(c.fontName, QStringLiteral("Arial"));
             EXPECT_EQ(c.look.alphaSuffix, QStringLiteral("@0.5"));
             EXPECT_EQ(c.look.borderWidth, QStringLiteral("10"));
             EXPECT_EQ(c.look.textbox, QStringLiteral("1"));
             // Six values are damaged but five fallbacks are listed, so the list does not hold one
             // entry per damaged value.
             EXPECT_EQ(c.fallbacks.size(), 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a case would inherit the keys of the one before; the last two cases, for
        // example, rely on what they do not set being at its default.
        QFile::remove(SettingsDir + IniFileName);
        c.store(settings);
        c.check(ReadOverlayChoices(settings));
    }
    // setlocale changes the whole process, so the tests that follow get a locale with a decimal
    // point again.
    std::setlocale(LC_ALL, "C.UTF-8");
}

TEST(RichText, WhatWeWriteReadsBackAndAnotherEditorsFileReadsAsItsText) {
    const QString texts[] = {
        QStringLiteral("Grüße aus Köln"),
        QStringLiteral("Zeile 1\nZeile 2\n\nZeile 4"),
        QStringLiteral("{Klammern} \\ und 100 % – “Anführung” €"),
        QStringLiteral("Tab\tund Emoji 🎬"),
    };
    for (const QString& t : texts) {
        const RichText written{t, QStringLiteral("Arial"), 18, 0xFF0000};
        const QByteArray rtf = WriteRtf(written);
        EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
        for (char ch : rtf)
            ASSERT_LT(static_cast<unsigned char>(ch), 0x80); // plain 7-bit
        const RichText read = ReadRtf(rtf);
        EXPECT_EQ(read.text, t);
        EXPECT_EQ(read.fontName, QStringLiteral("Arial"));
        EXPECT_EQ(read.pointSize, 18);
        EXPECT_EQ(read.colour, std::optional<quint32>(0xFF0000));
    }
    // As a word processor writes it: tables, a hidden group, code page bytes.
    const QByteArray wordpad =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031{\\fonttbl{"
        "\\f0\\fnil\\fcharset0 "
        "Tahoma;}{\\f1\\fswiss Arial{\\*\\panose 020b0604020202020204};}}\r\n"
        "{\\colortbl ;\\red0\\green128\\blue0;}\r\n"
        "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
        "\\pard\\cf1\\f1\\fs36 Gr\\'fc\\'dfe\\par\r\nzweite \\u8364?Zeile\\par\r\n}\r\n";
    const RichText read = ReadRtf(wordpad);
    EXPECT_EQ(read.text, QStringLiteral("Grüße\nzweite €Zeile"));
    // \f1 selects Arial over the default font 0, Tahoma, and the nested panose group must not end
    // up in the font's name.
    EXPECT_EQ(read.fontName, QStringLiteral("Arial"));
    // RTF counts in half points, so \fs36 is 18.
    EXPECT_EQ(read.pointSize, 18);
    // The colour table begins with an empty entry for the automatic colour, so \cf1 means the
    // green of 128, which is 0x80.
    EXPECT_EQ(read.colour, std::optional<quint32>(0x008000));
    // A file that is no RTF at all: its text.
    EXPECT_EQ(ReadRtf("nur Text\r\nzwei").text, QStringLiteral("nur Text\nzwei"));
}

TEST(FontFile, AFileOfThatNameElseTheBestMatch) {
    // A file called so, in another letter case.
    EXPECT_EQ(QFileInfo(FindFontFile(QStringLiteral("dejavusans"))).fileName(),
              QStringLiteral("DejaVuSans.ttf"));
    // The metric twins stand in for the fonts of that name.
    for (const char* name : {"Arial", "times", "verdana", "JOKERMAN"}) {
        const QString file = FindFontFile(QString::fromUtf8(name));
        EXPECT_TRUE(QFileInfo(file).isFile()) << name << " " << file.toStdString();
    }
    EXPECT_TRUE(FindFontFile(QStringLiteral("Arial")).contains(QStringLiteral("Liberation")));
}

// Whether the font file has a glyph for each of the characters.
bool fileCovers(const QString& file, const QString& text) {
    int count = 0;
    // Reads face 0 straight from the file, whatever fontconfig has indexed. The encoded name is a
    // temporary that lives until the call returns, which is long enough. The pattern returned
    // belongs to this function, which must destroy it.
    FcPattern* font = FcFreeTypeQuery(
        reinterpret_cast<const FcChar8*>(QFile::encodeName(file).constData()), 0, nullptr, &count);
    if (!font)
        return false;
    FcCharSet* set = nullptr;
    // The set stays owned by the pattern, so it may be used only until FcPatternDestroy below. If
    // the lookup fails, "all" is already false and the null set is never touched.
    bool all = FcPatternGetCharSet(font, FC_CHARSET, 0, &set) == FcResultMatch;
    // Goes by code points, not UTF-16 units, so a character such as an emoji is looked up once and
    // whole. Blanks pass without a glyph.
    for (const uint c : text.toUcs4())
        all = all && (c == ' ' || FcCharSetHasChar(set, c));
    FcPatternDestroy(font);
    return all;
}

TEST(FontFile, AMatchThatCannotDrawTheTextIsPassedOver) {
    // "impact" is not installed; fontconfig's best match for it here is a
    // symbol font that would burn pictographs.
    for (const QString& text : {QStringLiteral("Grüße aus Köln 100%"), QStringLiteral("Hallo")})
        for (const char* name : {"impact", "symbol", "Arial", "xfiles", "Mathematica1"}) {
            // With a text given, the match must also have glyphs for it; a name alone may lead to
            // a font that cannot draw the umlauts.
            const QString file = FindFontFile(QString::fromUtf8(name), text);
            EXPECT_TRUE(fileCovers(file, text)) << name << " " << file.toStdString();
            // A symbol font claims Latin letters for its pictographs.
            EXPECT_FALSE(file.contains(QStringLiteral("D050000L"))) << name;
            EXPECT_FALSE(file.contains(QStringLiteral("StandardSymbols"))) << name;
        }
    // Without a text every match will do, as before.
    EXPECT_FALSE(FindFontFile(QStringLiteral("impact")).isEmpty());
}

// The video's gray picture at `seconds`, one byte per pixel.
QByteArray grayFrameAt(const QString& video, double seconds) {
    QProcess p;
    // With -ss before -i ffmpeg seeks in the input and then decodes the one frame. For a 160x120
    // video that gives 19200 bytes, row by row without padding.
    p.start(test::toolPath(QStringLiteral("ffmpeg")),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"),
             QString::number(seconds), QStringLiteral("-i"), video, QStringLiteral("-frames:v"),
             QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
             QStringLiteral("-pix_fmt"), QStringLiteral("gray"), QStringLiteral("-")});
    p.waitForFinished(30000);
    // If ffmpeg fails, the result is empty or too short, so callers check the size before they
    // read pixels.
    return p.readAllStandardOutput();
}

// Bright pixels in a corner of a 160x120 picture.
int brightIn(const QByteArray& frame, bool bottom, bool right) {
    // Not 0, so that a missing picture also fails those checks that expect no bright pixel.
    if (frame.size() < 160 * 120)
        return -1;
    int n = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            // The picture is split into quarters of 80x60, and pixels outside the wanted one are
            // skipped.
            if ((y >= 60) != bottom || (x >= 80) != right)
                continue;
            // char may be signed, and white, 255, would then compare as -1.
            if (static_cast<unsigned char>(frame.at(y * 160 + x)) > 200)
                ++n;
        }
    return n;
}

// One picture of 160x120 black with the overlay drawn; gray bytes.
QByteArray drawnOnBlack(const DrawTextSpec& s) {
    QProcess p;
    // The lavfi colour source is black unless told otherwise, so every bright pixel comes from the
    // overlay. The filter goes to ffmpeg as one argument without a shell, which leaves ffmpeg's
    // own syntax as the only one that can alter it.
    p.start(test::toolPath(QStringLiteral("ffmpeg")),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("color=size=160x120:duration=0.1"), QStringLiteral("-vf"),
             BuildDrawTextFilter(s), QStringLiteral("-frames:v"), QStringLiteral("1"),
             QStringLiteral("-pix_fmt"), QStringLiteral("gray"), QStringLiteral("-f"),
             QStringLiteral("rawvideo"), QStringLiteral("-")});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// White text in a white box at the top left.
DrawTextSpec whiteBox(const QString& fontFile, const QString& textFile, int border, int size) {
    DrawTextSpec s;
    s.fontFile = fontFile;
    s.textFile = textFile;
    // Text and box share one colour, so the whole box is bright and the count hardly depends on
    // the shapes of the letters.
    s.fontColour = QStringLiteral("white");
    s.boxColour = QStringLiteral("white");
    s.alphaSuffix = QStringLiteral("@1.0");
    s.textbox = QStringLiteral("1");
    s.borderWidth = QString::number(border);
    s.fontSize = size;
    s.place = OverlayPosition(0);
    return s;
}

TEST_F(OverlayOptions, EveryPathReachesTheFilterAsItIs) {
    // Font and text in folders whose names ffmpeg's filter syntax would read.
    const QString font = FindFontFile(QStringLiteral("Arial"));
    // Together the names hold quotes, colon, comma, brackets, semicolon, equals sign, backslash
    // and blank, each of which can separate or quote something in a filter graph.
    const QString names[] = {
        QStringLiteral("a'b"),  QStringLiteral("c:d,e"),   QStringLiteral("[f];g=h"),
        QStringLiteral("i\\j"), QStringLiteral("k l'':m"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString dir = home.root() + u'/' + name + u'/';
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString fontCopy = dir + QStringLiteral("schrift'[1].ttf");
        // QFile::copy does not overwrite, so a copy left in the folder would make the next line
        // fail.
        QFile::remove(fontCopy);
        ASSERT_TRUE(QFile::copy(font, fontCopy));
        const QByteArray frame = drawnOnBlack(
            whiteBox(fontCopy, WriteDrawTextFile(QStringLiteral("Hallo 100%"), dir), 4, 20));
        // Were a path misread, ffmpeg would deliver no picture; brightIn would return -1 and both
        // checks would fail.
        EXPECT_GT(brightIn(frame, false, false), 100); // the box, top left
        EXPECT_EQ(brightIn(frame, true, true), 0);
    }
}

TEST_F(OverlayOptions, EachPositionPutsTheBoxThereAndTransparencyShowsThePictureThrough) {
    // Border 2 and size 10 keep the box small enough to stay inside one cell of about 53x40 pixels
    // at every position.
    DrawTextSpec s = whiteBox(FindFontFile(QStringLiteral("Arial")),
                              WriteDrawTextFile(QStringLiteral("ab"), home.root()), 2, 10);
    // The picture in three by three cells: the one the box stands in.
    const int cells[] = {0, 1, 2, 4, 6, 7, 8};
    for (int pos = 0; pos < 7; ++pos) {
        s.place = OverlayPosition(pos);
        const QByteArray frame = drawnOnBlack(s);
        ASSERT_EQ(frame.size(), 160 * 120) << pos;
        // A pixel's cell comes from whole-number division: x 80, y 60 gives row 60 * 3 / 120 = 1
        // and column 80 * 3 / 160 = 1, so cell 1 * 3 + 1 = 4, the centre.
        int bright[9] = {};
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                if (static_cast<unsigned char>(frame.at(y * 160 + x)) > 200)
                    ++bright[(y * 3 / 120) * 3 + x * 3 / 160];
        // Compared in both directions: the expected cell must be lit and the other eight must stay
        // dark, so a box reaching over a cell's edge fails too.
        for (int cell = 0; cell < 9; ++cell)
            EXPECT_EQ(bright[cell] > 0, cell == cells[pos])
                << "position " << pos << " cell " << cell;
    }
    // Half transparent: the black shows through the white box by half.
    s.place = OverlayPosition(3);
    s.alphaSuffix = QStringLiteral("@0.5");
    // The text is a single blank, so there is a box but no glyph. A letter would be drawn opaque
    // and could cover the pixel measured below.
    s.textFile = WriteDrawTextFile(QStringLiteral(" "), home.root());
    const QByteArray frame = drawnOnBlack(s);
    ASSERT_EQ(frame.size(), 160 * 120);
    // The pixel in the middle of the picture, x 80 and y 60. White at half strength over black is
    // about 128; the margin allows for rounding and the conversion to gray.
    EXPECT_NEAR(static_cast<unsigned char>(frame.at(60 * 160 + 80)), 128, 24);
}

class OverlayRender : public test::IsolatedTest {
protected:
    // Renders `video` with a white box at the bottom right from 1 s to 2 s.
    JobOutcome render(const QString& video, const QString& target) {
        // A request is filled by hand here, without stored settings, so the render depends on
        // nothing but these values.
        OverlayRequest r;
        r.ffmpeg = test::toolPath(QStringLiteral("ffmpeg"));
        r.ffprobe = test::toolPath(QStringLiteral("ffprobe"));
        r.input = video;
        r.target = target;
        r.text = QStringLiteral("Grüße 100%\r\nZeile zwei\r\n");
        // A folder used for nothing else, so that finding it empty after the job proves the text
        // file was removed.
        r.textFolder = home.root() + QStringLiteral("/privat/");
        QDir().mkpath(r.textFolder);
        r.fontName = QStringLiteral("verdana");
        r.look.fontColour = QStringLiteral("black");
        r.look.boxColour = QStringLiteral("white");
        r.look.alphaSuffix = QStringLiteral("@1.0");
        r.look.textbox = QStringLiteral("1");
        r.look.borderWidth = QStringLiteral("6");
        r.look.fontSize = 12;
        r.look.place = OverlayPosition(6);
        r.look.start = 1;
        r.look.end = 2;
        // Declared before the job centre and so destroyed after it: the lambda below holds a
        // reference to it and may be called as long as the centre runs jobs.
        std::optional<JobOutcome> outcome;
        JobCentre centre(home.root() + QStringLiteral("/log.txt"));
        auto* job = new OverlayJob(r);
        // Connected before the start, so the signal cannot be missed even if the job ends at once.
        QObject::connect(job, &Job::finished, [&](const JobOutcome& o) { outcome = o; });
        centre.start(job);
        EXPECT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 120000));
        // The text file goes with the job.
        EXPECT_TRUE(QDir(r.textFolder).isEmpty());
        // After a timeout there is no outcome; the wait above has then already failed the test,
        // and the empty one only lets it go on.
        return outcome.value_or(JobOutcome{});
    }
};

TEST_F(OverlayRender, TheTextIsBurntInOnlyInsideItsTimeWindowWithAndWithoutSound) {
    // The folder's quote, colon, comma and blanks now pass through the whole job, not just through
    // the filter text.
    const QString dir = home.root() + QStringLiteral("/Peter's: Filme, alt/");
    QDir().mkpath(dir);
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        test::VideoSpec spec{sound ? QStringLiteral("mit Ton.mp4") : QStringLiteral("stumm.mp4"),
                             3.0};
        spec.audio = sound;
        // A plain picture without bright areas, so what brightIn counts can only be the box.
        spec.source = QStringLiteral("color");
        const QString video = test::makeVideo(dir, spec);
        // Taken before the render, to prove afterwards that the input was only read.
        const QByteArray before = test::fileChecksum(video);
        const QString out =
            dir + QFileInfo(video).completeBaseName() + QStringLiteral("-mitText.mp4");
        const JobOutcome done = render(video, out);
        ASSERT_EQ(done.end, JobOutcome::End::Succeeded) << done.reason.toStdString();
        EXPECT_EQ(test::fileChecksum(video), before);
        EXPECT_EQ(test::streamsOf(out).size(), sound ? 2 : 1);
        EXPECT_NEAR(test::mediaDuration(out), 3.0, 0.15);
        // Each time lies half a second from the window's edges at 1 s and 2 s, so a seek that is a
        // few frames off still lands on the right side.
        for (double t : {0.5, 1.5, 2.5}) {
            const QByteArray frame = grayFrameAt(out, t);
            ASSERT_EQ(frame.size(), 160 * 120) << t;
            const bool inside = t > 1 && t < 2;
            // At 1.5 s the box must be there, at 0.5 s and 2.5 s it must not; the opposite corner
            // stays dark at all three.
            EXPECT_EQ(brightIn(frame, true, true) > 100, inside) << t;
            EXPECT_EQ(brightIn(frame, false, false), 0) << t;
        }
    }
}

} // namespace
