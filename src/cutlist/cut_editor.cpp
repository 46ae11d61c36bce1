/*
 * Edits one title's cuts against the store: bounds are taken into an edited cut, checked and
 * written on save, and the shown list is then read again. Commands that change the cuts or the
 * taken bounds run inside recorded(), which compares the state before and after and hands a
 * changed one to the history; undo and redo fetch it from there and restore it. Snapshots read the
 * cuts from the store, not from the loaded list, so a step reflects what was really written.
 */
#include "cutlist/cut_editor.h"

#include "cutlist/strip_geometry.h"

#include <algorithm>
#include <type_traits>

namespace snipel {

CutState CutEditor::snapshot() const {
    return {store_.cutsOf(titel_), edited_, startSet_, stopSet_, display_};
}

// A call made while another change is under way, or without a video, store or title, just runs. So
// deleteDisplayed(), which calls schnitt_löschen(), leaves one step and not two. A change that
// ends in the state it began with leaves none, such as a save refused for want of a number.
template <class Change> auto CutEditor::recorded(Change change) {
    if (!recording() || changing_ > 0)
        return change();
    const CutState before = snapshot();
    ++changing_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{changing_};
    // What the change left becomes a step once it has ended well; a change
    // that threw left the list as it was.
    const auto keep = [&] {
        if (!(snapshot() == before))
            history_.record(titel_, before);
    };
    if constexpr (std::is_void_v<decltype(change())>) {
        change();
        keep();
    } else {
        auto result = change();
        keep();
        return result;
    }
}

bool CutEditor::canUndo() const {
    return recording() && history_.next(titel_, true).has_value();
}

bool CutEditor::canRedo() const {
    return recording() && history_.next(titel_, false).has_value();
}

bool CutEditor::undo() {
    return step(true);
}

bool CutEditor::redo() {
    return step(false);
}

bool CutEditor::step(bool back) {
    if (!recording())
        return false;
    const std::optional<CutState> to = history_.next(titel_, back);
    if (!to)
        return false;
    const CutState now = snapshot();
    restore(*to); // a failing write moves no step
    history_.stepped(titel_, back, now);
    return true;
}

// The store is written first, so a write that throws leaves the edited cut and the display as they
// were. A step that only moved a taken bound finds the same cuts stored and writes nothing.
void CutEditor::restore(const CutState& to) {
    if (store_.cutsOf(titel_) != to.cuts)
        store_.replaceCuts(titel_, to.cuts);
    edited_ = to.edited;
    startSet_ = to.startSet;
    stopSet_ = to.stopSet;
    display_ = to.display;
    LoadCutList();
}

void CutEditor::LoadCutList() {
    // Without a usable cut list there are no cuts to show; the commands that
    // change cuts say why.
    if (!videoLoaded_ || !store_.available()) {
        cuts_.clear();
        return;
    }
    cuts_ = store_.cutsOf(titel_); // a failing read leaves the list as it was
}

QList<TCutItem> CutEditor::numberedCuts() const {
    QList<TCutItem> numbered;
    for (const TCutItem& c : cuts_)
        if (c.CutNr > 0)
            numbered.append(c);
    return numbered;
}

int CutEditor::SetNewCutNr() {
    return store_.newCutNr(titel_);
}

bool CutEditor::CutOverlapsOthers() {
    return store_.overlapsOthers(titel_, edited_.CutNr, edited_.CutStart, edited_.CutStop);
}

void CutEditor::schnitt_löschen(int nr) {
    recorded([&] { store_.deleteCut(titel_, nr); });
}

void CutEditor::sortCutnr() {
    recorded([&] { store_.sortByStart(titel_); });
    LoadCutList();
}

int CutEditor::CutNrAtPosition(int x, qint64 duration, int stripWidth) {
    if (duration <= 0 || StripScaleWidth(stripWidth) <= 0)
        return -1;
    return CutNrAt(StripPositionOf(x, duration, stripWidth));
}

int CutEditor::CutNrAt(qint64 position) {
    if (!videoLoaded_)
        return -1;
    return store_.cutNrAt(titel_, position);
}

void CutEditor::resetEditedCut() {
    edited_ = {};
    startSet_ = false;
    stopSet_ = false;
}

// An empty display counts as 0 and gets a new number too. The number has to be settled before the
// edited cut copies it.
void CutEditor::takeBound(qint64 position, bool start) {
    if (displayedCutNr(0) == 0)
        display_ = SetNewCutNr();
    edited_.CutNr = displayedCutNr(1);
    if (start) {
        edited_.CutStart = position;
        startSet_ = true;
    } else {
        edited_.CutStop = position;
        stopSet_ = true;
    }
}

void CutEditor::takeStart(qint64 position) {
    recorded([&] { takeBound(position, true); });
}

void CutEditor::takeStop(qint64 position) {
    recorded([&] { takeBound(position, false); });
}

CutEditor::SaveResult CutEditor::save() {
    return recorded([this] { return saveEdited(); });
}

CutEditor::SaveResult CutEditor::saveEdited() {
    if (!videoLoaded_ || edited_.CutNr <= 0)
        return SaveResult::Refused;
    if (!startSet_ && !stopSet_)
        return SaveResult::Refused;
    if (startSet_ != stopSet_) {
        // One bound taken: the other comes from the stored cut (moving one end).
        const auto stored = store_.boundsOf(titel_, edited_.CutNr);
        if (!stored)
            return SaveResult::Refused;
        // With cut 2 stored as 1000 to 5000 and only an end taken at 4000, the start 1000 is
        // filled in here and 1000 to 4000 is saved.
        if (!startSet_)
            edited_.CutStart = stored->first;
        if (!stopSet_)
            edited_.CutStop = stored->second;
    }
    // Bounds can be judged only now that both are filled in; CutOverlapsOthers() reads them from
    // the edited cut as well.
    if (edited_.CutStart < 0 || edited_.CutStop <= edited_.CutStart)
        return SaveResult::Refused;
    if (CutOverlapsOthers())
        return SaveResult::Overlaps;
    store_.upsert(titel_, edited_.CutNr, edited_.CutStart, edited_.CutStop);
    LoadCutList();
    return SaveResult::Saved;
}

void CutEditor::newCut() {
    recorded([&] {
        // Read before anything is reset: if the store throws, the edited cut and the display are
        // still untouched.
        const int nr = SetNewCutNr();
        resetEditedCut();
        edited_.CutNr = nr;
        display_ = nr;
    });
}

void CutEditor::deleteDisplayed() {
    const int nr = displayedCutNr(0);
    if (nr <= 0)
        return;
    recorded([&] {
        schnitt_löschen(nr);
        resetEditedCut();
        display_ = 0;
    });
    LoadCutList();
}

void CutEditor::deleteAll() {
    recorded([&] {
        store_.deleteAll(titel_);
        resetEditedCut();
    });
    LoadCutList();
}

void CutEditor::addScenes(const QList<TNoCut>& scenes, bool replace) {
    recorded([&] {
        store_.addCuts(titel_, scenes, replace);
        if (replace)
            resetEditedCut();
    });
    LoadCutList();
}

void CutEditor::spinTo(int newValue) {
    // The upper limit is applied last, so an empty list gives 0. With 3 cuts, 7 becomes 3 and 0
    // becomes 1.
    display_ = std::min(std::max(newValue, 1), static_cast<int>(cuts_.size()));
}

std::optional<qint64> CutEditor::GotoCut(bool toEnd) {
    stopAtCutEnd_ = false;
    // Zeroed before the lookup, so that a number without a stored cut leaves no bounds of the
    // earlier selection behind.
    selected_.CutStart = 0;
    selected_.CutStop = 0;
    selected_.CutNr = displayedCutNr(0);
    if (selected_.CutNr == 0)
        return std::nullopt;
    const auto cut = store_.cutByNumber(titel_, selected_.CutNr);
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
