#include "media/entry_points.h"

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
        if (isSequenceParameters(codec, type))
            hash = mixed(hash.value_or(14695981039346656037ULL), data + begin, endOf() - begin);
        return true;
    });
    return hash;
}

} // namespace snipel
