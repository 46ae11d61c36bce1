// Small rules without any outside part: names, trimming, the version text.
#include "base/line_splitter.h"
#include "base/text_trim.h"
#include "base/title_names.h"
#include "base/version_string.h"
#include "version.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace snipel;

TEST(TitleNames, InputFileAndFilePart) {
    struct Case {
        const char* path;
        const char* inputFile;
        const char* filePart;
    };
    // The whole trailing ".mp4.mp4" goes, not just one extension, so clip.mp4.mp4 still gives
    // "clip". In a.MP4x.mp4 only the real ending is cut, and the dot in the folder /v.d does not
    // count as the start of an extension.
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

TEST(TextTrim, RemovesControlCharactersAndBlanksOnly) {
    EXPECT_EQ(TrimBlanks(QStringLiteral(" \t\r\n /a b.mp4 \x01")), QStringLiteral("/a b.mp4"));
    // The no-break space U+00A0 has to stay. QString::trimmed() would take it away, so it cannot
    // stand in for TrimBlanks.
    EXPECT_EQ(TrimBlanks(QString(QChar(0xA0)) + u'x'), QString(QChar(0xA0)) + u'x');
    EXPECT_EQ(TrimBlanks(QStringLiteral("   ")), QString());
}

TEST(VersionString, PartsAndPrefix) {
    using namespace buildinfo;
    const QString three =
        QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRelease);
    EXPECT_EQ(GetVersionString(false, true, true, true, false), three);
    EXPECT_EQ(GetVersionString(true, true, true, true, false), QStringLiteral("Version ") + three);
    EXPECT_EQ(GetVersionString(false, true, false, false, false), QString::number(VersionMajor));
    EXPECT_EQ(GetVersionString(false, true, true, true, true),
              three + u'.' + QString::number(VersionBuild));
}

TEST(LineSplitter, EndsLinesAtLfCrLfAndLoneCrAcrossChunks) {
    struct Case {
        QList<QByteArray> chunks;
        QList<QByteArray> lines;
        QByteArray rest;
    };
    const Case cases[] = {
        {{"a\nb\n"}, {"a", "b"}, ""},
        {{"a\r\nb\r\n"}, {"a", "b"}, ""},
        {{"frame=1\rframe=2\r"}, {"frame=1", "frame=2"}, ""},
        // A CR at the end of one chunk and its LF at the start of the next: one line end.
        {{"a\r", "\nb"}, {"a"}, "b"},
        {{"a\n\nb"}, {"a", ""}, "b"},
        {{"par", "tial"}, {}, "partial"},
    };
    for (const Case& c : cases) {
        LineSplitter split;
        QList<QByteArray> lines;
        // One splitter takes the chunks of a case in turn, because a CR or an unfinished line at
        // the end of a chunk must be remembered until the next feed().
        for (const QByteArray& chunk : c.chunks)
            lines += split.feed(chunk);
        EXPECT_EQ(lines, c.lines) << c.chunks.join('|').toStdString();
        // Text without a line end is not reported as a line: "par" and "tial" give no line at all,
        // and rest() then holds "partial".
        EXPECT_EQ(split.rest(), c.rest);
    }
}
