#include "media/entry_points.h"

namespace snipel {

namespace {

// The unit's type from its first byte.
int unitType(EntryCodec codec, std::uint8_t first) {
    return codec == EntryCodec::H264 ? first & 0x1F : (first >> 1) & 0x3F;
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
    if (codec == EntryCodec::Other)
        return true;
    // The first picture unit decides; parameter sets and SEI come before it.
    std::size_t i = 0;
    while (i < size) {
        std::size_t unit = 0;
        std::size_t end = size;
        if (lengthSize > 0) {
            if (i + std::size_t(lengthSize) > size)
                return false;
            std::size_t length = 0;
            for (int b = 0; b < lengthSize; ++b)
                length = length << 8 | data[i + std::size_t(b)];
            unit = i + std::size_t(lengthSize);
            end = unit + length;
            if (end > size) // cut short: nothing here can be trusted
                return false;
            i = end;
        } else {
            // The next start code (00 00 01); its unit runs to the one after.
            while (i + 3 <= size && !(data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1))
                ++i;
            if (i + 3 > size)
                return false;
            unit = i + 3;
            i = unit;
        }
        if (unit >= size || unit >= end)
            continue;
        const int type = unitType(codec, data[unit]);
        if (isPicture(codec, type))
            return restarts(codec, type);
    }
    return false;
}

} // namespace snipel
