/*
 * Condenses 8-bit samples into low/high pairs per bin, packs them into bytes and back, and merges
 * them into strip columns. Sound and gaps take the same path through advance(), which shares the
 * open bin's state between calls, so pieces may split a bin anywhere. A full bin is handed on only
 * when a further sample arrives, so finish() has to follow the last piece. The blob writer and
 * reader have to agree on the header layout.
 */
#include "cutlist/waveform.h"

#include "base/media_time.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace snipel {

namespace {

const QByteArray BlobMagic = QByteArrayLiteral("SNWF");
constexpr char BlobVersion = 1;
// Four bytes of magic, one of version, two of bins per second.
constexpr int BlobHeader = 7;

std::int8_t eightBits(int sample) {
    return static_cast<std::int8_t>(sample); // already -128 .. 127
}

} // namespace

PeakMaker::PeakMaker(int sampleRate) : rate_(std::max(1, sampleRate)) {
    binEnd_ = rate_ / Waveform::BinsPerSecond;
}

void PeakMaker::closeBins(std::vector<WavePeak>& into) {
    // Afterwards binEnd_ lies beyond sample_, so advance() has at least one sample to take and its
    // loop moves on.
    while (sample_ >= binEnd_) {
        // A rate under 100 per second leaves bins without a sample: silent.
        into.push_back(open_ ? WavePeak{eightBits(low_), eightBits(high_)} : WavePeak{});
        open_ = false;
        ++bins_;
        // Computed from the bin count rather than by adding a fixed step, so rounding never
        // accumulates: at 11025 samples per second the bins end at 110, 220, 330 and 441.
        binEnd_ = (bins_ + 1) * rate_ / Waveform::BinsPerSecond;
    }
}

template <typename LowHigh>
void PeakMaker::advance(std::int64_t count, LowHigh lowHigh, std::vector<WavePeak>& into) {
    // A bin's samples at a time: a two-hour film has some 350 million.
    for (std::int64_t done = 0; done < count;) {
        closeBins(into);
        // Stops at the bin's end or the piece's end, whichever comes first; a bin left unfinished
        // stays open for the next call.
        const std::int64_t n = std::min(binEnd_ - sample_, count - done);
        const auto [low, high] = lowHigh(done, n);
        // When no bin is open, low_ and high_ still hold the previous bin's values, so they are
        // replaced instead of merged.
        low_ = open_ ? std::min(low_, low) : low;
        high_ = open_ ? std::max(high_, high) : high;
        open_ = true;
        sample_ += n;
        done += n;
    }
}

void PeakMaker::feed(const char* bytes, std::size_t count, std::vector<WavePeak>& into) {
    advance(
        static_cast<std::int64_t>(count),
        [bytes](std::int64_t from, std::int64_t n) {
            // A plain loop the compiler can widen.
            int low = 127;
            // The extremes start reversed, so the first sample sets both; advance() asks for at
            // least one.
            int high = -128;
            for (std::int64_t k = from; k < from + n; ++k) {
                // Plain char may be signed, so the byte goes through unsigned char first: 0
                // becomes -128, 128 becomes 0 and 255 becomes 127.
                const int v = static_cast<int>(static_cast<unsigned char>(bytes[k])) - 128;
                low = std::min(low, v);
                high = std::max(high, v);
            }
            return std::pair{low, high};
        },
        into);
}

void PeakMaker::silence(std::int64_t count, std::vector<WavePeak>& into) {
    advance(
        count,
        [](std::int64_t, std::int64_t) {
            // Zeros merge into a bin that already has sound, so its range widens to include the
            // middle; the cost is per bin, not per sample.
            return std::pair{0, 0};
        },
        into);
}

void PeakMaker::finish(std::vector<WavePeak>& into) {
    if (open_)
        into.push_back({eightBits(low_), eightBits(high_)});
    // A second call adds nothing, but bins_ and binEnd_ stay put, so samples fed afterwards would
    // not start a new bin.
    open_ = false;
}

QByteArray WaveformBlob(const Waveform& waveform) {
    QByteArray blob = BlobMagic;
    blob.append(BlobVersion);
    blob.append(static_cast<char>(Waveform::BinsPerSecond & 0xff));
    blob.append(static_cast<char>(Waveform::BinsPerSecond >> 8));
    blob.reserve(BlobHeader + 2 * static_cast<qsizetype>(waveform.peaks.size()));
    for (const WavePeak& p : waveform.peaks) {
        blob.append(static_cast<char>(p.low));
        blob.append(static_cast<char>(p.high));
    }
    return blob;
}

std::optional<Waveform> WaveformFromBlob(const QByteArray& blob) {
    // The length is tested first, so the fixed header indexes below are in range.
    if (blob.size() < BlobHeader || !blob.startsWith(BlobMagic) || blob[4] != BlobVersion)
        return std::nullopt;
    // Without the unsigned casts a byte of 0x80 or more could extend its sign into the higher
    // bits.
    const int bins = static_cast<unsigned char>(blob[5]) | static_cast<unsigned char>(blob[6]) << 8;
    // An odd remainder would leave a low without its high. A bare header passes and gives an empty
    // envelope.
    if (bins != Waveform::BinsPerSecond || (blob.size() - BlobHeader) % 2 != 0)
        return std::nullopt;
    Waveform w;
    w.peaks.resize(static_cast<std::size_t>((blob.size() - BlobHeader) / 2));
    for (std::size_t i = 0; i < w.peaks.size(); ++i) {
        const auto at = static_cast<qsizetype>(BlobHeader + 2 * i);
        w.peaks[i] = {static_cast<std::int8_t>(blob[at]), static_cast<std::int8_t>(blob[at + 1])};
    }
    return w;
}

std::vector<WavePeak> WaveColumns(const Waveform& waveform, const StripView& view, int stripWidth) {
    const int w = StripScaleWidth(stripWidth);
    std::vector<WavePeak> columns;
    if (w <= 0 || view.span <= 0)
        return columns;
    const auto known = static_cast<std::int64_t>(waveform.peaks.size());
    // A column shows what lies within half a column of its position, as a
    // mark at that position is drawn in it.
    const long double perColumn = static_cast<long double>(view.span) / w;
    const long double binsPerUnit = static_cast<long double>(Waveform::BinsPerSecond) /
                                    static_cast<long double>(UnitsPerSecond);
    columns.reserve(static_cast<std::size_t>(w) + 1);
    // Both ends of the scale get a column, hence w + 1 of them.
    for (int c = 0; c <= w; ++c) {
        const long double from = std::max<long double>(0, view.start + (c - 0.5L) * perColumn);
        const long double to = view.start + (c + 0.5L) * perColumn;
        // With four bins per column and the view at 0, column 10 spans bins 38 to 41. Zoomed in
        // far enough, neighbouring columns repeat the same bin.
        const auto first = static_cast<std::int64_t>(std::floor(from * binsPerUnit));
        const auto end =
            std::max(first + 1, static_cast<std::int64_t>(std::ceil(to * binsPerUnit)));
        // Later columns begin no earlier, so none of them could have a bin either; the result is
        // simply shorter.
        if (first >= known)
            break;
        WavePeak p = waveform.peaks[static_cast<std::size_t>(first)];
        for (std::int64_t b = first + 1; b < std::min(end, known); ++b) {
            const WavePeak& q = waveform.peaks[static_cast<std::size_t>(b)];
            p.low = std::min(p.low, q.low);
            p.high = std::max(p.high, q.high);
        }
        columns.push_back(p);
    }
    return columns;
}

} // namespace snipel
