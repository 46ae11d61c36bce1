// The window's views: standard view, cut panel, command states.
#include "app/form_play_win.h"

#include "app/globals.h"
#include "app/ini_store.h"
#include "app/layout_scaling.h"
#include "app/settings_keys.h"
#include "app/status_bar.h"
#include "app/track_bar.h"
#include "app/view_flags.h"
#include "app/view_geometry.h"
#include "platform/mpv_player.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>

namespace snipel {

// An action without the BuiltCommand property, or with it false, stays disabled whatever the
// caller asks, because a missing property reads as false.
void TFormPlayWin::setCommandEnabled(QAction* action, bool enabled) {
    action->setEnabled(enabled && action->property(BuiltCommand).toBool());
}

void TFormPlayWin::ac_standardansichtExecute() {
    ac_nurVideofenster->setChecked(false);
    if (isFullScreen() || isMaximized() || isMinimized())
        showNormal();
    PopupMenuOpened = false;

    // Without ffmpeg the cut panel stays hidden, whatever the setting says.
    const bool wanted =
        IniReadBool(SettingsDir, SecSettings, key::SchnittsteuerungZeigen, false) && VideoCut;
    ac_SchnittsteuerungZeigen->setChecked(wanted);

    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int screenWidth = s ? s->geometry().width() : StandardWidth;
    // Leaves out the panel's height when the panel is wanted, because ShowCutPanel adds it below.
    // Either way the frame ends at StandardBottom.
    const int bottom = wanted ? StandardBottom - CutPanelHeight : StandardBottom;
    // A QRect made from two points includes both corners, hence the - 1: a left edge of 400 and a
    // width of 800 give a right edge of 1199.
    setFrameBounds(
        QRect(QPoint((screenWidth - StandardWidth) / 2, 50),
              QPoint((screenWidth - StandardWidth) / 2 + StandardWidth - 1, bottom - 1)));

    menuBar()->setVisible(true);
    pnl_bottom->setVisible(wanted);
    DsTrackBar->setVisible(true);
    statusBarPanels->setVisible(true);

    ShowCutPanel();
    // A running conversion or text overlay keeps the bottom panel visible even when the cut panel
    // is not wanted.
    const bool jobRunning = ac_videokonvertieren->isChecked() || ac_Texteinblendung->isChecked();
    if (jobRunning)
        pnl_bottom->setVisible(true);
    else if (!wanted)
        pnl_bottom->setVisible(false);

    setCommandEnabled(ac_nurVideofenster, true);
    if (created_)
        setVisible(true);
    enableMenuItems();
}

void TFormPlayWin::ShowCutPanel() {
    if (!ac_SchnittsteuerungZeigen->isChecked())
        return;
    pnl_bottom->setFixedHeight(CutPanelHeight);
    pnl_bottom->setVisible(true);
    // Moves just the bottom edge, so the window grows downwards. Each call adds the height again,
    // so a caller must have left it out of the bounds beforehand, as ac_standardansichtExecute
    // does.
    setFrameBounds(frameBounds().adjusted(0, 0, 0, CutPanelHeight));
}

// Until the window is visible the waiting bounds count, so ShowCutPanel enlarges what
// setFrameBounds was last given and not a geometry that still lacks its frame.
QRect TFormPlayWin::frameBounds() const {
    return isVisible() ? frameGeometry() : pendingFrameBounds_.value_or(frameGeometry());
}

void TFormPlayWin::setFrameBounds(const QRect& bounds) {
    // The frame's size is known only once the window shows; until then the
    // wanted bounds wait and are applied on showing.
    if (!isVisible())
        pendingFrameBounds_ = bounds;
    // Turns outer bounds into a client size: with a frame 816 wide around a client 800 wide,
    // frameW is 16, and bounds 900 wide resize the client to 884.
    const int frameW = frameGeometry().width() - width();
    const int frameH = frameGeometry().height() - height();
    move(bounds.topLeft());
    resize(bounds.width() - frameW, bounds.height() - frameH);
}

void TFormPlayWin::ac_SchnittsteuerungZeigenExecute() {
    ResetPlaybackFlags();
    const bool checked = ac_SchnittsteuerungZeigen->isChecked();
    IniWriteBool(SettingsDir, SecSettings, key::SchnittsteuerungZeigen, checked);
    ShowControls(checked);
}

void TFormPlayWin::ShowControls(bool visible) {
    pnl_bottom->setVisible(visible);
    Steuerelementezeigen(visible);
}

void TFormPlayWin::Steuerelementezeigen(bool vis) {
    const bool jobRunning = ac_videokonvertieren->isChecked() || ac_Texteinblendung->isChecked();
    // Direct children are enough, as nested widgets vanish and appear with their parent. While a
    // job runs they are all hidden, whatever vis says.
    for (QWidget* child : pnl_bottom->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setVisible(vis && !jobRunning);
    // Comes after the loop, which would otherwise hide progress controls that are direct children
    // of the panel.
    ShowProgressControls(jobRunning);
}

void TFormPlayWin::ShowProgressControls(bool visible) {
    lbl_gauge->setVisible(visible);
    Gauge1->setVisible(visible);
    btn_abbruch->setVisible(visible);
}

// Clears flags that are shared across the program's windows and stops the click timer, so no
// timeout from before acts on the new state.
void TFormPlayWin::ResetPlaybackFlags() {
    WindowDragged = false;
    PopupMenuOpened = false;
    DraggingWindow = false;
    FullscreenSwitched = false;
    StopAtCutEnd = false;
    tmr1xClick->stop();
}

// Handles the same four actions as disableMenuItems; an action added to one list belongs in the
// other too.
void TFormPlayWin::enableMenuItems() {
    SoundLevel->setEnabled(true);
    for (QAction* a :
         {ac_Texteinblendung, ac_Vollbild, popupmen_Mauszeigerein, popupmen_Mauszeigeraus})
        setCommandEnabled(a, true);
}

void TFormPlayWin::disableMenuItems() {
    SoundLevel->setEnabled(false);
    for (QAction* a :
         {ac_Texteinblendung, ac_Vollbild, popupmen_Mauszeigerein, popupmen_Mauszeigeraus})
        setCommandEnabled(a, false);
}

// Switches between the normal window and the video-only view. The "snipelOn" property tells which
// one is in force; the action's checked state is set along with it because switchFullscreen reads
// that.
void TFormPlayWin::ac_nurVideofensterExecute() {
    const QSize video = FilterGraph->nativeVideoSize();
    if (video.width() > 0 && video.height() > 0)
        AspectRatio = static_cast<double>(video.width()) / video.height();
    if (ac_nurVideofenster->property("snipelOn").toBool()) {
        // Leave the video-only view.
        centralWidget()->setContentsMargins(0, 0, 0, 0);
        // Changing a window flag hides the window and can recreate it, so show() has to follow.
        // The guard lasts until the return and so covers both steps.
        const RecreateGuard recreating(recreatingWindow_);
        setWindowFlag(Qt::FramelessWindowHint, false);
        statusBarPanels->setVisible(true);
        DsTrackBar->setVisible(true);
        pnl_bottom->setVisible(ac_SchnittsteuerungZeigen->isChecked());
        menuBar()->setVisible(true);
        show();
        // Needs the window shown again: it measures the laid-out widgets, and isVisible is false
        // for every child of a hidden window.
        FitFormToVideo();
        ac_nurVideofenster->setProperty("snipelOn", false);
        ac_nurVideofenster->setChecked(false);
        updateSizeLimits();
        return;
    }
    // Measured before the bars are hidden and the window flag changes, as the new window takes its
    // size and place from these values.
    const QRect videoArea(VideoWindow->mapTo(this, QPoint(0, 0)), VideoWindow->size());
    const QPoint topLeft = frameGeometry().topLeft();
    // Read here and written back at the end, so that hiding the panel for this view leaves the
    // stored choice standing.
    const bool panelWanted =
        IniReadInteger(SettingsDir, SecSettings, key::SchnittsteuerungZeigen, 0) != 0;
    const RecreateGuard recreating(recreatingWindow_);
    setWindowFlag(Qt::FramelessWindowHint, true);
    statusBarPanels->setVisible(false);
    DsTrackBar->setVisible(false);
    pnl_bottom->setVisible(false);
    menuBar()->setVisible(false);
    // Three pixels all round: the border by which the window is sized.
    centralWidget()->setContentsMargins(3, 3, 3, 3);
    QSize size(videoArea.width() + 6, videoArea.height() + 6);
    // Fits the height to the picture: an area 640 wide at 16:9 gives 360 + 6 = 366, next to a
    // width of 646. A ratio of 0 means none is known, and the area's own height stays.
    if (AspectRatio != 0)
        size.setHeight(RoundHalfEven(videoArea.width() / AspectRatio) + 6);
    ac_nurVideofenster->setProperty("snipelOn", true);
    ac_nurVideofenster->setChecked(true);
    // Lifts the minimum size kept for the bars before resize, which could not go below it.
    updateSizeLimits();
    move(topLeft);
    resize(size);
    show();
    IniWriteBool(SettingsDir, SecSettings, key::SchnittsteuerungZeigen, panelWanted);
}

void TFormPlayWin::ac_VollbildExecute() {
    switchFullscreen();
}

// Bars and margins change together with the window state; menu states, focus and pointer follow if
// a graph is active. On the way back, a video-only window gets its three-pixel border again
// instead of the bars.
void TFormPlayWin::switchFullscreen() {
    const bool toFull = !isFullScreen();
    const bool videoOnly = ac_nurVideofenster->isChecked();
    if (toFull) {
        menuBar()->setVisible(false);
        DsTrackBar->setVisible(false);
        statusBarPanels->setVisible(false);
        pnl_bottom->setVisible(false);
        centralWidget()->setContentsMargins(0, 0, 0, 0);
        showFullScreen();
    } else {
        showNormal();
        if (videoOnly) {
            centralWidget()->setContentsMargins(3, 3, 3, 3);
        } else {
            menuBar()->setVisible(true);
            DsTrackBar->setVisible(true);
            statusBarPanels->setVisible(true);
            // The panel also returns for a running job, whose progress it shows.
            pnl_bottom->setVisible(ac_SchnittsteuerungZeigen->isChecked() ||
                                   ac_videokonvertieren->isChecked() ||
                                   ac_Texteinblendung->isChecked());
        }
    }
    if (!graphActive())
        return;
    if (!toFull)
        pb->update();
    enableMenuItems();
    FullscreenSwitched = true;
    ac_Vollbild->setChecked(toFull);
    tmr1xClick->stop();
    PopupMenuOpened = false;
    if (!toFull) {
        // Qt stacks override cursors, so each one set needs exactly one restore. CursorVisible
        // keeps the two in step and prevents a second blank cursor from being pushed.
        if (!CursorVisible) {
            QGuiApplication::restoreOverrideCursor();
            CursorVisible = true;
        }
        // In the video-only view the slider stays hidden and cannot take the focus.
        if (DsTrackBar->isVisible())
            DsTrackBar->setFocus();
    } else if (CursorVisible) {
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        CursorVisible = false;
    }
    if (!toFull && ac_SchnittsteuerungZeigen->isChecked())
        DraggingWindow = false;
    // Comes last because it overrides what enableMenuItems allowed above: ac_Vollbild ends up
    // disabled in full screen.
    ActionList1Update();
}

void TFormPlayWin::VideoWindowDblClick() {
    if (!graphActive())
        return;
    switchFullscreen();
    DraggingWindow = false;
}

void TFormPlayWin::FitFormToVideo() {
    // A maximized or full-screen window has its size from the desktop and is not fitted.
    if (isMaximized() || isFullScreen())
        return;
    const QSize video = FilterGraph->nativeVideoSize();
    if (video.width() <= 0 || video.height() <= 0)
        return;
    ShowProgressControls(ac_videokonvertieren->isChecked());
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    FitRequest r;
    r.video = video;
    r.surfaceWidth = VideoWindow->width();
    // The height of everything in the client area besides the video: 600 with a video surface of
    // 480 gives 120.
    r.chromeHeight = height() - VideoWindow->height();
    r.cutPanelShown = pnl_bottom->isVisible();
    r.minCutViewWidth = MinCutViewWidth;
    r.frame = frameGeometry().size() - size();
    r.workArea = s->availableGeometry();
    const auto fit = FitWindowToVideo(r);
    if (!fit)
        return;
    resize(fit->client);
    // The left edge stays where it is; the fit decides just the size and the top.
    move(frameGeometry().left(), fit->top);
}

// Depends on isVisible, which is false for the bars while the window itself is hidden. It must
// therefore run after show() if the bars are to count.
void TFormPlayWin::updateSizeLimits() {
    // While the cut panel shows, the video keeps a least width and the panel its height.
    const bool panel = pnl_bottom->isVisible() && !isFullScreen();
    const int minW = panel ? MinCutViewWidth : 0;
    const int minH = (statusBarPanels->isVisible() ? statusBarPanels->height() : 0) +
                     (panel ? CutPanelHeight : 0);
    setMinimumSize(minW, minH);
}

// Derives the command states afresh from graph, jobs and full screen, so it has to run after one
// of these changes.
void TFormPlayWin::ActionList1Update() {
    const bool active = graphActive();
    const bool converting = ac_videokonvertieren->isChecked();
    const bool overlaying = ac_Texteinblendung->isChecked();
    const bool full = isFullScreen();
    for (QAction* a :
         {ac_gotoPosAtPrgEnd, ac_gotosavedPosition, ac_storeCurrentVideoPosition, ac_VideoBeenden,
          ac_markierteSzenenEntfernen, ac_markierteSzenenAlsEinzelneVideosSpeichern,
          ac_markierteSzenenAlsNeuenFilmSpeichern, ac_markierteSzenenAlsEinzelneAudio_mp3,
          ac_AudioausganzemFilmextrahieren})
        setCommandEnabled(a, active);
    setCommandEnabled(ac_nurVideofenster, active && !full);
    setCommandEnabled(ac_Vollbild, active && !full);
    // Each job's action is blocked by the other job but not by its own, so it stays available
    // while its job runs.
    setCommandEnabled(ac_Texteinblendung, active && !converting);
    setCommandEnabled(ac_videokonvertieren, !overlaying);
    setCommandEnabled(ac_zuletztGesehen, !converting && !overlaying);
    setCommandEnabled(ac_open, !converting && !overlaying);
    setCommandEnabled(ac_SchnittsteuerungZeigen, !converting && !overlaying && !full);
}

} // namespace snipel
