// Making a file the current title: the open commands, activation, ending.
#include "app/form_play_win.h"

#include "app/globals.h"
#include "app/ini_store.h"
#include "app/settings_keys.h"
#include "app/status_bar.h"
#include "app/text_trim.h"
#include "app/track_bar.h"
#include "app/view_flags.h"
#include "platform/mpv_player.h"
#include "platform/mpv_video_window.h"
#include "platform/paths.h"
#include "playback/navigation_rules.h"
#include "playback/title_names.h"
#include "processing/ffmpeg_locator.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>

namespace snipel {

namespace {
const QString VideoFilter = QStringLiteral(
    "Videodateien (*.mp4 *.mkv *.avi *.mov *.wmv *.flv *.webm *.mpg *.mpeg *.m4v *.ts *.mts "
    "*.m2ts *.3gp *.vob);;Alle Dateien (*)");
}

bool TFormPlayWin::graphActive() const {
    return FilterGraph && FilterGraph->active();
}

void TFormPlayWin::ac_openExecute() {
    // ac_zuletztGesehenExecute has already put a path into FVideoFileName, so the dialog is
    // skipped. The flag is cleared afterwards, or the next open command would skip the dialog too.
    if (zuletztgesehen) {
        ActionAfterLoadedTitle();
        zuletztgesehen = false;
        return;
    }
    const QString start =
        FVideoFileName.isEmpty() ? paths::homeDir() : QFileInfo(FVideoFileName).absolutePath();
    const QString chosen =
        dialogs_.openFileName(this, QStringLiteral("Datei laden"), start, VideoFilter);
    // A cancelled dialog leaves the current title and its video as they are.
    if (chosen.isEmpty())
        return;
    FVideoFileName = chosen;
    ActionAfterLoadedTitle();
}

void TFormPlayWin::ac_zuletztGesehenExecute() {
    zuletztgesehen = true;
    // The home directory stands in for a missing entry. It is no regular file, so the check below
    // sends that case to the message and the dialog.
    FVideoFileName = IniReadString(SettingsDir, SecSettings, key::Zuletztgesehen, paths::homeDir());
    if (QFileInfo(FVideoFileName).isFile() && !TrimBlanks(FVideoFileName).isEmpty()) {
        ac_openExecute();
        return;
    }
    // Must be cleared before ac_openExecute runs below; otherwise that call would activate the
    // path that was just rejected instead of showing the dialog.
    zuletztgesehen = false;
    dialogs_.information(this, QStringLiteral("FVideoFileName \n") + FVideoFileName +
                                   QStringLiteral("\nnicht gefunden"));
    IniWriteString(SettingsDir, SecSettings, key::Zuletztgesehen, QString());
    ac_openExecute();
}

// FVideoLoaded stays false until RenderTitle has returned, so events handled by processEvents in
// between see no loaded video. The stored volume and the cut list are fetched only after that, and
// playback starts once the controls, the window size and the cuts are in place.
void TFormPlayWin::ActionAfterLoadedTitle() {
    FVideoLoaded = false;
    IniWriteString(SettingsDir, SecSettings, key::Zuletztgesehen, FVideoFileName);
    btn_cutnr->setText(QStringLiteral("0"));
    SetTitleNames(FVideoFileName);
    QCoreApplication::processEvents(); // the new name shows at once
    // Clears just these two bits; other states, such as full screen, are kept.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));

    RenderTitle(FVideoFileName); // a file that cannot be played ends the activation here
    stripBlank_ = false;

    FVideoLoaded = true;
    if (FilterGraph->duration() > 0) {
        Dauer = FilterGraph->duration();
        if (FilterGraph->position() != 0) // a freshly opened file stands at 0 already
            FilterGraph->seek(0);
        // The slider counts in int, so the 64-bit duration is scaled down by TrackBarScaleFaktor
        // before the cast.
        DsTrackBar->setMaximum(static_cast<int>(SliderValue(Dauer, TrackBarScaleFaktor)));
    }

    SoundLevel->setEnabled(true);
    int level = load_audiolevel();
    // A level of 10 or less counts as never set: 10 becomes 3000, while 11 stays 11. As
    // ac_VideoBeendenExecute stores at least 10, a video ended with its sound turned right down
    // starts at 3000 next time.
    if (level <= 10)
        level = 3000;
    SoundLevel->setValue(level);
    // Taken from the slider rather than from level, so the player gets the value the slider
    // actually holds.
    FilterGraph->setVolume(SoundLevel->value());

    btn_startStop->setVisible(true);
    ShowCutPanel();
    Steuerelementezeigen(true);
    pnl_allCutCtrls->setEnabled(FVideoLoaded);
    ShowProgressControls(ac_videokonvertieren->isChecked());
    // The picture's size may come a moment after the file has opened.
    fitWhenVideoSizeKnown_ = FilterGraph->nativeVideoSize().isEmpty();
    FitFormToVideo();
    LoadCutList();
    pb->update();
    FilterGraph->play();
    PopupMenuOpened = false;
    ActionList1Update();
}

void TFormPlayWin::RenderTitle(const QString& path) {
    if (graphActive())
        ac_VideoBeendenExecute();
    if (videoSurface)
        videoSurface->ensureReady(); // the picture needs its render context before the file
    FilterGraph->setProbeProgram(FFmpegDir + FFprobeFileName);
    FilterGraph->open(path);
    // Changed only after the old video has been ended above, because ac_VideoBeendenExecute stores
    // the volume under this name. FVideoFileName would not do there: it already names the new
    // title.
    renderedTitle_ = path;
}

void TFormPlayWin::SetTitleNames(const QString& path) {
    input_file = InputFileName(path);
    statusBarPanels->setPanelText(2, FilePart(path));
}

void TFormPlayWin::ac_VideoBeendenExecute() {
    if (graphActive() && FilterGraph->state() != PlayState::Stopped) {
        // Raises the lowest levels to 10, so a slider at 0 is stored as 10.
        if (SoundLevel->value() <= 10)
            SoundLevel->setValue(10);
        // Changes the player's volume only; the level stored next comes from the slider.
        FilterGraph->setVolume(SoundLevel->maximum());
        // Stored for the video being ended, also when a new title is already named.
        store_->store_audiolevel(renderedTitle_, SoundLevel->value());
        FilterGraph->clear();
        DsTrackBar->setValue(0);
        statusBarPanels->setPanelText(0, QString());
        statusBarPanels->setPanelText(2, QString());
        PaintBox_löschen();
    }
    // From here on the steps also run when nothing was playing, so the controls match the player
    // in either case. graphActive is asked again because clear may have changed its answer.
    Steuerelementezeigen(false);
    ShowProgressControls(ac_videokonvertieren->isChecked());
    btn_startStop->setVisible(graphActive());
    ActionList1Update();
}

} // namespace snipel
