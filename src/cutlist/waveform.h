#pragma once
// The sound's envelope under the cut strip: for every hundredth of a second
// of the film the lowest and the highest sample of its first sound track
// (mixed to one channel), eight bits each. Made once per film, kept in the
// cut list's file, drawn at every zoom without decoding again.
#include "cutlist/strip_geometry.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <vector>

namespace snipel {

struct WavePeak {
    std::int8_t low = 0;
    std::int8_t high = 0;
    bool operator==(const WavePeak&) const = default;
};

struct Waveform {
    static constexpr int BinsPerSecond = 100;
    // From the film's start, one per bin; the film's first part only while
    // it is being made.
    std::vector<WavePeak> peaks;
    bool operator==(const Waveform&) const = default;
};

// Turns 8-bit samples of one channel (unsigned, 128 the middle: the
// envelope keeps no more, and the pipe carries half of 16 bits), as they
// come in pieces of any length, into the envelope's bins. Bin k holds the samples from
// floor(k * rate / 100) on, so a rate that is no multiple of 100 keeps its
// step.
class PeakMaker {
public:
    explicit PeakMaker(int sampleRate);
    // Appends the bins completed by the samples.
    void feed(const char* bytes, std::size_t count, std::vector<WavePeak>& into);
    // As `count` silent samples (a gap in the sound), without making them.
    void silence(std::int64_t count, std::vector<WavePeak>& into);
    // The last bin, though short.
    void finish(std::vector<WavePeak>& into);

private:
    // Hands on the bins that end before the next sample.
    void closeBins(std::vector<WavePeak>& into);
    // Takes `count` samples, bin by bin: `lowHigh(from, n)` tells the
    // lowest and highest of the n samples from the from-th on.
    template <typename LowHigh>
    void advance(std::int64_t count, LowHigh lowHigh, std::vector<WavePeak>& into);

    int rate_;
    std::int64_t sample_ = 0; // the samples taken so far
    std::int64_t binEnd_ = 0; // the first sample of the next bin
    std::int64_t bins_ = 0;   // bins completed
    int low_ = 0;
    int high_ = 0;
    bool open_ = false; // a bin has samples
};

// The form the cut list keeps: "SNWF", a version byte, the bins per second
// (16 bits, little-endian), then low and high of each bin.
QByteArray WaveformBlob(const Waveform& waveform);
// Nothing when the bytes are not such a blob (another version's).
std::optional<Waveform> WaveformFromBlob(const QByteArray& blob);

// The envelope as the strip draws it, one peak per column of the scale
// from x = 12 on, within `view`: each column the lowest and highest of the
// bins within half a column of its position. Ends where the envelope does
// not yet reach.
std::vector<WavePeak> WaveColumns(const Waveform& waveform, const StripView& view, int stripWidth);

} // namespace snipel
