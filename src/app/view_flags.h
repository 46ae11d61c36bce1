#pragma once
// Flags of the window's view and pointer handling, shared by the main window
// and the floating control bar.

namespace snipel {

inline bool CursorVisible = true;
inline bool DraggingWindow = false;
inline bool WindowDragged = false;
inline bool PopupMenuOpened = false;
inline bool FullscreenSwitched = true;

} // namespace snipel
