#pragma once
// Whether a short forward seek while paused is cheaper as playing the frames
// in between at top speed than as an exact seek, which decodes again from the
// keyframe before the target.
#include <optional>

namespace snipel {

// An exact seek shows the first frame at or after target minus this (seconds).
inline constexpr double ExactSeekTolerance = 0.005;

struct ForwardStepPlan {
    int frames = 0;     // frames to play; 0: seek instead
    double landing = 0; // time of the frame the steps end on
};

// `current` is the time of the frame shown, `frameDuration` the constant
// frame time, `keyframe` the last keyframe at or before the target when known.
// Costs in decodes of one frame, as measured with H.264: playing N frames
// costs 1.8 each plus 5, and 30 more when mpv has just restarted (after a
// seek, opening or playing: its decoder and sound start afresh); a seek
// decodes the M frames from its keyframe at about one each (it drops frames
// nothing refers to) plus 10. Without a known keyframe the seek may be the
// cheap one, so it is taken.
ForwardStepPlan PlanForwardStep(double current, double target, double frameDuration,
                                std::optional<double> keyframe, bool justRestarted,
                                int maxFrames = 1000);

} // namespace snipel
