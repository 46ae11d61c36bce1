// What ffprobe tells of a media file, and the forms of its answers.
#include "media/probing.h"

#include "base/command_error.h"

#include "isolated_test.h"
#include "test_videos.h"

#include <QLocale>

using namespace snipel;

namespace {

// ProbeNumber has to read ffprobe's decimal point under any default locale. German uses the point
// to group digits, so a locale-aware reading of 123.456 would not give that number. N/A reads as
// 0.
TEST(Probing, NumbersClockTimesAndFrameRates) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_DOUBLE_EQ(ProbeNumber(QStringLiteral("123.456000\n")), 123.456);
    EXPECT_DOUBLE_EQ(ProbeNumber(QStringLiteral("N/A")), 0);
    // The default locale holds for the whole process, so the tests that run afterwards need the
    // former one back.
    QLocale::setDefault(before);

    // A clock needs all three parts: 00:01:30,5 is 60 + 30.5 = 90.5 with comma or point, but 01:30
    // gives 0.
    const struct {
        const char* text;
        double seconds;
    } clocks[] = {{"00:01:30.500000000", 90.5},
                  {"00:01:30,5", 90.5},
                  {"01:30", 0},
                  {"1:00:00", 3600},
                  {"x:01:02", 0},
                  {"", 0}};
    for (const auto& c : clocks)
        EXPECT_DOUBLE_EQ(ParseClockDuration(QString::fromLatin1(c.text)), c.seconds) << c.text;

    // 30000/1001 is 29.97 and gives 30, yet 5/2 is 2.5 and gives 2, so neither cutting off nor
    // rounding halves up fits. A rate without a usable whole number, such as 0/0 or 1/2, becomes
    // 25.
    const struct {
        const char* text;
        int fps;
    } rates[] = {{"30000/1001", 30}, {"24000/1001", 24}, {"25/1", 25}, {"0/0", 25},
                 {"1/2", 25},        {"", 25},           {"50/2", 25}, {"5/2", 2}};
    for (const auto& r : rates)
        EXPECT_EQ(FrameRateFromText(QString::fromLatin1(r.text)), r.fps) << r.text;

    // Only an audio stream counts as sound; the subtitle stream does not.
    const struct {
        const char* text;
        double start;
        bool sound;
    } files[] = {
        {"codec_type=video\ncodec_type=audio\nstart_time=36001.389978\n", 36001.389978, true},
        {"codec_type=video\nstart_time=N/A\n", 0, false},
        {"codec_type=video\ncodec_type=subtitle\nstart_time=0.080000\n", 0.08, false},
        {"", 0, false}};
    for (const auto& c : files) {
        const ClockAndSound got = ParseClockAndSound(QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(got.start, c.start) << c.text;
        EXPECT_EQ(got.sound, c.sound) << c.text;
    }
}

class Probes : public test::IsolatedTest {};

TEST_F(Probes, AnswerForARealFileAndGiveNothingWhereNothingIsKnown) {
    const QString ffprobe = test::toolPath(QStringLiteral("ffprobe"));
    const QString mp4 = test::makeVideo(home.root(), {QStringLiteral("a.mp4"), 4.0});
    EXPECT_NEAR(ProbeDuration(ffprobe, mp4), 4.0, 0.1);
    EXPECT_NEAR(ProbeDurationWithFallbacks(ffprobe, mp4), 4.0, 0.1);
    EXPECT_EQ(ProbeFrameRate(ffprobe, mp4), 25);
    // A raw stream states no duration anywhere: every query comes up empty.
    const QString raw = test::makeVideo(home.root(), {QStringLiteral("roh.h264"), 2.0, false});
    // Zero and negative both mean unknown here, while an ffprobe that cannot be started throws.
    EXPECT_LE(ProbeDurationWithFallbacks(ffprobe, raw), 0);
    EXPECT_THROW(ProbeDuration(home.root() + QStringLiteral("/fehlt"), mp4), CommandError);
}

} // namespace
