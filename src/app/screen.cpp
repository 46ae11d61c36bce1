/*
 * Compares the primary screen's full and available rectangles edge by edge and returns the largest
 * gap: bottoms of 1079 and 1039 give 40.
 */
#include "app/screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace snipel {

int GetTaskbarHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    const QRect all = screen->geometry();
    const QRect avail = screen->availableGeometry();
    return std::max({avail.top() - all.top(), all.bottom() - avail.bottom(),
                     avail.left() - all.left(), all.right() - avail.right(), 0});
}

} // namespace snipel
