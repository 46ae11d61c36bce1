// The window's views: standard view, cut panel, video-only view, full screen,
// fitting the window to the video, and the command states. What shows around
// the video comes from the view's chrome, applied in applyChrome() alone.
#include "app/window/form_play_win.h"

#include "app/control_bar.h"
#include "app/cut_panel.h"
#include "app/cut_strip.h"
#include "app/form_on_top.h"
#include "app/frame_keeper.h"
#include "app/job_display.h"
#include "app/status_bar.h"
#include "app/track_bar.h"
#include "app/transport.h"
#include "core/core.h"
#include "view/chrome.h"
#include "view/command_states.h"
#include "view/view_geometry.h"

#include <QAction>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

namespace snipel {

namespace {

RunningJobs runningJobs(const JobCentre& jobs) {
    return {jobs.running(JobKind::Scenes), jobs.running(JobKind::Conversion),
            jobs.running(JobKind::Overlay)};
}

} // namespace

bool TFormPlayWin::wholeFilmJobRunning() const {
    return runningJobs(core_.jobs()).wholeFilm();
}

void TFormPlayWin::applyChrome() {
    const Chrome c = ChromeFor(view_, ac_SchnittsteuerungZeigen->isChecked(),
                               runningJobs(core_.jobs()).wholeFilm());
    frames_->setFramed(c.framed);
    centralWidget()->setContentsMargins(c.margin, c.margin, c.margin, c.margin);
    menuBar()->setVisible(c.menuBar);
    transport_->positionSlider()->setVisible(c.positionSlider);
    statusBarPanels->setVisible(c.statusBar);
    pnl_bottom->setVisible(c.cutPanel);
    pnl_bottom->strip()->setVisible(c.cutControls);
    pnl_bottom->controls()->setVisible(c.cutControls);
    jobDisplay_->setVisible(c.progressControls);
}

void TFormPlayWin::ac_standardansichtExecute() {
    ac_nurVideofenster->setChecked(false);
    const bool wasFullScreen = view_.fullScreen();
    view_.toStandardView();
    // Out of the video-only view: the frame and no border come back.
    frames_->setFramed(true);
    centralWidget()->setContentsMargins(0, 0, 0, 0);
    if (isFullScreen() || isMaximized() || isMinimized())
        showNormal();
    if (wasFullScreen) {
        ac_Vollbild->setChecked(false);
        setCursorShown(true);
    }

    // Without ffmpeg the cut panel stays hidden, whatever the setting says.
    const bool wanted = core_.settings().SchnittsteuerungZeigen() && core_.VideoCut();
    ac_SchnittsteuerungZeigen->setChecked(wanted);

    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int screenWidth = s ? s->geometry().width() : layout_.StandardWidth;
    const int left = (screenWidth - layout_.StandardWidth) / 2;
    const int bottom =
        wanted ? layout_.StandardBottom - layout_.CutPanelHeight : layout_.StandardBottom;
    frames_->setFrameBounds(
        QRect(QPoint(left, 50), QPoint(left + layout_.StandardWidth - 1, bottom - 1)));

    // A running conversion keeps the panel for its progress.
    applyChrome();
    ShowCutPanel();

    if (created_)
        setVisible(true);
    updateSizeLimits();
    enableMenuItems();
    if (core_.settings().fitVideoForm())
        FitFormToVideo();
    keepOnScreen();
}

void TFormPlayWin::keepOnScreen() {
    if (view_.fullScreen() || isMaximized() || isMinimized())
        return;
    const QRect bounds = frames_->frameBounds();
    const QScreen* s = QGuiApplication::screenAt(bounds.center());
    if (!s)
        s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect kept = KeepInside(bounds, s->availableGeometry());
    if (kept != bounds)
        frames_->setFrameBounds(kept);
}

void TFormPlayWin::ShowCutPanel() {
    // The video-only view and full screen show the video alone.
    if (!ac_SchnittsteuerungZeigen->isChecked() || view_.videoOnly() || view_.fullScreen())
        return;
    pnl_bottom->setFixedHeight(layout_.CutPanelHeight);
    pnl_bottom->setVisible(true);
    updateSizeLimits();
    frames_->setFrameBounds(frames_->frameBounds().adjusted(0, 0, 0, layout_.CutPanelHeight));
    keepOnScreen();
}

void TFormPlayWin::ac_SchnittsteuerungZeigenExecute() {
    ResetPlaybackFlags();
    const bool checked = ac_SchnittsteuerungZeigen->isChecked();
    core_.settings().setSchnittsteuerungZeigen(checked);
    ShowControls(checked);
}

void TFormPlayWin::ShowControls(bool visible) {
    view_.offerCutControls(visible);
    applyChrome();
    updateSizeLimits();
    if (core_.settings().fitVideoForm())
        FitFormToVideo();
}

void TFormPlayWin::Steuerelementezeigen(bool vis) {
    view_.offerCutControls(vis);
    applyChrome();
}

void TFormPlayWin::ShowProgressControls(bool visible) {
    jobDisplay_->setVisible(visible);
}

void TFormPlayWin::ResetPlaybackFlags() {
    view_.clearPointerFlags();
    core_.editor().clearStopAtCutEnd();
    tmr1xClick->stop();
}

void TFormPlayWin::enableMenuItems() {
    view_.enableMenuItems();
    ActionList1Update();
}

void TFormPlayWin::disableMenuItems() {
    view_.disableMenuItems();
    ActionList1Update();
}

void TFormPlayWin::ac_nurVideofensterExecute() {
    if (view_.videoOnly()) {
        // Leave the video-only view where it stands; the frame comes back
        // around it.
        const QPoint topLeft = frameGeometry().topLeft();
        view_.leaveVideoOnly();
        applyChrome();
        ac_nurVideofenster->setChecked(false);
        updateSizeLimits();
        move(topLeft);
        FitFormToVideo();
        keepOnScreen();
        return;
    }
    const QRect videoArea(VideoWindow->mapTo(this, QPoint(0, 0)), VideoWindow->size());
    const QPoint topLeft = frameGeometry().topLeft();
    const bool panelWanted = core_.settings().SchnittsteuerungZeigen();
    view_.enterVideoOnly(core_.player().nativeVideoSize());
    frames_->forgetPendingBounds(); // bounds waiting for a frame are not this view's
    applyChrome();
    // Three pixels all round, inside the video area's width: the border by
    // which the window is sized. The window is as wide as the video was, so
    // going in and out keeps its size.
    QSize size = videoArea.size();
    if (view_.AspectRatio() != 0)
        size.setHeight(RoundHalfEven((videoArea.width() - 6) / view_.AspectRatio()) + 6);
    ac_nurVideofenster->setChecked(true);
    updateSizeLimits();
    resize(size);
    move(topLeft);
    keepOnScreen();
    core_.settings().setSchnittsteuerungZeigen(panelWanted);
}

void TFormPlayWin::fitVideoOnlyViewToVideo() {
    // The picture's size may be told after the view was entered, or another
    // film's may follow: the view takes the aspect of what it shows and keeps
    // its width.
    view_.enterVideoOnly(core_.player().nativeVideoSize());
    if (!isMaximized())
        frames_->fitShapeInPlace();
}

void TFormPlayWin::ac_VollbildExecute() {
    switchFullscreen();
}

void TFormPlayWin::setCursorShown(bool shown) {
    if (view_.CursorVisible() == shown)
        return;
    if (shown)
        QGuiApplication::restoreOverrideCursor();
    else
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    view_.cursorShown(shown);
}

void TFormPlayWin::switchFullscreen() {
    const bool toFull = !view_.fullScreen();
    view_.setFullScreen(toFull);
    if (toFull) {
        frames_->forgetPendingBounds();
        applyChrome();
        showFullScreen();
    } else {
        frm_TrackBar->hideBar();
        setCursorShown(true); // in a window the cursor always shows
        showNormal();
        applyChrome();
    }
    if (!graphActive())
        return;
    if (!toFull)
        pnl_bottom->strip()->update();
    view_.fullScreenSwitched(ac_SchnittsteuerungZeigen->isChecked());
    ac_Vollbild->setChecked(toFull);
    tmr1xClick->stop();
    if (!toFull) {
        // Out of full screen the window is above the others again when asked to be.
        SetFormOnTop(this, ac_OnTop->isChecked());
        if (transport_->positionSlider()->isVisible())
            transport_->positionSlider()->setFocus();
    } else {
        setCursorShown(false);
    }
    enableMenuItems();
}

void TFormPlayWin::VideoWindowDblClick() {
    if (!graphActive())
        return;
    switchFullscreen();
    view_.dragEnded();
}

void TFormPlayWin::FitFormToVideo() {
    // Without its frame the window is the picture: only its shape follows
    // (taken also in full screen, for the way back).
    if (view_.videoOnly()) {
        fitVideoOnlyViewToVideo();
        return;
    }
    if (isMaximized() || view_.fullScreen())
        return;
    const QSize video = core_.player().nativeVideoSize();
    if (video.width() <= 0 || video.height() <= 0)
        return;
    ShowProgressControls(wholeFilmJobRunning());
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
    r.frame = frames_->frameSize();
    r.workArea = s->availableGeometry();
    const auto fit = FitWindowToVideo(r);
    if (!fit)
        return;
    // The left edge stays.
    frames_->setFrameBounds(QRect(QPoint(pos().x(), fit->top), fit->client + r.frame));
}

int TFormPlayWin::cutViewMinWidth() const {
    // The cut controls are wider than the least width named for them: they
    // must show whole.
    return std::max(layout_.MinCutViewWidth, pnl_bottom->controls()->width());
}

void TFormPlayWin::updateSizeLimits() {
    // While the cut panel shows, the video keeps a least width and the panel its height.
    // (Asked before the window shows too: what is not hidden will show.)
    const bool panel = !pnl_bottom->isHidden() && !view_.fullScreen();
    const int minW = panel ? cutViewMinWidth() : 0;
    const int minH = (!statusBarPanels->isHidden() ? statusBarPanels->height() : 0) +
                     (panel ? layout_.CutPanelHeight : 0);
    setMinimumSize(minW, minH);
}

void TFormPlayWin::FormResize() {
    statusBarPanels->setPanelWidth(0, 150);
    statusBarPanels->setPanelWidth(1, 50);
    statusBarPanels->setPanelWidth(3, 180);
    ShowProgressControls(wholeFilmJobRunning());
    // The progress display takes the place of the cut number group.
    if (pnl_bottom->isVisible())
        jobDisplay_->place(pnl_bottom->numberGroupRect(), pnl_bottom->stepRowRect(),
                           pnl_bottom->width());
}

void TFormPlayWin::ActionList1Update() {
    const RunningJobs jobs = runningJobs(core_.jobs());
    const CommandStates s =
        CommandStatesFor(view_, jobs, graphActive(), core_.session().activating());
    for (QAction* a : {ac_gotoPosAtPrgEnd, ac_gotosavedPosition, ac_storeCurrentVideoPosition,
                       ac_vorigesSchluesselbild, ac_naechstesSchluesselbild, ac_VorschauOhneSzenen})
        setCommandEnabled(a, s.positions);
    setCommandEnabled(ac_VideoBeenden, s.videoBeenden);
    for (QAction* a :
         {ac_markierteSzenenEntfernen, ac_markierteSzenenAlsEinzelneVideosSpeichern,
          ac_markierteSzenenAlsNeuenFilmSpeichern, ac_markierteSzenenAlsEinzelneAudio_mp3})
        setCommandEnabled(a, s.sceneCommands);
    // The cut list is the film's: exchanged while one is open.
    for (QAction* a : {ac_SchnittlisteImportieren, ac_SchnittlisteExportieren, ac_Rueckgaengig,
                       ac_Wiederherstellen})
        setCommandEnabled(a, graphActive() && !core_.session().activating());
    // A search reads the film with ffmpeg; the proposals are the film's.
    const AdBreakCommand& breaks = core_.adBreaks();
    setCommandEnabled(ac_WerbungSuchen, breaks.searching() || (s.positions && core_.VideoCut()));
    ac_WerbungSuchen->setChecked(breaks.searching());
    for (QAction* a : {ac_naechsterVorschlag, ac_vorigerVorschlag, ac_VorschlagUebernehmen,
                       ac_alleVorschlaegeUebernehmen, ac_VorschlaegeVerwerfen})
        setCommandEnabled(a, s.positions && !breaks.proposals().isEmpty());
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
    transport_->setVolumeEnabled(s.soundLevel);
    setCommandEnabled(popupmen_Mauszeigerein, s.mauszeiger);
    setCommandEnabled(popupmen_Mauszeigeraus, s.mauszeiger);
    ac_videokonvertieren->setChecked(jobs.conversion);
    ac_Texteinblendung->setChecked(jobs.overlay);
}

} // namespace snipel
