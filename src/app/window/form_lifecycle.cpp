// Creation, showing, closing and destruction of the main window, and the
// hand-over from a second start.
#include "app/window/form_play_win.h"

#include "app/cut_panel.h"
#include "app/frame_keeper.h"
#include "app/job_display.h"
#include "app/scene_notice.h"
#include "app/screen.h"
#include "app/status_bar.h"
#include "app/track_bar.h"
#include "app/transport.h"
#include "base/text_trim.h"
#include "base/version_string.h"
#include "core/core.h"
#include "player/mpv_video_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace snipel {

TFormPlayWin::TFormPlayWin(Core& core, QString commandLineFile, QWidget* parent)
    : QMainWindow(parent), core_(core), commandLineFile_(std::move(commandLineFile)) {
    setObjectName(QStringLiteral("FormPlayWin"));
    FormCreate();
}

TFormPlayWin::~TFormPlayWin() {
    FormDestroy();
}

void TFormPlayWin::runCommand(const std::function<void()>& command) {
    core_.runCommand(command);
}

void TFormPlayWin::FormCreate() {
    createControls();
    createActions();
    connectControls();
    connectModels();
    // The player opens a file named at start while the rest is built.
    openCommandLineTitle();
    createMenus();

    pnl_bottom->setMaximumHeight(layout_.CutPanelHeight);
    TaskbarHeight = GetTaskbarHeight();
    setWindowTitle(QStringLiteral("Snipel ") + GetVersionString(false, true, true, true, false));
    core_.tellStartupFindings();

    ShowCutPanel();
    if (!ac_SchnittsteuerungZeigen->isChecked())
        pnl_bottom->setVisible(false);
    ac_SchnittsteuerungZeigen->setChecked(core_.settings().SchnittsteuerungZeigen() &&
                                          core_.VideoCut());
    showVideoCut();
    Steuerelementezeigen(ac_SchnittsteuerungZeigen->isChecked());
    ShowProgressControls(false);
    ac_standardansichtExecute();

    applyTallScreenScaling();
    // Hints show at once (the style says so) and stay 100 seconds.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->toolTip().isEmpty())
            w->setToolTipDuration(100000);
    DSBarTimer->start();
    Timer1->start();
    Timer2->start();
    created_ = true;
}

void TFormPlayWin::applyTallScreenScaling() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int screenHeight = s ? s->geometry().height() : 0;
    if (screenHeight <= 1000)
        return;
    layout_ = ScaledLayoutSizes(screenHeight);
    // The window's contents grow with the screen: fonts, and with them the
    // layouts; the controls placed by hand, their fixed sizes and places.
    const double f = LayoutScaleFactor(screenHeight);
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * f);
    setFont(font);
    const auto scaled = [f](int v) { return RoundHalfEven(v * f); };
    pnl_bottom->scaleBy(f);
    jobDisplay_->scaleBy(f);
    for (QWidget* w : {static_cast<QWidget*>(transport_->positionSlider()),
                       static_cast<QWidget*>(statusBarPanels)})
        if (w->minimumHeight() == w->maximumHeight())
            w->setFixedHeight(scaled(w->minimumHeight()));
    pnl_bottom->setMaximumHeight(scaled(pnl_bottom->maximumHeight()));
    pnl_bottom->setFixedHeight(layout_.CutPanelHeight);
}

void TFormPlayWin::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    frames_->shown();
    if (!event->spontaneous())
        FormShow();
}

void TFormPlayWin::FormShow() {
    disableMenuItems();
    pnl_bottom->controls()->setEnabled(core_.session().FVideoLoaded());
    openCommandLineTitle();
}

void TFormPlayWin::openCommandLineTitle() {
    TitleSession& session = core_.session();
    if (TrimBlanks(commandLineFile_).isEmpty() || commandLineFile_ == session.FVideoFileName())
        return;
    session.setVideoFileName(commandLineFile_);
    // Opened paused; the single-click timer starts playing a moment later.
    runCommand([this] {
        activateTitle([this](bool loaded) {
            if (!loaded)
                return;
            core_.player().pause();
            tmr1xClick->start();
        });
    });
}

void TFormPlayWin::activateTitle(const std::function<void(bool)>& then) {
    TitleSession& session = core_.session();
    QMetaObject::Connection settled;
    if (then)
        settled = connect(&session, &TitleSession::activationSettled, this, then,
                          Qt::SingleShotConnection);
    try {
        session.ActionAfterLoadedTitle();
    } catch (...) {
        if (then) {
            disconnect(settled);
            then(false);
        }
        throw;
    }
}

void TFormPlayWin::closeWithoutAsking() {
    askBeforeClose_ = false;
    close();
    // A box that is open has its own loop: it goes too.
    QCoreApplication::exit(0);
}

void TFormPlayWin::closeEvent(QCloseEvent* event) {
    // Closing ends a running ffmpeg and throws away its half-made file: not
    // without asking.
    if (!closeHandled_ && askBeforeClose_ && core_.jobs().working() &&
        !core_.dialogs().confirm(
            QStringLiteral("ffmpeg arbeitet noch. Abbrechen und Snipel beenden?"), false)) {
        event->ignore();
        return;
    }
    if (!closeHandled_) {
        closeHandled_ = true;
        // The jobs end now, without a word: the window that would show it
        // goes, and their displays with it.
        core_.jobs().endAll();
        notice_->dismiss();
        FormCloseQuery();
    }
    event->accept();
}

void TFormPlayWin::FormCloseQuery() {
    // The window closes whatever happens here; a store that fails only costs
    // the values (and without a cut list there is nothing to ask).
    TitleSession& session = core_.session();
    if (core_.store().available() && graphActive() &&
        core_.player().state() != PlayState::Stopped) {
        runCommand([this, &session] {
            session.store_position(ColLatestPosition, core_.player().position());
            session.store_audiolevel(transport_->volumeSlider()->value());
        });
    }
    core_.store().close();
    core_.player().clear();
    saveFormSize();
}

void TFormPlayWin::saveFormSize() {
    if (pnl_bottom->isVisible())
        resize(width(), height() - layout_.CutPanelHeight);
    const QRect r = frameGeometry();
    core_.settings().setBoundsRect(QString::asprintf("%d,%d,%d,%d", r.left(), r.top(),
                                                     r.left() + r.width(), r.top() + r.height()));
}

void TFormPlayWin::FormDestroy() {
    // The picture's render context goes before the player it draws from.
    delete std::exchange(videoSurface_, nullptr);
    DSBarTimer->stop();
}

void TFormPlayWin::ac_ProgrammBeendenExecute() {
    close();
}

void TFormPlayWin::WndParams(const QString& path, std::function<void()> taken) {
    TitleSession& session = core_.session();
    const QString file = TrimBlanks(path);
    if (file.isEmpty()) {
        if (taken)
            taken();
        return;
    }
    if (session.activating()) {
        // A file is being opened right now: take this one when that is done.
        connect(
            &session, &TitleSession::activationSettled, this,
            [this, path, taken] { runCommand([&] { WndParams(path, taken); }); },
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    session.setVideoFileName(file);
    // Back from the task bar in the view it had, full screen included.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    activateTitle([taken](bool) {
        if (taken)
            taken();
    });
    session.SetTitleNames(session.FVideoFileName());
}

} // namespace snipel
