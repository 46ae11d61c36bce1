// Marking scenes: taking start and end, saving, deleting, sorting, going to a cut.
#include "app/form_play_win.h"

#include "app/globals.h"
#include "app/track_bar.h"
#include "platform/mpv_player.h"
#include "playback/navigation_rules.h"
#include "playback/title_names.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace snipel {

namespace {

void showFields(QLineEdit* hh, QLineEdit* mm, QLineEdit* ss, const TimeFields& f) {
    hh->setText(f.hh);
    mm->setText(f.mm);
    ss->setText(f.ss);
}

} // namespace

// The button's caption is the only place the displayed number is kept. A caption of "0" gives 0;
// the fallback is for captions that are not a number.
int TFormPlayWin::displayedCutNr(int fallback) const {
    bool ok = false;
    const int nr = btn_cutnr->text().trimmed().toInt(&ok);
    return ok ? nr : fallback;
}

// Number 0 means that no cut is being edited, and btn_schnittSpeichernClick() then refuses to
// save.
void TFormPlayWin::resetEditedCut() {
    Fcutnr = 0;
    FCutstart = 0;
    FCutstop = 0;
    FCutStartSet = false;
    FCutStopSet = false;
}

// Takes the playback position as start or end of the displayed cut. This changes only the fields
// and the flags; the store learns of it when the user saves. A caption of 0, or one that is no
// number, first gets the next free number.
void TFormPlayWin::takeCutBound(bool start) {
    if (!FVideoLoaded || !graphActive())
        return;
    if (displayedCutNr(0) == 0)
        btn_cutnr->setText(QString::number(SetNewCutNr()));
    Fcutnr = displayedCutNr(1);
    const qint64 position = FilterGraph->position();
    if (start) {
        FCutstart = position;
        showFields(ed_hhVon, ed_mmVon, ed_ssVon, ElapsedFields(position));
        FCutStartSet = true;
    } else {
        FCutstop = position;
        showFields(ed_hhBis, ed_mmBis, ed_ssBis, ElapsedFields(position));
        FCutStopSet = true;
    }
    pb->update();
}

void TFormPlayWin::btn_schnittstartClick() {
    takeCutBound(true);
}

void TFormPlayWin::btn_schnittstopClick() {
    takeCutBound(false);
}

void TFormPlayWin::btn_schnittSpeichernClick() {
    if (!FVideoLoaded || Fcutnr <= 0)
        return;
    // The flags decide, not the values, since 0 is a valid start.
    if (!FCutStartSet && !FCutStopSet)
        return;
    // With 10000 to 20000 stored and only a new end of 25000 taken, the cut becomes 10000 to
    // 25000. A cut that is not stored yet has no other end to borrow, so nothing is saved.
    if (FCutStartSet != FCutStopSet) {
        // One bound taken: the other comes from the stored cut (moving one end).
        const auto stored = store_->boundsOf(FVideoFileName, Fcutnr);
        if (!stored)
            return;
        if (!FCutStartSet)
            FCutstart = stored->first;
        if (!FCutStopSet)
            FCutstop = stored->second;
    }
    if (FCutstart < 0 || FCutstop <= FCutstart)
        return;
    // Needs both bounds filled in, hence its place after the block above. The cut's own number is
    // left out of the comparison, so moving one end does not collide with its stored self.
    if (CutOverlapsOthers()) {
        dialogs_.warning(
            this, QStringLiteral("Dieser Schnittbereich überschneidet sich mit einem vorhandenen "
                                 "Schnitt!"));
        return;
    }
    store_->upsert(FVideoFileName, Fcutnr, FCutstart, FCutstop);
    LoadCutList();
}

// The number is only shown, not reserved: until a save stores it, asking again gives the same one.
void TFormPlayWin::btn_neuerSchnittClick() {
    Fcutnr = SetNewCutNr();
    btn_cutnr->setText(QString::number(Fcutnr));
    FCutstart = 0;
    FCutstop = 0;
    FCutStartSet = false;
    FCutStopSet = false;
    pb->update();
}

void TFormPlayWin::btn_schnittLoeschenClick() {
    const int nr = displayedCutNr(0);
    if (nr <= 0)
        return;
    if (!dialogs_.confirm(this, QStringLiteral("Schnitt Nr %1 löschen?").arg(nr), false))
        return;
    // The store goes first: if it throws, the edited cut and the caption still stand as they were.
    schnitt_löschen(nr);
    resetEditedCut();
    btn_cutnr->setText(QStringLiteral("0"));
    LoadCutList();
}

void TFormPlayWin::deleteAllCuts() {
    if (!dialogs_.confirm(this,
                          QStringLiteral("Alle Schnitte von ") + FilePart(FVideoFileName) +
                              QStringLiteral(" löschen?"),
                          false))
        return;
    store_->deleteAll(FVideoFileName);
    resetEditedCut();
    LoadCutList();
    pb->update();
}

void TFormPlayWin::btn_sortCutsClick() {
    if (dialogs_.confirm(
            this, QStringLiteral("Schnittnummern in aufsteigender Reihenfolge sortieren?"), true))
        sortCutnr();
}

void TFormPlayWin::UpDownChangingEx(int newValue) {
    // Raising to 1 comes before lowering to the maximum. With three cuts, 0 becomes 1 and 5
    // becomes 3; with none the maximum is 0 and so is the result, and GotoCut() then selects
    // nothing. std::clamp must not be used here, as its lower limit may not exceed the upper one.
    const int v = std::min(std::max(newValue, 1), UpDown->maximum());
    btn_cutnr->setText(QString::number(v));
    GotoCut(false);
    cutnr = displayedCutNr(1);
    pb->update();
}

// Selects the displayed cut and moves playback to its start or end. The old bounds and the pending
// stop are cleared first, so an early return leaves no bounds of the previous cut behind.
void TFormPlayWin::GotoCut(bool toEnd) {
    StopAtCutEnd = false;
    cutstart = 0;
    cutstop = 0;
    cutnr = displayedCutNr(0);
    if (cutnr == 0)
        return;
    const auto cut = store_->cutByNumber(FVideoFileName, cutnr);
    if (!cut)
        return;
    cutstart = cut->CutStart;
    cutstop = cut->CutStop;
    showFields(ed_hhVon, ed_mmVon, ed_ssVon, TimeOfDayFields(cutstart));
    showFields(ed_hhBis, ed_mmBis, ed_ssBis, TimeOfDayFields(cutstop));
    if (!graphActive())
        return; // the file was released: nothing to show
    const qint64 target = toEnd ? cutstop : cutstart;
    DsTrackBar->setValue(static_cast<int>(SliderValue(target, TrackBarScaleFaktor)));
    FilterGraph->seek(target);
    // Armed only here, after the seek, so a number without a stored cut never leads to a stop.
    StopAtCutEnd = true;
    FilterGraph->pause();
    // Lets pending repaints and signals through while clicks and keys wait, so no second command
    // starts inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace snipel

namespace snipel {

void TFormPlayWin::connectCutControls() {
    const auto on = [this](QPushButton* b, void (TFormPlayWin::*handler)()) {
        connectCommand(b, &QPushButton::clicked, handler);
    };
    on(btn_schnittstart, &TFormPlayWin::btn_schnittstartClick);
    on(btn_schnittstop, &TFormPlayWin::btn_schnittstopClick);
    on(btn_schnittSpeichern, &TFormPlayWin::btn_schnittSpeichernClick);
    on(btn_neuerSchnitt, &TFormPlayWin::btn_neuerSchnittClick);
    on(btn_schnittLoeschen, &TFormPlayWin::btn_schnittLoeschenClick);
    on(btn_deleteAllCuts, &TFormPlayWin::deleteAllCuts);
    on(btn_sortCuts, &TFormPlayWin::btn_sortCutsClick);
    connect(btn_cutnr, &QPushButton::clicked, this,
            [this] { runCommand([this] { GotoCut(false); }); });
    // Also fires when the program changes the spinner's value, for instance when a smaller range
    // lowers it.
    connect(UpDown, &QSpinBox::valueChanged, this,
            [this](int v) { runCommand([this, v] { UpDownChangingEx(v); }); });
    // The window sees the events of the number button and the strip before they do.
    btn_cutnr->installEventFilter(this);
    pb->installEventFilter(this);
}

} // namespace snipel
