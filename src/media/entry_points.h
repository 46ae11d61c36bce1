#pragma once
// Whether a keyframe's packet lets a decoder begin afresh, also in the
// middle of a stream it has been decoding: an IDR picture (H.264) or an
// IDR/BLA picture (HEVC) empties its reference pictures and restarts the
// picture order. An open-GOP encoder's other keyframes (recovery points,
// CRA pictures) carry on the numbering of the pictures before them: joined
// after other pictures, a decoder mixes the two up.
#include <cstddef>
#include <cstdint>

namespace snipel {

enum class EntryCodec { Other, H264, Hevc };

// How the packets hold their units: after start codes (`lengthSize` 0, as
// in a transport stream) or each after its length in 1 to 4 bytes (MP4,
// Matroska), as told by the stream's own header (`extradata`).
int NalLengthSize(EntryCodec codec, const std::uint8_t* extradata, std::size_t size);

// Whether the packet holds a picture that restarts decoding; true for a
// codec whose units are not read here.
bool RestartsDecoding(EntryCodec codec, int lengthSize, const std::uint8_t* data, std::size_t size);

} // namespace snipel
