// Making a file the current title: the open commands, what the window shows
// of an activation, and ending the video.
#include "app/window/form_play_win.h"

#include "app/status_bar.h"
#include "app/track_bar.h"
#include "config/paths.h"
#include "playback/navigation_rules.h"
#include "player/mpv_player.h"
#include "player/mpv_video_window.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>

namespace snipel {

namespace {
const QString VideoFilter = QStringLiteral(
    "Videodateien (*.mp4 *.mkv *.avi *.mov *.wmv *.flv *.webm *.mpg *.mpeg *.m4v *.ts *.mts "
    "*.m2ts *.3gp *.vob);;Alle Dateien (*)");
}

void TFormPlayWin::ac_openExecute() {
    if (session_.zuletztgesehen()) {
        session_.setZuletztgesehen(false);
        activateTitle();
        return;
    }
    const QString current = session_.FVideoFileName();
    const QString start = current.isEmpty() ? paths::homeDir() : QFileInfo(current).absolutePath();
    const QString chosen =
        dialogs_.openFileName(this, QStringLiteral("Datei laden"), start, VideoFilter);
    if (chosen.isEmpty())
        return;
    session_.setVideoFileName(chosen);
    activateTitle();
}

void TFormPlayWin::ac_zuletztGesehenExecute() {
    if (session_.recallLastSeen()) {
        ac_openExecute();
        return;
    }
    dialogs_.information(this, QStringLiteral("FVideoFileName \n") + session_.FVideoFileName() +
                                   QStringLiteral("\nnicht gefunden"));
    ac_openExecute();
}

void TFormPlayWin::showActivationStarted() {
    // The cut gone to belonged to the title before: no pause at its end here.
    editor_.clearStopAtCutEnd();
    editor_.showNr(0);
    showCutNr();
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    // The picture needs its render context before the file is opened.
    if (videoSurface_)
        videoSurface_->ensureReady();
}

void TFormPlayWin::showTitleActivated(int level) {
    stripBlank_ = false;
    if (session_.Dauer() > 0)
        DsTrackBar->setMaximum(
            static_cast<int>(SliderValue(session_.Dauer(), TrackBarScaleFaktor)));
    view_.volumeEnabled = true;
    {
        // The player has this level already.
        const QSignalBlocker quiet(SoundLevel);
        SoundLevel->setValue(level);
    }
    btn_startStop->setVisible(true);
    ShowCutPanel();
    Steuerelementezeigen(true);
    pnl_allCutCtrls->setEnabled(session_.FVideoLoaded());
    ShowProgressControls(view_.converting());
    // The picture's size may come a moment after the file has opened.
    fitWhenVideoSizeKnown_ = FilterGraph->nativeVideoSize().isEmpty();
    FitFormToVideo();
    reloadCutList();
    view_.PopupMenuOpened = false;
    ActionList1Update();
}

void TFormPlayWin::ac_VideoBeendenExecute() {
    // What was playing is ended (and shown so) by the session.
    if (!session_.endVideo())
        showNoVideo();
}

void TFormPlayWin::showVideoEnded(int level) {
    {
        const QSignalBlocker quiet(SoundLevel); // the player keeps its own level
        SoundLevel->setValue(level);
    }
    DsTrackBar->setValue(0);
    statusBarPanels->setPanelText(0, QString());
    statusBarPanels->setPanelText(2, QString());
    PaintBox_löschen();
    showNoVideo();
}

void TFormPlayWin::showNoVideo() {
    Steuerelementezeigen(false);
    ShowProgressControls(view_.converting());
    btn_startStop->setVisible(graphActive());
    ActionList1Update();
}

} // namespace snipel
