// The pointer beyond clicks on controls: sizing the borderless window at its
// rim, moving the window by the video, the cursor that hides over the
// full-screen picture and comes back when the pointer moves far enough, the
// control bar along the bottom of the full-screen picture, and the window
// kept above all others.
#include "app/window/form_play_win.h"

#include "app/control_bar.h"
#include "app/form_on_top.h"
#include "app/frame_keeper.h"
#include "app/track_bar.h"
#include "app/transport.h"
#include "core/core.h"
#include "view/pointer_rules.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace snipel {

void TFormPlayWin::FormMouseMove(QMouseEvent* event) {
    // Only the frameless video-only view is sized here; a frame has its own.
    if (!view_.videoOnly() || view_.fullScreen()) {
        rimDrag_.reset();
        centralWidget()->unsetCursor();
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (rimDrag_) {
        // The rim holds the pointer while its button is down, wherever it goes.
        if (!(event->buttons() & Qt::LeftButton)) {
            rimDrag_.reset();
            frames_->setUserSizing(false);
        } else {
            const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
            const QRect area = s ? s->availableGeometry() : rimDrag_->start;
            setGeometry(DragSizing(rimDrag_->start, rimDrag_->edge, global - rimDrag_->pointer,
                                   view_.AspectRatio(), 3, minimumSize(), area));
        }
        return;
    }
    const QPoint p = centralWidget()->mapTo(this, event->position().toPoint());
    const SizingZone zone = SizingZoneAt(p, size());
    if (zone == SizingZone::None) {
        centralWidget()->unsetCursor();
        return;
    }
    centralWidget()->setCursor(CursorOf(zone));
    if (!(event->buttons() & Qt::LeftButton) || event->type() == QEvent::MouseButtonRelease)
        return;
    // A Wayland window cannot place itself: the compositor sizes it and
    // keeps the opposite edges. Elsewhere the window sizes itself, so that
    // the dragged edge moves and the picture keeps its shape on the way.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        if (windowHandle())
            windowHandle()->startSystemResize(EdgesOf(zone));
        return;
    }
    if (const std::optional<SizingEdge> edge = SizingEdgeOf(zone)) {
        rimDrag_ = RimDrag{*edge, geometry(), global};
        frames_->setUserSizing(true);
    }
}

void TFormPlayWin::VideoWindowMouseDown(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !view_.fullScreen())
        view_.dragStarted(event->globalPosition().toPoint() - pos());
}

void TFormPlayWin::VideoWindowMouseMove(QMouseEvent* event) {
    const QPoint p = event->globalPosition().toPoint();
    if (view_.DraggingWindow() && !view_.fullScreen() && (event->buttons() & Qt::LeftButton)) {
        const QPoint to = p - view_.dragOffset();
        if (to != pos()) {
            move(to);
            view_.windowMoved();
        }
    }
    if (!view_.fullScreen() || !screen())
        return;
    const QRect area = screen()->geometry();
    if (BottomBand(area, Tfrm_TrackBar::BarHeight).contains(p)) {
        if (!frm_TrackBar->isVisible()) { // the moves within the band change nothing
            setCursorShown(true);
            frm_TrackBar->showOn(area);
            view_.controlBarShownChanged(true);
            SetFormOnTop(this, false);
            disableMenuItems();
        }
    } else {
        view_.dragEnded();
        frm_TrackBar->hideBar();
    }
    if (!view_.CursorVisible() && CursorMovedFarEnough(p, view_.rememberedPointer(), area.size())) {
        view_.rememberPointer(p);
        setCursorShown(true);
    }
    // The cursor goes two seconds after the pointer came to rest, not at
    // the next tick of a clock that runs on while it moves.
    if (view_.CursorVisible())
        Timer1->start();
}

void TFormPlayWin::VideoWindowMouseUp(QMouseEvent* event) {
    view_.dragEnded();
    if (!graphActive() || event->button() != Qt::LeftButton)
        return;
    // A drag never toggles playback: its click is taken back.
    if (view_.WindowDragged())
        tmr1xClick->stop();
    if (transport_->positionSlider()->isVisible())
        transport_->positionSlider()->setFocus();
}

void TFormPlayWin::controlBarHidden() {
    view_.controlBarShownChanged(false);
    if (view_.CursorVisible())
        setCursorShown(false);
    ResetPlaybackFlags();
}

void TFormPlayWin::PopupMenuPopup() {
    view_.popupMenuOpened(); // the click that closes the menu must not toggle playback
    if (!view_.CursorVisible()) {
        view_.rememberPointer(QCursor::pos());
        setCursorShown(true);
    }
    ActionList1Update();
}

void TFormPlayWin::Timer1Timer() {
    // Not while the user works in a dialog or a menu over the picture; a
    // menu closed with Esc is gone, whatever the click flag still says.
    if (view_.fullScreen() && view_.CursorVisible() && !view_.controlBarShown() &&
        !QApplication::activeModalWidget() && !QApplication::activePopupWidget())
        setCursorShown(false);
}

void TFormPlayWin::Timer2Timer() {
    view_.dragSettled();
}

void TFormPlayWin::popupmen_MauszeigerausClick() {
    if (!view_.CursorVisible())
        return;
    view_.rememberPointer(QCursor::pos());
    setCursorShown(false);
}

void TFormPlayWin::popupmen_MauszeigereinClick() {
    setCursorShown(true);
}

void TFormPlayWin::ac_OnTopExecute() {
    SetFormOnTop(this, ac_OnTop->isChecked() && !view_.fullScreen());
}

} // namespace snipel
