#pragma once
// The window's view as state: the pointer, drag and popup flags, the
// video-only mode, the full-screen switch and which ffmpeg jobs run. The
// window owns one and changes it; everything that depends on it (the command
// states, what the floating control bar shows) reads it from here.

namespace snipel {

enum class RunningJob { None, Conversion, Overlay };

struct ViewState {
    bool CursorVisible = true;
    bool DraggingWindow = false;
    bool WindowDragged = false;
    // The click that closes the context menu must not toggle playback.
    bool PopupMenuOpened = false;
    bool FullscreenSwitched = true;
    bool videoOnly = false;  // "nur Videofenster"
    bool fullScreen = false; // "Vollbild"
    // Video width / height, 0 while unknown; kept when a size is unknown.
    double AspectRatio = 0;
    // enableMenuItems / disableMenuItems; the volume slider also comes on
    // with a title's activation.
    bool menuItemsEnabled = false;
    bool volumeEnabled = false;
    RunningJob job = RunningJob::None;
    // A scene command has ffmpeg at work (beside a conversion, if one runs):
    // no other command that starts ffmpeg or changes the title meanwhile.
    bool scenesRunning = false;

    // A conversion or an overlay runs: the cut panel shows only its progress.
    bool jobRunning() const { return job != RunningJob::None; }
    bool converting() const { return job == RunningJob::Conversion; }
    bool overlaying() const { return job == RunningJob::Overlay; }
    // The view's part of resetting the playback flags.
    void clearPointerFlags() {
        WindowDragged = false;
        PopupMenuOpened = false;
        DraggingWindow = false;
        FullscreenSwitched = false;
    }
};

} // namespace snipel
