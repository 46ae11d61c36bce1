// Reading ffmpeg's progress lines.
#include "processing/ffmpeg_progress.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace snipel;

namespace {

TEST(FFmpegProgress, SecondsOfALine) {
    struct Case {
        const char* line;
        bool progress;
        double seconds;
    };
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
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_DOUBLE_EQ(ParseProgressSeconds(QStringLiteral("out_time=00:00:05.500000")), 5.5);
    QLocale::setDefault(before);
}

TEST(FFmpegProgress, PercentOfTheDuration) {
    struct Case {
        double seconds, duration;
        std::optional<int> percent;
    };
    const Case cases[] = {
        {5, 10, 50}, {9.999, 10, 99},      {10, 10, 100},         {25, 10, 100},
        {0, 10, 0},  {5, 0, std::nullopt}, {5, -1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPercent(c.seconds, c.duration), c.percent)
            << c.seconds << " of " << c.duration;
}

} // namespace
