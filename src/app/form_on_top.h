#pragma once
class QWidget;

namespace snipel {

// Keeps the window above all others, or takes it out of that band, without
// moving, sizing or activating it.
void SetFormOnTop(QWidget* form, bool onTop);

} // namespace snipel
