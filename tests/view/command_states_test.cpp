// Which commands can be chosen, as a table over the view and the player.
#include "view/command_states.h"

#include <gtest/gtest.h>

using namespace snipel;

namespace {

ViewState viewWith(bool fullScreen, RunningJob job, bool menuItems = true, bool scenes = false) {
    ViewState v;
    v.scenesRunning = scenes;
    v.fullScreen = fullScreen;
    v.job = job;
    v.menuItemsEnabled = menuItems;
    v.volumeEnabled = menuItems;
    return v;
}

TEST(CommandStates, FollowThePlayerTheViewAndTheRunningJob) {
    using J = RunningJob;
    struct Case {
        const char* what;
        ViewState view;
        bool graphActive;
        bool opening;
        CommandStates states;
    };
    // Fields: positions, videoBeenden, sceneCommands, audioFromWholeVideo,
    // nurVideofenster, vollbild, texteinblendung, videokonvertieren,
    // openTitle, schnittsteuerungZeigen, soundLevel, mauszeiger.
    const Case cases[] = {
        {"no video",
         viewWith(false, J::None),
         false,
         false,
         {false, false, false, false, false, false, false, true, true, true, true, true}},
        {"a video plays",
         viewWith(false, J::None),
         true,
         false,
         {true, true, true, true, true, true, true, true, true, true, true, true}},
        {"full screen",
         viewWith(true, J::None),
         true,
         false,
         {true, true, true, true, false, false, true, true, true, false, true, true}},
        {"a conversion runs",
         viewWith(false, J::Conversion),
         true,
         false,
         {true, true, true, true, true, true, false, true, false, false, true, true}},
        {"an overlay runs",
         viewWith(false, J::Overlay),
         true,
         false,
         {true, true, true, true, true, true, true, false, false, false, true, true}},
        {"a scene command runs",
         viewWith(false, J::None, true, true),
         true,
         false,
         {true, true, false, false, true, true, false, false, false, true, true, true}},
        {"a scene command runs beside a conversion",
         viewWith(false, J::Conversion, true, true),
         true,
         false,
         {true, true, false, false, true, true, false, false, false, false, true, true}},
        {"a file is being opened",
         viewWith(false, J::None),
         false,
         true,
         {false, false, false, false, false, false, false, true, false, true, true, true}},
        {"menu items switched off",
         viewWith(false, J::None, false),
         true,
         false,
         {true, true, true, true, true, true, true, true, true, true, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandStatesFor(c.view, c.graphActive, c.opening), c.states) << c.what;
}

TEST(ViewState, AJobIsRunningWhileAConversionOrAnOverlayRuns) {
    ViewState v;
    EXPECT_FALSE(v.jobRunning());
    v.job = RunningJob::Conversion;
    EXPECT_TRUE(v.jobRunning() && v.converting() && !v.overlaying());
    v.job = RunningJob::Overlay;
    EXPECT_TRUE(v.jobRunning() && v.overlaying() && !v.converting());
}

} // namespace
