/*
 * Measures the strip the desktop reserves on the primary screen and switches a window's
 * stay-on-top flag while keeping its place.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace snipel {

int GetTaskbarHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    const QRect all = screen->geometry();
    const QRect avail = screen->availableGeometry();
    // Compares all four edges: a 1080-pixel screen with 1040 available from the top gives 1079 -
    // 1039 = 40.
    return std::max({avail.top() - all.top(), all.bottom() - avail.bottom(),
                     avail.left() - all.left(), all.right() - avail.right(), 0});
}

void SetFormOnTop(QWidget* form, bool onTop) {
    if (!form || form->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Read before the flag changes, because that change hides the window and visibility could no
    // longer be told.
    const bool visible = form->isVisible();
    const QRect geometry = form->geometry();
    const bool noActivate = form->testAttribute(Qt::WA_ShowWithoutActivating);
    form->setWindowFlag(Qt::WindowStaysOnTopHint, onTop); // hides the window
    if (visible) {
        form->setAttribute(Qt::WA_ShowWithoutActivating, true);
        form->setGeometry(geometry);
        form->show();
        form->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
    }
}

} // namespace snipel
