#pragma once
// Window geometry of the views: fitting the window to the video, and keeping
// the video's aspect ratio while the user sizes the video-only window.
#include <QRect>
#include <QSize>

#include <optional>

namespace snipel {

struct FitRequest {
    QSize video;          // native video size
    int surfaceWidth = 0; // current client width of the video surface
    int chromeHeight =
        0; // everything above and below the video: menu, slider, cut panel, status bar
    bool cutPanelShown = false;
    int minCutViewWidth = 754;
    QSize frame;    // window size minus client size
    QRect workArea; // of the monitor nearest to the window
};

struct FitResult {
    QSize client; // new client size
    int top = 0;  // new window top (the left edge stays)
};

// Nothing when the video size is unknown or the work area leaves no room.
std::optional<FitResult> FitWindowToVideo(const FitRequest& r);

enum class SizingEdge { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// The proposed window rectangle corrected to `aspect` (width / height) for
// the dragged edge; `start` is the window size when the drag began.
QRect KeepAspectWhileSizing(QRect proposed, SizingEdge edge, double aspect, QSize start);

// The frameless window while its `edge` is dragged `delta` pixels from
// `start` (its rectangle when the drag began): the edges opposite the
// dragged ones stay where they were (left and right drags keep the top, top
// and bottom drags the left), the picture inside the `border` keeps
// `aspect` (width / height; 0: any shape), the window is at least `minimum`
// and never leaves `area`.
QRect DragSizing(const QRect& start, SizingEdge edge, QPoint delta, double aspect, int border,
                 QSize minimum, const QRect& area);

// `frame` shrunk where it is larger than `area` and moved into it.
QRect KeepInside(const QRect& frame, const QRect& area);

// The edge a resize from `before` to `after` most likely dragged (the
// window's top-left corner stays for right and bottom drags).
SizingEdge GuessSizingEdge(const QRect& before, const QRect& after);

// Where a dialog of `dialog` size stands. `placement` 0: centred on the
// monitor `monitor` (the owner's, or the primary one); 1: centred on
// `owner` (or on the monitor without one); 2: its top-left corner at `point`;
// anything else: where the system puts it (nothing).
std::optional<QPoint> DialogPlacement(int placement, const std::optional<QRect>& owner,
                                      const QRect& monitor, QPoint point, QSize dialog);

} // namespace snipel
