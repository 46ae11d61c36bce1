/*
 * Sends made-up mouse and keyboard input through XTest to the default X display, over one
 * connection both functions share. Each flushes before returning, since Xlib would otherwise hold
 * the requests back.
 */
#include "x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace bench {

namespace {

Display* display() {
    static Display* d = XOpenDisplay(nullptr);
    return d;
}

} // namespace

bool pressKeys(const char* const* keys, int count) {
    Display* d = display();
    if (!d)
        return false;
    for (int i = 0; i < count; ++i)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(keys[i])), True, CurrentTime);
    // Let go in reverse: for Control_L, Shift_L, w the w goes up first, so both modifiers span its
    // whole press.
    for (int i = count - 1; i >= 0; --i)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(keys[i])), False, CurrentTime);
    XFlush(d);
    return true;
}

bool clickAt(int x, int y) {
    Display* display = bench::display();
    if (!display)
        return false;
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    return true;
}

} // namespace bench
