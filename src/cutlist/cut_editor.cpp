#include "cutlist/cut_editor.h"

#include "cutlist/strip_geometry.h"

#include <algorithm>

namespace snipel {

void CutEditor::LoadCutList(const QString& titel, bool videoLoaded) {
    // Without a usable cut list there are no cuts to show; the commands that
    // change cuts say why.
    if (!videoLoaded || !store_.available()) {
        cuts_.clear();
        return;
    }
    cuts_ = store_.cutsOf(titel); // a failing read leaves the list as it was
}

int CutEditor::SetNewCutNr(const QString& titel) {
    return store_.newCutNr(titel);
}

bool CutEditor::CutOverlapsOthers(const QString& titel) {
    return store_.overlapsOthers(titel, edited_.CutNr, edited_.CutStart, edited_.CutStop);
}

void CutEditor::schnitt_löschen(const QString& titel, int nr) {
    store_.deleteCut(titel, nr);
}

void CutEditor::sortCutnr(const QString& titel, bool videoLoaded) {
    store_.sortByStart(titel);
    LoadCutList(titel, videoLoaded);
}

int CutEditor::CutNrAtPosition(const QString& titel, bool videoLoaded, int x, qint64 duration,
                               int stripWidth) {
    if (!videoLoaded || duration <= 0 || StripScaleWidth(stripWidth) <= 0)
        return -1;
    return store_.cutNrAt(titel, StripPositionOf(x, duration, stripWidth));
}

void CutEditor::resetEditedCut() {
    edited_ = {};
    startSet_ = false;
    stopSet_ = false;
}

void CutEditor::takeBound(const QString& titel, qint64 position, bool start) {
    if (displayedCutNr(0) == 0)
        display_ = SetNewCutNr(titel);
    edited_.CutNr = displayedCutNr(1);
    if (start) {
        edited_.CutStart = position;
        startSet_ = true;
    } else {
        edited_.CutStop = position;
        stopSet_ = true;
    }
}

void CutEditor::takeStart(const QString& titel, qint64 position) {
    takeBound(titel, position, true);
}

void CutEditor::takeStop(const QString& titel, qint64 position) {
    takeBound(titel, position, false);
}

CutEditor::SaveResult CutEditor::save(const QString& titel, bool videoLoaded) {
    if (!videoLoaded || edited_.CutNr <= 0)
        return SaveResult::Refused;
    if (!startSet_ && !stopSet_)
        return SaveResult::Refused;
    if (startSet_ != stopSet_) {
        // One bound taken: the other comes from the stored cut (moving one end).
        const auto stored = store_.boundsOf(titel, edited_.CutNr);
        if (!stored)
            return SaveResult::Refused;
        if (!startSet_)
            edited_.CutStart = stored->first;
        if (!stopSet_)
            edited_.CutStop = stored->second;
    }
    if (edited_.CutStart < 0 || edited_.CutStop <= edited_.CutStart)
        return SaveResult::Refused;
    if (CutOverlapsOthers(titel))
        return SaveResult::Overlaps;
    store_.upsert(titel, edited_.CutNr, edited_.CutStart, edited_.CutStop);
    LoadCutList(titel, videoLoaded);
    return SaveResult::Saved;
}

void CutEditor::newCut(const QString& titel) {
    const int nr = SetNewCutNr(titel);
    resetEditedCut();
    edited_.CutNr = nr;
    display_ = nr;
}

void CutEditor::deleteDisplayed(const QString& titel, bool videoLoaded) {
    const int nr = displayedCutNr(0);
    if (nr <= 0)
        return;
    schnitt_löschen(titel, nr);
    resetEditedCut();
    display_ = 0;
    LoadCutList(titel, videoLoaded);
}

void CutEditor::deleteAll(const QString& titel, bool videoLoaded) {
    store_.deleteAll(titel);
    resetEditedCut();
    LoadCutList(titel, videoLoaded);
}

void CutEditor::spinTo(int newValue) {
    display_ = std::min(std::max(newValue, 1), static_cast<int>(cuts_.size()));
}

std::optional<qint64> CutEditor::GotoCut(const QString& titel, bool toEnd) {
    stopAtCutEnd_ = false;
    selected_.CutStart = 0;
    selected_.CutStop = 0;
    selected_.CutNr = displayedCutNr(0);
    if (selected_.CutNr == 0)
        return std::nullopt;
    const auto cut = store_.cutByNumber(titel, selected_.CutNr);
    if (!cut)
        return std::nullopt;
    selected_.CutStart = cut->CutStart;
    selected_.CutStop = cut->CutStop;
    return toEnd ? cut->CutStop : cut->CutStart;
}

bool CutEditor::reachedCutEnd(qint64 position) {
    if (!stopAtCutEnd_ || position < selected_.CutStop)
        return false;
    stopAtCutEnd_ = false;
    return true;
}

} // namespace snipel
