// The commands whose rules are the core's: the scene commands, the
// conversion with its abort and its end, and the small program commands.
#include "app/window/form_play_win.h"

#include "app/cut_panel.h"
#include "app/status_bar.h"
#include "core/core.h"

#include <QAction>

namespace snipel {

void TFormPlayWin::ac_markierteSzenenAlsEinzelneVideosSpeichernExecute() {
    core_.scenes().exportScenes(false);
}

void TFormPlayWin::ac_markierteSzenenAlsEinzelneAudio_mp3Execute() {
    core_.scenes().exportScenes(true);
}

void TFormPlayWin::ac_markierteSzenenEntfernenExecute() {
    core_.scenes().removeScenes();
}

void TFormPlayWin::ac_markierteSzenenAlsNeuenFilmSpeichernExecute() {
    core_.scenes().joinScenes();
}

void TFormPlayWin::ac_SchnittlisteImportierenExecute() {
    if (core_.cutLists().ac_SchnittlisteImportierenExecute())
        pnl_bottom->reloadCutList();
}

void TFormPlayWin::ac_SchnittlisteExportierenExecute() {
    core_.cutLists().ac_SchnittlisteExportierenExecute();
}

void TFormPlayWin::ac_AudioFromWholeVideoExecute() {
    core_.scenes().extractWholeAudio();
}

void TFormPlayWin::ac_videokonvertierenExecute() {
    core_.conversion().VideoKonvertieren(false);
    ActionList1Update(); // the action's check follows the job, not the click
}

void TFormPlayWin::ac_videokonvertierenMPGExecute() {
    core_.conversion().VideoKonvertieren(true);
    ActionList1Update();
}

void TFormPlayWin::ac_TexteinblendungExecute() {
    core_.overlay().ac_TexteinblendungExecute();
    ActionList1Update(); // the action's check follows the job, not the click
}

void TFormPlayWin::btn_abbruchClick() {
    // Ends our ffmpeg only; ThreadFinished follows.
    if (core_.jobs().running(JobKind::Overlay))
        core_.overlay().abort();
    else
        core_.conversion().abort();
    ac_videokonvertieren->setChecked(false);
    ac_Texteinblendung->setChecked(false);
    ShowProgressControls(false);
}

void TFormPlayWin::ThreadFinished(const QString& text) {
    statusBarPanels->setPanelText(2, text);
    Steuerelementezeigen(graphActive());
    ShowProgressControls(false);
    updateSizeLimits();
    ActionList1Update();
}

void TFormPlayWin::ac_ffmpegversionExecute() {
    core_.program().showFFmpegVersion();
}

void TFormPlayWin::ac_hilfeExecute() {
    core_.program().openGuide();
}

void TFormPlayWin::ffmpegdownload1Click() {
    core_.program().openFFmpegDownload();
}

} // namespace snipel
