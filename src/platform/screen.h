#pragma once
class QWidget;

namespace snipel {

// Thickness of the widest strip (panel, dock, taskbar) that the primary
// screen's available area leaves out; 0 when there is none.
int GetTaskbarHeight();

// Keeps the window above all others, or takes it out of that band, without
// moving, sizing or activating it.
void SetFormOnTop(QWidget* form, bool onTop);

} // namespace snipel
