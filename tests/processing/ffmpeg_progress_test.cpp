// Reading ffmpeg's progress lines.
#include "processing/failure_reason.h"
#include "processing/ffmpeg_progress.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace snipel;

namespace {

// Each row goes through both functions. ParseProgressSeconds answers 0.0 for a line it cannot read
// as well as for a real zero, so only IsProgressLine tells a progress line without a time from an
// unrelated line.
TEST(FFmpegProgress, SecondsOfALine) {
    struct Case {
        const char* line;
        bool progress;
        double seconds;
    };
    // The value of out_time_ms counts millionths of a second despite its name: 5000000 gives 5.0,
    // and -23000 stays negative as -0.023. The clock form adds up its parts: 01:02:03.5 is 3600 +
    // 120 + 3.5 = 3723.5.
    const Case cases[] = {
        {"out_time_ms=5000000", true, 5.0},
        {"out_time_ms=N/A", true, 0.0},
        {"out_time_ms=-23000", true, -0.023},
        {"out_time=00:00:05.000000", true, 5.0},
        {"out_time=01:02:03.500000", true, 3723.5},
        {"out_time=N/A", true, 0.0},
        {"out_time=0:0", true, 0.0}, // too short
        {"out_time_us=5000000", false, 0.0},
        {"frame=125", false, 0.0},
        {"progress=end", false, 0.0},
        {"x out_time=00:00:05.0", true, 0.0}, // the key elsewhere: progress, but no time
    };
    for (const Case& c : cases) {
        const QString line = QString::fromLatin1(c.line);
        EXPECT_EQ(IsProgressLine(line), c.progress) << c.line;
        EXPECT_DOUBLE_EQ(ParseProgressSeconds(line), c.seconds) << c.line;
    }
}

TEST(FFmpegProgress, NumbersReadWithAPointUnderEveryLocale) {
    const QLocale before;
    // German writes the decimal sign as a comma, so a parser that followed the default locale
    // would misread 05.500000. The default holds for the whole process and must be put back;
    // EXPECT lets the test reach that line even after a mismatch.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_DOUBLE_EQ(ParseProgressSeconds(QStringLiteral("out_time=00:00:05.500000")), 5.5);
    QLocale::setDefault(before);
}

TEST(FFmpegProgress, PercentOfTheDuration) {
    struct Case {
        double seconds, duration;
        std::optional<int> percent;
    };
    // 9.999 of 10 is 99.99 percent and is cut to 99, so 100 means the duration was really reached.
    // 25 of 10 is capped at 100, and a duration of zero or less gives no value at all.
    const Case cases[] = {
        {5, 10, 50}, {9.999, 10, 99},      {10, 10, 100},         {25, 10, 100},
        {0, 10, 0},  {5, 0, std::nullopt}, {5, -1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPercent(c.seconds, c.duration), c.percent)
            << c.seconds << " of " << c.duration;
}

TEST(FailureReason, WhatFfmpegSaidInGerman) {
    struct Case {
        const char* said;
        const char* reason;
        bool incomplete;
    };
    // The first row holds both a trailer error and a full disk, and the full disk must win as the
    // more exact reason. A line that matches nothing gives an empty reason.
    const Case cases[] = {
        {"[mp4 @ 0x5] Error writing trailer of a.mp4: No space left on device",
         "Auf dem Datenträger ist kein Platz mehr.", true},
        {"/ziel/a.mp4: Permission denied",
         "Keine Berechtigung, die Datei zu schreiben oder zu lesen.", false},
        {"/ziel/aaaa.mp4: File name too long", "Der Dateiname ist zu lang.", false},
        {"Stream map '0:a:0' matches no streams.", "Der Film hat keine Tonspur.", false},
        {"Stream map '0:v:0' matches no streams.",
         "Die Datei hat kein Bild, nur Ton. Ihren Ton speichern \"markierte Szenen als einzelne "
         "Audio-mp3\" und \"Audio aus ganzem Film extrahieren\".",
         false},
        {"[webm @ 0x5] Only VP8 or VP9 or AV1 video and Vorbis or Opus audio and WebVTT "
         "subtitles are supported for WebM.",
         "Das Zielformat WebM nimmt nur VP8-, VP9- oder AV1-Bild auf.", false},
        {"a.mp4: Invalid data found when processing input",
         "Die Eingabedatei ist beschädigt oder kein Video.", false},
        {"Error writing trailer of a.mkv: Input/output error",
         "Die Datei konnte nicht fertig geschrieben werden.", true},
        {"[concat @ 0x5] Impossible to open '/filme/a-swap2.ts'",
         "Ein Teil, der angefügt werden sollte, konnte nicht gelesen werden.", true},
        {"frame=  100 fps=0.0 q=-1.0 Lsize=    1024kB", "", false},
    };
    for (const Case& c : cases) {
        // The harmless version line in front shows that the whole list is searched.
        const QStringList lines{QStringLiteral("ffmpeg version 5.1"), QString::fromUtf8(c.said)};
        EXPECT_EQ(FailureReason(lines), QString::fromUtf8(c.reason)) << c.said;
        EXPECT_EQ(ReportsIncompleteFile(lines), c.incomplete) << c.said;
    }
}

} // namespace
