#include "cutlist/waveform.h"

#include "base/media_time.h"

#include <algorithm>
#include <cmath>

namespace snipel {

namespace {

const QByteArray BlobMagic = QByteArrayLiteral("SNWF");
constexpr char BlobVersion = 1;
constexpr int BlobHeader = 7;

std::int8_t eightBits(int sample) {
    return static_cast<std::int8_t>(sample); // already -128 .. 127
}

} // namespace

PeakMaker::PeakMaker(int sampleRate) : rate_(std::max(1, sampleRate)) {
    binEnd_ = rate_ / Waveform::BinsPerSecond;
}

void PeakMaker::take(int sample, std::vector<WavePeak>& into) {
    while (sample_ >= binEnd_) {
        // A rate under 100 per second leaves bins without a sample: silent.
        into.push_back(open_ ? WavePeak{eightBits(low_), eightBits(high_)} : WavePeak{});
        open_ = false;
        ++bins_;
        binEnd_ = (bins_ + 1) * rate_ / Waveform::BinsPerSecond;
    }
    if (!open_) {
        low_ = high_ = sample;
        open_ = true;
    } else {
        low_ = std::min(low_, sample);
        high_ = std::max(high_, sample);
    }
    ++sample_;
}

void PeakMaker::feed(const char* bytes, std::size_t count, std::vector<WavePeak>& into) {
    const auto sampleOf = [](char byte) {
        return static_cast<int>(static_cast<unsigned char>(byte)) - 128;
    };
    // A bin's samples at a time, in a loop the compiler can widen: a
    // two-hour film has some 350 million of them.
    std::size_t i = 0;
    while (i < count) {
        if (sample_ >= binEnd_ || !open_) {
            take(sampleOf(bytes[i++]), into);
            continue;
        }
        const auto n = static_cast<std::size_t>(
            std::min<std::int64_t>(binEnd_ - sample_, static_cast<std::int64_t>(count - i)));
        int low = low_;
        int high = high_;
        for (std::size_t k = 0; k < n; ++k) {
            const int v = sampleOf(bytes[i + k]);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        low_ = low;
        high_ = high;
        sample_ += static_cast<std::int64_t>(n);
        i += n;
    }
}

void PeakMaker::silence(std::int64_t count, std::vector<WavePeak>& into) {
    // The bin under way takes the silence first; then whole silent bins.
    while (count > 0) {
        if (sample_ >= binEnd_ || !open_) {
            take(0, into);
            --count;
            continue;
        }
        const std::int64_t n = std::min(binEnd_ - sample_, count);
        low_ = std::min(low_, 0);
        high_ = std::max(high_, 0);
        sample_ += n;
        count -= n;
    }
}

void PeakMaker::finish(std::vector<WavePeak>& into) {
    if (open_)
        into.push_back({eightBits(low_), eightBits(high_)});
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
    if (blob.size() < BlobHeader || !blob.startsWith(BlobMagic) || blob[4] != BlobVersion)
        return std::nullopt;
    const int bins = static_cast<unsigned char>(blob[5]) | static_cast<unsigned char>(blob[6]) << 8;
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
    for (int c = 0; c <= w; ++c) {
        const long double from = std::max<long double>(0, view.start + (c - 0.5L) * perColumn);
        const long double to = view.start + (c + 0.5L) * perColumn;
        const auto first = static_cast<std::int64_t>(std::floor(from * binsPerUnit));
        const auto end =
            std::max(first + 1, static_cast<std::int64_t>(std::ceil(to * binsPerUnit)));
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
