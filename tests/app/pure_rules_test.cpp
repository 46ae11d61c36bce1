// Small rules without any outside part: names, trimming, layout sizes.
#include "app/help_file.h"
#include "app/layout_scaling.h"
#include "app/text_trim.h"
#include "platform/single_instance.h"
#include "playback/title_names.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace snipel;

// Only a trailing ".mp4" that repeats is stripped more than once: "clip.mp4.mp4" gives "clip",
// while "a.MP4x.mp4" stops at "a.MP4x". The dot in the folder "/v.d" must not count as the start
// of an extension.
TEST(TitleNames, InputFileAndFilePart) {
    struct Case {
        const char* path;
        const char* inputFile;
        const char* filePart;
    };
    const Case cases[] = {
        {"/v/clip.mp4", "clip", "clip.mp4"},
        {"/v/clip.mp4.mp4", "clip", "clip.mp4.mp4"},
        {"/v/a.MP4x.mp4", "a.MP4x", "a.MP4x.mp4"},
        {"/v.d/noext", "noext", "noext"},
        {"relative.mkv", "relative", "relative.mkv"},
        {"/v/Grüße 'x'.ts", "Grüße 'x'", "Grüße 'x'.ts"},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(InputFileName(path), QString::fromUtf8(c.inputFile)) << c.path;
        EXPECT_EQ(FilePart(path), QString::fromUtf8(c.filePart)) << c.path;
    }
}

// The blank inside "/a b.mp4" stays. So does the no-break space 0xA0, which QString::trimmed()
// would remove.
TEST(TextTrim, RemovesControlCharactersAndBlanksOnly) {
    EXPECT_EQ(TrimBlanks(QStringLiteral(" \t\r\n /a b.mp4 \x01")), QStringLiteral("/a b.mp4"));
    EXPECT_EQ(TrimBlanks(QString(QChar(0xA0)) + u'x'), QString(QChar(0xA0)) + u'x');
    EXPECT_EQ(TrimBlanks(QStringLiteral("   ")), QString());
}

TEST(LayoutScaling, TallScreensScaleEverySize) {
    struct Case {
        int screenHeight;
        LayoutSizes sizes;
    };
    // From 1080 on, the expected sizes are the base sizes times height / 900, rounded: 1080 gives
    // 1.2, so 754 becomes 904.8 and then 905. A height of 1000 still gets the base sizes.
    const Case cases[] = {
        {768, {754, 150, 1000, 675}},    {1000, {754, 150, 1000, 675}},
        {1080, {905, 180, 1200, 810}},   {1200, {1005, 200, 1333, 900}},
        {1440, {1206, 240, 1600, 1080}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaledLayoutSizes(c.screenHeight), c.sizes) << c.screenHeight;
    // Ties go to the even neighbour; rounding halves up would give 905 for the first.
    EXPECT_EQ(RoundHalfEven(904.5), 904);
    EXPECT_EQ(RoundHalfEven(905.5), 906);
}

// A relative path loses its outer blanks before it is joined to the folder; the absolute one comes
// back with its blanks untouched.
TEST(HandOff, RelativePathsBecomeAbsoluteAgainstTheSendersFolder) {
    const QString cwd = QStringLiteral("/home/u/Videos");
    EXPECT_EQ(HandOffPath(QStringLiteral("clip.mp4"), cwd),
              QStringLiteral("/home/u/Videos/clip.mp4"));
    EXPECT_EQ(HandOffPath(QStringLiteral(" sub/c.mp4 "), cwd),
              QStringLiteral("/home/u/Videos/sub/c.mp4"));
    EXPECT_EQ(HandOffPath(QStringLiteral(" /abs/c.mp4 "), cwd), QStringLiteral(" /abs/c.mp4 "));
}

TEST(HelpFile, FoundBesideTheProgram) {
    EXPECT_EQ(HelpFilePath(QStringLiteral("/nowhere/bin/")),
              QStringLiteral("/nowhere/bin/Kurz-Anleitung.pdf"));
}
