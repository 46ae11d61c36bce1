// "Einstellungen": the dialog, where it stands, and the picture values it
// shows from each activation on.
#include "app/window/form_play_win.h"

#include "app/settings_dialog.h"
#include "app/text_options_dialog.h"
#include "core/core.h"

#include <QAction>
#include <QScreen>

namespace snipel {

Tfrm_Einstellungen* TFormPlayWin::frm_Einstellungen() {
    if (settingsDialog_)
        return settingsDialog_;
    settingsDialog_ =
        new Tfrm_Einstellungen(core_.settings(), core_.dialogs(), core_.picture(), this);
    connect(settingsDialog_, &Tfrm_Einstellungen::textOptionsWanted, this,
            [this] { textOptions_->exec(); });
    connect(settingsDialog_, &Tfrm_Einstellungen::outputFolderPicked, this,
            [this](const QString& folder) { core_.scenes().setSettingsFolderPicked(folder); });
    // A video playing already: its values and ranges, as an activation shows them.
    ReadStreamProperties();
    TProcAmpVals current;
    if (core_.picture().GetProcAmp(current))
        ShowProcAmpInSettings(current);
    return settingsDialog_;
}

void TFormPlayWin::ReadStreamProperties() {
    frm_Einstellungen()->ReadStreamProperties();
}

void TFormPlayWin::ShowProcAmpInSettings(const TProcAmpVals& V) {
    frm_Einstellungen()->ApplyProcAmpVals(V);
}

void TFormPlayWin::ac_EinstellungenExecute() {
    Tfrm_Einstellungen* dialog = frm_Einstellungen();
    setCursorShown(true);
    // Centred across the screen with its bottom on the taskbar: the picture
    // above it stays in sight while it is adjusted.
    dialog->adjustSize();
    const QScreen* s = screen();
    if (s) {
        const QRect area = s->availableGeometry();
        const int frameHeight = frameGeometry().height() - geometry().height();
        const int left = area.x() + (area.width() - dialog->width()) / 2;
        const int top = area.y() + area.height() - dialog->height() - frameHeight;
        dialog->move(left, std::max(area.y(), top));
    }
    dialog->exec();
}

void TFormPlayWin::showVideoCut() {
    ac_SchnittsteuerungZeigen->setVisible(core_.VideoCut());
    ac_ffmpegversion->setVisible(core_.VideoCut());
}

} // namespace snipel
