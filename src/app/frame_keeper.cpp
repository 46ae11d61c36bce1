#include "app/frame_keeper.h"

#include "view/layout_scaling.h"
#include "view/view_geometry.h"

#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace snipel {

FrameKeeper::FrameKeeper(QMainWindow& window, const ViewState& view)
    : QObject(&window), window_(window), view_(view) {}

QRect FrameKeeper::frameBounds() const {
    return window_.isVisible() ? window_.frameGeometry()
                               : pending_.value_or(window_.frameGeometry());
}

void FrameKeeper::setFrameBounds(const QRect& bounds) {
    // The frame's size is known only once the window manager has put it on:
    // after showing, and after the video-only view. Until then the frame
    // seen before stands in, and the bounds are applied again once it is
    // there.
    const bool frameAwaited = !view_.videoOnly() && !view_.fullScreen() &&
                              (window_.frameGeometry().size() - window_.size()).isNull();
    if (!window_.isVisible() || frameAwaited) {
        pending_ = bounds;
        if (window_.isVisible()) // a frame that does not come is not waited for long
            QTimer::singleShot(1000, this, [this] { pending_.reset(); });
    }
    window_.move(bounds.topLeft());
    window_.resize(bounds.size() - frameSize());
}

QSize FrameKeeper::frameSize() const {
    const QSize measured = window_.frameGeometry().size() - window_.size();
    // A frame made anew (after the video-only view) is measured only once the
    // window manager has put it on: until then it is the one seen before.
    if (measured.isNull() && !view_.videoOnly() && !view_.fullScreen())
        return knownFrame_;
    return measured;
}

void FrameKeeper::setFramed(bool framed) {
    Qt::WindowFlags flags = window_.windowFlags();
    flags.setFlag(Qt::FramelessWindowHint, !framed);
    if (flags == window_.windowFlags())
        return;
    // Told to the window system for the window as it is: made anew (as
    // QWidget::setWindowFlags would), it would be hidden, shown and placed
    // by the window manager's own rule.
    window_.overrideWindowFlags(flags);
    if (QWindow* native = window_.windowHandle())
        native->setFlags(flags);
}

void FrameKeeper::shown() {
    if (!pending_)
        return;
    // The window manager tells the frame's size some time after mapping
    // (see moved()); without a frame the bounds are right already.
    QTimer::singleShot(1000, this, [this] { pending_.reset(); });
    applyPendingBoundsOnceFramed();
}

void FrameKeeper::moved() {
    rememberFrame();
    applyPendingBoundsOnceFramed();
}

void FrameKeeper::resized() {
    rememberFrame();
    applyPendingBoundsOnceFramed();
    keepVideoAspect();
}

void FrameKeeper::rememberFrame() {
    const QSize frame = window_.frameGeometry().size() - window_.size();
    if (!frame.isNull() && !view_.videoOnly() && !view_.fullScreen())
        knownFrame_ = frame;
}

void FrameKeeper::applyPendingBoundsOnceFramed() {
    if (pending_ && window_.isVisible() && !view_.videoOnly() && !view_.fullScreen() &&
        window_.frameGeometry() != window_.geometry())
        setFrameBounds(*std::exchange(pending_, std::nullopt));
}

void FrameKeeper::keepVideoAspect() {
    const QRect now = window_.geometry();
    const QRect before = std::exchange(lastGeometry_, now);
    const bool fromFullScreen = std::exchange(fullScreenBefore_, view_.fullScreen());
    if (!view_.videoOnly() || view_.AspectRatio() == 0 || correctingAspect_ || userSizing_ ||
        view_.fullScreen() || before.isEmpty() || !window_.isVisible())
        return;
    // The picture inside the 3-pixel border keeps the video's shape.
    const QRect inner = now.adjusted(3, 3, -3, -3);
    const QRect innerBefore = before.adjusted(3, 3, -3, -3);
    if (fromFullScreen) {
        // Back in its old place and size, no rim was dragged: another film
        // may have come meanwhile. Once the window stands there again, it
        // takes that film's shape.
        QTimer::singleShot(0, this, &FrameKeeper::fitShapeInPlace);
        return;
    }
    const QRect fixed = KeepAspectWhileSizing(inner, GuessSizingEdge(innerBefore, inner),
                                              view_.AspectRatio(), innerBefore.size());
    applyInner(inner, fixed);
}

void FrameKeeper::applyInner(const QRect& inner, const QRect& fixed) {
    if (fixed == inner)
        return;
    correctingAspect_ = true;
    window_.setGeometry(fixed.adjusted(-3, -3, 3, 3));
    correctingAspect_ = false;
    lastGeometry_ = window_.geometry();
}

void FrameKeeper::fitShapeInPlace() {
    if (!view_.videoOnly() || view_.fullScreen() || view_.AspectRatio() == 0 ||
        !window_.isVisible())
        return;
    const QRect inner = window_.geometry().adjusted(3, 3, -3, -3);
    QRect fixed(inner.topLeft(),
                QSize(inner.width(), RoundHalfEven(inner.width() / view_.AspectRatio())));
    if (const QScreen* s = window_.screen())
        fixed =
            KeepInside(fixed.adjusted(-3, -3, 3, 3), s->availableGeometry()).adjusted(3, 3, -3, -3);
    applyInner(inner, fixed);
}

} // namespace snipel
