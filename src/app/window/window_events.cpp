// The window's own events: the pointer and keys on the video, moving and
// sizing.
#include "app/window/form_play_win.h"

#include "app/frame_keeper.h"
#include "app/status_bar.h"
#include "core/core.h"
#include "media/playable_check.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

namespace snipel {

namespace {

// The local files among dropped URLs, in their order.
QStringList LocalFiles(const QList<QUrl>& urls) {
    QStringList files;
    for (const QUrl& url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files << url.toLocalFile();
    return files;
}

QStringList LocalFiles(const QMimeData* data) {
    return data && data->hasUrls() ? LocalFiles(data->urls()) : QStringList();
}

} // namespace

void TFormPlayWin::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event); // an enter is the first move
}

void TFormPlayWin::dragMoveEvent(QDragMoveEvent* event) {
    // Taken while another file is being opened would be lost: refused then.
    if (!LocalFiles(event->mimeData()).isEmpty() && !core_.session().activating())
        event->acceptProposedAction();
}

void TFormPlayWin::dropEvent(QDropEvent* event) {
    if (LocalFiles(event->mimeData()).isEmpty() || core_.session().activating())
        return;
    event->acceptProposedAction();
    openDropped(event->mimeData()->urls());
}

void TFormPlayWin::openDropped(const QList<QUrl>& urls) {
    const QStringList files = LocalFiles(urls);
    if (files.isEmpty() || core_.session().activating())
        return;
    // A file dropped by mistake must not end the film that plays: what is
    // no file is refused at once, anything else is looked into first.
    if (const QString notAFile = NotAFileReason(files.first()); !notAFile.isEmpty()) {
        core_.dialogs().error(notAFile);
        return;
    }
    if (!core_.session().graphActive()) {
        openDroppedNow(files); // nothing plays that could be lost
        return;
    }
    if (!dropCheck_) {
        dropCheck_ = new PlayableCheck(this);
        connect(dropCheck_, &PlayableCheck::answered, this,
                [this](const QString&, const PlayableAnswer& answer) {
                    const QStringList waiting = std::exchange(dropWaiting_, {});
                    if (waiting.isEmpty() || core_.session().activating())
                        return;
                    if (answer.playable)
                        openDroppedNow(waiting);
                    else
                        core_.dialogs().error(answer.reason);
                });
    }
    dropWaiting_ = files;
    dropCheck_->start(files.first());
}

void TFormPlayWin::openDroppedNow(const QStringList& files) {
    runCommand([this, files] {
        activateWindow();
        TitleSession& session = core_.session();
        session.setVideoFileName(files.first());
        activateTitle();
        // Ending the video before cleared the name: shown again, as for a
        // file handed over by a second start.
        session.SetTitleNames(session.FVideoFileName());
        if (files.size() > 1)
            statusBarPanels->setPanelText(
                2, QStringLiteral("%1 – von %2 abgelegten Dateien nur die erste geöffnet")
                       .arg(QFileInfo(files.first()).fileName())
                       .arg(files.size()));
    });
}

bool TFormPlayWin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonRelease))
        FormMouseMove(static_cast<QMouseEvent*>(event));
    if (watched != VideoWindow)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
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
