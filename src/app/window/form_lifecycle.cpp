// Creation, showing, closing and destruction of the main window, and the
// hand-over from a second start.
#include "app/window/form_play_win.h"

#include "app/screen.h"
#include "app/status_bar.h"
#include "app/track_bar.h"
#include "base/text_trim.h"
#include "base/version_string.h"
#include "config/ffmpeg_locator.h"
#include "config/ini_store.h"
#include "conversion/ffmpeg_progress_thread.h"
#include "player/mpv_player.h"
#include "player/mpv_video_window.h"
#include "process/child_registry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace snipel {

namespace {

// Without a display (tests, offscreen) the player draws nothing.
bool hasDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

} // namespace

TFormPlayWin::TFormPlayWin(UserDialogs& dialogs, Locations locations, QString commandLineFile,
                           QWidget* parent)
    // Before anything reads or writes a setting.
    : QMainWindow(parent), dialogs_(dialogs),
      damagedSettings_(SetAsideDamagedIniFile(locations.SettingsDir)),
      settings_(std::move(locations)), commandLineFile_(std::move(commandLineFile)),
      FilterGraph(std::make_unique<MpvPlayer>(hasDisplay() ? MpvPlayer::Output::Window
                                                           : MpvPlayer::Output::Null)),
      session_(*FilterGraph, store_, settings_) {
    setObjectName(QStringLiteral("FormPlayWin"));
    FormCreate();
}

TFormPlayWin::~TFormPlayWin() {
    FormDestroy();
}

void TFormPlayWin::runCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const CommandError& e) {
        dialogs_.error(this, e.text());
    } catch (const std::exception& e) {
        dialogs_.error(this, QString::fromLocal8Bit(e.what()));
    }
}

void TFormPlayWin::FormCreate() {
    if (!damagedSettings_.isEmpty())
        dialogs_.information(this, damagedSettings_);
    createControls();
    createActions();
    connectControls();
    connectCutControls();
    connectModels();
    // The player opens a file named at start while the rest is built.
    openCommandLineTitle();
    createMenus();

    pnl_bottom->setMaximumHeight(layout_.CutPanelHeight);
    TaskbarHeight = GetTaskbarHeight();
    setWindowTitle(QStringLiteral("Snipel ") + GetVersionString(false, true, true, true, false));

    if (!FilterGraph->available())
        dialogs_.error(this, FilterGraph->startError() +
                                 QStringLiteral("\nVideos können nicht abgespielt werden."));
    VideoCut = IsRunnableFile(settings_.FFmpegExe());
    if (!VideoCut) {
        dialogs_.information(this, settings_.FFmpegDir() + FFmpegFileName + QStringLiteral(" ") +
                                       QStringLiteral("wurde nicht gefunden!") + u'\n' +
                                       QStringLiteral("Der Video-Viewer wird wahrscheinlich "
                                                      "funktionieren.") +
                                       u'\n' + QStringLiteral("Nicht aber der Videoschnitt"));
    }

    if (!OpenCutListDatabase())
        dialogs_.message(this, QStringLiteral("keine cutlist vorhanden\n") +
                                   settings_.SettingsDir() + CutListFileName + u'\n' +
                                   store_.openFailure());

    ShowCutPanel();
    if (!ac_SchnittsteuerungZeigen->isChecked())
        pnl_bottom->setVisible(false);
    ac_SchnittsteuerungZeigen->setChecked(settings_.SchnittsteuerungZeigen() && VideoCut);
    ac_SchnittsteuerungZeigen->setVisible(VideoCut);
    ac_ffmpegversion->setVisible(VideoCut);
    Steuerelementezeigen(ac_SchnittsteuerungZeigen->isChecked());
    ShowProgressControls(false);
    ac_standardansichtExecute();

    applyTallScreenScaling();
    // Hints show at once (the style says so) and stay 100 seconds.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->toolTip().isEmpty())
            w->setToolTipDuration(100000);
    DSBarTimer->start();
    created_ = true;
}

bool TFormPlayWin::OpenCutListDatabase() {
    return store_.open(settings_.SettingsDir() + CutListFileName);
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
    const auto scaleFixed = [&](QWidget* w) {
        if (w->minimumWidth() == w->maximumWidth())
            w->setFixedWidth(scaled(w->minimumWidth()));
        if (w->minimumHeight() == w->maximumHeight())
            w->setFixedHeight(scaled(w->minimumHeight()));
    };
    for (QWidget* w : pnl_allCutCtrls->findChildren<QWidget*>()) {
        const QRect r = w->geometry();
        scaleFixed(w);
        w->setGeometry(scaled(r.x()), scaled(r.y()), scaled(r.width()), scaled(r.height()));
    }
    for (QWidget* w : {pnl_allCutCtrls, static_cast<QWidget*>(DsTrackBar),
                       static_cast<QWidget*>(statusBarPanels), static_cast<QWidget*>(btn_abbruch)})
        scaleFixed(w);
    stripHeight_ = scaled(stripHeight_);
    pnl_bottom->setMaximumHeight(scaled(pnl_bottom->maximumHeight()));
    pnl_bottom->setFixedHeight(layout_.CutPanelHeight);
}

void TFormPlayWin::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (pendingFrameBounds_) {
        // The window manager tells the frame's size some time after mapping
        // (see moveEvent); without a frame the bounds are right already.
        QTimer::singleShot(1000, this, [this] { pendingFrameBounds_.reset(); });
        applyPendingBoundsOnceFramed();
    }
    if (!event->spontaneous())
        FormShow();
}

void TFormPlayWin::FormShow() {
    disableMenuItems();
    pnl_allCutCtrls->setEnabled(session_.FVideoLoaded());
    openCommandLineTitle();
}

void TFormPlayWin::openCommandLineTitle() {
    if (TrimBlanks(commandLineFile_).isEmpty() || commandLineFile_ == session_.FVideoFileName())
        return;
    session_.setVideoFileName(commandLineFile_);
    // Opened paused; the single-click timer starts playing a moment later.
    runCommand([this] {
        activateTitle([this](bool loaded) {
            if (!loaded)
                return;
            FilterGraph->pause();
            tmr1xClick->start();
        });
    });
}

void TFormPlayWin::activateTitle(const std::function<void(bool)>& then) {
    QMetaObject::Connection settled;
    if (then)
        settled = connect(&session_, &TitleSession::activationSettled, this, then,
                          Qt::SingleShotConnection);
    try {
        session_.ActionAfterLoadedTitle();
    } catch (...) {
        if (then) {
            disconnect(settled);
            then(false);
        }
        throw;
    }
}

void TFormPlayWin::closeEvent(QCloseEvent* event) {
    // Closing ends a running ffmpeg and throws away its half-made file: not
    // without asking.
    const bool working = sceneJobs_.busy() || (conversion_ && conversion_->running());
    if (!closeHandled_ && working &&
        !dialogs_.confirm(
            this, QStringLiteral("ffmpeg arbeitet noch. Abbrechen und Snipel beenden?"), false)) {
        event->ignore();
        return;
    }
    if (!closeHandled_) {
        closeHandled_ = true;
        FormCloseQuery();
    }
    event->accept();
}

void TFormPlayWin::FormCloseQuery() {
    // The window closes whatever happens here; a store that fails only costs
    // the values (and without a cut list there is nothing to ask).
    if (store_.available() && graphActive() && FilterGraph->state() != PlayState::Stopped) {
        runCommand([this] {
            session_.store_position(ColLatestPosition, FilterGraph->position());
            session_.store_audiolevel(SoundLevel->value());
        });
    }
    store_.close();
    FilterGraph->clear();
    saveFormSize();
}

void TFormPlayWin::saveFormSize() {
    if (pnl_bottom->isVisible())
        resize(width(), height() - layout_.CutPanelHeight);
    const QRect r = frameGeometry();
    settings_.setBoundsRect(QString::asprintf("%d,%d,%d,%d", r.left(), r.top(),
                                              r.left() + r.width(), r.top() + r.height()));
}

void TFormPlayWin::FormDestroy() {
    // The picture's render context goes before the player it draws from.
    delete std::exchange(videoSurface_, nullptr);
    DSBarTimer->stop();
    children::terminateByName(FFmpegFileName);
}

void TFormPlayWin::ac_ProgrammBeendenExecute() {
    close();
}

void TFormPlayWin::WndParams(const QString& path, std::function<void()> taken) {
    const QString file = TrimBlanks(path);
    if (file.isEmpty()) {
        if (taken)
            taken();
        return;
    }
    if (session_.activating()) {
        // A file is being opened right now: take this one when that is done.
        connect(
            &session_, &TitleSession::activationSettled, this,
            [this, path, taken] { runCommand([&] { WndParams(path, taken); }); },
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    session_.setVideoFileName(file);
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
    session_.SetTitleNames(session_.FVideoFileName());
}

} // namespace snipel
