// Creation, showing, closing and destruction of the main window.
#include "app/form_play_win.h"

#include "app/globals.h"
#include "app/ini_store.h"
#include "app/layout_scaling.h"
#include "app/settings_keys.h"
#include "app/status_bar.h"
#include "app/text_trim.h"
#include "app/track_bar.h"
#include "app/view_geometry.h"
#include "platform/mpv_player.h"
#include "platform/mpv_video_window.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "processing/ffmpeg_locator.h"
#include "processing/process_error.h"
#include "processing/process_runner.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace snipel {

TFormPlayWin::TFormPlayWin(UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs) {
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
    createControls();
    createActions();
    createMenus();
    connectControls();
    connectCutControls();

    FVideoLoaded = false;
    FVideoFileName.clear();
    pnl_bottom->setMaximumHeight(CutPanelHeight);
    TaskbarHeight = GetTaskbarHeight();
    TrackBarScaleFaktor = 1000;
    FCutList.clear();
    FNoCutList.clear();
    Fswapfiles.clear();
    zuletztgesehen = false;

    setWindowTitle(QStringLiteral("Snipel ") + GetVersionString(false, true, true, true, false));
    CutTableName = QStringLiteral("cutlist");
    ProgramDir = paths::executableDir();

    IniFileName = QStringLiteral("Snipel.ini");
    SettingsDir = paths::userSettingsDir();
    QDir().mkpath(SettingsDir); // a failure shows later as defaults and lost writes

    FFmpegDir = ConfiguredFFmpegDir(SettingsDir, ProgramDir);
    ResolveFFmpegExe();
    VideoCut = IsRunnableFile(FFmpegExe);
    if (!VideoCut) {
        dialogs_.information(this, FFmpegDir + FFmpegFileName + QStringLiteral(" ") +
                                       QStringLiteral("wurde nicht gefunden!") + u'\n' +
                                       QStringLiteral("Der Video-Viewer wird wahrscheinlich "
                                                      "funktionieren.") +
                                       u'\n' + QStringLiteral("Nicht aber der Videoschnitt"));
    }

    store_ = std::make_unique<CutStore>();
    if (!OpenCutListDatabase())
        dialogs_.message(this, QStringLiteral("keine cutlist vorhanden"));

    cutnr = 1;
    HGF = QColor(231, 234, 238);

    ShowCutPanel();
    if (!ac_SchnittsteuerungZeigen->isChecked())
        pnl_bottom->setVisible(false);
    ac_SchnittsteuerungZeigen->setChecked(
        IniReadBool(SettingsDir, SecSettings, key::SchnittsteuerungZeigen, false) && VideoCut);
    ac_SchnittsteuerungZeigen->setVisible(VideoCut);
    ac_ffmpegversion->setVisible(VideoCut);
    Steuerelementezeigen(ac_SchnittsteuerungZeigen->isChecked());
    ShowProgressControls(false);
    ac_standardansichtExecute();

    applyTallScreenScaling();
    DSBarTimer->start();
    created_ = true;
}

void TFormPlayWin::applyTallScreenScaling() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int screenHeight = s ? s->geometry().height() : 0;
    if (screenHeight <= 1000)
        return;
    const LayoutSizes sizes = ScaledLayoutSizes(screenHeight);
    MinCutViewWidth = sizes.minCutViewWidth;
    CutPanelHeight = sizes.cutPanelHeight;
    StandardWidth = sizes.standardWidth;
    StandardBottom = sizes.standardBottom;
    // The window's contents grow with the screen: fonts, and with them the layouts.
    const double f = LayoutScaleFactor(screenHeight);
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * f);
    setFont(font);
    pnl_bottom->setMaximumHeight(RoundHalfEven(pnl_bottom->maximumHeight() * f));
}

void TFormPlayWin::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (pendingFrameBounds_) {
        // The window manager tells the frame's size some time after mapping
        // (see moveEvent); without a frame the bounds are right already.
        QTimer::singleShot(1000, this, [this] { pendingFrameBounds_.reset(); });
        applyPendingBoundsOnceFramed();
    }
    if (!event->spontaneous() && !recreatingWindow_)
        FormShow();
}

void TFormPlayWin::FormShow() {
    disableMenuItems();
    pnl_allCutCtrls->setEnabled(FVideoLoaded);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 2 && !TrimBlanks(args.at(1)).isEmpty() && args.at(1) != FVideoFileName) {
        FVideoFileName = args.at(1);
        // Queued: the window finishes showing before the title is loaded.
        // Loaded paused; the single-click timer starts it a moment later. With
        // a picture, the file opens once the video surface has its render
        // context: made here at once when it can be, else when it is shown.
        const auto activate = [this] {
            runCommand([this] {
                ActionAfterLoadedTitle();
                FilterGraph->pause();
                tmr1xClick->start();
            });
        };
        if (videoSurface)
            videoSurface->ensureReady();
        if (videoSurface && !videoSurface->ready())
            connect(
                videoSurface, &MpvVideoWindow::renderReady, this, activate,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        else
            QTimer::singleShot(0, this, activate);
    }
}

void TFormPlayWin::closeEvent(QCloseEvent* event) {
    if (!closeHandled_) {
        closeHandled_ = true;
        FormCloseQuery();
    }
    event->accept();
}

void TFormPlayWin::FormCloseQuery() {
    // The window closes whatever happens here; a store that fails only costs the values.
    if (graphActive() && FilterGraph->state() != PlayState::Stopped) {
        runCommand([this] {
            store_position(ColLatestPosition, FilterGraph->position());
            store_audiolevel(SoundLevel->value());
        });
    }
    store_->close();
    FilterGraph->clear();
    saveFormSize();
}

void TFormPlayWin::saveFormSize() {
    if (pnl_bottom->isVisible())
        resize(width(), height() - CutPanelHeight);
    const QRect r = frameGeometry();
    IniWriteString(SettingsDir, SecSettings, key::BoundsRect,
                   QString::asprintf("%d,%d,%d,%d", r.left(), r.top(), r.left() + r.width(),
                                     r.top() + r.height()));
}

void TFormPlayWin::FormDestroy() {
    // The picture's render context goes before the player it draws from.
    delete std::exchange(videoSurface, nullptr);
    VideoWindow = nullptr;
    DSBarTimer->stop();
    FCutList.clear();
    FNoCutList.clear();
    Fswapfiles.clear();
    KillProcessByName(FFmpegFileName);
}

void TFormPlayWin::ac_ProgrammBeendenExecute() {
    close();
}

void TFormPlayWin::WndParams(const QString& path) {
    const QString file = TrimBlanks(path);
    if (file.isEmpty())
        return;
    if (FilterGraph->loading()) {
        // A file is being opened right now: take this one when that is done.
        QTimer::singleShot(100, this, [this, path] { runCommand([&] { WndParams(path); }); });
        return;
    }
    FVideoFileName = file;
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    ActionAfterLoadedTitle();
    SetTitleNames(FVideoFileName);
}

} // namespace snipel
