/*
 * Weighs stepping to the target against an exact seek; zero frames in the plan means seek.
 */
#include "player/step_plan.h"

#include <cmath>

namespace snipel {

ForwardStepPlan PlanForwardStep(double current, double target, double frameDuration,
                                std::optional<double> keyframe, bool justRestarted, int maxFrames) {
    if (frameDuration <= 0 || !keyframe)
        return {};
    // A keyframe after the frame shown: the seek starts there, closer to the target.
    if (*keyframe > current + frameDuration / 2)
        return {};
    // The 1e-6 keeps rounding noise from adding a frame. A target 0.2 s ahead at 0.04 s per frame
    // gives ceil(4.875) = 5.
    const double frames = std::ceil((target - ExactSeekTolerance - current) / frameDuration - 1e-6);
    if (frames < 1 || frames > maxFrames)
        return {};
    const int n = static_cast<int>(frames);
    const double seekFrames = std::round((target - *keyframe) / frameDuration);
    const double forwardCost = 1.8 * n + 5.0 + (justRestarted ? 30.0 : 0.0);
    // Five steps cost 14, or 44 just after a restart; a keyframe 10 frames before the target makes
    // the seek cost 20.
    if (forwardCost >= seekFrames + 10.0)
        return {};
    return {n, current + n * frameDuration};
}

} // namespace snipel
