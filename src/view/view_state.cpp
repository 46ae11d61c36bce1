/*
 * Sets the view's flags through small transitions that signal nothing, so whoever calls one must
 * bring the window up to date afterwards. A drag runs through dragStarted, windowMoved and
 * dragEnded; the moved flag outlasts the drag until dragSettled or clearPointerFlags lowers it, so
 * the release can still be told from a click. The popup flag is spent by the first click that asks
 * for it.
 */
#include "view/view_state.h"

namespace snipel {

void ViewState::toStandardView() {
    videoOnly_ = false;
    fullScreen_ = false;
    popupMenuOpened_ = false;
}

void ViewState::enterVideoOnly(QSize video) {
    if (video.width() > 0 && video.height() > 0)
        aspectRatio_ = static_cast<double>(video.width()) / video.height();
    videoOnly_ = true;
}

void ViewState::leaveVideoOnly() {
    videoOnly_ = false;
}

void ViewState::setFullScreen(bool full) {
    fullScreen_ = full;
}

void ViewState::fullScreenSwitched(bool cutPanelWanted) {
    fullscreenSwitched_ = true;
    popupMenuOpened_ = false;
    // Reads the new state, so setFullScreen has to come first.
    if (!fullScreen_ && cutPanelWanted)
        draggingWindow_ = false;
}

void ViewState::cursorShown(bool shown) {
    cursorVisible_ = shown;
}

void ViewState::popupMenuOpened() {
    popupMenuOpened_ = true;
}

bool ViewState::takeClickAfterPopup() {
    if (!popupMenuOpened_)
        return false;
    popupMenuOpened_ = false;
    return true;
}

void ViewState::clearPopupMenu() {
    popupMenuOpened_ = false;
}

void ViewState::dragStarted(QPoint offset) {
    draggingWindow_ = true;
    dragOffset_ = offset;
}

void ViewState::windowMoved() {
    windowDragged_ = true;
}

void ViewState::dragSettled() {
    // A drag still under way keeps its moved flag.
    if (!draggingWindow_)
        windowDragged_ = false;
}

void ViewState::dragEnded() {
    draggingWindow_ = false;
}

void ViewState::clearPointerFlags() {
    windowDragged_ = false;
    popupMenuOpened_ = false;
    draggingWindow_ = false;
    fullscreenSwitched_ = false;
}

void ViewState::enableMenuItems() {
    menuItemsEnabled_ = true;
    volumeEnabled_ = true;
}

void ViewState::disableMenuItems() {
    menuItemsEnabled_ = false;
    // Goes down with the menu items, though enableVolume can raise it alone.
    volumeEnabled_ = false;
}

void ViewState::enableVolume() {
    volumeEnabled_ = true;
}

void ViewState::offerCutControls(bool offered) {
    cutControlsOffered_ = offered;
}

} // namespace snipel
