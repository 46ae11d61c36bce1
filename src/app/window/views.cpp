// The window's views: standard view, cut panel, video-only view, full screen,
// fitting the window to the video, and the command states.
#include "app/window/form_play_win.h"

#include "app/status_bar.h"
#include "app/track_bar.h"
#include "config/ini_store.h"
#include "config/settings_keys.h"
#include "platform/mpv_player.h"
#include "view/command_states.h"
#include "view/view_geometry.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace snipel {

void TFormPlayWin::ac_standardansichtExecute() {
    ac_nurVideofenster->setChecked(false);
    if (std::exchange(view_.videoOnly, false)) {
        // Out of the video-only view: the frame and no border come back.
        const RecreateGuard recreating(recreatingWindow_);
        setWindowFlag(Qt::FramelessWindowHint, false);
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
    const bool wanted =
        IniReadBool(loc_.SettingsDir, SecSettings, key::SchnittsteuerungZeigen, false) && VideoCut;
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
    if (IniReadBool(loc_.SettingsDir, SecSettings, key::FitVideoForm, false))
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
    // The frame's size is known only once the window shows; until then the
    // wanted bounds wait and are applied on showing.
    if (!isVisible())
        pendingFrameBounds_ = bounds;
    const int frameW = frameGeometry().width() - width();
    const int frameH = frameGeometry().height() - height();
    move(bounds.topLeft());
    resize(bounds.width() - frameW, bounds.height() - frameH);
}

void TFormPlayWin::ac_SchnittsteuerungZeigenExecute() {
    ResetPlaybackFlags();
    const bool checked = ac_SchnittsteuerungZeigen->isChecked();
    IniWriteBool(loc_.SettingsDir, SecSettings, key::SchnittsteuerungZeigen, checked);
    ShowControls(checked);
}

void TFormPlayWin::ShowControls(bool visible) {
    pnl_bottom->setVisible(visible);
    updateSizeLimits();
    if (IniReadBool(loc_.SettingsDir, SecSettings, key::FitVideoForm, false))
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
        // Leave the video-only view.
        centralWidget()->setContentsMargins(0, 0, 0, 0);
        const RecreateGuard recreating(recreatingWindow_);
        setWindowFlag(Qt::FramelessWindowHint, false);
        statusBarPanels->setVisible(true);
        DsTrackBar->setVisible(true);
        pnl_bottom->setVisible(ac_SchnittsteuerungZeigen->isChecked());
        menuBar()->setVisible(true);
        show();
        FitFormToVideo();
        view_.videoOnly = false;
        ac_nurVideofenster->setChecked(false);
        updateSizeLimits();
        return;
    }
    const QRect videoArea(VideoWindow->mapTo(this, QPoint(0, 0)), VideoWindow->size());
    const QPoint topLeft = frameGeometry().topLeft();
    const bool panelWanted =
        IniReadInteger(loc_.SettingsDir, SecSettings, key::SchnittsteuerungZeigen, 0) != 0;
    const RecreateGuard recreating(recreatingWindow_);
    setWindowFlag(Qt::FramelessWindowHint, true);
    statusBarPanels->setVisible(false);
    DsTrackBar->setVisible(false);
    pnl_bottom->setVisible(false);
    menuBar()->setVisible(false);
    // Three pixels all round: the border by which the window is sized.
    centralWidget()->setContentsMargins(3, 3, 3, 3);
    QSize size(videoArea.width() + 6, videoArea.height() + 6);
    if (view_.AspectRatio != 0)
        size.setHeight(RoundHalfEven(videoArea.width() / view_.AspectRatio) + 6);
    view_.videoOnly = true;
    ac_nurVideofenster->setChecked(true);
    updateSizeLimits();
    move(topLeft);
    resize(size);
    show();
    IniWriteBool(loc_.SettingsDir, SecSettings, key::SchnittsteuerungZeigen, panelWanted);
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
    FitRequest r;
    r.video = video;
    r.surfaceWidth = VideoWindow->width();
    r.chromeHeight = height() - VideoWindow->height();
    r.cutPanelShown = pnl_bottom->isVisible();
    r.minCutViewWidth = cutViewMinWidth();
    r.frame = frameGeometry().size() - size();
    r.workArea = s->availableGeometry();
    const auto fit = FitWindowToVideo(r);
    if (!fit)
        return;
    resize(fit->client);
    move(frameGeometry().left(), fit->top);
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
    setCommandEnabled(ac_nurVideofenster, s.nurVideofenster);
    setCommandEnabled(ac_Vollbild, s.vollbild);
    setCommandEnabled(ac_Texteinblendung, s.texteinblendung);
    setCommandEnabled(ac_videokonvertieren, s.videokonvertieren);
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
