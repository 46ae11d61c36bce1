#pragma once
// The current title's marked scenes and the scene being marked: the cut list,
// the edited cut, the cut last gone to and the number the user sees. No
// widgets: it is bound to the title it edits (the title session binds it),
// positions come in as arguments, and the window shows what this holds.
// Every change goes straight to the store; a failing statement throws
// DatabaseError and leaves the list as it was.
#include "cutlist/cut_history.h"
#include "cutlist/cut_store.h"
#include "cutlist/cut_types.h"

#include <QList>
#include <QString>

#include <optional>

namespace snipel {

class CutEditor {
public:
    explicit CutEditor(CutStore& store) : store_(store) {}

    // The title the cuts belong to, and whether its video is loaded: without
    // one there are no cuts to show and none to save.
    void bindTitle(const QString& titel) { titel_ = titel; }
    void setVideoLoaded(bool loaded) { videoLoaded_ = loaded; }
    const QString& titel() const { return titel_; }
    bool videoLoaded() const { return videoLoaded_; }
    // The store is open and usable.
    bool storeAvailable() const { return store_.available(); }
    // Why it is not, for the user.
    QString storeUnavailableText() const { return store_.unavailableText(); }

    // The cuts of the title in number order, as the last reload found them.
    const QList<TCutItem>& FCutList() const { return cuts_; }
    // The cuts a scene command works on: those numbered above 0.
    QList<TCutItem> numberedCuts() const;

    // The edited cut: the one start and end are being taken for.
    int Fcutnr() const { return edited_.CutNr; }
    qint64 FCutstart() const { return edited_.CutStart; }
    qint64 FCutstop() const { return edited_.CutStop; }
    bool FCutStartSet() const { return startSet_; }
    bool FCutStopSet() const { return stopSet_; }

    // The selected cut: the one last gone to.
    int cutnr() const { return selected_.CutNr; }
    qint64 cutstart() const { return selected_.CutStart; }
    qint64 cutstop() const { return selected_.CutStop; }
    // Playback pauses once at the selected cut's end.
    bool StopAtCutEnd() const { return stopAtCutEnd_; }

    // The number display: empty until a title is activated; every command
    // reads the number from here.
    std::optional<int> displayedNr() const { return display_; }
    int displayedCutNr(int fallback) const { return display_.value_or(fallback); }
    void showNr(int nr) { display_ = nr; }

    // Reloads the list from the store; empties it when no video is loaded or
    // the store is not available.
    void LoadCutList();
    int SetNewCutNr();
    bool CutOverlapsOthers();
    // Deletes cut `nr` and closes the gap; the list is not reloaded.
    void schnitt_löschen(int nr);
    // Renumbers the cuts by start time and reloads the list.
    void sortCutnr();
    // The cut under pixel column x of a strip `stripWidth` wide over a video
    // of `duration`, or -1.
    int CutNrAtPosition(int x, qint64 duration, int stripWidth);
    // The cut at media position `position`, or -1.
    int CutNrAt(qint64 position);

    // Takes `position` as the edited cut's start (or end). A display that
    // names no cut first gets the next free number.
    void takeStart(qint64 position);
    void takeStop(qint64 position);

    enum class SaveResult { Refused, Overlaps, Saved };
    // Stores the edited cut under its number after the rules of saving:
    // refused silently without a video or a number, with nothing taken, with
    // one bound taken for a cut not stored yet, with a negative start or an
    // end not after the start; refused when it overlaps another cut.
    SaveResult save();
    // "neuer Schnitt": the next free number, nothing taken.
    void newCut();
    // Deletes the displayed cut (closing the gap); the display shows 0.
    void deleteDisplayed();
    // Deletes every cut of the title; the display keeps its number.
    void deleteAll();
    // Takes the scenes as cuts, added or in place of the list, all or none.
    void addScenes(const QList<TNoCut>& scenes, bool replace);

    // The spinner moved to `newValue`: the display shows it raised to 1 and
    // lowered to the count (0 without cuts).
    void spinTo(int newValue);
    // Selects the cut the display names and returns where to go: its start,
    // or its end. Nothing when the display names no stored cut; the
    // selection is cleared then. The pause at the cut's end is off until
    // armStopAtCutEnd().
    std::optional<qint64> GotoCut(bool toEnd);
    void armStopAtCutEnd() { stopAtCutEnd_ = true; }
    void clearStopAtCutEnd() { stopAtCutEnd_ = false; }
    // True once when playback at `position` reached the selected cut's end
    // while the pause there was armed.
    bool reachedCutEnd(qint64 position);

    // Every change of this session to the title's cuts (and to the bounds
    // taken for the edited cut) can be taken back and made again, step by
    // step; a step back or forth writes the whole list in one transaction,
    // so that the store always holds what is shown. False when there is no
    // step to take (or no video, or no store).
    bool canUndo() const;
    bool canRedo() const;
    bool undo();
    bool redo();

private:
    CutState snapshot() const;
    void restore(const CutState& to);
    bool recording() const { return videoLoaded_ && store_.available() && !titel_.isEmpty(); }
    // Runs `change`; what it changed becomes a step of the title's history.
    template <class Change> auto recorded(Change change);
    bool step(bool back);

    void resetEditedCut();
    void takeBound(qint64 position, bool start);
    SaveResult saveEdited();

    CutStore& store_;
    QString titel_;
    bool videoLoaded_ = false;
    QList<TCutItem> cuts_;
    TCutItem edited_;
    bool startSet_ = false;
    bool stopSet_ = false;
    TCutItem selected_{1, 0, 0};
    bool stopAtCutEnd_ = false;
    std::optional<int> display_;
    CutHistory history_;
    int changing_ = 0; // changes under way: only the outermost is a step
};

} // namespace snipel
