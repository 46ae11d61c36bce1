// The choice between playing frames forward and an exact seek.
#include "player/step_plan.h"

#include <gtest/gtest.h>

#include <optional>

using namespace snipel;

// Runs a table of positions at 25 fps through PlanForwardStep and checks the number of frames it
// answers, where 0 stands for a seek, and the time playing forward lands on.
TEST(ForwardStep, PlaysForwardOnlyWhenThatDecodesLessThanTheSeek) {
    const double d = 0.04; // 25 fps
    struct Case {
        double current, target;
        std::optional<double> keyframe;
        bool justRestarted;
        int frames; // 0: seek
        const char* why;
    };
    // The keyframe sets what a seek costs: from 11.0 to 12.0 with a keyframe at 10.0, forward
    // decodes 25 frames and the seek about 50. With justRestarted set, the same step must seek,
    // while 25 frames against 75 still go forward.
    const Case cases[] = {
        {9.0, 10.0, 0.0, true, 25, "one second on, keyframe far back"},
        {5.0, 5.04, 0.0, true, 1, "next frame"},
        {5.0, 5.04, 5.0, false, 1, "next frame after a keyframe"},
        {5.0, 5.04, 5.0, true, 0, "the same, but mpv starts afresh: the seek decodes two frames"},
        {5.0, 5.03, 0.0, false, 1, "a target inside the next frame's time shows the next frame"},
        {5.0, 5.004, 0.0, false, 0, "within the tolerance of the frame shown"},
        {5.0, 4.0, 0.0, false, 0, "backwards"},
        {9.0, 10.0, 10.0, false, 0, "keyframe at the target"},
        {9.0, 10.5, 10.0, false, 0, "keyframe between"},
        {10.0, 11.0, 10.0, false, 0, "as many frames forward as from the keyframe"},
        {11.0, 12.0, 10.0, false, 25, "half the seek's frames"},
        {11.0, 12.0, 10.0, true, 0, "half the seek's frames, but mpv starts afresh"},
        {12.0, 13.0, 10.0, true, 25, "a third of the seek's frames"},
        {1.0, 2.0, std::nullopt, false, 0, "keyframe not known yet"},
        {0.0, 60.0, -100.0, false, 0, "more frames than the limit"},
    };
    for (const Case& c : cases) {
        const ForwardStepPlan plan =
            PlanForwardStep(c.current, c.target, d, c.keyframe, c.justRestarted);
        EXPECT_EQ(plan.frames, c.frames) << c.why;
        if (plan.frames) {
            // The landing is a frame's own time, not the target: 5.03 asked from 5.0 gives one
            // frame and 5.04.
            EXPECT_NEAR(plan.landing, c.current + c.frames * d, 1e-9) << c.why;
        }
    }
    EXPECT_EQ(PlanForwardStep(1.0, 2.0, 0.0, 0.0, false).frames, 0) << "frame time unknown";
}
