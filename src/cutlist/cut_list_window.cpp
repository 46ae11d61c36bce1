// The window's operations on the cut list store, keyed by the current title.
#include "app/form_play_win.h"

#include "app/globals.h"
#include "cutlist/strip_geometry.h"

#include <QSpinBox>

namespace snipel {

bool TFormPlayWin::OpenCutListDatabase() {
    // The two parts are joined without a separator, so the folder has to bring its own trailing
    // slash.
    return store_->open(SettingsDir + CutListFileName);
}

void TFormPlayWin::LoadCutList() {
    if (!FVideoLoaded) {
        FCutList.clear();
        return;
    }
    FCutList = store_->cutsOf(FVideoFileName); // on an error the list stays as it was
    // Needs the new list, since the spinner's maximum is the number of cuts in it.
    UpdateCutNrRange();
    pb->update();
}

void TFormPlayWin::UpdateCutNrRange() {
    // If the maximum falls below the current value, Qt lowers the value and emits valueChanged,
    // which leads to UpDownChangingEx().
    UpDown->setRange(0, static_cast<int>(FCutList.size()));
}

int TFormPlayWin::SetNewCutNr() {
    return store_->newCutNr(FVideoFileName);
}

bool TFormPlayWin::CutOverlapsOthers() {
    return store_->overlapsOthers(FVideoFileName, Fcutnr, FCutstart, FCutstop);
}

// FCutList still holds the old numbers afterwards; the caller has to reload it.
void TFormPlayWin::schnitt_löschen(int nr) {
    store_->deleteCut(FVideoFileName, nr);
    pb->update();
}

void TFormPlayWin::sortCutnr() {
    store_->sortByStart(FVideoFileName);
    LoadCutList();
}

int TFormPlayWin::CutNrAtPosition(int x) {
    // At this width the margins on both sides leave no scale between them, so no pixel stands for
    // a time.
    if (!FVideoLoaded || Dauer <= 0 || pb->width() <= 2 * StripMargin)
        return -1;
    return store_->cutNrAt(FVideoFileName, StripPositionOf(x, Dauer, pb->width()));
}

void TFormPlayWin::store_audiolevel(int p) {
    store_->store_audiolevel(FVideoFileName, p);
}

int TFormPlayWin::load_audiolevel() {
    return store_->load_audiolevel(FVideoFileName);
}

void TFormPlayWin::store_position(const QString& column, qint64 value) {
    store_->store_position(FVideoFileName, column, value);
}

qint64 TFormPlayWin::load_position(const QString& column) {
    return store_->load_position(FVideoFileName, column);
}

} // namespace snipel
