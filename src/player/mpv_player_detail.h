#pragma once
// What the player's source files share: reply tags, the pace of playing,
// the error check. Not for use outside the player.
#include <QLoggingCategory>

#include <mpv/client.h>

#include <cstdint>

Q_DECLARE_LOGGING_CATEGORY(lcPlayer)

namespace snipel::mpvdetail {

enum Observed : uint64_t {
    ObsTimePos = 1,
    ObsDuration,
    ObsPause,
    ObsEof,
    ObsWidth,
    ObsHeight,
    ObsFps
};
// Reply tags of properties asked for (seek serials count from 1 up).
constexpr uint64_t SeekLandedReply = UINT64_MAX;
constexpr uint64_t StartTimeReply = UINT64_MAX - 1;
constexpr uint64_t DurationReply = UINT64_MAX - 2;
// Forward steps: the tag's bit plus the step's serial.
constexpr uint64_t StepPausedTag = uint64_t{1} << 62;
constexpr uint64_t StepLandedTag = uint64_t{1} << 61;
// Top speed of mpv: the frames of a step are played at this rate.
constexpr double StepSpeed = 100.0;

inline void check(int status, const char* what) {
    if (status < 0)
        qCWarning(lcPlayer) << what << mpv_error_string(status);
}

// The pace of playing: normal, or as fast as frames decode, with the
// picture no longer waiting for the sound (which would first have to fill
// its buffer at a hundred times the rate).
inline void setPace(mpv_handle* mpv, bool fast) {
    double speed = fast ? StepSpeed : 1.0;
    check(mpv_set_property_async(mpv, 0, "speed", MPV_FORMAT_DOUBLE, &speed), "speed");
    const char* sync = fast ? "desync" : "audio";
    check(mpv_set_property_async(mpv, 0, "video-sync", MPV_FORMAT_STRING, &sync), "video-sync");
}

} // namespace snipel::mpvdetail
