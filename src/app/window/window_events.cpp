// The window's own events: the pointer and keys on the video, moving and
// sizing.
#include "app/window/form_play_win.h"

#include "app/frame_keeper.h"
#include "app/status_bar.h"
#include "core/core.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

namespace snipel {

namespace {

// The local files among dropped URLs, in their order.
QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files << url.toLocalFile();
    return files;
}

} // namespace

void TFormPlayWin::dragEnterEvent(QDragEnterEvent* event) {
    // Taken while another file is being opened would be lost: refused then.
    if (!LocalFiles(event->mimeData()).isEmpty() && !core_.session().activating())
        event->acceptProposedAction();
}

void TFormPlayWin::dragMoveEvent(QDragMoveEvent* event) {
    if (!LocalFiles(event->mimeData()).isEmpty() && !core_.session().activating())
        event->acceptProposedAction();
}

void TFormPlayWin::dropEvent(QDropEvent* event) {
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty() || core_.session().activating())
        return;
    event->acceptProposedAction();
    runCommand([this, files] {
        activateWindow();
        core_.session().setVideoFileName(files.first());
        activateTitle();
        if (files.size() > 1)
            statusBarPanels->setPanelText(
                2, QStringLiteral("%1 – von %2 abgelegten Dateien nur die erste geöffnet")
                       .arg(QFileInfo(files.first()).fileName())
                       .arg(files.size()));
    });
}

bool TFormPlayWin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress))
        FormMouseMove(static_cast<QMouseEvent*>(event));
    if (watched != VideoWindow)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: // handed on by the picture's own window
        dragEnterEvent(static_cast<QDragEnterEvent*>(event));
        return true;
    case QEvent::DragMove:
        dragMoveEvent(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::Drop:
        dropEvent(static_cast<QDropEvent*>(event));
        return true;
    case QEvent::MouseButtonPress:
        // A click focuses the video as any widget; the picture's own
        // window hands its presses on without moving the focus.
        VideoWindow->setFocus(Qt::MouseFocusReason);
        VideoWindowMouseDown(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        VideoWindowMouseMove(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease: {
        auto* release = static_cast<QMouseEvent*>(event);
        // The release that ends a double click is no click of its own.
        if (release->button() == Qt::LeftButton && !std::exchange(doubleClicked_, false))
            runCommand([this] { VideoWindowClick(); });
        VideoWindowMouseUp(release);
        break;
    }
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
        if (key->key() == Qt::Key_Escape && view_.fullScreen()) {
            runCommand([this] { switchFullscreen(); });
            return true;
        }
        runCommand([this, key] { VideoWindowKeyDown(key); });
        // In full screen no typed character but space and F does anything.
        return view_.fullScreen() || key->key() == Qt::Key_Space || key->key() == Qt::Key_F;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormPlayWin::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    frames_->moved();
}

void TFormPlayWin::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
    frames_->resized();
}

} // namespace snipel
