#pragma once
// The window's view as state: which view shows (standard, video only, full
// screen), the pointer, drag and popup flags, the cursor, and whether the
// menu items and the cut controls are offered. It changes only through the
// named transitions below; everything that depends on it (the chrome, the
// command states, the floating control bar) reads it from here.
#include <QPoint>
#include <QSize>

namespace snipel {

class ViewState {
public:
    bool videoOnly() const { return videoOnly_; }   // "nur Videofenster"
    bool fullScreen() const { return fullScreen_; } // "Vollbild"
    // Video width / height, 0 while unknown; kept when a size is unknown.
    double AspectRatio() const { return aspectRatio_; }
    bool CursorVisible() const { return cursorVisible_; }
    bool DraggingWindow() const { return draggingWindow_; }
    bool WindowDragged() const { return windowDragged_; }
    // The click that closes the context menu must not toggle playback.
    bool PopupMenuOpened() const { return popupMenuOpened_; }
    bool FullscreenSwitched() const { return fullscreenSwitched_; }
    // Where the pointer was when the cursor was last hidden or shown by
    // movement ("mousex", "mousey").
    QPoint rememberedPointer() const { return rememberedPointer_; }
    // Pointer minus the window's top left when the drag began.
    QPoint dragOffset() const { return dragOffset_; }
    // The floating control bar shows (full screen, pointer in the bottom band).
    bool controlBarShown() const { return controlBarShown_; }
    // enableMenuItems / disableMenuItems; the volume slider also comes on
    // with a title's activation.
    bool menuItemsEnabled() const { return menuItemsEnabled_; }
    bool volumeEnabled() const { return volumeEnabled_; }
    // The cut panel's own controls are offered (they go with a video that
    // has ended, and come back with the next one).
    bool cutControlsOffered() const { return cutControlsOffered_; }

    // The standard view: neither video only nor full screen.
    void toStandardView();
    // The video-only view; its aspect ratio from the video's size when known.
    void enterVideoOnly(QSize video);
    void leaveVideoOnly();
    // Full screen on or off over the current window view.
    void setFullScreen(bool full);
    // A full-screen switch has happened with a video open; back in a window
    // with the cut panel wanted, a drag ends.
    void fullScreenSwitched(bool cutPanelWanted);
    void cursorShown(bool shown);
    void rememberPointer(QPoint p) { rememberedPointer_ = p; }
    // A left press on the video in a window view begins a drag.
    void dragStarted(QPoint offset);
    // The drag moved the window: its release is no click.
    void windowMoved();
    // Every half second: a drag that has ended no longer counts.
    void dragSettled();
    void controlBarShownChanged(bool shown) { controlBarShown_ = shown; }
    void popupMenuOpened();
    // A click on the video: true when it only closed the context menu.
    bool takeClickAfterPopup();
    void clearPopupMenu();
    void dragEnded();
    // What ResetPlaybackFlags clears of the view.
    void clearPointerFlags();
    void enableMenuItems();
    void disableMenuItems();
    void enableVolume();
    void offerCutControls(bool offered);

private:
    bool videoOnly_ = false;
    bool fullScreen_ = false;
    double aspectRatio_ = 0;
    bool cursorVisible_ = true;
    bool draggingWindow_ = false;
    bool windowDragged_ = false;
    bool popupMenuOpened_ = false;
    bool fullscreenSwitched_ = true;
    bool menuItemsEnabled_ = false;
    bool volumeEnabled_ = false;
    bool cutControlsOffered_ = false;
    QPoint rememberedPointer_;
    QPoint dragOffset_;
    bool controlBarShown_ = false;
};

} // namespace snipel
