// Marking scenes in the window, offscreen: taking start and end, saving, the
// confirmations, going to cuts, the spinner and the strip, all through the
// cut panel's controls. The rules themselves are the cut editor's tests.
#include "app/cut_strip.h"
#include "app/status_bar.h"
#include "app/strip_picture_popup.h"
#include "app/window/form_play_win.h"
#include "base/media_time.h"
#include "config/ini_store.h"
#include "config/settings_keys.h"
#include "cutlist/strip_geometry.h"
#include "player/mpv_player.h"

#include "isolated_home.h"
#include "scripted_dialogs.h"
#include "test_main.h"
#include "test_videos.h"
#include "window_driver.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QWheelEvent>
#include <QtTest>

#include <memory>
#include <optional>

using namespace snipel;
using test::control;

namespace {
constexpr qint64 S = UnitsPerSecond;
}

class CutEditingTest : public QObject {
    Q_OBJECT

    std::optional<test::IsolatedHome> home;
    test::ScriptedDialogs dialogs;
    QString video; // 8 s
    std::unique_ptr<test::Program> app;
    TFormPlayWin* w = nullptr;
    std::unique_ptr<CutStore> stored_; // a second connection to the window's file

    QPushButton* button(const char* name) { return control<QPushButton>(*w, name); }
    QSpinBox* spinner() { return control<QSpinBox>(*w, "UpDown"); }
    QString cutNr() { return button("btn_cutnr")->text(); }
    QString fields(const char* hh, const char* mm, const char* ss) {
        return control<QLineEdit>(*w, hh)->text() + control<QLineEdit>(*w, mm)->text() +
               control<QLineEdit>(*w, ss)->text();
    }
    const CutEditor& editor() { return app->editor(); }
    // Takes start and end at the given seconds and saves.
    void mark(double from, double to) {
        test::seekTo(*app, static_cast<qint64>(from * S));
        button("btn_schnittstart")->click();
        test::seekTo(*app, static_cast<qint64>(to * S));
        button("btn_schnittstop")->click();
        button("btn_schnittSpeichern")->click();
    }
    // Cuts 1..3 at 1-2 s, 3-4 s and 5-6 s.
    void markThree() {
        mark(1.0, 2.0);
        button("btn_neuerSchnitt")->click();
        mark(3.0, 4.0);
        button("btn_neuerSchnitt")->click();
        mark(5.0, 6.0);
    }
    // Seeks as the player is asked to; the position once it has settled
    // (a busy machine can tell a frame on the way first).
    qint64 landed(qint64 position) {
        QSignalSpy settled(&app->player(), &MpvPlayer::seekSettled);
        app->player().seek(position);
        settled.wait(3000);
        qint64 now = app->player().position();
        for (int still = 0, waited = 0; still < 30 && waited < 3000; waited += 10) {
            QTest::qWait(10);
            const qint64 next = app->player().position();
            still = next == now ? still + 1 : 0;
            now = next;
        }
        return now;
    }
    QStringList stored() {
        QStringList out;
        for (const TCutItem& c : stored_->cutsOf(video))
            out << QStringLiteral("%1:%2-%3")
                       .arg(c.CutNr)
                       .arg(c.CutStart * 10 / S)
                       .arg(c.CutStop * 10 / S);
        return out; // bounds in tenths of seconds
    }

private Q_SLOTS:
    void initTestCase() {
        home.emplace();
        video = test::makeVideo(home->root(), {QStringLiteral("Ferien.mp4"), 8.0});
    }
    void init() {
        dialogs = {};
        for (const char* f : {"Snipel.ini", "cutlist.db", "cutlist.db-wal", "cutlist.db-shm"})
            QFile::remove(home->settingsDir() + QString::fromLatin1(f));
        test::useRealFFmpeg(home->settingsDir());
        IniWriteBool(home->settingsDir(), SecSettings, key::SchnittsteuerungZeigen, true);
        app = std::make_unique<test::Program>(dialogs);
        w = app->window.get();
        w->show();
        QVERIFY(test::openFile(*app, dialogs, video));
        app->player().pause();
        stored_ = std::make_unique<CutStore>();
        QVERIFY(stored_->open(home->settingsDir() + CutListFileName));
    }
    void cleanup() {
        stored_.reset();
        app.reset();
        w = nullptr;
    }

    void markAndSaveAScene() {
        mark(1.0, 2.0);
        QCOMPARE(stored(), QStringList{QStringLiteral("1:10-20")});
        QCOMPARE(cutNr(), QStringLiteral("1"));
        QCOMPARE(editor().FCutList(), (QList<TCutItem>{{1, 1 * S, 2 * S}}));
        QCOMPARE(fields("ed_hhVon", "ed_mmVon", "ed_ssVon") +
                     fields("ed_hhBis", "ed_mmBis", "ed_ssBis"),
                 QStringLiteral("000001000002"));
        QCOMPARE(spinner()->maximum(), 1);
        QVERIFY(dialogs.shown.isEmpty());

        // "neuer Schnitt" draws the next number and clears the marks.
        button("btn_neuerSchnitt")->click();
        QCOMPARE(cutNr(), QStringLiteral("2"));
        QVERIFY(!editor().FCutStartSet() && !editor().FCutStopSet());

        // Moving one end of a stored cut: choose it, take only the end, save.
        spinner()->setValue(1);
        QCOMPARE(cutNr(), QStringLiteral("1"));
        test::seekTo(*app, 3 * S);
        button("btn_schnittstop")->click();
        button("btn_schnittSpeichern")->click();
        QCOMPARE(stored(), QStringList{QStringLiteral("1:10-30")});
        button("btn_neuerSchnitt")->click();
        mark(3.0, 4.0); // touching the end of cut 1: allowed
        QCOMPARE(stored(), (QStringList{"1:10-30", "2:30-40"}));
    }

    void savesThatAreRefusedSilentlyOrWithAWarning() {
        mark(2.0, 3.0);
        // Only an end for a number not stored yet.
        button("btn_neuerSchnitt")->click();
        test::seekTo(*app, 5 * S);
        button("btn_schnittstop")->click();
        button("btn_schnittSpeichern")->click();
        // An end before the start.
        button("btn_neuerSchnitt")->click();
        test::seekTo(*app, 6 * S);
        button("btn_schnittstart")->click();
        test::seekTo(*app, 5 * S);
        button("btn_schnittstop")->click();
        button("btn_schnittSpeichern")->click();
        QCOMPARE(stored(), QStringList{QStringLiteral("1:20-30")});
        QVERIFY(dialogs.shown.isEmpty());
        // Overlapping cut 1.
        button("btn_neuerSchnitt")->click();
        mark(2.5, 4.0);
        QCOMPARE(dialogs.texts(QStringLiteral("warning")),
                 QStringList{QStringLiteral(
                     "Dieser Schnittbereich überschneidet sich mit einem vorhandenen Schnitt!")});
        QCOMPARE(stored(), QStringList{QStringLiteral("1:20-30")});
    }

    void deleteAskAndCloseTheGap() {
        markThree();
        spinner()->setValue(2);
        QCOMPARE(cutNr(), QStringLiteral("2"));
        dialogs.confirmAnswers = {false};
        button("btn_schnittLoeschen")->click();
        QCOMPARE(stored().size(), 3);
        dialogs.confirmAnswers = {true};
        button("btn_schnittLoeschen")->click();
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")).last(),
                 QStringLiteral("Schnitt Nr 2 löschen?"));
        QCOMPARE(stored(), (QStringList{"1:10-20", "2:50-60"}));
        QCOMPARE(cutNr(), QStringLiteral("0"));
        QCOMPARE(editor().Fcutnr(), 0);
    }

    void aDeletionByMistakeIsTakenBackAndMadeAgainByTheKeys() {
        markThree();
        spinner()->setValue(2);
        dialogs.confirmAnswers = {true}; // the question stays; taking back is a second safety
        button("btn_schnittLoeschen")->click();
        QCOMPARE(stored(), (QStringList{"1:10-20", "2:50-60"}));
        const auto press = [this](const QKeySequence& keys) {
            QTest::keySequence(w->windowHandle(), keys);
            QCoreApplication::processEvents();
        };
        press(QKeySequence(QStringLiteral("Alt+Backspace"))); // "Rückgängig"
        QCOMPARE(stored(), (QStringList{"1:10-20", "2:30-40", "3:50-60"}));
        QCOMPARE(editor().FCutList(), stored_->cutsOf(video));
        QCOMPARE(cutNr(), QStringLiteral("2"));
        QCOMPARE(spinner()->maximum(), 3);
        // Further back: the last save of cut 3, then the marks taken for it.
        press(QKeySequence(QStringLiteral("Alt+Backspace")));
        QCOMPARE(stored(), (QStringList{"1:10-20", "2:30-40"}));
        press(QKeySequence(QStringLiteral("Alt+Backspace")));
        QCOMPARE(fields("ed_hhBis", "ed_mmBis", "ed_ssBis"), QStringLiteral("000000"));
        // And forth again, by either key of "Wiederherstellen", to the deletion.
        press(QKeySequence(QStringLiteral("Ctrl+Y")));
        QCOMPARE(fields("ed_hhBis", "ed_mmBis", "ed_ssBis"), QStringLiteral("000006"));
        press(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
        QCOMPARE(stored(), (QStringList{"1:10-20", "2:30-40", "3:50-60"}));
        press(QKeySequence(QStringLiteral("Ctrl+Y")));
        QCOMPARE(stored(), (QStringList{"1:10-20", "2:50-60"}));
        QCOMPARE(editor().FCutList(), stored_->cutsOf(video));
        QCOMPARE(cutNr(), QStringLiteral("0"));
        QVERIFY(control<QAction>(*w, "ac_Rueckgaengig")->isEnabled());
        QCOMPARE(control<QAction>(*w, "ac_Rueckgaengig")->text(), QStringLiteral("Rückgängig"));
        QVERIFY(dialogs.texts(QStringLiteral("warning")).isEmpty());
    }

    void deleteAllKeepsTheDisplayedNumber() {
        markThree();
        button("btn_neuerSchnitt")->click();
        mark(6.5, 7.0);
        spinner()->setValue(4);
        QCOMPARE(cutNr(), QStringLiteral("4"));
        dialogs.confirmAnswers = {true};
        button("btn_deleteAllCuts")->click();
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")),
                 QStringList{QStringLiteral("Alle Schnitte von Ferien.mp4 löschen?")});
        QVERIFY(stored().isEmpty());
        mark(5.0, 6.0);
        QCOMPARE(stored(), QStringList{QStringLiteral("4:50-60")});
    }

    void sortAsksAndRenumbers() {
        mark(5.0, 6.0);
        button("btn_neuerSchnitt")->click();
        mark(1.0, 2.0);
        dialogs.confirmAnswers = {true};
        button("btn_sortCuts")->click();
        QCOMPARE(
            dialogs.texts(QStringLiteral("confirm")),
            QStringList{QStringLiteral("Schnittnummern in aufsteigender Reihenfolge sortieren?")});
        QCOMPARE(stored(), (QStringList{"1:10-20", "2:50-60"}));
    }

    void goingToCutsAndTheSpinner() {
        markThree();

        spinner()->setValue(2); // goes to the start of cut 2
        QCOMPARE(app->player().position(), 3 * S);
        button("btn_cutnr")->click(); // left: the start again
        QCOMPARE(app->player().position(), 3 * S);
        QVERIFY(editor().StopAtCutEnd());
        QCOMPARE(fields("ed_hhVon", "ed_mmVon", "ed_ssVon") +
                     fields("ed_hhBis", "ed_mmBis", "ed_ssBis"),
                 QStringLiteral("000003000004"));
        QTest::mouseClick(button("btn_cutnr"), Qt::RightButton); // right: the end
        QCOMPARE(app->player().position(), 4 * S);

        spinner()->setValue(9); // clamped to the count
        QCOMPARE(cutNr(), QStringLiteral("3"));
        QCOMPARE(app->player().position(), 5 * S);
        spinner()->setValue(0); // at least 1
        QCOMPARE(cutNr(), QStringLiteral("1"));
        QCOMPARE(editor().cutnr(), 1);

        // Playing from a cut's start pauses at its end.
        button("btn_cutnr")->click();
        app->player().play();
        QTRY_COMPARE_WITH_TIMEOUT(app->player().state(), PlayState::Paused, 5000);
        QVERIFY(app->player().position() >= 2 * S);
        QVERIFY(app->player().position() < 2 * S + S / 2);
        QVERIFY(!editor().StopAtCutEnd());
    }

    // The spinner's arrows, as a user clicks them.
    void spin(int steps) {
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(spinner(), steps > 0 ? Qt::Key_Up : Qt::Key_Down);
    }

    void everyArrowClickIsAnswered() {
        markThree();
        button("btn_neuerSchnitt")->click();
        mark(6.5, 7.0);
        spin(4);
        QCOMPARE(cutNr(), QStringLiteral("4"));
        dialogs.confirmAnswers = {true};
        button("btn_deleteAllCuts")->click();
        QCOMPARE(cutNr(), QStringLiteral("4")); // kept, and nothing gone to
        // No cuts: an arrow click shows 0, at the spinner's end as anywhere.
        test::seekTo(*app, 7 * S);
        spin(1);
        QCOMPARE(cutNr(), QStringLiteral("0"));
        QCOMPARE(app->player().position(), 7 * S);
        spin(-1);
        QCOMPARE(cutNr(), QStringLiteral("0"));
    }

    void deletingTheLastCutWithTheSpinnerAtItGoesNowhere() {
        markThree();
        spin(3);
        QCOMPARE(cutNr(), QStringLiteral("3"));
        QCOMPARE(app->player().position(), 5 * S);
        test::seekTo(*app, 7 * S);
        dialogs.confirmAnswers = {true};
        button("btn_schnittLoeschen")->click();
        QCOMPARE(stored(), (QStringList{"1:10-20", "2:30-40"}));
        QCOMPARE(cutNr(), QStringLiteral("0"));
        QCOMPARE(app->player().position(), 7 * S);
    }

    void aTitleWithFewerCutsPlaysFromItsStart() {
        markThree();
        spin(3);
        const QString other = test::makeVideo(home->root(), {QStringLiteral("Kurz.mp4"), 4.0});
        QVERIFY(test::openFile(*app, dialogs, other));
        QCOMPARE(cutNr(), QStringLiteral("0"));
        QCOMPARE(app->player().state(), PlayState::Playing);
        QVERIFY(app->player().position() < S);
        QVERIFY(!editor().StopAtCutEnd());
    }

    void aLockedCutListSaysSoInGermanAndKeepsWhatIsStored() {
        mark(1.0, 2.0);
        QSqlDatabase holder =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(home->settingsDir() + CutListFileName);
        QVERIFY(holder.open());
        QSqlQuery lock(holder);
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        button("btn_neuerSchnitt")->click();
        mark(3.0, 4.0);
        QCOMPARE(dialogs.texts(QStringLiteral("error")),
                 QStringList{QStringLiteral(
                     "Die Schnittliste ist gerade von einem anderen Programm gesperrt.\n"
                     "Der Schnitt Nr. 2 wurde nicht gespeichert.")});
        QCOMPARE(editor().FCutList(), (QList<TCutItem>{{1, S, 2 * S}}));
        QCOMPARE(spinner()->maximum(), 1);
        lock.exec(QStringLiteral("ROLLBACK"));
        holder.close();
        holder = {};
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        // Once the lock is gone, saving again stores it.
        button("btn_schnittSpeichern")->click();
        QCOMPARE(stored(), (QStringList{"1:10-20", "2:30-40"}));
    }

    void spinnerWithoutCutsGoesNowhere() {
        spinner()->setValue(1);
        QCOMPARE(cutNr(), QStringLiteral("0"));
        QCOMPARE(editor().cutstop(), 0);
        QVERIFY(!editor().StopAtCutEnd());
    }

    void theStripShowsCutsAndMarksAndPicksByClick() {
        mark(2.0, 4.0);
        button("btn_neuerSchnitt")->click();
        mark(4.0, 6.0);
        test::seekTo(*app, 1 * S);
        button("btn_schnittstart")->click();
        test::seekTo(*app, 7 * S);
        button("btn_schnittstop")->click();
        // Once the keyframes are read, "schnell" adds its band along the top; wait
        // for it so the picture is the same on every run.
        QTRY_VERIFY_WITH_TIMEOUT(app->player().keyframesKnown(), 10000);
        // The sound's waveform under it all, once made.
        QTRY_VERIFY_WITH_TIMEOUT(app->core->waveform().complete(), 10000);
        QCoreApplication::processEvents();

        QWidget* pb = control(*w, "pb");
        const int W = pb->width();
        const qint64 d = app->session().Dauer();
        const QImage strip = pb->grab().toImage();
        const int midY = strip.height() / 2;
        // Below the band that "schnell" draws along the top once the keyframes are read.
        const int boxY = strip.height() - 3;
        const auto at = [&](qint64 pos) { return StripPixelOf(pos, d, W); };
        QCOMPARE(strip.pixelColor(at(3 * S) - 6, boxY), QColor(Qt::black)); // box of cut 1
        QCOMPARE(strip.pixelColor(at(5 * S) + 6, boxY), QColor(Qt::black)); // box of cut 2
        QCOMPARE(strip.pixelColor(at(S), midY), QColor(Qt::red));           // start mark
        QCOMPARE(strip.pixelColor(at(7 * S), midY), QColor(Qt::blue));      // end mark
        // The film's tone, an eighth of full scale, about the middle; the
        // background above it.
        QCOMPARE(strip.pixelColor(at(S / 2), midY), CutStrip::WaveColour);
        QVERIFY(midY / 2 > 4);
        QCOMPARE(strip.pixelColor(at(S / 2), midY / 2), QColor(192, 192, 192));

        // A click exactly on the boundary of the two cuts picks the lower number.
        QTest::mouseClick(pb, Qt::LeftButton, {}, QPoint(at(4 * S), midY));
        QCOMPARE(cutNr(), QStringLiteral("1"));
        QCOMPARE(app->player().position(), 2 * S);
        QTest::mouseClick(pb, Qt::RightButton, {}, QPoint(at(5 * S), midY));
        QCOMPARE(cutNr(), QStringLiteral("2"));
        QCOMPARE(app->player().position(), 6 * S);
        QCOMPARE(spinner()->value(), 2);
        QTest::mouseClick(pb, Qt::LeftButton, {}, QPoint(at(7 * S), midY)); // no cut there
        QCOMPARE(cutNr(), QStringLiteral("2"));

        // Ending the video blanks the strip.
        test::action(*w, "ac_VideoBeenden")->trigger();
        const QImage blank = pb->grab().toImage();
        QCOMPARE(blank.pixelColor(at(3 * S), 2), QColor(231, 234, 238));
    }

    void theWheelZoomsTheStripToFramesWhereClicksPickAndBoundsAreTakenBack() {
        mark(2.0, 4.0);
        button("btn_neuerSchnitt")->click();
        mark(4.0, 6.0);
        auto* pb = control<CutStrip>(*w, "pb");
        const int W = pb->width();
        const qint64 d = app->session().Dauer();
        const int midY = pb->height() / 2;
        const auto wheel = [&](int x, int steps, Qt::KeyboardModifiers modifiers = {}) {
            QWheelEvent e(QPointF(x, midY), pb->mapToGlobal(QPointF(x, midY)), QPoint(),
                          QPoint(0, 120 * steps), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
            QApplication::sendEvent(pb, &e);
        };
        // The wheel at 4 s, the border of the two cuts: in to the shortest view.
        const int border = StripPixelOf(4 * S, d, W);
        const qint64 under = pb->positionAt(border);
        wheel(border, 40);
        const StripView frames = pb->view();
        QVERIFY(pb->zoomed());
        QCOMPARE(frames.span, 8'000'000); // twenty frames of 40 ms
        QVERIFY(frames.start < 4 * S && frames.end() > 4 * S);
        // The place under the pointer stayed, to a column of the view.
        QVERIFY(qAbs(pb->positionAt(border) - under) <= frames.span / StripScaleWidth(W));
        // A frame is many columns wide: the cuts meet where the view says.
        const QImage strip = pb->grab().toImage();
        const int meet = StripViewPixelOf(4 * S, frames, W);
        QCOMPARE(strip.pixelColor(meet - 20, strip.height() - 3), QColor(Qt::black)); // cut 1
        QCOMPARE(strip.pixelColor(meet + 20, strip.height() - 3), QColor(Qt::black)); // cut 2

        // A click two frames after the border picks cut 2 and goes to its start.
        QTest::mouseClick(pb, Qt::LeftButton, {},
                          QPoint(StripViewPixelOf(4 * S + 800'000, frames, W), midY));
        QCOMPARE(cutNr(), QStringLiteral("2"));
        QCOMPARE(app->player().position(), 4 * S);
        // The pointer over the strip: the very frame there, with its time;
        // gone when the pointer leaves.
        QTest::mouseMove(pb, QPoint(StripViewPixelOf(4 * S + 1'000'000, frames, W), midY));
        auto* picture = control<StripPicturePopup>(*w, "pnl_Vorschaubild");
        QVERIFY(picture->isVisible());
        QCOMPARE(control<QLabel>(*w, "lb_VorschaubildZeit")->text(), QStringLiteral("00:00:04,08"));
        QTRY_VERIFY_WITH_TIMEOUT(picture->showsPicture(), 20000);
        QCOMPARE(control<QLabel>(*w, "lb_Vorschaubild")->pixmap().height(), StripPictures::Height);
        QCursor::setPos(pb->mapToGlobal(QPoint(W / 2, -40)));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(pb, &leave);
        QVERIFY(!picture->isVisible());

        // Shift with the wheel moves along the film; the playing place shows.
        wheel(border, -2, Qt::ShiftModifier);
        QCOMPARE(pb->view().span, frames.span);
        QVERIFY(pb->view().start > frames.start);

        // The start of cut 2 moved by a frame, saved, then taken back.
        test::seekTo(*app, 4 * S + 400'000);
        button("btn_schnittstart")->click();
        button("btn_schnittSpeichern")->click();
        QCOMPARE(stored_->cutsOf(video),
                 (QList<TCutItem>{{1, 2 * S, 4 * S}, {2, 4 * S + 400'000, 6 * S}}));
        QTest::keySequence(w->windowHandle(), QKeySequence(QStringLiteral("Alt+Backspace")));
        QTest::keySequence(w->windowHandle(), QKeySequence(QStringLiteral("Alt+Backspace")));
        QCOMPARE(stored_->cutsOf(video), (QList<TCutItem>{{1, 2 * S, 4 * S}, {2, 4 * S, 6 * S}}));
        QCOMPARE(editor().FCutList(), stored_->cutsOf(video));
        QCOMPARE(editor().FCutstart(), 4 * S); // the start taken before

        // Out again, all the way: the whole film, as before.
        wheel(border, -60);
        QVERIFY(!pb->zoomed());
        QCOMPARE(pb->view(), WholeFilm(d));
    }

    // "Schnittliste importieren…" from the menu: the scenes show at once in
    // the strip and the spinner; "exportieren…" writes them beside the film.
    void anImportedCutListShowsAtOnce() {
        const QString edl = home->root() + QStringLiteral("/Werbung.edl");
        QFile f(edl);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1.5 2.5 3\n5 6.5 3\n");
        f.close();
        dialogs.fileAnswers = {edl};
        QAction* import = test::action(*w, "ac_SchnittlisteImportieren");
        QVERIFY(import->isEnabled());
        import->trigger();
        QCOMPARE(stored(), (QStringList{"1:15-25", "2:50-65"}));
        QCOMPARE(spinner()->maximum(), 2);
        QWidget* pb = control(*w, "pb");
        const QImage strip = pb->grab().toImage();
        const qint64 d = app->session().Dauer();
        QCOMPARE(strip.pixelColor(StripPixelOf(2 * S, d, pb->width()), strip.height() - 3),
                 QColor(Qt::black)); // the box of scene 1

        test::action(*w, "ac_SchnittlisteExportieren")->trigger();
        const QString beside = home->root() + QStringLiteral("/Ferien.edl");
        QVERIFY(QFileInfo::exists(beside));
        // Opened again without scenes: the list beside the film is offered.
        stored_->deleteAll(video);
        dialogs = {};
        dialogs.confirmAnswers = {true};
        QVERIFY(test::openFile(*app, dialogs, video));
        QTRY_COMPARE(dialogs.texts(QStringLiteral("confirm")).size(), 1);
        QVERIFY(dialogs.texts(QStringLiteral("confirm")).first().contains(beside));
        QTRY_COMPARE(spinner()->maximum(), 2);
        QCOMPARE(stored(), (QStringList{"1:15-25", "2:50-65"}));
        QFile::remove(beside);
        // Without a film there is nothing to exchange.
        test::action(*w, "ac_VideoBeenden")->trigger();
        QVERIFY(!import->isEnabled());
    }

    void thePreviewPlaysTheFilmWithoutTheMarkedScenes() {
        QAction* preview = test::action(*w, "ac_VorschauOhneSzenen");
        const auto statusText = [&] { return control<StatusBar>(*w, "StatusBar")->panelText(2); };
        // Nothing marked: nothing to preview, and the user is told.
        preview->trigger();
        QCOMPARE(dialogs.texts(QStringLiteral("message")),
                 QStringList{QStringLiteral("Keine markierten Szenen vorhanden!")});
        QVERIFY(!preview->isChecked());
        QVERIFY(!app->player().previewing());

        markThree(); // 1–2 s, 3–4 s, 5–6 s
        test::seekTo(*app, S / 2);
        preview->trigger();
        QVERIFY(preview->isChecked());
        QCOMPARE(statusText(), QStringLiteral("Vorschau ohne markierte Szenen – Ferien.mp4"));
        QCOMPARE(app->player().state(), PlayState::Playing);
        QList<qint64> seen; // whole seconds
        for (int waited = 0; waited < 10000 && app->player().position() < 6500 * S / 1000;
             waited += 5) {
            QTest::qWait(5);
            seen << app->player().position() / S;
        }
        for (const qint64 scene : {1, 3, 5})
            QVERIFY2(!seen.contains(scene), qPrintable(QString::number(scene)));
        QVERIFY(seen.contains(2) && seen.contains(4) && seen.contains(6));

        // A scene taken out of the list plays again.
        app->player().pause();
        test::seekTo(*app, 6500 * S / 1000);
        spinner()->setValue(3);
        dialogs.confirmAnswers = {true};
        button("btn_schnittLoeschen")->click();
        QCOMPARE(stored(), (QStringList{"1:10-20", "2:30-40"}));
        QVERIFY(app->player().previewing());
        QCOMPARE(landed(5520 * S / 1000), 5520 * S / 1000);
        // Back into scene 2: the last frame before it.
        const qint64 sceneStart = editor().FCutList().at(1).CutStart;
        const qint64 before = landed(3500 * S / 1000);
        QVERIFY2(before > sceneStart - 2 * S / 25 && before < sceneStart,
                 qPrintable(QStringLiteral("%1 before %2").arg(before).arg(sceneStart)));

        // Esc leaves the preview: the film stays where it is and plays whole.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
        QVERIFY(!app->player().previewing());
        QVERIFY(!preview->isChecked());
        QCOMPARE(statusText(), QStringLiteral("Ferien.mp4"));
        QCOMPARE(app->player().position(), before);
        QCOMPARE(landed(3520 * S / 1000), 3520 * S / 1000);

        // "V" starts it again; ending the video ends it.
        QTest::keyClick(w->windowHandle(), Qt::Key_V);
        QVERIFY(app->player().previewing());
        test::action(*w, "ac_VideoBeenden")->trigger();
        QVERIFY(!app->player().previewing());
        QVERIFY(!preview->isChecked());
    }
};

SNIPEL_TEST_MAIN(QApplication, CutEditingTest)
#include "window_cut_editing_test.moc"
