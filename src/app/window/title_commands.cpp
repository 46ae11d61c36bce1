// Making a file the current title: the open commands, what the window shows
// of an activation, and ending the video.
#include "app/window/form_play_win.h"

#include "app/cut_panel.h"
#include "app/cut_strip.h"
#include "app/status_bar.h"
#include "app/transport.h"
#include "config/paths.h"
#include "core/core.h"
#include "core/video_files.h"
#include "player/mpv_video_window.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace snipel {

void TFormPlayWin::ac_openExecute() {
    TitleSession& session = core_.session();
    if (session.zuletztgesehen()) {
        session.setZuletztgesehen(false);
        activateTitle();
        return;
    }
    const QString current = session.FVideoFileName();
    const QString start = current.isEmpty() ? paths::homeDir() : QFileInfo(current).absolutePath();
    const QString chosen =
        core_.dialogs().openFileName(QStringLiteral("Datei laden"), start, VideoFileFilter());
    if (chosen.isEmpty())
        return;
    session.setVideoFileName(chosen);
    activateTitle();
}

void TFormPlayWin::ac_zuletztGesehenExecute() {
    TitleSession& session = core_.session();
    if (session.recallLastSeen()) {
        ac_openExecute();
        return;
    }
    core_.dialogs().information(QStringLiteral("FVideoFileName \n") + session.FVideoFileName() +
                                QStringLiteral("\nnicht gefunden"));
    ac_openExecute();
}

void TFormPlayWin::showActivationStarted() {
    // The cut gone to belonged to the title before: no pause at its end here.
    CutEditor& editor = core_.editor();
    editor.clearStopAtCutEnd();
    editor.showNr(0);
    pnl_bottom->showCutNr();
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    // The picture needs its render context before the file is opened.
    if (videoSurface_)
        videoSurface_->ensureReady();
}

void TFormPlayWin::showTitleActivated(int level) {
    pnl_bottom->strip()->unblank();
    if (core_.session().Dauer() > 0)
        transport_->showDuration(core_.session().Dauer());
    view_.enableVolume();
    transport_->showLevel(level);
    transport_->playButton()->setVisible(true);
    ShowCutPanel();
    Steuerelementezeigen(true);
    pnl_bottom->controls()->setEnabled(core_.session().FVideoLoaded());
    ShowProgressControls(wholeFilmJobRunning());
    // The picture's size may come a moment after the file has opened.
    fitWhenVideoSizeKnown_ = core_.player().nativeVideoSize().isEmpty();
    FitFormToVideo();
    pnl_bottom->reloadCutList();
    view_.clearPopupMenu();
    ActionList1Update();
    // A cut list another program left beside the film: offered once the
    // window shows the film.
    QTimer::singleShot(0, this, [this] {
        runCommand([this] {
            if (core_.cutLists().offerFileBesideFilm())
                pnl_bottom->reloadCutList();
        });
    });
}

void TFormPlayWin::ac_VideoBeendenExecute() {
    // What was playing is ended (and shown so) by the session.
    if (!core_.session().endVideo())
        showNoVideo();
}

void TFormPlayWin::showVideoEnded(int level) {
    transport_->showLevel(level); // the player keeps its own level
    transport_->showPosition(0);
    statusBarPanels->setPanelText(0, QString());
    // A film opened in its place is named already: its name stays.
    if (!core_.session().activating())
        statusBarPanels->setPanelText(2, QString());
    pnl_bottom->strip()->PaintBox_löschen();
    showNoVideo();
}

void TFormPlayWin::showNoVideo() {
    // Without a video the picture has nothing to adjust: its sliders lock,
    // as at a start without one.
    if (settingsDialog_)
        ReadStreamProperties();
    Steuerelementezeigen(false);
    ShowProgressControls(wholeFilmJobRunning());
    transport_->playButton()->setVisible(graphActive());
    ActionList1Update();
}

} // namespace snipel
