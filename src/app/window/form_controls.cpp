// The window's controls (video area with position slider, cut panel, status
// bar) and what connects them and the models to the handlers.
#include "app/window/form_play_win.h"

#include "app/notice_window.h"
#include "app/status_bar.h"
#include "app/track_bar.h"
#include "app/widget_naming.h"
#include "playback/navigation_rules.h"
#include "player/mpv_player.h"
#include "player/mpv_video_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace snipel {

void TFormPlayWin::createControls() {
    // First of all: the picture's surface starts making its GL context on its
    // own thread, which takes a while, as the controls are made here.
    if (FilterGraph->output() == MpvPlayer::Output::Window)
        videoSurface_ = new MpvVideoWindow(*FilterGraph);
    auto* central = named(new QWidget(this), "client");
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnl_top = named(new QWidget(central), "pnl_top");
    auto* topColumn = new QVBoxLayout(pnl_top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(0);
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
    }
    named(VideoWindow, "VideoWindow", QStringLiteral("Video"));
    VideoWindow->setAutoFillBackground(true);
    QPalette black = VideoWindow->palette();
    black.setColor(QPalette::Window, Qt::black);
    VideoWindow->setPalette(black);
    VideoWindow->setFocusPolicy(Qt::StrongFocus);
    VideoWindow->setMinimumSize(1, 1);
    VideoWindow->installEventFilter(this);
    topColumn->addWidget(VideoWindow, 1);
    DsTrackBar = named(new TTrackBar(pnl_top), "DsTrackBar", QStringLiteral("Position"));
    DsTrackBar->setFixedHeight(24);
    DsTrackBar->setRange(0, 0);
    topColumn->addWidget(DsTrackBar);
    column->addWidget(pnl_top, 1);

    pnl_bottom = named(new QWidget(central), "pnl_bottom");
    pnl_bottom->setAutoFillBackground(true);
    QPalette silver = pnl_bottom->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    pnl_bottom->setPalette(silver);
    pnl_bottom->setFixedHeight(layout_.CutPanelHeight);
    pnl_bottom->installEventFilter(this);
    pb = named(new QWidget(pnl_bottom), "pb", QStringLiteral("Schnittleiste"));
    pb->setAutoFillBackground(true);
    createCutControls();
    lbl_gauge = named(new QLabel(pnl_bottom), "lbl_gauge");
    lbl_gauge->setAlignment(Qt::AlignCenter);
    Gauge1 = named(new QProgressBar(pnl_bottom), "Gauge1", QStringLiteral("Fortschritt"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    btn_abbruch = named(new QPushButton(QStringLiteral("X"), pnl_bottom), "btn_abbruch",
                        QStringLiteral("Prozess abbrechen"));
    btn_abbruch->setToolTip(QStringLiteral("Prozess abbrechen"));
    btn_abbruch->setFixedSize(24, 24);
    column->addWidget(pnl_bottom);

    statusBarPanels = new StatusBar(central);
    btn_startStop = named(new QPushButton(QStringLiteral("▶")), "btn_startStop",
                          QStringLiteral("Wiedergabe/Pause"));
    btn_startStop->setFlat(true);
    btn_startStop->setFocusPolicy(Qt::NoFocus);
    btn_startStop->setVisible(false);
    statusBarPanels->setPanelControl(1, btn_startStop);
    SoundLevel = named(new TTrackBar, "SoundLevel", QStringLiteral("Lautstärke"));
    SoundLevel->setRange(0, 10000);
    SoundLevel->setTickInterval(1000);
    SoundLevel->setValue(3000);
    SoundLevel->setToolTip(QStringLiteral("Lautstärke"));
    SoundLevel->setMaximumWidth(190);
    SoundLevel->setEnabled(false);
    statusBarPanels->setPanelControl(3, SoundLevel);
    column->addWidget(statusBarPanels);

    setCentralWidget(central);
    ActiveTrackBar = DsTrackBar;

    tmr1xClick = named(new QTimer(this), "tmr1xClick");
    tmr1xClick->setInterval(250);
    tmr1xClick->setSingleShot(true);
    DSBarTimer = named(new QTimer(this), "DSBarTimer");
    DSBarTimer->setInterval(100);
}

void TFormPlayWin::connectControls() {
    connectCommand(DSBarTimer, &QTimer::timeout, &TFormPlayWin::DSBarTimerTimer);
    connectCommand(tmr1xClick, &QTimer::timeout, &TFormPlayWin::tmr1xClickTimer);
    connectCommand(btn_startStop, &QPushButton::clicked, &TFormPlayWin::btn_startStopClick);
    connectCommand(btn_abbruch, &QPushButton::clicked, &TFormPlayWin::btn_abbruchClick);

    const struct {
        QPushButton* button;
        bool anfang, ende;
        qint64 step;
    } steps[] = {{btn_FilmStart, true, false, 0}, {btn_3L, false, false, -60000},
                 {btn_2L, false, false, -1000},   {btn_1L, false, false, -100},
                 {btn_1R, false, false, 100},     {btn_2R, false, false, 1000},
                 {btn_3R, false, false, 60000},   {btn_FilmEnde, false, true, 0}};
    for (const auto& s : steps)
        connect(s.button, &QPushButton::clicked, this,
                [this, s] { runCommand([this, s] { setPosition(s.anfang, s.ende, s.step); }); });

    for (TTrackBar* bar : {DsTrackBar, SoundLevel}) {
        bar->acceptsPress = [this] { return graphActive(); };
        connect(bar, &TTrackBar::leftReleased, this, [this] { view_.DraggingWindow = false; });
        connect(bar, &TTrackBar::leftPressed, this,
                [this, bar](int x) { runCommand([=, this] { trackBarLeftPressed(bar, x); }); });
    }
    connect(DsTrackBar, &TTrackBar::entered, this, &TFormPlayWin::DsTrackBarEnter);
    connect(DsTrackBar, &TTrackBar::exited, this, &TFormPlayWin::DsTrackBarExit);
    connect(DsTrackBar, &TTrackBar::keyDown, this,
            [this](QKeyEvent* e) { runCommand([=, this] { DSTrackBarKeyDown(e); }); });
    connect(DsTrackBar, &TTrackBar::keyUp, this,
            [this](QKeyEvent* e) { runCommand([=, this] { DSTrackBarKeyUp(e); }); });
    // Dragging the handle moves the picture along.
    connect(DsTrackBar, &QSlider::sliderMoved, this, [this](int v) {
        if (graphActive())
            FilterGraph->seek(static_cast<qint64>(v) * TrackBarScaleFaktor);
    });
    connect(SoundLevel, &QSlider::valueChanged, this, &TFormPlayWin::SoundLevelChange);
    connect(SoundLevel, &TTrackBar::entered, this, &TFormPlayWin::SoundLevelEnter);
    connect(SoundLevel, &TTrackBar::exited, this, &TFormPlayWin::SoundLevelExit);
}

void TFormPlayWin::connectModels() {
    frmMyMessageBox = new TfrmMyMessageBox(this);
    connect(frmMyMessageBox, &TfrmMyMessageBox::abortRequested, &sceneJobs_,
            [this] { sceneJobs_.abort(); });
    connect(&sceneJobs_, &JobRunner::stageStarted, this, &TFormPlayWin::sceneStageStarted);
    connect(&sceneJobs_, &JobRunner::progress, frmMyMessageBox,
            [this](int, int percent) { frmMyMessageBox->setProgress(percent); });
    connect(&sceneJobs_, &JobRunner::finished, this, [this](const JobOutcome& outcome) {
        runCommand([this, outcome] { sceneJobFinished(outcome); });
    });
    if (videoSurface_)
        connect(videoSurface_, &MpvVideoWindow::renderFailed, this, [this] {
            dialogs_.error(this, QStringLiteral("Die Bildausgabe (OpenGL) konnte nicht "
                                                "eingerichtet werden: Videos laufen ohne Bild."));
        });
    connect(FilterGraph.get(), &MpvPlayer::stateChanged, this, &TFormPlayWin::ActionList1Update);
    connect(FilterGraph.get(), &MpvPlayer::videoSizeChanged, this, [this] {
        const QSize s = FilterGraph->nativeVideoSize();
        if (fitWhenVideoSizeKnown_ && s.width() > 0 && s.height() > 0) {
            fitWhenVideoSizeKnown_ = false;
            FitFormToVideo();
        }
    });
    connect(FilterGraph.get(), &MpvPlayer::durationChanged, this, [this] {
        DsTrackBar->setMaximum(
            static_cast<int>(SliderValue(session_.Dauer(), TrackBarScaleFaktor)));
    });
    connect(&session_, &TitleSession::activationStarted, this,
            &TFormPlayWin::showActivationStarted);
    connect(&session_, &TitleSession::titleNamed, this,
            [this](const QString& fileName) { statusBarPanels->setPanelText(2, fileName); });
    connect(&session_, &TitleSession::videoEnded, this, &TFormPlayWin::showVideoEnded);
    connect(&session_, &TitleSession::lastSeenNotKept, this, [this] {
        dialogs_.information(this, QStringLiteral("Der Dateiname enthält einen Zeilenumbruch: "
                                                  "„zuletzt gesehen“ merkt sich diese Datei "
                                                  "nicht."));
    });
    connect(&session_, &TitleSession::titleActivated, this,
            [this](int level) { runCommand([this, level] { showTitleActivated(level); }); });
    connect(&session_, &TitleSession::activationFailed, this, [this](const QString& text) {
        statusBarPanels->setPanelText(2, QString()); // nothing plays
        dialogs_.error(this, text);
    });
    connect(&session_, &TitleSession::activationSettled, this, &TFormPlayWin::ActionList1Update);
}

} // namespace snipel
