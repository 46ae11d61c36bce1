#include "media/keyframe_index.h"

#include <algorithm>
#include <cmath>

namespace snipel {
namespace {
// Packets arrive in decoding order; with reordered frames a timestamp can
// still come after a later one. Two seconds covers any usual reordering.
constexpr double ReorderSlack = 2.0;
// A packet this far from where the one before ends leaves the step
// (containers round their times to a millisecond).
constexpr double SoundStepSlack = 0.002;
} // namespace

void KeyframeIndex::clear() {
    keyframes_.clear();
    decoded_.clear();
    open_.clear();
    restarts_.clear();
    lastKey_.reset();
    ends_.clear();
    shownLast_.reset();
    parameters_.reset();
    changes_.clear();
    readUpTo_ = -std::numeric_limits<double>::infinity();
    complete_ = false;
    startTime_ = 0;
    subtitleKinds_.clear();
    pictures_.clear();
    soundClocks_.clear();
    soundBreaks_.clear();
}

void KeyframeIndex::addSound(const SoundPacket& packet) {
    if (packet.track < 0)
        return;
    const auto track = std::size_t(packet.track);
    if (soundClocks_.size() <= track) {
        soundClocks_.resize(track + 1);
        soundBreaks_.resize(track + 1);
    }
    SoundClock& clock = soundClocks_[track];
    std::vector<SoundBreak>& breaks = soundBreaks_[track];
    if (packet.pts) {
        const double pts = *packet.pts;
        if (breaks.empty() || (clock.next && std::abs(pts - *clock.next) > SoundStepSlack))
            breaks.push_back({clock.packets, pts});
        // A packet that tells no length is as long as the one before.
        const double length =
            packet.duration > 0 ? packet.duration : (clock.last ? pts - *clock.last : 0);
        clock.next = length > 0 ? std::optional(pts + length) : std::nullopt;
        clock.last = pts;
    } else if (clock.next && packet.duration > 0) {
        *clock.next += packet.duration;
    } else {
        clock.next.reset(); // not known where the next one should play
    }
    ++clock.packets;
}

void KeyframeIndex::add(const VideoPacket& packet) {
    if (!packet.pts) {
        // A picture shown nobody knows when: a copy ending in its group
        // might lose it or show it past its end, so none ends there.
        if (keepEnds_) {
            while (!ends_.empty() && lastKey_ && ends_.back().lastShown >= *lastKey_)
                ends_.pop_back();
            shownLast_.reset();
        }
        return;
    }
    const double pts = *packet.pts;
    readUpTo_ = std::max(readUpTo_, pts);
    if (keepEnds_) {
        learnCopyEnd(packet);
        // Pictures come a few out of order at most: placed from the end.
        pictures_.insert(std::upper_bound(pictures_.begin(), pictures_.end(), pts), pts);
    }
    if (!packet.key) {
        // Packets come in decoding order: one shown before the keyframe
        // decoded last belongs to an open group.
        if (lastKey_ && pts < *lastKey_) {
            const auto k = std::lower_bound(keyframes_.begin(), keyframes_.end(), *lastKey_);
            if (k != keyframes_.end() && *k == *lastKey_)
                open_[k - keyframes_.begin()] = true;
        }
        return;
    }
    lastKey_ = pts;
    if (packet.parameters) {
        if (parameters_ && *parameters_ != *packet.parameters)
            changes_.push_back(pts);
        parameters_ = packet.parameters;
    }
    const auto at = std::lower_bound(keyframes_.begin(), keyframes_.end(), pts);
    if (at != keyframes_.end() && *at == pts)
        return;
    const auto i = at - keyframes_.begin();
    decoded_.insert(decoded_.begin() + i, packet.dts);
    open_.insert(open_.begin() + i, false);
    restarts_.insert(restarts_.begin() + i, packet.restarts);
    keyframes_.insert(at, pts);
}

void KeyframeIndex::learnCopyEnd(const VideoPacket& packet) {
    const double pts = *packet.pts;
    // A picture shown at or before an end but decoded after it: the end
    // would lose it.
    while (!ends_.empty() && ends_.back().lastShown >= pts)
        ends_.pop_back();
    if (packet.key) {
        shownLast_ = pts;
        return;
    }
    if (!shownLast_) // before the first keyframe: no copy begins there
        return;
    // A picture later than all decoded since the keyframe: the packets before
    // it show everything up to the latest of them, unless a later packet
    // still shows one earlier (checked as they come).
    if (pts > *shownLast_ && packet.dts)
        ends_.push_back({*shownLast_, *packet.dts});
    shownLast_ = std::max(*shownLast_, pts);
}

bool KeyframeIndex::isOpen(double pts) const {
    const auto at = std::lower_bound(keyframes_.begin(), keyframes_.end(), pts);
    return at != keyframes_.end() && *at == pts && open_[at - keyframes_.begin()];
}

bool KeyframeIndex::restartsDecoding(double pts) const {
    const auto at = std::lower_bound(keyframes_.begin(), keyframes_.end(), pts);
    return at != keyframes_.end() && *at == pts && restarts_[at - keyframes_.begin()];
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
