#include "media/entry_points.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace snipel {

namespace {

// The unit's type from its first byte.
int unitType(EntryCodec codec, std::uint8_t first) {
    return codec == EntryCodec::H264 ? first & 0x1F : (first >> 1) & 0x3F;
}

bool isSequenceParameters(EntryCodec codec, int type) {
    return codec == EntryCodec::H264 ? type == 7 : type == 33;
}

// FNV-1a over the bytes, on top of `hash`.
std::uint64_t mixed(std::uint64_t hash, const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ULL;
    return hash;
}

bool startCodeAt(const std::uint8_t* data, std::size_t size, std::size_t i) {
    return i + 3 <= size && data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1;
}

// Calls `unit(begin, endOf)` for each unit of the packet, in order, until
// it returns false; `endOf()` tells where the unit ends. False when a
// unit's length runs past the packet.
template <typename F>
bool forEachUnit(int lengthSize, const std::uint8_t* data, std::size_t size, F unit) {
    std::size_t i = 0;
    while (i < size) {
        if (lengthSize > 0) {
            if (i + std::size_t(lengthSize) > size)
                return false;
            std::size_t length = 0;
            for (int b = 0; b < lengthSize; ++b)
                length = length << 8 | data[i + std::size_t(b)];
            const std::size_t begin = i + std::size_t(lengthSize);
            const std::size_t end = begin + length;
            if (end > size) // cut short: nothing here can be trusted
                return false;
            i = end;
            if (begin < end && !unit(begin, [end] { return end; }))
                return true;
            continue;
        }
        // The next start code (00 00 01); its unit runs to the one after.
        while (i < size && !startCodeAt(data, size, i))
            ++i;
        if (i + 3 >= size) // no unit follows
            return true;
        const std::size_t begin = i + 3;
        i = begin;
        // Looked for only when asked: a picture's unit runs long.
        const auto endOf = [data, size, begin] {
            std::size_t end = begin;
            while (end < size && !startCodeAt(data, size, end))
                ++end;
            // The zero byte of a four-byte start code belongs to the next.
            while (end > begin && data[end - 1] == 0)
                --end;
            return end;
        };
        if (!unit(begin, endOf))
            return true;
    }
    return true;
}

bool restarts(EntryCodec codec, int type) {
    if (codec == EntryCodec::H264)
        return type == 5;            // IDR slice
    return type >= 16 && type <= 20; // BLA_W_LP … IDR_N_LP
}

bool isPicture(EntryCodec codec, int type) {
    return codec == EntryCodec::H264 ? type >= 1 && type <= 5 : type <= 31;
}

// Reads a unit's bits, the emulation prevention bytes (00 00 03) left out.
// Past the end it reads zeros and says so in `overrun`.
class UnitBits {
public:
    UnitBits(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint32_t bits(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 1 | bit();
        return v;
    }
    // An unsigned Exp-Golomb number.
    std::uint32_t ue() {
        int zeros = 0;
        while (bit() == 0 && zeros < 32 && !overrun)
            ++zeros;
        return zeros >= 32 ? 0 : (1U << zeros) - 1 + bits(zeros);
    }
    std::int32_t se() {
        const std::uint32_t k = ue();
        return k & 1 ? std::int32_t((k + 1) / 2) : -std::int32_t(k / 2);
    }
    void skip(int n) {
        for (int i = 0; i < n; ++i)
            bit();
    }
    bool overrun = false;

private:
    std::uint32_t bit() {
        if (bitInByte_ == 0) {
            if (byte_ >= size_) {
                overrun = true;
                return 0;
            }
            if (byte_ >= 2 && data_[byte_] == 3 && data_[byte_ - 1] == 0 && data_[byte_ - 2] == 0) {
                ++byte_;
                return bit();
            }
        }
        const std::uint32_t b = (data_[byte_] >> (7 - bitInByte_)) & 1;
        if (++bitInByte_ == 8) {
            bitInByte_ = 0;
            ++byte_;
        }
        return b;
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t byte_ = 0;
    int bitInByte_ = 0;
};

// What of an H.264 sequence parameter set (its bytes after the unit's
// header) makes the picture's kind: chroma, bit depth, size, cropping,
// frames or fields, and the pixels' aspect. The rest (profile, level,
// references, timing) is the encoder's choice, and pictures made anew
// carry other values there than the film's own.
std::vector<std::uint32_t> h264Kind(UnitBits r) {
    const std::uint32_t profile = r.bits(8);
    r.skip(16); // constraints, level
    r.ue();     // its number
    std::uint32_t chroma = 1;
    std::uint32_t lumaDepth = 0;
    std::uint32_t chromaDepth = 0;
    static constexpr std::uint32_t High[] = {100, 110, 122, 244, 44,  83, 86,
                                             118, 128, 138, 139, 134, 135};
    if (std::find(std::begin(High), std::end(High), profile) != std::end(High)) {
        chroma = r.ue();
        if (chroma == 3)
            r.skip(1);
        lumaDepth = r.ue();
        chromaDepth = r.ue();
        r.skip(1);
        if (r.bits(1)) { // scaling matrices
            for (int i = 0; i < (chroma == 3 ? 12 : 8) && !r.overrun; ++i) {
                if (!r.bits(1))
                    continue;
                int last = 8;
                int next = 8;
                for (int j = 0; j < (i < 6 ? 16 : 64) && next != 0; ++j) {
                    next = (last + r.se() + 256) % 256;
                    last = next == 0 ? last : next;
                }
            }
        }
    }
    r.ue(); // frame numbers
    const std::uint32_t order = r.ue();
    if (order == 0) {
        r.ue();
    } else if (order == 1) {
        r.skip(1);
        r.se();
        r.se();
        for (std::uint32_t n = r.ue(); n > 0 && !r.overrun; --n)
            r.se();
    }
    r.ue();    // references
    r.skip(1); // gaps
    const std::uint32_t width = r.ue();
    const std::uint32_t height = r.ue();
    const std::uint32_t framesOnly = r.bits(1);
    if (!framesOnly)
        r.skip(1); // frame and field macroblocks
    r.skip(1);
    std::vector<std::uint32_t> kind{chroma, lumaDepth, chromaDepth, width, height, framesOnly};
    if (r.bits(1))
        for (int i = 0; i < 4; ++i)
            kind.push_back(r.ue());
    if (r.bits(1) && r.bits(1)) { // the pixels' aspect
        const std::uint32_t idc = r.bits(8);
        kind.push_back(idc);
        if (idc == 255) {
            kind.push_back(r.bits(16));
            kind.push_back(r.bits(16));
        }
    }
    return kind;
}

// The same of an HEVC sequence parameter set: chroma, size, cropping and
// bit depth.
std::vector<std::uint32_t> hevcKind(UnitBits r) {
    r.skip(4); // its video parameter set
    const std::uint32_t subLayers = r.bits(3);
    r.skip(1);
    r.skip(96); // the general profile, tier and level
    std::vector<bool> profilePresent;
    std::vector<bool> levelPresent;
    for (std::uint32_t i = 0; i < subLayers; ++i) {
        profilePresent.push_back(r.bits(1));
        levelPresent.push_back(r.bits(1));
    }
    if (subLayers > 0)
        r.skip(2 * int(8 - subLayers));
    for (std::uint32_t i = 0; i < subLayers; ++i) {
        if (profilePresent[i])
            r.skip(88);
        if (levelPresent[i])
            r.skip(8);
    }
    r.ue(); // its number
    const std::uint32_t chroma = r.ue();
    if (chroma == 3)
        r.skip(1);
    std::vector<std::uint32_t> kind{chroma, r.ue(), r.ue()};
    if (r.bits(1))
        for (int i = 0; i < 4; ++i)
            kind.push_back(r.ue());
    kind.push_back(r.ue());
    kind.push_back(r.ue());
    return kind;
}

} // namespace

int NalLengthSize(EntryCodec codec, const std::uint8_t* extradata, std::size_t size) {
    // A header that begins with a start code: the units follow start codes.
    if (codec == EntryCodec::Other || size < 4 || extradata[0] == 0)
        return 0;
    if (codec == EntryCodec::H264)
        return size >= 5 && extradata[0] == 1 ? (extradata[4] & 3) + 1 : 0;
    return size >= 22 ? (extradata[21] & 3) + 1 : 0;
}

bool RestartsDecoding(EntryCodec codec, int lengthSize, const std::uint8_t* data,
                      std::size_t size) {
    if (codec == EntryCodec::Other || codec == EntryCodec::Mpeg2)
        return true;
    // The first picture unit decides; parameter sets and SEI come before it.
    std::optional<bool> decided;
    const bool whole = forEachUnit(lengthSize, data, size, [&](std::size_t begin, const auto&) {
        const int type = unitType(codec, data[begin]);
        if (!isPicture(codec, type))
            return true;
        decided = restarts(codec, type);
        return false;
    });
    return whole && decided.value_or(false);
}

std::optional<std::uint64_t> ParameterFingerprint(EntryCodec codec, int lengthSize,
                                                  const std::uint8_t* data, std::size_t size) {
    if (codec == EntryCodec::Other)
        return std::nullopt;
    if (codec == EntryCodec::Mpeg2) {
        // The sequence header (00 00 01 B3): size, aspect and rate in its
        // first four bytes; its bit rate may be anything.
        for (std::size_t i = 0; i + 8 <= size; ++i)
            if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == 0xB3)
                return mixed(14695981039346656037ULL, data + i + 4, 4);
        return std::nullopt;
    }
    std::optional<std::uint64_t> hash;
    forEachUnit(lengthSize, data, size, [&](std::size_t begin, const auto& endOf) {
        const int type = unitType(codec, data[begin]);
        if (isPicture(codec, type) && !isSequenceParameters(codec, type))
            return false;
        if (isSequenceParameters(codec, type)) {
            const std::size_t header = codec == EntryCodec::H264 ? 1 : 2;
            const std::size_t end = endOf();
            if (end <= begin + header)
                return true;
            const UnitBits bits(data + begin + header, end - begin - header);
            const std::vector<std::uint32_t> kind =
                codec == EntryCodec::H264 ? h264Kind(bits) : hevcKind(bits);
            hash = mixed(hash.value_or(14695981039346656037ULL),
                         reinterpret_cast<const std::uint8_t*>(kind.data()),
                         kind.size() * sizeof(std::uint32_t));
        }
        return true;
    });
    return hash;
}

} // namespace snipel
