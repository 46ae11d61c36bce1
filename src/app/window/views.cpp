// The window's views: standard view, cut panel, video-only view, full screen,
// fitting the window to the video, and the command states.
#include "app/window/form_play_win.h"

#include "app/status_bar.h"
#include "app/track_bar.h"
#include "player/mpv_player.h"
#include "view/command_states.h"
#include "view/view_geometry.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace snipel {

void TFormPlayWin::ac_standardansichtExecute() {
    ac_nurVideofenster->setChecked(false);
    if (std::exchange(view_.videoOnly, false)) {
        // Out of the video-only view: the frame and no border come back.
        setFramed(true);
        centralWidget()->setContentsMargins(0, 0, 0, 0);
    }
    if (isFullScreen() || isMaximized() || isMinimized())
        showNormal();
    if (std::exchange(view_.fullScreen, false)) {
        ac_Vollbild->setChecked(false);
        setCursorShown(true);
    }
    view_.PopupMenuOpened = false;

    // Without ffmpeg the cut panel stays hidden, whatever the setting says.
    const bool wanted = settings_.SchnittsteuerungZeigen() && VideoCut;
    ac_SchnittsteuerungZeigen->setChecked(wanted);

    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int screenWidth = s ? s->geometry().width() : layout_.StandardWidth;
    const int left = (screenWidth - layout_.StandardWidth) / 2;
    const int bottom =
        wanted ? layout_.StandardBottom - layout_.CutPanelHeight : layout_.StandardBottom;
    setFrameBounds(QRect(QPoint(left, 50), QPoint(left + layout_.StandardWidth - 1, bottom - 1)));

    menuBar()->setVisible(true);
    pnl_bottom->setVisible(wanted);
    DsTrackBar->setVisible(true);
    statusBarPanels->setVisible(true);

    ShowCutPanel();
    if (view_.jobRunning())
        pnl_bottom->setVisible(true);
    else if (!wanted)
        pnl_bottom->setVisible(false);

    if (created_)
        setVisible(true);
    updateSizeLimits();
    enableMenuItems();
    if (settings_.fitVideoForm())
        FitFormToVideo();
}

void TFormPlayWin::ShowCutPanel() {
    // The video-only view and full screen show the video alone.
    if (!ac_SchnittsteuerungZeigen->isChecked() || view_.videoOnly || view_.fullScreen)
        return;
    pnl_bottom->setFixedHeight(layout_.CutPanelHeight);
    pnl_bottom->setVisible(true);
    updateSizeLimits();
    setFrameBounds(frameBounds().adjusted(0, 0, 0, layout_.CutPanelHeight));
}

QRect TFormPlayWin::frameBounds() const {
    return isVisible() ? frameGeometry() : pendingFrameBounds_.value_or(frameGeometry());
}

void TFormPlayWin::setFrameBounds(const QRect& bounds) {
    // The frame's size is known only once the window manager has put it on:
    // after showing, and after the video-only view. Until then the frame
    // seen before stands in, and the bounds are applied again once it is
    // there.
    const bool frameAwaited =
        !view_.videoOnly && !view_.fullScreen && (frameGeometry().size() - size()).isNull();
    if (!isVisible() || frameAwaited) {
        pendingFrameBounds_ = bounds;
        if (isVisible()) // a frame that does not come is not waited for long
            QTimer::singleShot(1000, this, [this] { pendingFrameBounds_.reset(); });
    }
    move(bounds.topLeft());
    resize(bounds.size() - frameSize());
}

QSize TFormPlayWin::frameSize() const {
    const QSize measured = frameGeometry().size() - size();
    // A frame made anew (after the video-only view) is measured only once the
    // window manager has put it on: until then it is the one seen before.
    if (measured.isNull() && !view_.videoOnly && !view_.fullScreen)
        return knownFrame_;
    return measured;
}

void TFormPlayWin::ac_SchnittsteuerungZeigenExecute() {
    ResetPlaybackFlags();
    const bool checked = ac_SchnittsteuerungZeigen->isChecked();
    settings_.setSchnittsteuerungZeigen(checked);
    ShowControls(checked);
}

void TFormPlayWin::ShowControls(bool visible) {
    pnl_bottom->setVisible(visible);
    updateSizeLimits();
    if (settings_.fitVideoForm())
        FitFormToVideo();
    Steuerelementezeigen(visible);
}

void TFormPlayWin::Steuerelementezeigen(bool vis) {
    for (QWidget* child : pnl_bottom->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setVisible(vis && !view_.jobRunning());
    ShowProgressControls(view_.jobRunning());
}

void TFormPlayWin::ShowProgressControls(bool visible) {
    lbl_gauge->setVisible(visible);
    Gauge1->setVisible(visible);
    btn_abbruch->setVisible(visible);
}

void TFormPlayWin::ResetPlaybackFlags() {
    view_.clearPointerFlags();
    editor_.clearStopAtCutEnd();
    tmr1xClick->stop();
}

void TFormPlayWin::enableMenuItems() {
    view_.menuItemsEnabled = true;
    view_.volumeEnabled = true;
    ActionList1Update();
}

void TFormPlayWin::disableMenuItems() {
    view_.menuItemsEnabled = false;
    view_.volumeEnabled = false;
    ActionList1Update();
}

void TFormPlayWin::ac_nurVideofensterExecute() {
    const QSize video = FilterGraph->nativeVideoSize();
    if (video.width() > 0 && video.height() > 0)
        view_.AspectRatio = static_cast<double>(video.width()) / video.height();
    if (view_.videoOnly) {
        // Leave the video-only view where it stands; the frame comes back
        // around it.
        const QPoint topLeft = frameGeometry().topLeft();
        centralWidget()->setContentsMargins(0, 0, 0, 0);
        setFramed(true);
        statusBarPanels->setVisible(true);
        DsTrackBar->setVisible(true);
        pnl_bottom->setVisible(ac_SchnittsteuerungZeigen->isChecked());
        menuBar()->setVisible(true);
        view_.videoOnly = false;
        ac_nurVideofenster->setChecked(false);
        updateSizeLimits();
        move(topLeft);
        FitFormToVideo();
        return;
    }
    const QRect videoArea(VideoWindow->mapTo(this, QPoint(0, 0)), VideoWindow->size());
    const QPoint topLeft = frameGeometry().topLeft();
    const bool panelWanted = settings_.SchnittsteuerungZeigen();
    setFramed(false);
    pendingFrameBounds_.reset(); // bounds waiting for a frame are not this view's
    statusBarPanels->setVisible(false);
    DsTrackBar->setVisible(false);
    pnl_bottom->setVisible(false);
    menuBar()->setVisible(false);
    // Three pixels all round, inside the video area's width: the border by
    // which the window is sized. The window is as wide as the video was, so
    // going in and out keeps its size.
    centralWidget()->setContentsMargins(3, 3, 3, 3);
    QSize size = videoArea.size();
    if (view_.AspectRatio != 0)
        size.setHeight(RoundHalfEven((videoArea.width() - 6) / view_.AspectRatio) + 6);
    view_.videoOnly = true;
    ac_nurVideofenster->setChecked(true);
    updateSizeLimits();
    resize(size);
    move(topLeft);
    settings_.setSchnittsteuerungZeigen(panelWanted);
}

void TFormPlayWin::setFramed(bool framed) {
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::FramelessWindowHint, !framed);
    if (flags == windowFlags())
        return;
    // Told to the window system for the window as it is: made anew (as
    // QWidget::setWindowFlags would), it would be hidden, shown and placed
    // by the window manager's own rule.
    overrideWindowFlags(flags);
    if (QWindow* native = windowHandle())
        native->setFlags(flags);
}

void TFormPlayWin::ac_VollbildExecute() {
    switchFullscreen();
}

void TFormPlayWin::setCursorShown(bool shown) {
    if (view_.CursorVisible == shown)
        return;
    if (shown)
        QGuiApplication::restoreOverrideCursor();
    else
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    view_.CursorVisible = shown;
}

void TFormPlayWin::switchFullscreen() {
    const bool toFull = !view_.fullScreen;
    view_.fullScreen = toFull;
    if (toFull) {
        pendingFrameBounds_.reset();
        menuBar()->setVisible(false);
        DsTrackBar->setVisible(false);
        statusBarPanels->setVisible(false);
        pnl_bottom->setVisible(false);
        centralWidget()->setContentsMargins(0, 0, 0, 0);
        showFullScreen();
    } else {
        showNormal();
        if (view_.videoOnly) {
            centralWidget()->setContentsMargins(3, 3, 3, 3);
        } else {
            menuBar()->setVisible(true);
            DsTrackBar->setVisible(true);
            statusBarPanels->setVisible(true);
            pnl_bottom->setVisible(ac_SchnittsteuerungZeigen->isChecked() || view_.jobRunning());
        }
    }
    if (!graphActive())
        return;
    if (!toFull)
        pb->update();
    view_.FullscreenSwitched = true;
    ac_Vollbild->setChecked(toFull);
    tmr1xClick->stop();
    view_.PopupMenuOpened = false;
    if (!toFull) {
        setCursorShown(true);
        if (DsTrackBar->isVisible())
            DsTrackBar->setFocus();
    } else {
        setCursorShown(false);
    }
    if (!toFull && ac_SchnittsteuerungZeigen->isChecked())
        view_.DraggingWindow = false;
    enableMenuItems();
}

void TFormPlayWin::VideoWindowDblClick() {
    if (!graphActive())
        return;
    switchFullscreen();
    view_.DraggingWindow = false;
}

void TFormPlayWin::FitFormToVideo() {
    if (isMaximized() || view_.fullScreen)
        return;
    const QSize video = FilterGraph->nativeVideoSize();
    if (video.width() <= 0 || video.height() <= 0)
        return;
    ShowProgressControls(view_.converting());
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    // What is measured below must be laid out for the view just set.
    if (layout())
        layout()->activate();
    if (centralWidget()->layout())
        centralWidget()->layout()->activate();
    FitRequest r;
    r.video = video;
    r.surfaceWidth = VideoWindow->width();
    r.chromeHeight = height() - VideoWindow->height();
    r.cutPanelShown = pnl_bottom->isVisible();
    r.minCutViewWidth = cutViewMinWidth();
    r.frame = frameSize();
    r.workArea = s->availableGeometry();
    const auto fit = FitWindowToVideo(r);
    if (!fit)
        return;
    // The left edge stays.
    setFrameBounds(QRect(QPoint(pos().x(), fit->top), fit->client + r.frame));
}

int TFormPlayWin::cutViewMinWidth() const {
    // The cut controls are wider than the least width named for them: they
    // must show whole.
    return std::max(layout_.MinCutViewWidth, pnl_allCutCtrls->width());
}

void TFormPlayWin::updateSizeLimits() {
    // While the cut panel shows, the video keeps a least width and the panel its height.
    // (Asked before the window shows too: what is not hidden will show.)
    const bool panel = !pnl_bottom->isHidden() && !view_.fullScreen;
    const int minW = panel ? cutViewMinWidth() : 0;
    const int minH = (!statusBarPanels->isHidden() ? statusBarPanels->height() : 0) +
                     (panel ? layout_.CutPanelHeight : 0);
    setMinimumSize(minW, minH);
}

void TFormPlayWin::ActionList1Update() {
    const CommandStates s = CommandStatesFor(view_, graphActive(), session_.activating());
    for (QAction* a : {ac_gotoPosAtPrgEnd, ac_gotosavedPosition, ac_storeCurrentVideoPosition})
        setCommandEnabled(a, s.positions);
    setCommandEnabled(ac_VideoBeenden, s.videoBeenden);
    for (QAction* a :
         {ac_markierteSzenenEntfernen, ac_markierteSzenenAlsEinzelneVideosSpeichern,
          ac_markierteSzenenAlsNeuenFilmSpeichern, ac_markierteSzenenAlsEinzelneAudio_mp3})
        setCommandEnabled(a, s.sceneCommands);
    setCommandEnabled(ac_AudioausganzemFilmextrahieren, s.audioFromWholeVideo);
    setCommandEnabled(ac_AudioFromWholeVideo, s.audioFromWholeVideo);
    setCommandEnabled(ac_nurVideofenster, s.nurVideofenster);
    setCommandEnabled(ac_Vollbild, s.vollbild);
    setCommandEnabled(ac_Texteinblendung, s.texteinblendung);
    setCommandEnabled(ac_videokonvertieren, s.videokonvertieren);
    setCommandEnabled(ac_videokonvertierenMPG, s.videokonvertieren);
    setCommandEnabled(ac_zuletztGesehen, s.openTitle);
    setCommandEnabled(ac_open, s.openTitle);
    setCommandEnabled(ac_SchnittsteuerungZeigen, s.schnittsteuerungZeigen);
    SoundLevel->setEnabled(s.soundLevel);
    setCommandEnabled(popupmen_Mauszeigerein, s.mauszeiger);
    setCommandEnabled(popupmen_Mauszeigeraus, s.mauszeiger);
    ac_videokonvertieren->setChecked(view_.converting());
    ac_Texteinblendung->setChecked(view_.overlaying());
}

} // namespace snipel
