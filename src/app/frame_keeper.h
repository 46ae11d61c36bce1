#pragma once
// The main window's outer bounds. The window manager puts the frame on some
// time after the window shows (and after the frameless video-only view), so
// bounds asked for before are kept and applied once the frame is there, with
// the frame seen before standing in meanwhile. In the video-only view a
// window sized at its edges keeps the video's aspect ratio.
#include "view/view_state.h"

#include <QObject>
#include <QRect>

#include <optional>

class QMainWindow;

namespace snipel {

class FrameKeeper : public QObject {
    Q_OBJECT
public:
    FrameKeeper(QMainWindow& window, const ViewState& view);

    // The window's outer bounds, frame included; bounds still awaited while hidden.
    QRect frameBounds() const;
    void setFrameBounds(const QRect& bounds);
    // The window manager's frame: as measured, or as last seen while it is awaited.
    QSize frameSize() const;
    // The window's frame on or off, keeping its native window.
    void setFramed(bool framed);
    // Bounds waiting for a frame are not the next view's.
    void forgetPendingBounds() { pending_.reset(); }
    // The window sizes itself from its rim, already in the video's shape:
    // its own steps need no correcting.
    void setUserSizing(bool sizing) { userSizing_ = sizing; }

    // In the video-only view: the window takes the video's shape where it
    // stands, keeping its width, on the screen.
    void fitShapeInPlace();

    // The window tells these from its own events.
    void shown();
    void moved();
    void resized();

private:
    void applyPendingBoundsOnceFramed();
    void rememberFrame();
    void keepVideoAspect();
    // The picture's area inside the border set from `inner` to `fixed`.
    void applyInner(const QRect& inner, const QRect& fixed);

    QMainWindow& window_;
    const ViewState& view_;
    std::optional<QRect> pending_;
    QSize knownFrame_; // the window manager's frame, as last measured
    QRect lastGeometry_;
    bool fullScreenBefore_ = false; // at the last change of size
    bool correctingAspect_ = false;
    bool userSizing_ = false;
};

} // namespace snipel
