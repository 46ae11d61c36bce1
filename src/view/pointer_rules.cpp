/*
 * Turns a pointer position into a sizing zone and the zone into what a resize needs: the Qt edges,
 * the edge for the geometry functions, and the cursor shape. SizingZoneAt makes the choice, and
 * the three switch functions only translate its result. The remaining two functions serve full
 * screen: where the bottom band lies and whether a hidden cursor returns. Nothing here keeps
 * state, so callers pass in sizes and positions.
 */
#include "view/pointer_rules.h"

#include <cmath>
#include <cstdlib>

namespace snipel {

namespace {

// Left and top inclusive, right and bottom exclusive.
bool inside(QPoint p, int left, int top, int right, int bottom) {
    return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
}

} // namespace

SizingZone SizingZoneAt(QPoint p, QSize size) {
    const int w = size.width();
    const int h = size.height();
    constexpr int End = 15;  // what the corners take of each edge
    constexpr int Deep = 35; // how far an edge reaches in (and out)
    // The order of the edge tests decides overlaps: in an 800 x 600 window the point (20, 20) lies
    // within 35 pixels of both the top and the left, and Top wins. Edge zones also reach 35 pixels
    // outside the window.
    if (inside(p, End, -Deep, w - End, Deep))
        return SizingZone::Top;
    if (inside(p, w - Deep, End, w + Deep, h - End))
        return SizingZone::Right;
    if (inside(p, End, h - Deep, w - End, h + Deep))
        return SizingZone::Bottom;
    if (inside(p, -Deep, End, Deep, h - End))
        return SizingZone::Left;
    // Corners are 15 pixel squares that lie inside the window only, so (-5, 5) belongs to no zone.
    // They never overlap an edge zone, because the edges leave out these 15 pixels.
    if (inside(p, 0, 0, End, End))
        return SizingZone::TopLeft;
    if (inside(p, w - End, 0, w, End))
        return SizingZone::TopRight;
    if (inside(p, w - End, h - End, w, h))
        return SizingZone::BottomRight;
    if (inside(p, 0, h - End, End, h))
        return SizingZone::BottomLeft;
    return SizingZone::None;
}

Qt::Edges EdgesOf(SizingZone zone) {
    switch (zone) {
    case SizingZone::Top:
        return Qt::TopEdge;
    case SizingZone::Right:
        return Qt::RightEdge;
    case SizingZone::Bottom:
        return Qt::BottomEdge;
    case SizingZone::Left:
        return Qt::LeftEdge;
    case SizingZone::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case SizingZone::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case SizingZone::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case SizingZone::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case SizingZone::None:
        break;
    }
    return {};
}

std::optional<SizingEdge> SizingEdgeOf(SizingZone zone) {
    switch (zone) {
    case SizingZone::Top:
        return SizingEdge::Top;
    case SizingZone::Right:
        return SizingEdge::Right;
    case SizingZone::Bottom:
        return SizingEdge::Bottom;
    case SizingZone::Left:
        return SizingEdge::Left;
    case SizingZone::TopLeft:
        return SizingEdge::TopLeft;
    case SizingZone::TopRight:
        return SizingEdge::TopRight;
    case SizingZone::BottomRight:
        return SizingEdge::BottomRight;
    case SizingZone::BottomLeft:
        return SizingEdge::BottomLeft;
    case SizingZone::None:
        break;
    }
    return std::nullopt;
}

Qt::CursorShape CursorOf(SizingZone zone) {
    switch (zone) {
    case SizingZone::Top:
    case SizingZone::Bottom:
        return Qt::SizeVerCursor;
    case SizingZone::Right:
    case SizingZone::Left:
        return Qt::SizeHorCursor;
    case SizingZone::TopLeft:
    case SizingZone::BottomRight:
        return Qt::SizeFDiagCursor;
    case SizingZone::TopRight:
    case SizingZone::BottomLeft:
        return Qt::SizeBDiagCursor;
    case SizingZone::None:
        break;
    }
    return Qt::ArrowCursor;
}

// QRect::bottom() is the last row inside the rectangle, hence the + 1. For a 1080 pixel high
// screen at 0 and a bar of 60, the band starts at 1079 + 1 - 60 = 1020.
QRect BottomBand(const QRect& screen, int barHeight) {
    return {screen.left(), screen.bottom() + 1 - barHeight, screen.width(), barHeight};
}

bool CursorMovedFarEnough(QPoint pointer, QPoint remembered, QSize screen) {
    if (screen.height() <= 0)
        return true;
    // The cast comes before the division, as an integer division would turn 1920 / 1080 into 1 and
    // the limit into 100.
    const int tx = static_cast<int>(
        std::nearbyint(static_cast<double>(screen.width()) / screen.height() * 100.0));
    // Either direction is enough, and the limit itself still counts as inside: 178 pixels sideways
    // on a 1920 x 1080 screen is not far enough, 179 is.
    return std::abs(pointer.x() - remembered.x()) > tx ||
           std::abs(pointer.y() - remembered.y()) > 100;
}

} // namespace snipel
