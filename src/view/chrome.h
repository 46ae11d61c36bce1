#pragma once
// What the window shows around the video in each view: one pure function of
// the view, the cut panel switch and whether a whole-film job shows its
// progress. The window applies it in one place.
#include "view/view_state.h"

namespace snipel {

struct Chrome {
    bool menuBar = true;
    bool positionSlider = true;
    bool statusBar = true;
    bool cutPanel = false;
    bool cutControls = false;      // the cut panel's own controls
    bool progressControls = false; // the gauge, its label and the abort button
    // The border by which the frameless video-only window is sized.
    int margin = 0;
    bool framed = true;
    bool operator==(const Chrome&) const = default;
};

// `cutPanelWanted`: "Schnittsteuerung zeigen" is checked; `jobProgress`: a
// conversion or an overlay runs and shows its progress in the cut panel's
// place.
Chrome ChromeFor(const ViewState& view, bool cutPanelWanted, bool jobProgress);

} // namespace snipel
