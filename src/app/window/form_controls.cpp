// The window's composition: the video area with its position slider, the
// cut panel, the status bar with the play button and the volume, the job
// displays, and what connects them and the core to the handlers.
#include "app/window/form_play_win.h"

#include "app/control_bar.h"
#include "app/cut_panel.h"
#include "app/cut_strip.h"
#include "app/frame_keeper.h"
#include "app/job_display.h"
#include "app/scene_notice.h"
#include "app/search_display.h"
#include "app/status_bar.h"
#include "app/text_options_dialog.h"
#include "app/track_bar.h"
#include "app/transport.h"
#include "app/widget_naming.h"
#include "core/core.h"
#include "player/mpv_video_window.h"
#include "processing/scene_jobs.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace snipel {

bool TFormPlayWin::graphActive() const {
    return core_.session().graphActive();
}

// Has to run before connectControls and connectModels, which use the objects made here. The order
// inside counts too: the transport exists before its controls are placed, and the cut panel and
// the status bar before the displays that become their children.
void TFormPlayWin::createControls() {
    // First of all: the picture's surface starts making its GL context on its
    // own thread, which takes a while, as the controls are made here.
    if (core_.player().output() == MpvPlayer::Output::Window)
        videoSurface_ = new MpvVideoWindow(core_.player());
    frames_ = new FrameKeeper(*this, view_);
    // The transport makes its three controls; this method spreads them, the position slider under
    // the video and the play button and volume in the status bar.
    transport_ = new Transport(core_, view_, this);

    auto* central = named(new QWidget(this), "client");
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnl_top = named(new QWidget(central), "pnl_top");
    auto* topColumn = new QVBoxLayout(pnl_top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(0);
    // Without a native surface, videoSurface_ stays null and this plain widget is left without a
    // container.
    VideoWindow = new QWidget(pnl_top);
    if (videoSurface_) {
        // The picture's native window sits in a container that fills
        // VideoWindow; VideoWindow keeps the focus and gets the pointer's
        // events, so it behaves as any widget.
        QWidget* container = QWidget::createWindowContainer(videoSurface_, VideoWindow);
        container->setFocusPolicy(Qt::NoFocus);
        auto* fill = new QVBoxLayout(VideoWindow);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(container);
        videoSurface_->setEventTarget(VideoWindow);
        // The native window receives drops on the picture itself and passes them on by signal;
        // setAcceptDrops further down covers the rest of the window.
        connect(videoSurface_, &MpvVideoWindow::urlsDropped, this, &TFormPlayWin::openDropped);
    }
    named(VideoWindow, "VideoWindow", QStringLiteral("Video"));
    // Without this the widget would not paint its Window colour, and the black set next would not
    // show.
    VideoWindow->setAutoFillBackground(true);
    QPalette black = VideoWindow->palette();
    black.setColor(QPalette::Window, Qt::black);
    VideoWindow->setPalette(black);
    VideoWindow->setFocusPolicy(Qt::StrongFocus);
    // An explicit minimum overrides the one the inner layout would ask for, so the video can
    // shrink almost to nothing without reaching zero size.
    VideoWindow->setMinimumSize(1, 1);
    VideoWindow->installEventFilter(this);
    // The stretch of 1 gives the video the spare height here, and pnl_top the same in the outer
    // column; the slider, cut panel and status bar get none of it.
    topColumn->addWidget(VideoWindow, 1);
    transport_->positionSlider()->setParent(pnl_top);
    topColumn->addWidget(transport_->positionSlider());
    column->addWidget(pnl_top, 1);

    pnl_bottom = new CutPanel(core_, central);
    pnl_bottom->setFixedHeight(layout_.CutPanelHeight);
    jobDisplay_ = new JobDisplay(pnl_bottom);
    column->addWidget(pnl_bottom);

    statusBarPanels = new StatusBar(central);
    statusBarPanels->setPanelControl(1, transport_->playButton());
    statusBarPanels->setPanelControl(3, transport_->volumeSlider());
    searchDisplay_ = new SearchDisplay(statusBarPanels);
    // Panel 2 also carries the status texts written with setPanelText, so the search display
    // shares its place with them.
    statusBarPanels->setPanelControl(2, searchDisplay_);
    column->addWidget(statusBarPanels);
    setCentralWidget(central);

    // The width is handed over as a function, not a number, because it changes with the window and
    // has to be read when it is needed.
    notice_ = new SceneNotice(this, core_.jobs(), core_.settings(),
                              [this] { return VideoWindow->width(); });
    // One dialog serves every call, since it reloads its contents on each showing. The overlay
    // command opens it through this callback, and exec returns once the dialog is closed.
    textOptions_ = new Tfrm_textoptionen(core_.settings(), core_.dialogs(), this);
    core_.overlay().setOptionsEditor([this] { textOptions_->exec(); });

    // This timer fires once per start; the three below repeat until stopped, every 100, 2000 and
    // 500 ms. None of them is started here.
    tmr1xClick = named(new QTimer(this), "tmr1xClick");
    tmr1xClick->setInterval(250);
    tmr1xClick->setSingleShot(true);
    DSBarTimer = named(new QTimer(this), "DSBarTimer");
    DSBarTimer->setInterval(100);
    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(2000);
    Timer2 = named(new QTimer(this), "Timer2");
    Timer2->setInterval(500);
    frm_TrackBar = new Tfrm_TrackBar(core_, view_, this);
    // The rim of the video-only view and the video follow the pointer.
    centralWidget()->setMouseTracking(true);
    centralWidget()->installEventFilter(this);
    setAcceptDrops(true); // video files dropped anywhere on the window
    // Without mouse tracking, Qt delivers pointer moves only while a button is held.
    VideoWindow->setMouseTracking(true);
}

// Ties the controls to their handlers. It is meant for a single call: these connects are not
// unique, so a second pass would make the handlers run twice per signal.
void TFormPlayWin::connectControls() {
    connectCommand(DSBarTimer, &QTimer::timeout, &TFormPlayWin::DSBarTimerTimer);
    connectCommand(tmr1xClick, &QTimer::timeout, &TFormPlayWin::tmr1xClickTimer);
    connect(Timer1, &QTimer::timeout, this, &TFormPlayWin::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TFormPlayWin::Timer2Timer);
    connect(frm_TrackBar, &Tfrm_TrackBar::hidden, this, &TFormPlayWin::controlBarHidden);
    connect(frm_TrackBar, &Tfrm_TrackBar::windowKey, this, [this](int key) {
        // As on the picture: F and Esc leave full screen.
        if (!view_.fullScreen())
            return;
        // Escape switches full screen directly; the other keys the bar reports take the way of a
        // double click on the picture. Activating the window afterwards brings the keyboard back
        // from the bar.
        runCommand([this, key] {
            key == Qt::Key_Escape ? switchFullscreen() : VideoWindowDblClick();
            activateWindow();
        });
    });
    // The bar's volume is the window's: its slider follows.
    connect(frm_TrackBar, &Tfrm_TrackBar::volumeChosen, transport_, &Transport::showLevel);
    connectCommand(jobDisplay_->abortButton(), &QPushButton::clicked,
                   &TFormPlayWin::btn_abbruchClick);
    // The three arguments are captured by value, so the command does not depend on the signal's
    // own variables.
    connect(pnl_bottom, &CutPanel::stepRequested, this, [this](bool anfang, bool ende, qint64 s) {
        runCommand([=, this] { setPosition(anfang, ende, s); });
    });
    connect(pnl_bottom, &CutPanel::positionChosen, transport_, &Transport::showPosition);
    connect(pnl_bottom, &CutPanel::cutListShown, this, [this] { core_.scenes().updatePreview(); });
    // The key event belongs to Qt and is valid only while the signal is being delivered. The
    // command therefore has to run before this lambda returns; putting it off would leave a
    // dangling pointer.
    connect(transport_, &Transport::positionKeyDown, this,
            [this](QKeyEvent* e) { runCommand([=, this] { DSTrackBarKeyDown(e); }); });
    connect(transport_, &Transport::positionKeyUp, this,
            [this](QKeyEvent* e) { runCommand([=, this] { DSTrackBarKeyUp(e); }); });
    // Hands the keyboard back to the picture, so that the next keys do not go to the volume
    // slider.
    connect(transport_, &Transport::volumeLeft, this, [this] {
        ResetPlaybackFlags();
        VideoWindow->setFocus();
    });
}

// Ties the core's signals to the window. The local references serve just for connecting; the
// lambdas capture this and reach the core through it, so nothing refers to a local after the
// method has ended.
void TFormPlayWin::connectModels() {
    if (videoSurface_)
        connect(videoSurface_, &MpvVideoWindow::renderFailed, this, [this] {
            core_.dialogs().error(QStringLiteral("Die Bildausgabe (OpenGL) konnte nicht "
                                                 "eingerichtet werden: Videos laufen ohne Bild."));
        });
    MpvPlayer& player = core_.player();
    connect(&player, &MpvPlayer::stateChanged, this, &TFormPlayWin::ActionList1Update);
    connect(&player, &MpvPlayer::videoSizeChanged, this, [this] {
        const QSize s = core_.player().nativeVideoSize();
        // Leaves before fitWhenVideoSizeKnown_ is touched, so a fit still due waits for a real
        // size: after 0 x 0 the flag is still set, and the 1280 x 720 that follows uses it up.
        if (s.width() <= 0 || s.height() <= 0)
            return;
        // The video-only view takes every picture's shape; the framed
        // window fits once, to the film just opened.
        if (view_.videoOnly() || std::exchange(fitWhenVideoSizeKnown_, false))
            FitFormToVideo();
    });
    connect(&player, &MpvPlayer::previewEnded, this, &TFormPlayWin::showPreviewEnded);
    // The signal says that the duration changed; the value shown is the session's, not the
    // player's.
    connect(&player, &MpvPlayer::durationChanged, this,
            [this] { transport_->showDuration(core_.session().Dauer()); });

    // Once the dialog exists it shows every title's picture values.
    connect(&core_.picture(), &PictureAdjustment::loaded, this, [this](const TProcAmpVals& V) {
        // Until the dialog has been made there is nothing to fill.
        if (!settingsDialog_)
            return;
        ReadStreamProperties();
        ShowProcAmpInSettings(V);
    });
    connect(&core_, &Core::videoCutChanged, this, &TFormPlayWin::showVideoCut);

    TitleSession& session = core_.session();
    connect(&session, &TitleSession::activationStarted, this, &TFormPlayWin::showActivationStarted);
    // Panel 2 has several writers: the title's name, the conversion, the overlay and the ad
    // search. The last text written stands.
    connect(&session, &TitleSession::titleNamed, this,
            [this](const QString& fileName) { statusBarPanels->setPanelText(2, fileName); });
    connect(&session, &TitleSession::videoEnded, this, &TFormPlayWin::showVideoEnded);
    connect(&session, &TitleSession::lastSeenNotKept, this, [this] {
        core_.dialogs().information(QStringLiteral("Der Dateiname enthält einen Zeilenumbruch: "
                                                   "„zuletzt gesehen“ merkt sich diese Datei "
                                                   "nicht."));
    });
    connect(&session, &TitleSession::titleActivated, this,
            [this](int level) { runCommand([this, level] { showTitleActivated(level); }); });
    connect(&session, &TitleSession::activationFailed, this, [this](const QString& text) {
        // Cleared before the box, which waits for the user, so that the failed title's name does
        // not stand behind it.
        statusBarPanels->setPanelText(2, QString()); // nothing plays
        core_.dialogs().error(text);
    });
    connect(&session, &TitleSession::activationSettled, this, &TFormPlayWin::ActionList1Update);

    JobCentre& jobs = core_.jobs();
    connect(&jobs, &JobCentre::jobStarted, this, &TFormPlayWin::followJob);
    connect(&jobs, &JobCentre::runningChanged, this, &TFormPlayWin::ActionList1Update);
    ConversionCommand& conversion = core_.conversion();
    connect(&conversion, &ConversionCommand::statusText, this,
            [this](const QString& text) { statusBarPanels->setPanelText(2, text); });
    // The conversion and the overlay share this ending: ThreadFinished shows the text, takes the
    // progress controls away and updates the actions.
    connect(&conversion, &ConversionCommand::ended, this,
            [this](const QString& text) { runCommand([this, text] { ThreadFinished(text); }); });
    AdBreakCommand& breaks = core_.adBreaks();
    connect(&breaks, &AdBreakCommand::proposalsChanged, this, [this] {
        pnl_bottom->strip()->setProposals(core_.adBreaks().proposals());
        ActionList1Update();
    });
    connect(&core_.waveform(), &StripWaveform::changed, this, [this] {
        // The strip is handed the address of the core's own waveform along with whether it is
        // complete; the waveform itself stays the core's.
        pnl_bottom->strip()->setWaveform(&core_.waveform().waveform(), core_.waveform().complete());
    });
    connect(&breaks, &AdBreakCommand::searchStarted, this, [this](Job* job) {
        // The job is followed from its start by the display in the status bar, not by the gauge
        // that followJob uses for conversions.
        searchDisplay_->follow(job);
        statusBarPanels->setPanelText(2, QStringLiteral("Werbung wird gesucht …"));
    });
    connect(&breaks, &AdBreakCommand::searchEnded, this, [this](const QString& text) {
        searchDisplay_->hide(); // before the box that says what was found
        statusBarPanels->setPanelText(2, text);
        ActionList1Update();
    });
    connect(searchDisplay_->abortButton(), &QPushButton::clicked, &breaks, &AdBreakCommand::abort);
    OverlayCommand& overlay = core_.overlay();
    connect(&overlay, &OverlayCommand::statusText, this,
            [this](const QString& text) { statusBarPanels->setPanelText(2, text); });
    connect(&overlay, &OverlayCommand::ended, this,
            [this](const QString& text) { runCommand([this, text] { ThreadFinished(text); }); });
}

// Picks the display by the kind of job. The switch names the kinds one by one without a default,
// so a compiler can warn when a new kind is not handled.
void TFormPlayWin::followJob(Job* job) {
    switch (job->kind()) {
    case JobKind::Scenes:
        // The cast gives null if the job is of another class, and no notice is shown then.
        if (auto* scenes = qobject_cast<ScenesJob*>(job))
            notice_->follow(scenes);
        break;
    case JobKind::Conversion:
    case JobKind::Overlay:
        jobDisplay_->follow(job);
        // The gauge takes the cut panel's place while the film plays on.
        applyChrome();
        // Runs after applyChrome, so that it works with the parts of the window as they now stand.
        FormResize();
        break;
    // These kinds get no display here; an ad search is shown through searchStarted instead.
    case JobKind::Query:
    case JobKind::Search:
    case JobKind::Picture:
        break;
    }
}

} // namespace snipel
