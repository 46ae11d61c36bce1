// Opening and moving through videos in the window, offscreen with mpv's null
// outputs: the three ways to open, broken files, steps and clamping, the
// play/pause toggles, the position commands and what closing stores.
#include "app/form_play_win.h"
#include "app/globals.h"
#include "app/ini_store.h"
#include "app/settings_keys.h"
#include "app/status_bar.h"
#include "app/track_bar.h"
#include "app/view_flags.h"
#include "platform/media_time.h"
#include "platform/mpv_player.h"

#include "isolated_home.h"
#include "scripted_dialogs.h"
#include "test_videos.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <optional>

using namespace snipel;

namespace {
// Positions count 10,000,000 units to the second. So S / 10 is 0.1 s, S / 25 one frame of the 25
// fps clips and S / 1000 a millisecond.
constexpr qint64 S = UnitsPerSecond;
}

// Drives the real main window with scripted dialogs. The isolated home and the two videos are made
// once in initTestCase(); init() clears dialogs, settings and database before each test, so no
// test depends on another. A test builds its window with window(), loads a video with open() or a
// menu action, and then compares the player with the controls.
class PlaybackTest : public QObject {
    Q_OBJECT

    std::optional<test::IsolatedHome> home;
    // The windows work on this very object, so answers added after window() still reach them, and
    // it has to outlive them.
    test::ScriptedDialogs dialogs;
    QString videos;
    QString clip;   // 4 s, 25 fps, with sound
    QString tsClip; // 4 s transport stream, keyframe every 2 s

    // The settings are written before the window is constructed, so that it starts with them. They
    // are needed for each window of a new test, as init() has deleted Snipel.ini.
    std::unique_ptr<TFormPlayWin> window(bool cutPanel = false) {
        test::useRealFFmpeg(home->settingsDir());
        IniWriteBool(home->settingsDir(), SecSettings, key::SchnittsteuerungZeigen, cutPanel);
        auto w = std::make_unique<TFormPlayWin>(dialogs);
        w->show();
        return w;
    }
    // The "-" tells a key that was never written from one that was cleared to an empty text.
    QString lastSeen() const {
        return IniReadString(home->settingsDir(), SecSettings, key::Zuletztgesehen,
                             QStringLiteral("-"));
    }
    // Sets the title and activates it without a file dialog. A video that cannot be played shows
    // up as an error in dialogs, not as an exception in the test.
    static void open(TFormPlayWin& w, const QString& path) {
        w.FVideoFileName = path;
        w.runCommand([&] { w.ActionAfterLoadedTitle(); });
    }
    // Waits until mpv has carried out the last seek and returns where it is.
    static qint64 settledPosition(TFormPlayWin& w) {
        // Call this straight after the seek: the spy sees what is emitted from here on. The result
        // of wait() is not looked at, so after 3 s without the signal the position is returned as
        // it stands.
        QSignalSpy settled(&w.player(), &MpvPlayer::seekSettled);
        settled.wait(3000);
        return w.player().position();
    }

private Q_SLOTS:
    void initTestCase() {
        // Created first, because the paths below are built from its root.
        home.emplace();
        videos = home->root() + QStringLiteral("/Videos");
        QDir().mkpath(videos);
        clip = test::makeVideo(videos, {QStringLiteral("Clip mit 'Namen'.mp4"), 4.0});
        // 25 frames per second with a keyframe every 50 frames gives the 2 s distance that the
        // seek test relies on.
        tsClip =
            test::makeVideo(videos, {QStringLiteral("aufnahme.ts"), 4.0, true, 160, 120, 25, 50});
    }
    // Qt Test calls this before each test function. The home and the videos stay, since making
    // them again would only cost time.
    void init() {
        dialogs = {};
        QFile::remove(home->settingsDir() + QStringLiteral("Snipel.ini"));
        QFile::remove(home->settingsDir() + QStringLiteral("cutlist.db"));
        // SQLite keeps recent changes in these two files beside the database; left behind, they
        // would not belong to the new one.
        QFile::remove(home->settingsDir() + QStringLiteral("cutlist.db-wal"));
        QFile::remove(home->settingsDir() + QStringLiteral("cutlist.db-shm"));
    }

    void openFromTheDialogPlaysTheVideo() {
        auto w = window();
        dialogs.fileAnswers.push_back(clip);
        w->ac_open->trigger();
        QVERIFY(w->FVideoLoaded);
        QVERIFY(w->graphActive());
        QCOMPARE(w->FVideoFileName, clip);
        QCOMPARE(lastSeen(), clip);
        // The length comes from the file itself and may differ a little from the 4 s asked for.
        QVERIFY(qAbs(w->Dauer - 4 * S) < S / 10);
        // One slider step is 1000 units, a tenth of a millisecond: 4 s give a maximum of 40000.
        QCOMPARE(w->DsTrackBar->maximum(), static_cast<int>(w->Dauer / 1000));
        // 3000 is the level of a video for which none is stored.
        QCOMPARE(w->SoundLevel->value(), 3000);
        QVERIFY(w->SoundLevel->isEnabled());
        QCOMPARE(w->player().volume(), 3000);
        QCOMPARE(w->player().state(), PlayState::Playing);
        // An empty size passes as 160 x 120; a known size must match.
        QCOMPARE(w->player().nativeVideoSize().isEmpty() ? QSize(160, 120)
                                                         : w->player().nativeVideoSize(),
                 QSize(160, 120));
        QVERIFY(w->btn_startStop->isVisible());
        QCOMPARE(w->statusBarPanels->panelText(2), QStringLiteral("Clip mit 'Namen'.mp4"));
        // The timer shows the running time.
        QTRY_VERIFY_WITH_TIMEOUT(
            w->statusBarPanels->panelText(0).endsWith(QStringLiteral(" / 00:00:04")), 3000);

        // Cancelling the dialog changes nothing.
        w->ac_open->trigger();
        // The one scripted answer was used up by the first opening, so this second dialog ends
        // without a file.
        QCOMPARE(w->FVideoFileName, clip);
        QVERIFY(w->graphActive());
    }

    void lastSeenOpensTheRememberedFileOrSaysItIsGone() {
        auto w = window();
        IniWriteString(home->settingsDir(), SecSettings, key::Zuletztgesehen, tsClip);
        w->ac_zuletztGesehen->trigger();
        QVERIFY(w->FVideoLoaded);
        QCOMPARE(w->FVideoFileName, tsClip);
        QVERIFY(dialogs.shown.isEmpty());

        const QString gone = videos + QStringLiteral("/weg.mp4");
        // No file of this name is ever created.
        IniWriteString(home->settingsDir(), SecSettings, key::Zuletztgesehen, gone);
        w->ac_zuletztGesehen->trigger();
        QCOMPARE(dialogs.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("FVideoFileName \n") + gone +
                             QStringLiteral("\nnicht gefunden")});
        // The key is emptied, so the next start does not offer the lost file again.
        QCOMPARE(lastSeen(), QString());
        QCOMPARE(w->FVideoFileName, gone); // the dialog was cancelled
        QVERIFY(!w->zuletztgesehen);
    }

    // Covers a file of meaningless bytes, an empty one and a missing one. Each must give one
    // message that names the file and leave the window without an active video, though the title
    // and the remembered file still change to it.
    void aFileThatCannotBePlayedEndsTheActivationWithAClearMessage() {
        auto w = window();
        open(*w, clip);
        QVERIFY(w->FVideoLoaded);
        const QString broken = videos + QStringLiteral("/kaputt.mp4");
        {
            // The inner block closes the file, so its bytes are written out before the player
            // opens it.
            QFile f(broken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        const QString empty = videos + QStringLiteral("/leer.mkv");
        QFile(empty).open(QIODevice::WriteOnly);
        const QString missing = videos + QStringLiteral("/fehlt.mp4");
        for (const QString& bad : {broken, empty, missing}) {
            // Emptied for each file, so that the count of one error belongs to this file alone.
            dialogs.shown.clear();
            open(*w, bad);
            const QStringList errors = dialogs.texts(QStringLiteral("error"));
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors[0].contains(bad), qPrintable(errors[0]));
            QVERIFY2(errors[0].startsWith(QStringLiteral("Die Datei")), qPrintable(errors[0]));
            QVERIFY(!w->FVideoLoaded);
            QVERIFY(!w->graphActive());
            QCOMPARE(w->FVideoFileName, bad);
            QCOMPARE(lastSeen(), bad);
        }
        // The window goes on working with a good file.
        open(*w, clip);
        QVERIFY(w->FVideoLoaded);
    }

    // The cut panel is switched on because its step buttons and time fields are used here.
    void stepsMoveClampAndPause() {
        auto w = window(true);
        open(*w, clip);
        QVERIFY(w->pnl_bottom->isVisible());
        const qint64 d = w->Dauer;

        w->btn_2R->click(); // +1 s from the start
        QCOMPARE(w->player().state(), PlayState::Paused);
        // position() gives the target as soon as it is asked for, before mpv has got there. This
        // is what lets quick steps add up: 1 s plus twice 0.1 s is 1.2 s.
        QCOMPARE(w->player().position(), 1 * S);
        w->btn_1R->click();
        w->btn_1R->click(); // two quick steps add up
        QCOMPARE(w->player().position(), 1 * S + 2 * S / 10);
        // mpv stops on a frame, so its own position may be up to one frame, 40 ms, away from the
        // target.
        QVERIFY(qAbs(settledPosition(*w) - (1 * S + 2 * S / 10)) < S / 25 + 1);

        w->btn_3L->click(); // -1 min: clamped at 0
        QCOMPARE(w->player().position(), 0);
        // The fields and the status bar must show the clamped time, not the -58.8 s the step would
        // lead to.
        QCOMPARE(w->ed_hhVon->text() + w->ed_mmVon->text() + w->ed_ssVon->text(),
                 QStringLiteral("000000"));
        QCOMPARE(w->statusBarPanels->panelText(0), QStringLiteral("    00:00:00 / 00:00:04"));

        w->btn_3R->click(); // +1 min: clamped at the end
        QCOMPARE(w->player().position(), d);
        QCOMPARE(w->DsTrackBar->value(), w->DsTrackBar->maximum());

        // This button stops 0.1 s before the end, where the clamped step above goes to the very
        // end.
        w->btn_FilmEnde->click();
        QCOMPARE(w->player().position(), d - S / 10);
        QCOMPARE(w->player().state(), PlayState::Paused);
        w->btn_FilmStart->click();
        QCOMPARE(w->player().position(), 0);

        w->btn_2R->click();
        w->btn_2R->click();
        QCOMPARE(w->ed_ssVon->text(), QStringLiteral("02"));
        w->btn_2L->click();
        QCOMPARE(w->ed_ssVon->text(), QStringLiteral("01"));
        QVERIFY(qAbs(settledPosition(*w) - 1 * S) < S / 25 + 1);
    }

    void stepsLandOnTheAskedFrameInTransportStreams() {
        auto w = window(true);
        open(*w, tsClip);
        // Paused first, as running playback would move the position away from the frame being
        // measured.
        w->player().pause();
        w->gotoPosition(0, false);
        // Frames of a transport stream need not start at 0: take the first one's time.
        const qint64 first = settledPosition(*w);
        QVERIFY(first >= 0 && first < S / 25);
        // Frame times between keyframes (every 2 s), forwards and backwards.
        for (const qint64 ms : {1000, 1480, 3240, 2920, 1240}) {
            // The times are whole frames of 40 ms: 1480 ms is frame 37, which lies between the
            // keyframes at 0 and 2 s.
            const qint64 target = first + ms * 10'000;
            w->gotoPosition(target, false);
            const qint64 landed = settledPosition(*w);
            // One millisecond is far below the frame length, so landing on a neighbouring frame or
            // on the keyframe before it fails.
            QVERIFY2(qAbs(landed - target) < S / 1000,
                     qPrintable(QStringLiteral("asked %1, landed at %2").arg(target).arg(landed)));
        }
    }

    void playPauseToggles() {
        auto w = window();
        open(*w, clip);
        QCOMPARE(w->player().state(), PlayState::Playing);
        w->btn_startStop->click();
        QCOMPARE(w->player().state(), PlayState::Paused);
        w->btn_startStop->click();
        QCOMPARE(w->player().state(), PlayState::Playing);

        // Space in the video window and in the position slider.
        QTest::keyClick(w->VideoWindow, Qt::Key_Space);
        QCOMPARE(w->player().state(), PlayState::Paused);
        QTest::keyClick(w->DsTrackBar, Qt::Key_Space);
        QCOMPARE(w->player().state(), PlayState::Playing);

        // A single click on the video toggles after the click delay...
        w->VideoWindowClick();
        // Nothing happens at once, because a second click may follow and make it a double click;
        // the pause comes when tmr1xClick runs out.
        QCOMPARE(w->player().state(), PlayState::Playing);
        QTRY_COMPARE_WITH_TIMEOUT(w->player().state(), PlayState::Paused, 2000);
        // ...but not the click that closed the context menu.
        PopupMenuOpened = true;
        w->VideoWindowClick();
        // The click uses up the flag instead of starting the timer. If the flag stayed set, the
        // next real click would be lost too.
        QVERIFY(!w->tmr1xClick->isActive());
        QVERIFY(!PopupMenuOpened);
    }

    void arrowKeysStepByTheFileType() {
        auto w = window();
        open(*w, tsClip);
        w->player().pause();
        // From 2 s one step right leads to 2.5 s, and two steps left from there to 1.5 s.
        w->gotoPosition(2 * S, false);
        QTest::keyClick(w->DsTrackBar, Qt::Key_Right);
        QCOMPARE(w->player().position(), 2 * S + S / 2); // 500 ms for .ts
        QTest::keyClick(w->DsTrackBar, Qt::Key_Left);
        QTest::keyClick(w->DsTrackBar, Qt::Key_Left);
        QCOMPARE(w->player().position(), 2 * S - S / 2);
        QCOMPARE(w->player().state(), PlayState::Paused);
    }

    void clickOnTheSliderJumps() {
        auto w = window();
        open(*w, clip);
        w->player().pause();
        const int width = w->DsTrackBar->width();
        // The usable track runs from x = 16 to x = width - 18; at 34 pixels or less nothing would
        // be left between them.
        QVERIFY(width > 34);
        w->trackBarLeftPressed(w->DsTrackBar, 16);
        QCOMPARE(w->player().position(), 0);
        w->trackBarLeftPressed(w->DsTrackBar, width - 18);
        // The slider's maximum is the length divided by 1000 and cut off, so this can lie up to
        // 999 units before Dauer. The click beyond the track reaches Dauer itself.
        QCOMPARE(w->player().position(), static_cast<qint64>(w->DsTrackBar->maximum()) * 1000);
        w->trackBarLeftPressed(w->DsTrackBar, width + 200); // beyond the track: the end
        QCOMPARE(w->player().position(), w->Dauer);
        QCOMPARE(w->player().state(), PlayState::Paused);
        w->trackBarLeftPressed(w->SoundLevel, w->SoundLevel->width() / 2);
        // The middle of the slider means about half of the full level, 5000; the margin allows for
        // whole pixels and the unequal ends of the track.
        QVERIFY(qAbs(w->player().volume() - 5000) < 300);
    }

    void positionCommandsAndWhatClosingStores() {
        auto w = window();
        open(*w, clip);
        w->player().pause();
        // Two positions are kept apart here: the one stored by command, 3 s, and the one at
        // closing, 2 s. Different values show that neither overwrites the other.
        w->gotoPosition(3 * S, false);
        w->ac_storeCurrentVideoPosition->trigger();
        w->gotoPosition(1 * S, false);
        w->ac_gotosavedPosition->trigger();
        QCOMPARE(w->player().position(), 3 * S);
        QCOMPARE(w->player().state(), PlayState::Playing);
        w->ac_gotoPosAtPrgEnd->trigger(); // nothing stored yet: the start
        QCOMPARE(w->player().position(), 0);

        w->SoundLevel->setValue(7000);
        QCOMPARE(w->player().volume(), 7000);
        w->player().pause();
        w->gotoPosition(2 * S, false);
        // The window is closed and destroyed before the database is opened directly, so everything
        // it stores is written by then.
        w->close();
        w.reset();

        CutStore store;
        QVERIFY(store.open(home->settingsDir() + CutListFileName));
        QCOMPARE(store.load_position(clip, ColLatestPosition), 2 * S);
        QCOMPARE(store.load_position(clip, ColCurrentPosition), 3 * S);
        QCOMPARE(store.load_audiolevel(clip), 7000);
        store.close();

        // The next activation starts at the stored level; a low level counts as unset.
        auto again = window();
        open(*again, clip);
        QCOMPARE(again->SoundLevel->value(), 7000);
        // 5 is stored on purpose, through the window's own store, and must be replaced by the
        // usual 3000 on activation.
        again->cutStore().store_audiolevel(tsClip, 5);
        open(*again, tsClip);
        QCOMPARE(again->SoundLevel->value(), 3000);
    }

    // Ending the video gives up the player's file but keeps the window and its title, so the
    // controls must go back to the state without a video.
    void videoBeendenReleasesTheFileAndStoresTheLevel() {
        auto w = window();
        open(*w, clip);
        w->SoundLevel->setValue(4);
        w->ac_VideoBeenden->trigger();
        QVERIFY(!w->graphActive());
        QVERIFY(!w->btn_startStop->isVisible());
        QCOMPARE(w->statusBarPanels->panelText(2), QString());
        QCOMPARE(w->FVideoFileName, clip); // the title stays current
        // A level of 4 comes back as 10, so nearly silent does not drop to nothing.
        QCOMPARE(w->cutStore().load_audiolevel(clip), 10);
        QVERIFY(!w->ac_VideoBeenden->isEnabled());

        // Closing now writes no position.
        w->close();
        w.reset();
        CutStore store;
        QVERIFY(store.open(home->settingsDir() + CutListFileName));
        // With no active video there is no position to keep; 0 is what a title without an entry
        // gives.
        QCOMPARE(store.load_position(clip, ColLatestPosition), 0);
    }

    // Each view is entered and left again, since what it hides must come back: sliders and status
    // bar for the video alone, the menu bar for full screen.
    void viewsSwitch() {
        auto w = window();
        open(*w, clip);
        QVERIFY(w->ac_nurVideofenster->isEnabled());
        w->ac_nurVideofenster->trigger();
        QVERIFY(w->ac_nurVideofenster->isChecked());
        QVERIFY(!w->DsTrackBar->isVisible());
        QVERIFY(!w->statusBarPanels->isVisible());
        // The ratio comes from the 160 x 120 clip, not from the window's size.
        QCOMPARE(w->AspectRatio, 160.0 / 120.0);
        w->ac_nurVideofenster->trigger();
        QVERIFY(!w->ac_nurVideofenster->isChecked());
        QVERIFY(w->DsTrackBar->isVisible());
        QVERIFY(w->SoundLevel->isEnabled()); // switching views is no new showing

        QVERIFY(w->ac_Vollbild->isEnabled());
        w->ac_Vollbild->trigger();
        QVERIFY(w->isFullScreen());
        QVERIFY(!w->menuBar()->isVisible());
        QVERIFY(!w->ac_Vollbild->isEnabled()); // the key F and a double click leave it
        // The key goes to the video window, because the menu action is disabled in full screen.
        QTest::keyClick(w->VideoWindow, Qt::Key_F);
        QVERIFY(!w->isFullScreen());
        QVERIFY(w->menuBar()->isVisible());

        w->ac_standardansicht->trigger();
        // The standard view also moves the window, to 50 pixels below the top of the screen.
        QCOMPARE(w->frameGeometry().top(), 50);
    }
};

QTEST_MAIN(PlaybackTest)
#include "playback_test.moc"
