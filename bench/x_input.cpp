/*
 * Moves the pointer to a screen point and clicks the left button there; the static display is
 * opened by the first call and kept for later ones.
 */
#include "x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace bench {

bool clickAt(int x, int y) {
    static Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    // Xlib buffers requests, so without this the click could stay queued in the client.
    XFlush(display);
    return true;
}

} // namespace bench
