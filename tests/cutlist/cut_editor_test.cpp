// The cut editor on a real cut list file, without a window: the rules of
// saving, deleting, the number display, the spinner and going to a cut.
#include "cutlist/cut_editor.h"

#include "base/media_time.h"

#include "isolated_test.h"

#include <algorithm>
#include <functional>
#include <optional>

using namespace snipel;

namespace snipel {
// GoogleTest finds this through the argument's type, so it has to stand in the namespace of
// TCutItem. A failed comparison then shows readable cuts, in raw media units: {1, 50, 60} prints
// as 1:50-60.
void PrintTo(const TCutItem& c, std::ostream* os) {
    *os << c.CutNr << ':' << c.CutStart << '-' << c.CutStop;
}
} // namespace snipel

namespace {

// Kept as qint64 so that products such as 120 * S are worked out in 64 bits.
constexpr qint64 S = UnitsPerSecond;
const QString Title = QStringLiteral("/videos/Ferien.mp4");

// What every change must leave in the cut list: distinct numbers above 0
// (1..n where `fromOne`: after deleting or sorting), each scene starting at
// or after 0 and before it stops, and no two scenes overlapping.
::testing::AssertionResult HoldsTogether(const QList<TCutItem>& cuts, bool fromOne = true) {
    QList<int> numbers;
    for (const TCutItem& c : cuts) {
        // The search covers the numbers met so far, so of two equal numbers the later one is
        // reported.
        if (c.CutNr <= 0 || numbers.contains(c.CutNr))
            return ::testing::AssertionFailure() << "number " << c.CutNr;
        numbers << c.CutNr;
        if (c.CutStart < 0 || c.CutStop <= c.CutStart)
            return ::testing::AssertionFailure() << "cut " << c.CutNr << " has no length";
        // Both comparisons are strict, so scenes that touch are allowed: for 5-10 and 10-20, 10 <
        // 10 is false. A scene is told from itself by its number; a second scene with the same
        // number is skipped here too, but the duplicate check above ends the run when the outer
        // loop reaches it.
        for (const TCutItem& other : cuts)
            if (other.CutNr != c.CutNr && other.CutStart < c.CutStop && other.CutStop > c.CutStart)
                return ::testing::AssertionFailure()
                       << "cuts " << c.CutNr << " and " << other.CutNr << " overlap";
    }
    // The list may come in any order, so the numbers are sorted before being held against 1..n.
    // With 1 and 3, numbers[1] is 3 instead of 2 and the check fails. An empty list passes.
    std::sort(numbers.begin(), numbers.end());
    for (int i = 0; fromOne && i < numbers.size(); ++i)
        if (numbers[i] != i + 1)
            return ::testing::AssertionFailure() << "numbers are not 1.." << numbers.size();
    return ::testing::AssertionSuccess();
}

// Gives each test an open store and an editor working on it. Whatever a test does through the
// editor, TearDown reads the title's rows from the store once more and holds them against the
// rules above.
class CutEditing : public test::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        // A fatal failure here keeps GoogleTest from running the test body, but TearDown still
        // runs, which is one reason why it asks whether the store is available.
        ASSERT_TRUE(store.open(SettingsDir + CutListFileName));
    }
    // Stores the cuts as the only ones of the title, and loads them.
    void storeCuts(const QList<TCutItem>& cuts, CutEditor& into) {
        // Clearing first lets a test call this repeatedly, as the table loops do. The cuts go
        // straight into the store, past the editor's own rules, so a test can also set up rows
        // that save() would refuse, such as a placeholder 0-0.
        store.deleteAll(Title);
        for (const TCutItem& c : cuts)
            store.upsert(Title, c.CutNr, c.CutStart, c.CutStop);
        into.bindTitle(Title);
        // Has to come before LoadCutList: without a loaded video the list stays empty, whatever
        // the store holds.
        into.setVideoLoaded(true);
        into.LoadCutList();
    }
    void TearDown() override {
        // A test may have closed the store itself; reading the cuts would then throw instead of
        // checking anything.
        if (store.available()) {
            EXPECT_TRUE(HoldsTogether(store.cutsOf(Title), fromOne));
        }
    }
    // A test sets this to false when its last state rightly does not count from 1. The other rules
    // are still checked.
    bool fromOne = true;
    void storeCuts(const QList<TCutItem>& cuts) { storeCuts(cuts, editor); }

    // Declared before the editor, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the store outlives the editor.
    CutStore store;
    CutEditor editor{store};
};

// Runs one save per case and checks the answer, the stored rows and the editor's own list. A new
// cut takes the next number and not its place in time: 5-10 saved beside cut 1 at 10-20 becomes
// cut 2. Where one bound of a stored cut is left out, the stored one stands in: a new start of 5
// on 10-20 gives 5-20.
TEST_F(CutEditing, SaveRules) {
    using R = CutEditor::SaveResult;
    struct Case {
        const char* what;
        QList<TCutItem> stored;
        std::optional<int> display; // what the number display shows before taking
        // An empty value means the bound is not taken at all, which differs from taking it at 0.
        std::optional<qint64> start, stop;
        bool videoLoaded;
        R result;
        QList<TCutItem> after;
    };
    const Case cases[] = {
        {"a fresh title's first cut",
         {},
         0,
         60 * S,
         120 * S,
         true,
         R::Saved,
         {{1, 60 * S, 120 * S}}},
        {"a new cut after stored ones",
         {{1, 0, S}, {2, 2 * S, 3 * S}},
         0,
         5 * S,
         6 * S,
         true,
         R::Saved,
         {{1, 0, S}, {2, 2 * S, 3 * S}, {3, 5 * S, 6 * S}}},
        {"only an end for a cut not stored yet", {}, 0, std::nullopt, 5 * S, true, R::Refused, {}},
        {"an end before the start", {}, 0, 6 * S, 5 * S, true, R::Refused, {}},
        {"a range of no length", {}, 0, 5 * S, 5 * S, true, R::Refused, {}},
        {"a negative start", {}, 0, -S, 5 * S, true, R::Refused, {}},
        {"no video", {}, 0, S, 2 * S, false, R::Refused, {}},
        {"nothing taken",
         {{1, S, 2 * S}},
         1,
         std::nullopt,
         std::nullopt,
         true,
         R::Refused,
         {{1, S, 2 * S}}},
        {"ending where another begins",
         {{1, 10 * S, 20 * S}},
         0,
         5 * S,
         10 * S,
         true,
         R::Saved,
         {{1, 10 * S, 20 * S}, {2, 5 * S, 10 * S}}},
        {"overlapping another",
         {{1, 10 * S, 20 * S}},
         0,
         19 * S,
         25 * S,
         true,
         R::Overlaps,
         {{1, 10 * S, 20 * S}}},
        {"moving the end of a stored cut",
         {{1, 10 * S, 20 * S}},
         1,
         std::nullopt,
         30 * S,
         true,
         R::Saved,
         {{1, 10 * S, 30 * S}}},
        {"moving the start of a stored cut",
         {{1, 10 * S, 20 * S}},
         1,
         5 * S,
         std::nullopt,
         true,
         R::Saved,
         {{1, 5 * S, 20 * S}}},
        {"a changed cut never collides with itself",
         {{1, 10 * S, 20 * S}},
         1,
         12 * S,
         18 * S,
         true,
         R::Saved,
         {{1, 12 * S, 18 * S}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh editor for each case, so that no bound taken in the case before is still held;
        // the store is shared and refilled.
        CutEditor e(store);
        storeCuts(c.stored, e);
        // Must precede the bounds, because taking a bound fixes the number the cut is saved under.
        if (c.display)
            e.showNr(*c.display);
        if (c.start)
            e.takeStart(*c.start);
        if (c.stop)
            e.takeStop(*c.stop);
        // Set this late because storeCuts needs a loaded video. In the "no video" case the bounds
        // are therefore taken while the video is there, and save() alone meets its absence.
        e.setVideoLoaded(c.videoLoaded);
        EXPECT_EQ(e.save(), c.result);
        EXPECT_EQ(store.cutsOf(Title), c.after);
        EXPECT_TRUE(HoldsTogether(store.cutsOf(Title)));
        if (c.result == R::Saved) {
            EXPECT_EQ(e.FCutList(), c.after); // reloaded after saving
        }
    }
}

// The number is fixed at the moment a bound is taken. With cuts 1 and 2 stored and nothing
// displayed, the first bound draws 3; with 1 displayed, the bound belongs to cut 1.
TEST_F(CutEditing, TakingABoundDrawsANumberOnlyWhenTheDisplayNamesNone) {
    storeCuts({{1, 0, S}, {2, 2 * S, 3 * S}});
    EXPECT_EQ(editor.displayedNr(), std::nullopt); // empty until a title is activated
    editor.takeStart(4 * S);
    EXPECT_EQ(editor.displayedNr(), 3);
    EXPECT_EQ(editor.Fcutnr(), 3);
    EXPECT_TRUE(editor.FCutStartSet());
    EXPECT_FALSE(editor.FCutStopSet());

    // Saving keeps the edited cut: another end taken edits the same cut.
    editor.takeStop(5 * S);
    ASSERT_EQ(editor.save(), CutEditor::SaveResult::Saved);
    // The start at 4 s was not taken again, yet the second save must give 4-6 under number 3 and
    // not open a cut 4.
    editor.takeStop(6 * S);
    ASSERT_EQ(editor.save(), CutEditor::SaveResult::Saved);
    EXPECT_EQ(store.cutsOf(Title).last(), (TCutItem{3, 4 * S, 6 * S}));

    // The number saved under is the one fixed when a bound was taken.
    editor.showNr(1);
    editor.takeStop(7 * S);
    EXPECT_EQ(editor.Fcutnr(), 1);
}

// Follows the binding from one title to another, then takes the video away. The list then loads
// empty and a complete range is refused, so neither step may reach the first title's cut.
TEST_F(CutEditing, WorksOnTheTitleItIsBoundToWhileItsVideoIsLoaded) {
    const QString other = QStringLiteral("/videos/Anderer.mp4");
    store.upsert(other, 1, S, 2 * S);
    store.upsert(other, 0, 0, 0); // a placeholder no command works on
    storeCuts({{1, 5 * S, 6 * S}});
    editor.bindTitle(other);
    editor.LoadCutList();
    // The placeholder numbered 0 shows up in the loaded list, while numberedCuts() leaves it out.
    // It belongs to the other title, so the check in TearDown, which would reject the number 0,
    // does not see it.
    EXPECT_EQ(editor.FCutList(), (QList<TCutItem>{{0, 0, 0}, {1, S, 2 * S}}));
    EXPECT_EQ(editor.numberedCuts(), (QList<TCutItem>{{1, S, 2 * S}}));
    editor.setVideoLoaded(false);
    editor.LoadCutList();
    EXPECT_TRUE(editor.FCutList().isEmpty());
    editor.takeStart(3 * S);
    editor.takeStop(4 * S);
    EXPECT_EQ(editor.save(), CutEditor::SaveResult::Refused);
    EXPECT_EQ(store.cutsOf(Title), (QList<TCutItem>{{1, 5 * S, 6 * S}}));
}

TEST_F(CutEditing, DeletingOneClosesTheGapAndShowsZero) {
    storeCuts({{1, S, 2 * S}, {2, 3 * S, 4 * S}, {3, 5 * S, 6 * S}});
    editor.showNr(2);
    // A bound taken but not saved must vanish with the deleted cut; otherwise the next save could
    // use a start of 8 s that belongs to nothing.
    editor.takeStart(8 * S);
    editor.deleteDisplayed();
    EXPECT_EQ(editor.FCutList(), (QList<TCutItem>{{1, S, 2 * S}, {2, 5 * S, 6 * S}}));
    EXPECT_EQ(editor.displayedNr(), 0);
    EXPECT_EQ(editor.Fcutnr(), 0);
    EXPECT_FALSE(editor.FCutStartSet());
    // A display of 0 deletes nothing.
    editor.deleteDisplayed();
    EXPECT_EQ(editor.FCutList().size(), 2);
}

TEST_F(CutEditing, DeletingAllKeepsTheDisplayedNumberForTheNextCut) {
    storeCuts({{1, S, 2 * S}, {2, 3 * S, 4 * S}});
    fromOne = false; // the next cut takes the number still shown
    // 4 is above both stored numbers. It survives deleteAll(), so the next bound is taken for cut
    // 4 and not for a newly drawn 1.
    editor.showNr(4);
    editor.deleteAll();
    EXPECT_TRUE(editor.FCutList().isEmpty());
    EXPECT_EQ(editor.displayedNr(), 4);
    editor.takeStart(5 * S);
    editor.takeStop(6 * S);
    ASSERT_EQ(editor.save(), CutEditor::SaveResult::Saved);
    EXPECT_EQ(store.cutsOf(Title), (QList<TCutItem>{{4, 5 * S, 6 * S}}));
}

// With three cuts, 9 becomes 3 and 0 becomes 1. With no cuts there is no valid number, so asking
// for 1 shows 0.
TEST_F(CutEditing, TheSpinnerClampsToTheCount) {
    struct Case {
        int cuts;
        int newValue;
        int shown;
    };
    for (const Case c : {Case{3, 9, 3}, Case{3, 0, 1}, Case{3, 2, 2}, Case{0, 1, 0}}) {
        QList<TCutItem> cuts;
        for (int i = 1; i <= c.cuts; ++i)
            cuts.append({i, i * 10 * S, (i * 10 + 1) * S});
        storeCuts(cuts);
        editor.spinTo(c.newValue);
        EXPECT_EQ(editor.displayedNr(), c.shown) << c.cuts << " cuts, " << c.newValue;
    }
}

// Going to a cut selects it and returns the start, or the end for `true`. The stop at its end is
// armed separately and goes off once: not at one unit before 4 s, at 4 s yes, and at 5 s no more.
TEST_F(CutEditing, GoingToACutSelectsItAndPausesOnceAtItsEnd) {
    storeCuts({{1, S, 2 * S}, {2, 3 * S, 4 * S}});
    editor.showNr(2);
    EXPECT_EQ(editor.GotoCut(false), 3 * S);
    EXPECT_EQ(editor.GotoCut(true), 4 * S);
    EXPECT_EQ(editor.cutnr(), 2);
    EXPECT_EQ(editor.cutstart(), 3 * S);
    EXPECT_EQ(editor.cutstop(), 4 * S);
    EXPECT_FALSE(editor.StopAtCutEnd()); // armed only where the player went there
    editor.armStopAtCutEnd();
    EXPECT_FALSE(editor.reachedCutEnd(4 * S - 1));
    EXPECT_TRUE(editor.reachedCutEnd(4 * S));
    EXPECT_FALSE(editor.reachedCutEnd(5 * S)); // once

    // A number that is not stored clears the selection.
    editor.armStopAtCutEnd();
    editor.showNr(7);
    // The stop was armed again just before, so this also shows that a failed jump disarms it and
    // does not leave the player to pause at the old end.
    EXPECT_EQ(editor.GotoCut(false), std::nullopt);
    EXPECT_EQ(editor.cutstop(), 0);
    EXPECT_FALSE(editor.StopAtCutEnd());
    editor.showNr(0);
    EXPECT_EQ(editor.GotoCut(false), std::nullopt);
    EXPECT_EQ(editor.cutnr(), 0);
}

TEST_F(CutEditing, AFailingChangeKeepsTheListAndWithoutAStoreThereAreNoCuts) {
    storeCuts({{1, 50, 60}, {3, 10, 20}, {2, 0, 0}}); // the placeholder blocks renumbering
    const QList<TCutItem> before = editor.FCutList();
    // Sorting wants number 1 for the scene at 10 and number 2 for the scene at 50, but 2 is held
    // by the placeholder. The change fails as a whole and the editor's list must stay what it was.
    EXPECT_THROW(editor.sortCutnr(), DatabaseError);
    EXPECT_EQ(editor.FCutList(), before);
    // A store that is not available: no cuts, no error; a change says why.
    store.close();
    editor.LoadCutList();
    EXPECT_TRUE(editor.FCutList().isEmpty());
    try {
        // No number has been displayed in this test, so taking a start needs a new one from the
        // store, which is closed.
        editor.takeStart(S);
        FAIL() << "no error without a store";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Die Schnittliste ist nicht verfügbar")));
    }
}

// Records the state after each edit, walks back through all of them with undo and forward again
// with redo. The edits are chosen not to collide: 100-120 and 200-210 lie clear of the stored
// scenes between 10 and 60.
TEST_F(CutEditing, EveryChangeIsTakenBackToTheStartAndMadeAgainToTheEnd) {
    using Edit = std::function<void(CutEditor&)>;
    // Two calls, but one step to undo: showNr() alone records nothing. Showing 0 makes the bound
    // draw a new number.
    const Edit mark = [](CutEditor& e) {
        e.showNr(0);
        e.takeStart(100 * S);
    };
    const Edit markEnd = [](CutEditor& e) { e.takeStop(120 * S); };
    const Edit save = [](CutEditor& e) { ASSERT_EQ(e.save(), CutEditor::SaveResult::Saved); };
    const Edit markNewStart = [](CutEditor& e) {
        e.showNr(1);
        e.takeStart(45 * S); // saved, the stored end stays
    };
    const Edit deleteSecond = [](CutEditor& e) {
        e.showNr(2);
        e.deleteDisplayed();
    };
    // After cut 2 is deleted the list is 1:50-60, 2:10-20; renumbering turns it into 1:10-20,
    // 2:50-60, so this step has a visible effect to take back.
    const Edit renumber = [](CutEditor& e) { e.sortCutnr(); };
    const Edit deleteAll = [](CutEditor& e) { e.deleteAll(); };
    const Edit importInPlace = [](CutEditor& e) {
        e.addScenes({{1 * S, 2 * S}, {3 * S, 4 * S}}, true);
    };
    const Edit importAdded = [](CutEditor& e) { e.addScenes({{200 * S, 210 * S}}, false); };
    const Edit newCut = [](CutEditor& e) { e.newCut(); };
    struct Case {
        const char* what;
        QList<Edit> edits;
    };
    const Case cases[] = {
        {"mark a scene and save it", {mark, markEnd, save}},
        {"move a stored cut's start", {markNewStart, save}},
        {"delete one, renumber", {deleteSecond, renumber}},
        {"delete all, then an import in place of nothing", {deleteAll, importInPlace}},
        {"an import added, a new cut marked and saved, then all deleted",
         {importAdded, newCut, mark, markEnd, save, deleteAll}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CutEditor e{store};
        // Out of order, so that renumbering changes them.
        storeCuts({{1, 50 * S, 60 * S}, {2, 30 * S, 40 * S}, {3, 10 * S, 20 * S}}, e);
        e.showNr(1);
        // What the store holds and the editor shows, after each step.
        struct State {
            QList<TCutItem> stored;
            QList<TCutItem> shown;
            qint64 start, stop;
            bool operator==(const State&) const = default;
        };
        const auto now = [&] {
            return State{store.cutsOf(Title), e.FCutList(), e.FCutstart(), e.FCutstop()};
        };
        // Holds the state before the first edit, so n edits leave n + 1 states and states[i] is
        // the one after i edits.
        QList<State> states{now()};
        EXPECT_FALSE(e.canUndo());
        for (const Edit& edit : c.edits) {
            edit(e);
            states.append(now());
            EXPECT_EQ(states.last().stored, states.last().shown);
        }
        // Back to the start, step by step, then forth to the end.
        for (qsizetype i = states.size() - 2; i >= 0; --i) {
            // The loop starts at size - 2, the state before the last edit. Its index is signed, so
            // it can fall below 0 and end the loop.
            ASSERT_TRUE(e.undo()) << "step " << i;
            EXPECT_TRUE(now() == states[i]) << "back to step " << i;
            EXPECT_EQ(store.cutsOf(Title), e.FCutList());
        }
        EXPECT_FALSE(e.undo());
        for (qsizetype i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(e.redo()) << "step " << i;
            EXPECT_TRUE(now() == states[i]) << "forth to step " << i;
        }
        EXPECT_FALSE(e.redo());
        // A new change after a step back leaves nothing to make again.
        ASSERT_TRUE(e.undo());
        // The step back has just left one change to redo; without it canRedo() would be false
        // anyway and the check would show nothing.
        newCut(e);
        EXPECT_FALSE(e.canRedo());
    }
    // Each title keeps its own steps for the session.
    CutEditor e{store};
    storeCuts({{1, 10 * S, 20 * S}}, e);
    e.showNr(1);
    e.deleteDisplayed();
    // The deletion belongs to the first title, so it cannot be undone from here. Binding the first
    // title again must bring its steps back, not start anew.
    e.bindTitle(QStringLiteral("/videos/Anderer.mp4"));
    EXPECT_FALSE(e.canUndo());
    e.bindTitle(Title);
    ASSERT_TRUE(e.undo());
    EXPECT_EQ(store.cutsOf(Title), (QList<TCutItem>{{1, 10 * S, 20 * S}}));
}

} // namespace
