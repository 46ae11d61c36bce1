#pragma once
// The pointer's rules: the zones by which the borderless window is sized,
// the band at the bottom of the full-screen picture that calls the control
// bar, and how far the pointer must move to bring a hidden cursor back.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <Qt>

#include "view/view_geometry.h"

#include <optional>

namespace snipel {

enum class SizingZone {
    None,
    Top,
    Right,
    Bottom,
    Left,
    TopLeft,
    TopRight,
    BottomRight,
    BottomLeft
};

// The zone under `p` (window coordinates) of a window of `size`: the four
// edges, 35 pixels deep, leave 15 pixels at each end to the corners; where
// two edges meet, the first of top, right, bottom, left wins.
SizingZone SizingZoneAt(QPoint p, QSize size);
// The edges a system sizing from the zone moves.
Qt::Edges EdgesOf(SizingZone zone);
// The edge the zone sizes (none for SizingZone::None).
std::optional<SizingEdge> SizingEdgeOf(SizingZone zone);
// The cursor that shows over the zone.
Qt::CursorShape CursorOf(SizingZone zone);

// The band at the bottom of `screen` as high as the control bar.
QRect BottomBand(const QRect& screen, int barHeight);

// Whether a hidden cursor comes back: the pointer has left the box round
// where it was last hidden or shown, as wide as the screen's shape (for
// 1920 x 1080, 178 pixels each side) and 100 pixels high each way.
bool CursorMovedFarEnough(QPoint pointer, QPoint remembered, QSize screen);

} // namespace snipel
