#pragma once
// Where the keyframes of a video's picture lie, learnt from its packets while
// the file is read: the player tells from it how far back an exact seek has
// to start decoding, a cutting job where a copy can start and end.
#include <limits>
#include <optional>
#include <vector>

namespace snipel {

// One packet of the video stream: its time in the file's own timestamps
// (none when it carries no timestamp), whether it starts a keyframe, and
// when it is decoded (before it is shown when later pictures refer to it).
struct VideoPacket {
    std::optional<double> pts;
    bool key = false;
    std::optional<double> dts;
};

class KeyframeIndex {
public:
    void clear();
    void add(const VideoPacket& packet);
    // The whole file has been read.
    void finish() { complete_ = true; }
    bool complete() const { return complete_; }
    // The file's first timestamp: where its players and ffmpeg count 0.
    void setStartTime(double seconds) { startTime_ = seconds; }
    double startTime() const { return startTime_; }

    // The time of the last keyframe at or before `t` (the file's own
    // timestamps); none while the packets up to `t` have not all been read,
    // or when no keyframe lies before `t`.
    std::optional<double> keyframeAtOrBefore(double t) const;
    // The time of the first keyframe at or after `t`; none while the packets
    // up to it have not been read, or when none follows.
    std::optional<double> keyframeAtOrAfter(double t) const;
    // When the keyframe shown at `pts` is decoded (its own time when its
    // packet told none); none when no keyframe is shown at `pts`.
    std::optional<double> decodeTimeOf(double pts) const;
    // Every keyframe read so far, ascending (the file's own timestamps).
    const std::vector<double>& keyframes() const { return keyframes_; }
    // Whether pictures decoded after the keyframe shown at `pts` are shown
    // before it (an open group of pictures): they refer to the group before,
    // so no copy can begin there, and none can end just before it.
    bool isOpen(double pts) const;

private:
    std::vector<double> keyframes_; // ascending
    std::vector<double> decoded_;   // each keyframe's decode time
    std::vector<bool> open_;        // each keyframe's group is open
    std::optional<double> lastKey_; // the keyframe decoded last
    double readUpTo_ = -std::numeric_limits<double>::infinity();
    bool complete_ = false;
    double startTime_ = 0;
};

} // namespace snipel
