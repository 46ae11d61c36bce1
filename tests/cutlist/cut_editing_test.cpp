// Marking scenes in the window, offscreen: taking start and end, the save
// rules, the confirmations, going to cuts, the spinner and the strip.
#include "app/form_play_win.h"
#include "app/globals.h"
#include "app/ini_store.h"
#include "app/settings_keys.h"
#include "app/track_bar.h"
#include "cutlist/strip_geometry.h"
#include "platform/media_time.h"
#include "platform/mpv_player.h"

#include "isolated_home.h"
#include "scripted_dialogs.h"
#include "test_videos.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>
#include <optional>

using namespace snipel;

namespace {
// One second in the units of player positions and cut bounds, so 3 * S is the position at 3 s.
constexpr qint64 S = UnitsPerSecond;
}

// Drives a real window through its buttons and fields. init() gives each test a new window with an
// empty cut list and the film loaded and paused, so no test depends on the cuts of another. Dialog
// answers are set beforehand in dialogs, which also records what was shown.
class CutEditingTest : public QObject {
    Q_OBJECT

    std::optional<test::IsolatedHome> home;
    test::ScriptedDialogs dialogs;
    QString video; // 8 s
    // Declared last so that it is destroyed first, before the dialogs and the home folder it works
    // with.
    std::unique_ptr<TFormPlayWin> w;

    // Takes start and end at the given seconds and saves.
    void mark(double from, double to) {
        // The mark buttons take the player's current position, so each seek has to come before its
        // click. Saving stores under the number on btn_cutnr; this helper draws no new one, so
        // callers click btn_neuerSchnitt between two scenes or they would change the same cut.
        w->gotoPosition(static_cast<qint64>(from * S), false);
        w->btn_schnittstart->click();
        w->gotoPosition(static_cast<qint64>(to * S), false);
        w->btn_schnittstop->click();
        w->btn_schnittSpeichern->click();
    }
    // Cuts 1..3 at 1-2 s, 3-4 s and 5-6 s.
    void markThree() {
        mark(1.0, 2.0);
        w->btn_neuerSchnitt->click();
        mark(3.0, 4.0);
        w->btn_neuerSchnitt->click();
        mark(5.0, 6.0);
    }
    QStringList stored() {
        QStringList out;
        // Reads the cut store, not the window's own list, so it shows what was really saved.
        // Multiplying before the integer division keeps the tenths: cut 1 from 2.5 s to 4 s reads
        // "1:25-40".
        for (const TCutItem& c : w->cutStore().cutsOf(video))
            out << QStringLiteral("%1:%2-%3")
                       .arg(c.CutNr)
                       .arg(c.CutStart * 10 / S)
                       .arg(c.CutStop * 10 / S);
        return out; // bounds in tenths of seconds
    }

private Q_SLOTS:
    void initTestCase() {
        home.emplace();
        // The film is made once for the whole run; init() removes only settings and cuts.
        video = test::makeVideo(home->root(), {QStringLiteral("Ferien.mp4"), 8.0});
    }
    void init() {
        dialogs = {};
        // The -wal and -shm files belong to the SQLite database and have to go with it. No window
        // has it open here, since cleanup() destroyed the last one.
        for (const char* f : {"Snipel.ini", "cutlist.db", "cutlist.db-wal", "cutlist.db-shm"})
            QFile::remove(home->settingsDir() + QString::fromLatin1(f));
        test::useRealFFmpeg(home->settingsDir());
        // Written after Snipel.ini was removed, which would drop it, and before the window is
        // built.
        IniWriteBool(home->settingsDir(), SecSettings, key::SchnittsteuerungZeigen, true);
        w = std::make_unique<TFormPlayWin>(dialogs);
        w->show();
        w->FVideoFileName = video;
        w->runCommand([this] { w->ActionAfterLoadedTitle(); });
        QVERIFY(w->FVideoLoaded);
        // Paused, the film stays where gotoPosition() puts it; while playing, the marks would land
        // later than asked.
        w->player().pause();
    }
    void cleanup() { w.reset(); }

    void markAndSaveAScene() {
        mark(1.0, 2.0);
        QCOMPARE(stored(), QStringList{QStringLiteral("1:10-20")});
        QCOMPARE(w->btn_cutnr->text(), QStringLiteral("1"));
        // The window's list must match the store, here in full units instead of tenths.
        QCOMPARE(w->FCutList, (QList<TCutItem>{{1, 1 * S, 2 * S}}));
        // The two seconds fields joined: "01" for the start and "02" for the end.
        QCOMPARE(w->ed_ssVon->text() + w->ed_ssBis->text(), QStringLiteral("0102"));
        QCOMPARE(w->UpDown->maximum(), 1);
        QVERIFY(dialogs.shown.isEmpty());

        // "neuer Schnitt" draws the next number and clears the marks.
        w->btn_neuerSchnitt->click();
        QCOMPARE(w->btn_cutnr->text(), QStringLiteral("2"));
        QVERIFY(!w->FCutStartSet && !w->FCutStopSet);

        // Moving one end of a stored cut: choose it, take only the end, save.
        w->UpDown->setValue(1);
        QCOMPARE(w->btn_cutnr->text(), QStringLiteral("1"));
        w->gotoPosition(3 * S, false);
        w->btn_schnittstop->click();
        w->btn_schnittSpeichern->click();
        QCOMPARE(stored(), QStringList{QStringLiteral("1:10-30")});
        w->btn_neuerSchnitt->click();
        mark(3.0, 4.0); // touching the end of cut 1: allowed
        QCOMPARE(stored(), (QStringList{"1:10-30", "2:30-40"}));
    }

    void savesThatAreRefusedSilentlyOrWithAWarning() {
        mark(2.0, 3.0);
        // Only an end for a number not stored yet.
        w->btn_neuerSchnitt->click();
        // Number 2 has no start mark and no stored cut to take one from, so saving does nothing.
        w->gotoPosition(5 * S, false);
        w->btn_schnittstop->click();
        w->btn_schnittSpeichern->click();
        // An end before the start.
        w->btn_neuerSchnitt->click();
        // Start at 6 s and end at 5 s: also refused without a message, as the empty dialog list
        // below shows.
        w->gotoPosition(6 * S, false);
        w->btn_schnittstart->click();
        w->gotoPosition(5 * S, false);
        w->btn_schnittstop->click();
        w->btn_schnittSpeichern->click();
        QCOMPARE(stored(), QStringList{QStringLiteral("1:20-30")});
        QVERIFY(dialogs.shown.isEmpty());
        // Overlapping cut 1.
        w->btn_neuerSchnitt->click();
        // 2.5-4 s shares half a second with cut 1 at 2-3 s. Only this refusal warns, and the store
        // stays as it was.
        mark(2.5, 4.0);
        QCOMPARE(dialogs.texts(QStringLiteral("warning")),
                 QStringList{QStringLiteral(
                     "Dieser Schnittbereich überschneidet sich mit einem vorhandenen Schnitt!")});
        QCOMPARE(stored(), QStringList{QStringLiteral("1:20-30")});
    }

    void deleteAskAndCloseTheGap() {
        markThree();
        // Deleting goes by the number displayed, so setting the text is enough to choose cut 2.
        w->btn_cutnr->setText(QStringLiteral("2"));
        dialogs.confirmAnswers = {false};
        w->btn_schnittLoeschen->click();
        QCOMPARE(stored().size(), 3);
        dialogs.confirmAnswers = {true};
        w->btn_schnittLoeschen->click();
        // The refused attempt asked as well, so the last question is the one that was confirmed.
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")).last(),
                 QStringLiteral("Schnitt Nr 2 löschen?"));
        // Old cut 3 at 5-6 s moves up to number 2. The display goes to 0, which stands for no
        // chosen cut.
        QCOMPARE(stored(), (QStringList{"1:10-20", "2:50-60"}));
        QCOMPARE(w->btn_cutnr->text(), QStringLiteral("0"));
        QCOMPARE(w->Fcutnr, 0);
    }

    void deleteAllKeepsTheDisplayedNumber() {
        mark(1.0, 2.0);
        w->btn_neuerSchnitt->click();
        mark(3.0, 4.0);
        // A number beyond the two stored cuts, to show that deleting leaves it alone. The next
        // save, made without btn_neuerSchnitt, therefore goes under 4 although the store is empty.
        w->btn_cutnr->setText(QStringLiteral("4"));
        dialogs.confirmAnswers = {true};
        w->btn_deleteAllCuts->click();
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")),
                 QStringList{QStringLiteral("Alle Schnitte von Ferien.mp4 löschen?")});
        QVERIFY(stored().isEmpty());
        mark(5.0, 6.0);
        QCOMPARE(stored(), QStringList{QStringLiteral("4:50-60")});
    }

    void sortAsksAndRenumbers() {
        // Numbers follow the order of marking, so the later scene is cut 1 until sorting by start
        // swaps the two.
        mark(5.0, 6.0);
        w->btn_neuerSchnitt->click();
        mark(1.0, 2.0);
        dialogs.confirmAnswers = {true};
        w->btn_sortCuts->click();
        QCOMPARE(
            dialogs.texts(QStringLiteral("confirm")),
            QStringList{QStringLiteral("Schnittnummern in aufsteigender Reihenfolge sortieren?")});
        QCOMPARE(stored(), (QStringList{"1:10-20", "2:50-60"}));
    }

    void goingToCutsAndTheSpinner() {
        markThree();

        w->btn_cutnr->setText(QStringLiteral("2"));
        w->btn_cutnr->click(); // left: the start
        QCOMPARE(w->player().position(), 3 * S);
        // Going to a start also arms the stop at the cut's end, which the playback below relies
        // on.
        QVERIFY(w->StopAtCutEnd);
        QCOMPARE(w->ed_ssVon->text() + w->ed_ssBis->text(), QStringLiteral("0304"));
        // click() only stands for the left button, so the right one needs a real mouse event.
        QTest::mouseClick(w->btn_cutnr, Qt::RightButton); // right: the end
        QCOMPARE(w->player().position(), 4 * S);

        // With three cuts 9 becomes 3, and the change of value alone moves the player to that
        // cut's start at 5 s.
        w->UpDown->setValue(9); // clamped to the count
        QCOMPARE(w->btn_cutnr->text(), QStringLiteral("3"));
        QCOMPARE(w->player().position(), 5 * S);
        w->UpDown->setValue(0); // at least 1
        QCOMPARE(w->btn_cutnr->text(), QStringLiteral("1"));
        QCOMPARE(w->cutnr, 1);

        // Playing from a cut's start pauses at its end.
        w->btn_cutnr->setText(QStringLiteral("1"));
        w->btn_cutnr->click();
        w->player().play();
        // Runs the event loop until the player pauses, for at most 5 s; the cut itself lasts one
        // second.
        QTRY_COMPARE_WITH_TIMEOUT(w->player().state(), PlayState::Paused, 5000);
        QVERIFY(w->player().position() >= 2 * S);
        // The pause may come up to half a second late, but not before the end at 2 s. It also
        // clears the flag, so playing on is not stopped again.
        QVERIFY(w->player().position() < 2 * S + S / 2);
        QVERIFY(!w->StopAtCutEnd);
    }

    void spinnerWithoutCutsGoesNowhere() {
        // With no cuts there is nothing to go to: the display stays at 0 and no stop is armed.
        w->UpDown->setValue(1);
        QCOMPARE(w->btn_cutnr->text(), QStringLiteral("0"));
        QCOMPARE(w->cutstop, 0);
        QVERIFY(!w->StopAtCutEnd);
    }

    void theStripShowsCutsAndMarksAndPicksByClick() {
        mark(2.0, 4.0);
        w->btn_neuerSchnitt->click();
        mark(4.0, 6.0);
        // These marks at 1 s and 7 s are not saved; they lie outside both cuts so that their lines
        // can be told from the boxes.
        w->gotoPosition(1 * S, false);
        w->btn_schnittstart->click();
        w->gotoPosition(7 * S, false);
        w->btn_schnittstop->click();
        // Lets pending layout and paint events run before the strip is measured and grabbed.
        QCoreApplication::processEvents();

        const int W = w->pb->width();
        const qint64 d = w->Dauer;
        const QImage strip = w->pb->grab().toImage();
        const int midY = strip.height() / 2;
        // Turns a film position into an x on the strip, for the colour probes as well as the
        // clicks, so neither depends on the window's width.
        const auto at = [&](qint64 pos) { return StripPixelOf(pos, d, W); };
        QCOMPARE(strip.pixelColor(at(3 * S) - 6, 2), QColor(Qt::black));    // box of cut 1
        QCOMPARE(strip.pixelColor(at(5 * S) + 6, 2), QColor(Qt::black));    // box of cut 2
        QCOMPARE(strip.pixelColor(at(S), midY), QColor(Qt::red));           // start mark
        QCOMPARE(strip.pixelColor(at(7 * S), midY), QColor(Qt::blue));      // end mark
        QCOMPARE(strip.pixelColor(at(S / 2), midY), QColor(192, 192, 192)); // background

        // A click exactly on the boundary of the two cuts picks the lower number.
        w->pbMouseDown(Qt::LeftButton, at(4 * S));
        QCOMPARE(w->btn_cutnr->text(), QStringLiteral("1"));
        QCOMPARE(w->player().position(), 2 * S);
        // The right button goes to the end of the cut, 6 s, and the spinner follows to 2.
        w->pbMouseDown(Qt::RightButton, at(5 * S));
        QCOMPARE(w->btn_cutnr->text(), QStringLiteral("2"));
        QCOMPARE(w->player().position(), 6 * S);
        QCOMPARE(w->UpDown->value(), 2);
        // Only the unsaved end mark is here, so the chosen cut stays.
        w->pbMouseDown(Qt::LeftButton, at(7 * S)); // no cut there
        QCOMPARE(w->btn_cutnr->text(), QStringLiteral("2"));

        // Ending the video blanks the strip.
        w->ac_VideoBeenden->trigger();
        const QImage blank = w->pb->grab().toImage();
        // This spot lay within cut 1 and must now show the plain background colour.
        QCOMPARE(blank.pixelColor(at(3 * S), 2), w->HGF);
    }
};

// Runs the private slots in the order they are declared. As the Q_OBJECT class is defined in a
// .cpp file, its moc output has to be included after it, or the program does not link.
QTEST_MAIN(CutEditingTest)
#include "cut_editing_test.moc"
