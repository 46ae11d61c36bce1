#include "view/chrome.h"

namespace snipel {

Chrome ChromeFor(const ViewState& view, bool cutPanelWanted, bool jobProgress) {
    Chrome c;
    if (view.fullScreen() || view.videoOnly()) {
        // The video alone; the frameless video-only window keeps a border to
        // be sized by (none while it fills the screen).
        c.menuBar = c.positionSlider = c.statusBar = false;
        c.framed = !view.videoOnly();
        c.margin = view.videoOnly() && !view.fullScreen() ? 3 : 0;
        return c;
    }
    // A running conversion or overlay shows its progress in the cut panel,
    // wanted or not, and only that.
    c.cutPanel = cutPanelWanted || jobProgress;
    c.cutControls = c.cutPanel && view.cutControlsOffered() && !jobProgress;
    c.progressControls = c.cutPanel && jobProgress;
    return c;
}

} // namespace snipel
