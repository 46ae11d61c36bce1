// Which commands can be chosen, what the window shows around the video, and
// how the view changes: tables over the view, the player and the jobs.
#include "view/chrome.h"
#include "view/command_states.h"

#include <gtest/gtest.h>

#include <functional>

using namespace snipel;

namespace {

std::ostream& operator<<(std::ostream& os, const CommandStates& s) {
    return os << "positions " << s.positions << " videoBeenden " << s.videoBeenden << " scenes "
              << s.sceneCommands << " audio " << s.audioFromWholeVideo << " nurVideo "
              << s.nurVideofenster << " vollbild " << s.vollbild << " text " << s.texteinblendung
              << " konv " << s.videokonvertieren << " open " << s.openTitle << " panel "
              << s.schnittsteuerungZeigen << " sound " << s.soundLevel << " maus " << s.mauszeiger;
}

// A view reached as the window reaches it.
ViewState viewAfter(std::initializer_list<std::function<void(ViewState&)>> steps) {
    // Starts from a default view and applies the steps in the order given, on one and the same
    // object. The order is part of the case: {videoOnly, fullScreen} is full screen entered from
    // the video-only view.
    ViewState v;
    for (const auto& step : steps)
        step(v);
    return v;
}

// The steps the tables are built from, one transition each. The size given to enterVideoOnly is
// merely a known one; no row expects anything of the aspect ratio.
const auto menusOn = [](ViewState& v) { v.enableMenuItems(); };
const auto fullScreen = [](ViewState& v) { v.setFullScreen(true); };
const auto videoOnly = [](ViewState& v) { v.enterVideoOnly({160, 120}); };
const auto controlsOffered = [](ViewState& v) { v.offerCutControls(true); };

TEST(CommandStates, FollowThePlayerTheViewAndTheRunningJobs) {
    // One row is one situation and the commands expected in it. A field a row does not name keeps
    // the default that CommandStates gives it, so a changed default there changes what such rows
    // expect.
    struct Case {
        const char* what;
        ViewState view;
        RunningJobs jobs;
        bool graphActive;
        bool opening;
        CommandStates states;
    };
    // The menu items are switched on for the ordinary rows. The last row takes a bare ViewState
    // instead and differs from "a video plays" in just two fields, soundLevel and mauszeiger.
    const ViewState standard = viewAfter({menusOn});
    // Read the rows against "a video plays". Full screen takes away nurVideofenster, vollbild and
    // schnittsteuerungZeigen. A conversion takes away texteinblendung, openTitle and
    // schnittsteuerungZeigen but leaves videokonvertieren; an overlay does the reverse with
    // texteinblendung and videokonvertieren. A scene command leaves schnittsteuerungZeigen but
    // takes away sceneCommands, audioFromWholeVideo and the other jobs' commands. With two jobs at
    // once, only what both single rows allow remains. Opening a file is to be read against "no
    // video": only openTitle goes.
    const Case cases[] = {
        {"no video",
         standard,
         {},
         false,
         false,
         {.videokonvertieren = true,
          .openTitle = true,
          .schnittsteuerungZeigen = true,
          .soundLevel = true,
          .mauszeiger = true}},
        {"a video plays",
         standard,
         {},
         true,
         false,
         {.positions = true,
          .videoBeenden = true,
          .sceneCommands = true,
          .audioFromWholeVideo = true,
          .nurVideofenster = true,
          .vollbild = true,
          .texteinblendung = true,
          .videokonvertieren = true,
          .openTitle = true,
          .schnittsteuerungZeigen = true,
          .soundLevel = true,
          .mauszeiger = true}},
        {"full screen",
         viewAfter({menusOn, fullScreen}),
         {},
         true,
         false,
         {.positions = true,
          .videoBeenden = true,
          .sceneCommands = true,
          .audioFromWholeVideo = true,
          .texteinblendung = true,
          .videokonvertieren = true,
          .openTitle = true,
          .soundLevel = true,
          .mauszeiger = true}},
        {"a conversion runs",
         standard,
         {.conversion = true},
         true,
         false,
         {.positions = true,
          .videoBeenden = true,
          .sceneCommands = true,
          .audioFromWholeVideo = true,
          .nurVideofenster = true,
          .vollbild = true,
          .videokonvertieren = true,
          .soundLevel = true,
          .mauszeiger = true}},
        {"an overlay runs",
         standard,
         {.overlay = true},
         true,
         false,
         {.positions = true,
          .videoBeenden = true,
          .sceneCommands = true,
          .audioFromWholeVideo = true,
          .nurVideofenster = true,
          .vollbild = true,
          .texteinblendung = true,
          .soundLevel = true,
          .mauszeiger = true}},
        {"a scene command runs",
         standard,
         {.scenes = true},
         true,
         false,
         {.positions = true,
          .videoBeenden = true,
          .nurVideofenster = true,
          .vollbild = true,
          .schnittsteuerungZeigen = true,
          .soundLevel = true,
          .mauszeiger = true}},
        {"a scene command runs beside a conversion",
         standard,
         {.scenes = true, .conversion = true},
         true,
         false,
         {.positions = true,
          .videoBeenden = true,
          .nurVideofenster = true,
          .vollbild = true,
          .soundLevel = true,
          .mauszeiger = true}},
        {"a file is being opened",
         standard,
         {},
         false,
         true,
         {.videokonvertieren = true,
          .schnittsteuerungZeigen = true,
          .soundLevel = true,
          .mauszeiger = true}},
        {"menu items switched off",
         ViewState{},
         {},
         true,
         false,
         {.positions = true,
          .videoBeenden = true,
          .sceneCommands = true,
          .audioFromWholeVideo = true,
          .nurVideofenster = true,
          .vollbild = true,
          .texteinblendung = true,
          .videokonvertieren = true,
          .openTitle = true,
          .schnittsteuerungZeigen = true}},
    };
    // Every row is compared on the same line, so the row's name is added to tell which one failed;
    // EXPECT lets the remaining rows run all the same.
    for (const Case& c : cases)
        EXPECT_EQ(CommandStatesFor(c.view, c.jobs, c.graphActive, c.opening), c.states) << c.what;
}

TEST(Chrome, EachViewShowsWhatItNeeds) {
    struct Case {
        const char* what;
        ViewState view;
        bool cutPanelWanted;
        bool jobProgress;
        Chrome chrome;
    };
    // The margin and the frame are not named, so full screen from the standard view expects their
    // defaults. Full screen over video only differs from this in the frame alone.
    const Chrome videoAlone{.menuBar = false, .positionSlider = false, .statusBar = false};
    // Empty braces expect a default Chrome, which is the standard view. A running job brings up
    // the panel even when it is not wanted, and its progress controls take the place of the cut
    // controls. The panel alone is not enough for cut controls: they must also have been offered
    // to the view. In video only and full screen neither the wanted panel nor a job shows
    // anything, and the margin of 3 belongs to video only without full screen.
    const Case cases[] = {
        {"standard view", viewAfter({controlsOffered}), false, false, {}},
        {"with the cut panel",
         viewAfter({controlsOffered}),
         true,
         false,
         {.cutPanel = true, .cutControls = true}},
        {"with the cut panel, no video yet or any more",
         ViewState{},
         true,
         false,
         {.cutPanel = true}},
        {"a conversion without the cut panel",
         viewAfter({controlsOffered}),
         false,
         true,
         {.cutPanel = true, .progressControls = true}},
        {"a conversion with the cut panel",
         viewAfter({controlsOffered}),
         true,
         true,
         {.cutPanel = true, .progressControls = true}},
        {"video only", viewAfter({controlsOffered, videoOnly}), true, true,
         Chrome{.menuBar = false,
                .positionSlider = false,
                .statusBar = false,
                .margin = 3,
                .framed = false}},
        {"full screen", viewAfter({controlsOffered, fullScreen}), true, true, videoAlone},
        {"full screen over video only", viewAfter({videoOnly, fullScreen}), true, false,
         Chrome{.menuBar = false, .positionSlider = false, .statusBar = false, .framed = false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChromeFor(c.view, c.cutPanelWanted, c.jobProgress), c.chrome) << c.what;
}

// One object goes through all the steps, so each check builds on the state left by those before
// it; a step moved or added can change later results.
TEST(ViewState, ChangesOnlyThroughItsTransitions) {
    ViewState v;
    EXPECT_TRUE(v.CursorVisible());
    EXPECT_TRUE(v.FullscreenSwitched());
    // 0 stands for a ratio not known yet.
    EXPECT_EQ(v.AspectRatio(), 0);

    // An unknown size keeps the aspect ratio known before.
    v.enterVideoOnly({0, 0});
    // A size of 0 by 0 still switches the view; only the ratio is left alone, so nothing is
    // divided by a height of zero.
    EXPECT_TRUE(v.videoOnly());
    EXPECT_EQ(v.AspectRatio(), 0);
    v.enterVideoOnly({1920, 1080});
    EXPECT_DOUBLE_EQ(v.AspectRatio(), 16.0 / 9.0);
    v.enterVideoOnly({});
    EXPECT_DOUBLE_EQ(v.AspectRatio(), 16.0 / 9.0);

    // The click that closes the context menu is swallowed, once.
    v.popupMenuOpened();
    // Asking also clears the mark, which is why the same question gets another answer the second
    // time.
    EXPECT_TRUE(v.takeClickAfterPopup());
    EXPECT_FALSE(v.takeClickAfterPopup());

    // Back from full screen with the cut panel wanted, a drag ends.
    v.setFullScreen(true);
    v.fullScreenSwitched(true);
    v.setFullScreen(false);
    v.popupMenuOpened();
    // The popup mark was set just before, so its absence afterwards is the work of this call. The
    // switched mark stays set until clearPointerFlags takes it away below.
    v.fullScreenSwitched(true);
    EXPECT_FALSE(v.PopupMenuOpened());
    EXPECT_TRUE(v.FullscreenSwitched());

    v.clearPointerFlags();
    EXPECT_FALSE(v.FullscreenSwitched());
    v.toStandardView();
    EXPECT_FALSE(v.videoOnly());
    EXPECT_FALSE(v.fullScreen());

    // The volume can be enabled while the menu items are still off, but switching the menu items
    // off takes the volume with them.
    v.enableVolume();
    EXPECT_TRUE(v.volumeEnabled());
    EXPECT_FALSE(v.menuItemsEnabled());
    v.enableMenuItems();
    v.disableMenuItems();
    EXPECT_FALSE(v.volumeEnabled());
}

} // namespace
