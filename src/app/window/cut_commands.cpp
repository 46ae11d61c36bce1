// Marking scenes: the commands of the cut panel, shown from the cut editor.
#include "app/window/form_play_win.h"

#include "app/track_bar.h"
#include "app/up_down.h"
#include "base/title_names.h"
#include "playback/navigation_rules.h"
#include "player/mpv_player.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace snipel {

// Carries the commands of the cut panel to editor_, which holds the cut being edited and the list,
// and then shows what the editor holds in the time fields, the number button and the strip. The
// file name from session_ tells the editor which film is meant. Commands that delete or renumber
// stored cuts ask first. The number button, the spinner and a click in the strip meet in
// goToDisplayedCut, which fills the fields and moves the player, so the editor must know the new
// number before it is called.
void TFormPlayWin::showStartFields(const TimeFields& f) {
    ed_hhVon->setText(f.hh);
    ed_mmVon->setText(f.mm);
    ed_ssVon->setText(f.ss);
}

void TFormPlayWin::showStopFields(const TimeFields& f) {
    ed_hhBis->setText(f.hh);
    ed_mmBis->setText(f.mm);
    ed_ssBis->setText(f.ss);
}

void TFormPlayWin::showCutNr() {
    // No number gives an empty caption, which keeps "none" apart from a real 0.
    const auto nr = editor_.displayedNr();
    btn_cutnr->setText(nr ? QString::number(*nr) : QString());
}

void TFormPlayWin::reloadCutList() {
    editor_.LoadCutList(session_.FVideoFileName(), session_.FVideoLoaded());
    showCutList();
}

void TFormPlayWin::showCutList() {
    if (session_.FVideoLoaded())
        UpdateCutNrRange();
    pb->update();
}

void TFormPlayWin::UpdateCutNrRange() {
    // A range that shrinks below the value moves it: no change of the user's.
    const QSignalBlocker quiet(UpDown);
    // The upper end is the count of cuts: three cuts give 0 to 3, an empty list 0 to 0.
    UpDown->setRange(0, static_cast<int>(editor_.FCutList().size()));
}

void TFormPlayWin::btn_schnittstartClick() {
    takeCutBound(true);
}

void TFormPlayWin::btn_schnittstopClick() {
    takeCutBound(false);
}

void TFormPlayWin::takeCutBound(bool start) {
    // A film can count as loaded while its graph is released, and the position can only be read
    // from an active graph.
    if (!session_.FVideoLoaded() || !graphActive())
        return;
    const QString& titel = session_.FVideoFileName();
    const qint64 position = FilterGraph->position();
    if (start) {
        editor_.takeStart(titel, position);
        // The field shows the value read back from the editor, not the raw position, so panel and
        // editor agree.
        showStartFields(ElapsedFields(editor_.FCutstart()));
    } else {
        editor_.takeStop(titel, position);
        showStopFields(ElapsedFields(editor_.FCutstop()));
    }
    showCutNr();
    pb->update();
}

void TFormPlayWin::btn_schnittSpeichernClick() {
    CutEditor::SaveResult saved = CutEditor::SaveResult::Refused;
    try {
        // A database error leaves as a CommandError with the cut number added, and the list is not
        // shown anew. Refused passes both tests below without a message.
        saved = editor_.save(session_.FVideoFileName(), session_.FVideoLoaded());
    } catch (const DatabaseError& e) {
        // The number shown is the cut being edited: say that it is not stored.
        throw CommandError(e.text() + QStringLiteral("\nDer Schnitt Nr. %1 wurde nicht "
                                                     "gespeichert.")
                                          .arg(editor_.Fcutnr()));
    }
    if (saved == CutEditor::SaveResult::Overlaps)
        dialogs_.warning(this, QStringLiteral("Dieser Schnittbereich überschneidet sich mit "
                                              "einem vorhandenen Schnitt!"));
    if (saved == CutEditor::SaveResult::Saved)
        showCutList();
}

void TFormPlayWin::btn_neuerSchnittClick() {
    editor_.newCut(session_.FVideoFileName());
    showCutNr();
    pb->update();
}

void TFormPlayWin::btn_schnittLoeschenClick() {
    // Zero or less means that there is no cut to delete, so not even the question appears.
    const int nr = editor_.displayedCutNr(0);
    if (nr <= 0)
        return;
    if (!dialogs_.confirm(this, QStringLiteral("Schnitt Nr %1 löschen?").arg(nr), false))
        return;
    editor_.deleteDisplayed(session_.FVideoFileName(), session_.FVideoLoaded());
    showCutNr();
    showCutList();
}

void TFormPlayWin::btn_deleteAllCutsClick() {
    deleteAllCuts();
}

void TFormPlayWin::deleteAllCuts() {
    // A copy, so the film named in the question is the one whose cuts are deleted, even if the
    // session changes while the dialog is open.
    const QString titel = session_.FVideoFileName();
    if (!dialogs_.confirm(this,
                          QStringLiteral("Alle Schnitte von ") + FilePart(titel) +
                              QStringLiteral(" löschen?"),
                          false))
        return;
    editor_.deleteAll(titel, session_.FVideoLoaded());
    showCutList();
}

void TFormPlayWin::btn_sortCutsClick() {
    if (!dialogs_.confirm(
            this, QStringLiteral("Schnittnummern in aufsteigender Reihenfolge sortieren?"), true))
        return;
    editor_.sortCutnr(session_.FVideoFileName(), session_.FVideoLoaded());
    showCutList();
}

void TFormPlayWin::btn_cutnrClick() {
    goToDisplayedCut(false);
}

void TFormPlayWin::btn_cutnrMouseDown(Qt::MouseButton button) {
    if (button == Qt::RightButton)
        goToDisplayedCut(true);
}

void TFormPlayWin::UpDownChangingEx(int newValue) {
    // Must come first: the calls below take the number from the editor, not from the spinner.
    editor_.spinTo(newValue);
    showCutNr();
    goToDisplayedCut(false);
    pb->update();
}

void TFormPlayWin::goToDisplayedCut(bool toEnd) {
    const auto target = editor_.GotoCut(session_.FVideoFileName(), toEnd);
    if (!target)
        return;
    showStartFields(TimeOfDayFields(editor_.cutstart()));
    showStopFields(TimeOfDayFields(editor_.cutstop()));
    if (!graphActive())
        return; // the file was released: nothing to show
    // The slider counts in units scaled by TrackBarScaleFaktor, while seek() takes the target
    // unscaled.
    DsTrackBar->setValue(static_cast<int>(SliderValue(*target, TrackBarScaleFaktor)));
    FilterGraph->seek(*target);
    editor_.armStopAtCutEnd();
    FilterGraph->pause();
    // Pending repaints and player events run now, but clicks and keys stay queued, so the user
    // cannot start another jump from inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace snipel
