// "Werbung suchen" and its proposals: the search, the ways from bound to
// bound, and taking proposals over as cuts; taking changes to the cuts back.
#include "app/window/form_play_win.h"

#include "app/cut_panel.h"
#include "core/core.h"

#include <QAction>

namespace snipel {

void TFormPlayWin::ac_WerbungSuchenExecute() {
    // The proposals stand on the strip: a search brings the cut panel.
    if (!core_.adBreaks().searching() && !ac_SchnittsteuerungZeigen->isChecked() &&
        ac_SchnittsteuerungZeigen->isEnabled() && !view_.fullScreen() && !view_.videoOnly())
        ac_SchnittsteuerungZeigen->trigger();
    core_.adBreaks().ac_WerbungSuchenExecute();
    ActionList1Update(); // the action's check follows the search, not the click
}

void TFormPlayWin::jumpToProposal(bool forward) {
    if (!graphActive())
        return;
    if (const std::optional<qint64> bound =
            core_.adBreaks().proposalBound(core_.player().position(), forward))
        pauseAt(*bound);
}

void TFormPlayWin::ac_naechsterVorschlagExecute() {
    jumpToProposal(true);
}

void TFormPlayWin::ac_vorigerVorschlagExecute() {
    jumpToProposal(false);
}

void TFormPlayWin::ac_VorschlagUebernehmenExecute() {
    if (core_.adBreaks().ac_VorschlagUebernehmenExecute(core_.player().position()))
        pnl_bottom->reloadCutList();
}

void TFormPlayWin::ac_alleVorschlaegeUebernehmenExecute() {
    if (core_.adBreaks().ac_alleVorschlaegeUebernehmenExecute())
        pnl_bottom->reloadCutList();
}

void TFormPlayWin::ac_VorschlaegeVerwerfenExecute() {
    core_.adBreaks().ac_VorschlaegeVerwerfenExecute();
}

void TFormPlayWin::ac_RueckgaengigExecute() {
    pnl_bottom->stepThroughChanges(true);
}

void TFormPlayWin::ac_WiederherstellenExecute() {
    pnl_bottom->stepThroughChanges(false);
}

} // namespace snipel
