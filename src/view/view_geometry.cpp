/*
 * Calculates window rectangles from plain numbers and leaves applying them to the caller. One part
 * fits the client area to the video, another corrects a rectangle during a resize so that the
 * picture keeps its shape, and the rest keeps frames inside an area, infers the dragged edge and
 * places dialogs. Right and bottom edges are computed as left + width and top + height, since
 * QRect::right() and bottom() are one less.
 */
#include "view/view_geometry.h"

#include "view/layout_scaling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace snipel {

// Tries the current width first and changes the height to suit. Only if that overruns the work
// area is the video scaled down, so a window that fits keeps its width, unless the cut panel needs
// more.
std::optional<FitResult> FitWindowToVideo(const FitRequest& r) {
    if (r.video.width() <= 0 || r.video.height() <= 0)
        return std::nullopt;
    const int maxW = r.workArea.width() - r.frame.width();
    const int maxH = r.workArea.height() - r.frame.height();
    if (maxW <= 0 || maxH <= 0)
        return std::nullopt;
    const int chrome = r.chromeHeight;
    int cw = r.surfaceWidth;
    if (r.cutPanelShown && cw < r.minCutViewWidth)
        cw = r.minCutViewWidth;
    const double ratio = static_cast<double>(r.video.width()) / r.video.height();
    // With a 1920 x 1080 video and a surface 960 wide this gives 540; the chrome is added
    // afterwards because it does not scale with the picture.
    const int vh = RoundHalfEven(cw / ratio);
    QSize client;
    if (cw <= maxW && vh + chrome <= maxH) {
        client = QSize(cw, vh + chrome);
    } else {
        double byHeight = static_cast<double>(maxH - chrome) / r.video.height();
        const double byWidth = static_cast<double>(maxW) / r.video.width();
        // The smaller scale satisfies both directions. With maxH 1000, chrome 460 and a 1920 x
        // 1080 video, the height allows 540 / 1080 = 0.5, so the picture becomes 960 x 540 if the
        // width has room. Chrome that uses up the whole height gives a scale of 0 or less, and
        // there is no result.
        const double s = std::isnan(byHeight) ? byWidth : std::min(byHeight, byWidth);
        if (s <= 0)
            return std::nullopt;
        int newW = std::max(1, static_cast<int>(std::floor(r.video.width() * s)));
        int newVH = std::max(1, static_cast<int>(std::floor(r.video.height() * s)));
        // The cut panel's least width takes precedence over the scale just found, so the height
        // has to be derived again from that width to keep the picture's shape.
        if (r.cutPanelShown && newW < r.minCutViewWidth) {
            newW = r.minCutViewWidth;
            newVH = RoundHalfEven(r.minCutViewWidth / ratio);
        }
        client = QSize(newW, newVH + chrome);
    }
    const int windowH = client.height() + r.frame.height();
    // Centred vertically, frame included.
    return FitResult{client, r.workArea.top() + (r.workArea.height() - windowH) / 2};
}

namespace {

// MulDiv: a * b / c in 64 bits, rounded to nearest.
qint64 mulDiv(qint64 a, qint64 b, qint64 c) {
    if (c == 0)
        return -1;
    const qint64 n = a * b;
    // Adds half the divisor, with everything doubled so that an odd divisor loses nothing: 7 * 1 /
    // 2 gives (14 + 2) / 4 = 4. For a negative product half is subtracted, so ties go away from
    // zero.
    return (2 * n + (n >= 0 ? c : -c)) / (2 * c);
}

} // namespace

QRect KeepAspectWhileSizing(QRect p, SizingEdge edge, double aspect, QSize start) {
    if (aspect == 0)
        return p;
    // Right and bottom are exclusive here, as in a window rectangle.
    int left = p.left(), top = p.top(), right = p.left() + p.width(), bottom = p.top() + p.height();
    const int width = right - left;
    const int height = bottom - top;
    switch (edge) {
    case SizingEdge::Left:
    case SizingEdge::Right:
        // A side drag fixes the width, so the height follows by moving the bottom; a top or bottom
        // drag moves the right edge in the same way.
        bottom = top + RoundHalfEven(width / aspect);
        break;
    case SizingEdge::Top:
    case SizingEdge::Bottom:
        right = left + RoundHalfEven(height * aspect);
        break;
    default: {
        const bool widthGrew = width > start.width();
        // The dimension that is larger in proportion to the start size leads. From 800 x 400 to a
        // proposed 1000 x 450, the width calls for a height of 500, so the width leads and an
        // aspect of 2 makes it 1000 x 500.
        const bool widthLeads =
            (widthGrew && height < mulDiv(start.height(), width, start.width())) ||
            (!widthGrew && mulDiv(start.width(), height, start.height()) < width);
        const bool topCorner = edge == SizingEdge::TopLeft || edge == SizingEdge::TopRight;
        const bool leftCorner = edge == SizingEdge::TopLeft || edge == SizingEdge::BottomLeft;
        // The follower is changed at the dragged corner, so the opposite corner stays put.
        if (widthLeads) {
            const int newH = RoundHalfEven(width / aspect);
            if (topCorner)
                top = bottom - newH;
            else
                bottom = top + newH;
        } else {
            const int newW = RoundHalfEven(height * aspect);
            if (leftCorner)
                left = right - newW;
            else
                right = left + newW;
        }
    }
    }
    return QRect(left, top, right - left, bottom - top);
}

QRect DragSizing(const QRect& start, SizingEdge edge, QPoint delta, double aspect, int border,
                 QSize minimum, const QRect& area) {
    const bool left =
        edge == SizingEdge::Left || edge == SizingEdge::TopLeft || edge == SizingEdge::BottomLeft;
    const bool right = edge == SizingEdge::Right || edge == SizingEdge::TopRight ||
                       edge == SizingEdge::BottomRight;
    const bool top =
        edge == SizingEdge::Top || edge == SizingEdge::TopLeft || edge == SizingEdge::TopRight;
    const bool bottom = edge == SizingEdge::Bottom || edge == SizingEdge::BottomLeft ||
                        edge == SizingEdge::BottomRight;
    // Right and bottom exclusive, as the anchors are kept.
    const int startRight = start.left() + start.width();
    const int startBottom = start.top() + start.height();
    // Dragging a left or top edge outwards gives a negative delta, so the sign is turned to make
    // the window grow. A direction without a dragged edge keeps its start size until the aspect is
    // applied.
    int w = start.width() + (left ? -delta.x() : right ? delta.x() : 0);
    int h = start.height() + (top ? -delta.y() : bottom ? delta.y() : 0);
    // The room from each kept edge to the area's far side.
    const int maxW =
        std::max(1, left ? startRight - area.left() : area.left() + area.width() - start.left());
    const int maxH =
        std::max(1, top ? startBottom - area.top() : area.top() + area.height() - start.top());
    // std::clamp needs a lower bound no greater than the upper one, so a minimum larger than the
    // room is cut down to the room.
    w = std::clamp(w, std::min(minimum.width(), maxW), maxW);
    h = std::clamp(h, std::min(minimum.height(), maxH), maxH);
    if (aspect > 0) {
        // The dimension dragged leads; at a corner, the one that changed more.
        const bool widthLeads =
            (left || right) && (!(top || bottom) || std::abs(double(w) / start.width() - 1.0) >=
                                                        std::abs(double(h) / start.height() - 1.0));
        // Only the picture inside the border has the aspect. At 16:9 with a border of 3, a width
        // of 326 gives 320 / (16 / 9) + 6 = 186.
        const auto heightFor = [&](int width) {
            return RoundHalfEven((width - 2 * border) / aspect) + 2 * border;
        };
        const auto widthFor = [&](int height) {
            return RoundHalfEven((height - 2 * border) * aspect) + 2 * border;
        };
        if (widthLeads)
            h = heightFor(w);
        else
            w = widthFor(h);
        // The other dimension may now overrun its room: both come down.
        if (h > maxH) {
            h = maxH;
            w = widthFor(h);
        }
        if (w > maxW) {
            w = maxW;
            h = heightFor(w);
        }
    }
    // The position comes from the anchored edge after the size is final. A left drag from left 100
    // and width 400 to width 450 puts the left at 500 - 450 = 50.
    return QRect(left ? startRight - w : start.left(), top ? startBottom - h : start.top(), w, h);
}

QRect KeepInside(const QRect& frame, const QRect& area) {
    // The size is cut first, so the position's upper limit cannot fall below the area's start. In
    // an area from 0 to 1920, a frame 400 wide at 1800 moves to 1520.
    const int w = std::min(frame.width(), area.width());
    const int h = std::min(frame.height(), area.height());
    const int x = std::clamp(frame.left(), area.left(), area.left() + area.width() - w);
    const int y = std::clamp(frame.top(), area.top(), area.top() + area.height() - h);
    return QRect(x, y, w, h);
}

// A changed left or top means that this side was dragged, as the opposite one stays otherwise.
// Identical rectangles end up as Right.
SizingEdge GuessSizingEdge(const QRect& before, const QRect& after) {
    const bool w = before.width() != after.width();
    const bool h = before.height() != after.height();
    const bool movedX = before.left() != after.left();
    const bool movedY = before.top() != after.top();
    if (w && h) {
        if (movedY)
            return movedX ? SizingEdge::TopLeft : SizingEdge::TopRight;
        return movedX ? SizingEdge::BottomLeft : SizingEdge::BottomRight;
    }
    if (h)
        return movedY ? SizingEdge::Top : SizingEdge::Bottom;
    return movedX ? SizingEdge::Left : SizingEdge::Right;
}

std::optional<QPoint> DialogPlacement(int placement, const std::optional<QRect>& owner,
                                      const QRect& monitor, QPoint point, QSize dialog) {
    const auto centre = [](const QRect& r) {
        return QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2);
    };
    QPoint target;
    switch (placement) {
    case 0:
        target = centre(monitor);
        break;
    case 1:
        target = centre(owner.value_or(monitor));
        break;
    // Returned at once, because this point is already the corner and must not be shifted by half
    // the dialog's size.
    case 2:
        return point;
    default:
        return std::nullopt;
    }
    // From centre to top-left corner: on a 1920 x 1080 monitor at the origin, a 400 x 300 dialog
    // goes to (960 - 200, 540 - 150) = (760, 390).
    return target - QPoint(dialog.width() / 2, dialog.height() / 2);
}

} // namespace snipel
