#include "media/keyframe_index.h"

#include <algorithm>

namespace snipel {
namespace {
// Packets arrive in decoding order; with reordered frames a timestamp can
// still come after a later one. Two seconds covers any usual reordering.
constexpr double ReorderSlack = 2.0;
} // namespace

void KeyframeIndex::clear() {
    keyframes_.clear();
    decoded_.clear();
    readUpTo_ = -std::numeric_limits<double>::infinity();
    complete_ = false;
    startTime_ = 0;
}

void KeyframeIndex::add(const VideoPacket& packet) {
    if (!packet.pts) // a packet without a timestamp tells nothing
        return;
    const double pts = *packet.pts;
    readUpTo_ = std::max(readUpTo_, pts);
    if (!packet.key)
        return;
    const auto at = std::lower_bound(keyframes_.begin(), keyframes_.end(), pts);
    if (at != keyframes_.end() && *at == pts)
        return;
    decoded_.insert(decoded_.begin() + (at - keyframes_.begin()), packet.dts.value_or(pts));
    keyframes_.insert(at, pts);
}

std::optional<double> KeyframeIndex::decodeTimeOf(double pts) const {
    const auto at = std::lower_bound(keyframes_.begin(), keyframes_.end(), pts);
    if (at == keyframes_.end() || *at != pts)
        return std::nullopt;
    return decoded_[at - keyframes_.begin()];
}

std::optional<double> KeyframeIndex::keyframeAtOrBefore(double t) const {
    if (!complete_ && readUpTo_ < t + ReorderSlack)
        return std::nullopt;
    const auto after = std::upper_bound(keyframes_.begin(), keyframes_.end(), t);
    if (after == keyframes_.begin())
        return std::nullopt;
    return *std::prev(after);
}

std::optional<double> KeyframeIndex::keyframeAtOrAfter(double t) const {
    const auto at = std::lower_bound(keyframes_.begin(), keyframes_.end(), t);
    if (at != keyframes_.end() && (complete_ || readUpTo_ >= *at + ReorderSlack))
        return *at;
    return std::nullopt;
}

} // namespace snipel
