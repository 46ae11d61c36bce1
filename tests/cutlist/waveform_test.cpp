#include "cutlist/waveform.h"

#include "base/media_time.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace snipel;

namespace {

// Unsigned 8-bit samples, 128 the middle, as the pipe brings them.
QByteArray samples(const std::vector<int>& values) {
    QByteArray bytes;
    for (const int v : values)
        bytes.append(static_cast<char>(v + 128));
    return bytes;
}

std::vector<WavePeak> peaksOf(int rate, const QByteArray& bytes, int piece) {
    PeakMaker maker(rate);
    std::vector<WavePeak> peaks;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        maker.feed(bytes.constData() + at,
                   static_cast<std::size_t>(std::min<qsizetype>(piece, bytes.size() - at)), peaks);
    maker.finish(peaks);
    return peaks;
}

} // namespace

TEST(Waveform, EachHundredthOfASecondKeepsItsLowestAndHighestSample) {
    // A second of sound at each rate: silence, with one loud sample of each
    // sign at the start of bin 37's samples and in its last one.
    const struct {
        int rate;
        std::int64_t firstOf37; // floor(37 * rate / 100)
        std::int64_t lastOf37;
    } cases[] = {{48000, 17760, 18239},
                 {44100, 16317, 16757},
                 {22050, 8158, 8378},
                 {32000, 11840, 12159},
                 {8000, 2960, 3039}};
    for (const auto& c : cases) {
        std::vector<int> values(static_cast<std::size_t>(c.rate), 0);
        values[static_cast<std::size_t>(c.firstOf37)] = 127;
        values[static_cast<std::size_t>(c.lastOf37)] = -128;
        values[static_cast<std::size_t>(c.lastOf37 + 1)] = 10; // bin 38's first
        const QByteArray bytes = samples(values);
        // However the pipe hands the bytes over.
        for (const int piece : {1, 3, 4096, static_cast<int>(bytes.size())}) {
            const std::vector<WavePeak> peaks = peaksOf(c.rate, bytes, piece);
            ASSERT_EQ(peaks.size(), 100u) << c.rate << " in pieces of " << piece;
            EXPECT_EQ(peaks[37], (WavePeak{-128, 127})) << c.rate;
            EXPECT_EQ(peaks[38], (WavePeak{0, 10})) << c.rate;
            EXPECT_EQ(peaks[36], WavePeak{}) << c.rate;
            EXPECT_EQ(peaks[39], WavePeak{}) << c.rate;
        }
    }
    // A film's sound that ends within a bin keeps that bin.
    EXPECT_EQ(peaksOf(48000, samples(std::vector<int>(48000 + 100, -2)), 4096).size(), 101u);
    EXPECT_EQ(peaksOf(48000, samples(std::vector<int>(48000 + 100, -2)), 4096).back(),
              (WavePeak{-2, -2}));
}

TEST(Waveform, IsKeptAsABlobAndReadBackOnlyInItsOwnForm) {
    Waveform w;
    for (int i = -128; i < 128; ++i)
        w.peaks.push_back({static_cast<std::int8_t>(i), static_cast<std::int8_t>(-1 - i)});
    const QByteArray blob = WaveformBlob(w);
    EXPECT_EQ(blob.size(), 7 + 2 * 256);
    EXPECT_EQ(WaveformFromBlob(blob), w);
    EXPECT_EQ(WaveformFromBlob(WaveformBlob({})), Waveform{});
    QByteArray otherVersion = blob;
    otherVersion[4] = 2;
    QByteArray otherRate = blob;
    otherRate[5] = 50;
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("SNWF"), otherVersion, otherRate, blob.left(blob.size() - 1),
          QByteArray("PNG\r\n...").repeated(20)})
        EXPECT_FALSE(WaveformFromBlob(bad).has_value()) << bad.left(8).toHex().constData();
}

TEST(Waveform, TheStripsColumnsShowTheBinsTheyCoverAtEveryZoom) {
    // Ten seconds: bin b is {-b%100, b%100}, one loud bin at 5.00 s.
    Waveform w;
    for (int b = 0; b < 1000; ++b)
        w.peaks.push_back(
            {static_cast<std::int8_t>(-(b % 100)), static_cast<std::int8_t>(b % 100)});
    w.peaks[500] = {-128, 127};
    const qint64 s = UnitsPerSecond;
    constexpr int W = 124; // a scale of 100 columns
    const struct {
        StripView view;
        std::size_t columns;
        std::size_t column; // one to look at
        WavePeak peak;
    } cases[] = {
        // The whole film: ten bins a column, the loud one in column 50.
        {{0, 10 * s}, 101, 50, {-128, 127}},
        {{0, 10 * s}, 101, 49, {-94, 94}},
        {{0, 10 * s}, 101, 51, {-14, 14}},
        {{0, 10 * s}, 101, 0, {-4, 4}},
        // Zoomed to a second from 4.5 s: a bin a column (two where they meet).
        {{45 * s / 10, s}, 101, 50, {-128, 127}},
        {{45 * s / 10, s}, 101, 49, {-99, 99}},
        {{45 * s / 10, s}, 101, 52, {-2, 2}},
        // Zoomed to a tenth of a second: ten columns a bin.
        {{495 * s / 100, s / 10}, 101, 49, {-99, 99}},
        {{495 * s / 100, s / 10}, 101, 50, {-128, 127}},
        {{495 * s / 100, s / 10}, 101, 60, {-128, 127}},
        {{495 * s / 100, s / 10}, 101, 61, {-1, 1}},
        // Past the envelope's end: the columns stop where it stops.
        {{8 * s, 4 * s}, 51, 49, {-97, 97}},
        {{12 * s, 4 * s}, 0, 0, {}},
    };
    for (const auto& c : cases) {
        const std::vector<WavePeak> columns = WaveColumns(w, c.view, W);
        ASSERT_EQ(columns.size(), c.columns) << c.view.start << "+" << c.view.span;
        if (c.columns > 0) {
            EXPECT_EQ(columns[c.column], c.peak)
                << c.view.start << "+" << c.view.span << " @" << c.column;
        }
    }
    // A two-hour film on a wide strip: every bin in some column.
    Waveform twoHours;
    twoHours.peaks.resize(720'000);
    twoHours.peaks[654'321] = {-7, 7};
    const std::vector<WavePeak> columns = WaveColumns(twoHours, {0, 7200 * s}, 1024);
    ASSERT_EQ(columns.size(), 1001u);
    EXPECT_EQ(columns[909], (WavePeak{-7, 7})); // 6543.21 s of 7200 on 1000 columns
}

TEST(Waveform, AGapInTheSoundIsSilenceInItsBins) {
    // Half a bin of sound, a gap of two and a half bins, one sample.
    const struct {
        int rate;
        std::int64_t before;
        std::int64_t gap;
        std::size_t bins;
        std::vector<WavePeak> first;
    } cases[] = {
        {48000, 240, 1200, 4, {{0, 20}, {0, 0}, {0, 0}, {-30, -30}}},
        {44100, 220, 1103, 4, {{0, 20}, {0, 0}, {0, 0}, {-30, -30}}},
        // A day's gap costs no memory beyond its bins.
        {48000, 240, 48000LL * 86400, 8'640'001, {{0, 20}, {0, 0}}},
    };
    for (const auto& c : cases) {
        PeakMaker maker(c.rate);
        std::vector<WavePeak> peaks;
        const QByteArray loud = samples(std::vector<int>(static_cast<std::size_t>(c.before), 20));
        maker.feed(loud.constData(), static_cast<std::size_t>(loud.size()), peaks);
        maker.silence(c.gap, peaks);
        const QByteArray after = samples({-30});
        maker.feed(after.constData(), 1, peaks);
        maker.finish(peaks);
        ASSERT_EQ(peaks.size(), c.bins) << c.rate << " " << c.gap;
        for (std::size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(peaks[i], c.first[i]) << c.rate << " bin " << i;
    }
}
