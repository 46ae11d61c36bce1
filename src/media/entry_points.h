#pragma once
// Whether a keyframe's packet lets a decoder begin afresh, also in the
// middle of a stream it has been decoding: an IDR picture (H.264) or an
// IDR/BLA picture (HEVC) empties its reference pictures and restarts the
// picture order. An open-GOP encoder's other keyframes (recovery points,
// CRA pictures) carry on the numbering of the pictures before them: joined
// after other pictures, a decoder mixes the two up.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace snipel {

enum class EntryCodec { Other, H264, Hevc, Mpeg2 };

// How the packets hold their units: after start codes (`lengthSize` 0, as
// in a transport stream) or each after its length in 1 to 4 bytes (MP4,
// Matroska), as told by the stream's own header (`extradata`).
int NalLengthSize(EntryCodec codec, const std::uint8_t* extradata, std::size_t size);

// Whether the packet holds a picture that restarts decoding; true for a
// codec whose units are not read here.
bool RestartsDecoding(EntryCodec codec, int lengthSize, const std::uint8_t* data, std::size_t size);

// A fingerprint of the picture's kind as a keyframe's packet carries it
// in its own bytes (H.264 and HEVC: chroma, bit depth, size, cropping and,
// for H.264, frames or fields and the pixels' aspect, from the sequence
// parameter sets; MPEG-2: size, aspect and rate of the sequence header);
// none when it carries none. Where it changes, the film's picture changes
// its kind; an encoder's own choices (profile, references) are no change.
std::optional<std::uint64_t> ParameterFingerprint(EntryCodec codec, int lengthSize,
                                                  const std::uint8_t* data, std::size_t size);

} // namespace snipel
