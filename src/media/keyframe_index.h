#pragma once
// Where the keyframes of a video's picture lie, learnt from its packets while
// the file is read: the player tells from it how far back an exact seek has
// to start decoding, a cutting job where a copy can start and end.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace snipel {

// One packet of the video stream: its time in the file's own timestamps
// (none when it carries no timestamp), whether it starts a keyframe, and
// when it is decoded (before it is shown when later pictures refer to it).
struct VideoPacket {
    std::optional<double> pts;
    bool key = false;
    std::optional<double> dts;
    // A keyframe at which a decoder begins afresh (see entry_points.h).
    bool restarts = true;
    // The picture's parameters a keyframe carries (see entry_points.h).
    std::optional<std::uint64_t> parameters;
};

// One packet of a sound track (by its place among the file's sound
// tracks): when it is played (none when it carries no timestamp), and for
// how long (seconds).
struct SoundPacket {
    int track = 0;
    std::optional<double> pts;
    double duration = 0;
};

// Where a sound track's packets leave the even step of their lengths: from
// its packet number `packet` on (counted from the track's first) they play
// from `time` (the file's own timestamps). The first packet is one; others
// are parts recorded apart (a programme change) and packets a damaged
// recording lost.
struct SoundBreak {
    std::int64_t packet = 0;
    double time = 0;
    bool operator==(const SoundBreak&) const = default;
};

class KeyframeIndex {
public:
    // Where a copy that began at a keyframe can end inside a group of
    // pictures: just before the packet decoded at `decodeBefore`, having
    // shown every picture up to `lastShown` and none after it (each picture
    // shown later is decoded later). With reordered pictures these are the
    // ends of each run up to a picture that others refer to; without, every
    // picture. File's own timestamps.
    struct CopyEnd {
        double lastShown = 0;
        double decodeBefore = 0;
    };

    // Also learn where copies can end (off by default: only a cutting job
    // needs them, and a long film without reordering has one per picture).
    void keepCopyEnds() { keepEnds_ = true; }
    void clear();
    void add(const VideoPacket& packet);
    void addSound(const SoundPacket& packet);
    // The whole file has been read.
    void finish() { complete_ = true; }
    bool complete() const { return complete_; }
    // The file's first timestamp: where its players and ffmpeg count 0.
    void setStartTime(double seconds) { startTime_ = seconds; }
    double startTime() const { return startTime_; }
    // The kind of each subtitle track (ffmpeg's codec names, in the file's
    // order): a cut keeps those its result's format takes.
    void setSubtitleKinds(std::vector<std::string> kinds) { subtitleKinds_ = std::move(kinds); }
    const std::vector<std::string>& subtitleKinds() const { return subtitleKinds_; }

    // The time of the last keyframe at or before `t` (the file's own
    // timestamps); none while the packets up to `t` have not all been read,
    // or when no keyframe lies before `t`.
    std::optional<double> keyframeAtOrBefore(double t) const;
    // The time of the first keyframe at or after `t`; none while the packets
    // up to it have not been read, or when none follows.
    std::optional<double> keyframeAtOrAfter(double t) const;
    // When the keyframe shown at `pts` is decoded; none when no keyframe is
    // shown at `pts` or its packet told no decoding time (a first packet in
    // Matroska).
    std::optional<double> decodeTimeOf(double pts) const;
    // Every keyframe read so far, ascending (the file's own timestamps).
    const std::vector<double>& keyframes() const { return keyframes_; }
    // Whether pictures decoded after the keyframe shown at `pts` are shown
    // before it (an open group of pictures): they refer to the group before,
    // so no copy can begin there, and none can end just before it.
    bool isOpen(double pts) const;
    // Whether the keyframe shown at `pts` lets a decoder begin afresh after
    // other pictures: only there can a copy follow pictures made anew.
    bool restartsDecoding(double pts) const;
    // The keyframes (in the order read) whose parameters differ from those
    // carried before them: there the film's picture changes its kind.
    const std::vector<double>& parameterChanges() const { return changes_; }
    // Every copy end read so far, ascending, each one confirmed by every
    // packet read after it.
    const std::vector<CopyEnd>& copyEnds() const { return ends_; }
    // When each picture read so far is shown, ascending (learnt with the
    // copy ends): where frames keep times of their own, a cut finds its
    // frames here.
    const std::vector<double>& pictures() const { return pictures_; }
    // Each sound track's breaks read so far (see SoundBreak), in the file's
    // order of its sound tracks.
    const std::vector<std::vector<SoundBreak>>& soundBreaks() const { return soundBreaks_; }

private:
    void learnCopyEnd(const VideoPacket& packet);

    std::vector<double> keyframes_;              // ascending
    std::vector<std::optional<double>> decoded_; // each keyframe's decode time
    std::vector<bool> open_;                     // each keyframe's group is open
    std::vector<bool> restarts_;                 // each keyframe restarts decoding
    std::optional<double> lastKey_;              // the keyframe decoded last
    std::vector<CopyEnd> ends_;                  // ascending
    std::vector<double> pictures_;               // ascending
    std::optional<std::uint64_t> parameters_;    // carried last
    std::vector<double> changes_;
    std::optional<double> shownLast_; // the latest picture of the group decoded so far
    bool keepEnds_ = false;
    double readUpTo_ = -std::numeric_limits<double>::infinity();
    bool complete_ = false;
    double startTime_ = 0;
    std::vector<std::string> subtitleKinds_;
    struct SoundClock {
        std::int64_t packets = 0;   // read so far
        std::optional<double> next; // when the next packet should play
        std::optional<double> last; // when the last one with a time played
    };
    std::vector<SoundClock> soundClocks_;
    std::vector<std::vector<SoundBreak>> soundBreaks_;
};

} // namespace snipel
