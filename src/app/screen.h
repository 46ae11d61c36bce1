#pragma once

namespace snipel {

// Thickness of the widest strip (panel, dock, taskbar) that the primary
// screen's available area leaves out; 0 when there is none.
int GetTaskbarHeight();

} // namespace snipel
