// The window's own events: pointer and keys on the video and the strip,
// moving and sizing.
#include "app/window/form_play_win.h"

#include "view/view_geometry.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace snipel {

bool TFormPlayWin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnl_bottom && event->type() == QEvent::Resize) {
        pnl_bottomResize();
    } else if (watched == pb) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(pb);
            pbPaint(painter);
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            const int x = static_cast<int>(m->position().x());
            runCommand([this, m, x] { pbMouseDown(m->button(), x); });
            return true;
        }
        case QEvent::ContextMenu:
            return true; // no context menu over the strip
        default:
            break;
        }
    } else if (watched == btn_cutnr && event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        runCommand([this, button] { btn_cutnrMouseDown(button); });
        return true;
    } else if (watched == btn_cutnr && event->type() == QEvent::ContextMenu) {
        return true;
    } else if (watched == VideoWindow) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A click focuses the video as any widget; the picture's own
            // window hands its presses on without moving the focus.
            VideoWindow->setFocus(Qt::MouseFocusReason);
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                break;
            // The release that ends a double click is no click of its own.
            if (std::exchange(doubleClicked_, false))
                break;
            runCommand([this] { VideoWindowClick(); });
            break;
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                tmr1xClick->stop();
                doubleClicked_ = true;
                runCommand([this] { VideoWindowDblClick(); });
                return true;
            }
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && view_.fullScreen) {
                runCommand([this] { switchFullscreen(); });
                return true;
            }
            runCommand([this, key] { VideoWindowKeyDown(key); });
            // In full screen no typed character but space and F does anything.
            return view_.fullScreen || key->key() == Qt::Key_Space || key->key() == Qt::Key_F;
        }
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormPlayWin::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    rememberFrame();
    applyPendingBoundsOnceFramed();
}

void TFormPlayWin::rememberFrame() {
    const QSize frame = frameGeometry().size() - size();
    if (!frame.isNull() && !view_.videoOnly && !view_.fullScreen)
        knownFrame_ = frame;
}

void TFormPlayWin::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    rememberFrame();
    applyPendingBoundsOnceFramed();
    FormResize();
    keepVideoAspect();
}

void TFormPlayWin::keepVideoAspect() {
    const QRect now = geometry();
    const QRect before = std::exchange(lastGeometry_, now);
    if (!view_.videoOnly || view_.AspectRatio == 0 || correctingAspect_ || view_.fullScreen ||
        before.isEmpty() || !isVisible())
        return;
    // The picture inside the 3-pixel border keeps the video's shape.
    const QRect inner = now.adjusted(3, 3, -3, -3);
    const QRect innerBefore = before.adjusted(3, 3, -3, -3);
    const QRect fixed = KeepAspectWhileSizing(inner, GuessSizingEdge(innerBefore, inner),
                                              view_.AspectRatio, innerBefore.size());
    if (fixed == inner)
        return;
    correctingAspect_ = true;
    setGeometry(fixed.adjusted(-3, -3, 3, 3));
    correctingAspect_ = false;
    lastGeometry_ = geometry();
}

void TFormPlayWin::applyPendingBoundsOnceFramed() {
    if (pendingFrameBounds_ && isVisible() && !view_.videoOnly && !view_.fullScreen &&
        frameGeometry() != geometry())
        setFrameBounds(*std::exchange(pendingFrameBounds_, std::nullopt));
}

} // namespace snipel
