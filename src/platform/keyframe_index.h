#pragma once
// Where the keyframes of a video's picture lie, learnt from ffprobe's packet
// list ("pts_time,flags" lines) while it is read, so the player can tell how
// far back an exact seek has to start decoding.
#include <QByteArrayView>

#include <limits>
#include <optional>
#include <vector>

namespace snipel {

class KeyframeIndex {
public:
    void clear();
    // One line of `ffprobe -show_entries packet=pts_time,flags -of csv=p=0`.
    // Lines that are not packets (blank, side data) are ignored.
    void addProbeLine(QByteArrayView line);
    // The whole file has been read.
    void finish() { complete_ = true; }
    bool complete() const { return complete_; }

    // The time of the last keyframe at or before `t` (the file's own
    // timestamps); none while the packets up to `t` have not all been read,
    // or when no keyframe lies before `t`.
    std::optional<double> keyframeAtOrBefore(double t) const;

private:
    std::vector<double> keyframes_; // ascending
    double readUpTo_ = -std::numeric_limits<double>::infinity();
    bool complete_ = false;
};

} // namespace snipel
