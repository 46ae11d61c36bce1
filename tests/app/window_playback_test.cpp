// Opening and moving through videos in the window, offscreen with mpv's null
// outputs: the three ways to open, broken files, steps and clamping, the
// play/pause toggles, the position commands and what closing stores, and
// files dropped on the window.
#include "app/status_bar.h"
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

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

#include <sys/stat.h>

using namespace snipel;
using test::action;
using test::control;

namespace {
// One millisecond is 10,000 of these units, so a second is 10,000,000 and one frame at 25 fps, `S
// / 25`, is 400,000. Tolerances below are written as fractions of `S` and read as parts of a
// second: `S / 50` is 20 ms, half a frame.
constexpr qint64 S = UnitsPerSecond;
}

// Qt Test runs `initTestCase` once, then `init` before each test slot. The home folder and the
// generated clips are shared by all slots, while settings, cut list and scripted answers start
// fresh. A test builds its own program with `window()`, acts on controls found by name, and checks
// player, session, controls and what was stored. Several checks follow a click with no wait at
// all: they rely on `position()` giving the asked position at once, before mpv has landed.
// `settledPosition` is for where it really landed.
class PlaybackTest : public QObject {
    Q_OBJECT

    std::optional<test::IsolatedHome> home;
    // Handed by reference to each `Program`. Tests reset it by assigning `{}` to it, which changes
    // it in place, so the object the core was given stays the same one.
    test::ScriptedDialogs dialogs;
    QString videos;
    QString clip;   // 4 s, 25 fps, with sound
    QString tsClip; // 4 s transport stream, keyframe every 2 s

    // The settings are written before the program is built, so they are there whenever the core
    // and the window read them. A test that needs another setting at the start writes it before
    // calling this; `init` has already deleted the ini file by then. The window is shown because
    // many tests ask `isVisible()`, which is false for children of a hidden window.
    std::unique_ptr<test::Program> window(bool cutPanel = false) {
        test::useRealFFmpeg(home->settingsDir());
        IniWriteBool(home->settingsDir(), SecSettings, key::SchnittsteuerungZeigen, cutPanel);
        auto app = std::make_unique<test::Program>(dialogs);
        app->window->show();
        return app;
    }
    // Read from the ini file itself, not from the running program. The fallback "-" tells an
    // absent entry from an emptied one: tests that expect an empty string here want the entry
    // present and blank.
    QString lastSeen() const {
        return IniReadString(home->settingsDir(), SecSettings, key::Zuletztgesehen,
                             QStringLiteral("-"));
    }
    bool open(const test::Program& app, const QString& path) {
        return test::openFile(app, dialogs, path);
    }
    // The tests use panel 0 for the running time and panel 2 for the name of the film shown.
    static QString panelText(const TFormPlayWin& w, int panel) {
        return control<StatusBar>(w, "StatusBar")->panelText(panel);
    }
    static QPushButton* button(const TFormPlayWin& w, const char* name) {
        return control<QPushButton>(w, name);
    }
    static QSlider* slider(const TFormPlayWin& w, const char* name) {
        return control<QSlider>(w, name);
    }
    // Waits until mpv has carried out the last seek and returns where it is.
    static qint64 settledPosition(const test::Program& app) {
        // The spy hears only what is emitted after it exists, so call this straight after the
        // seek, before events are processed. The result of the wait is dropped: if nothing settles
        // within 3 s, the position is returned as it stands and the caller's comparison decides.
        QSignalSpy settled(&app.player(), &MpvPlayer::seekSettled);
        settled.wait(3000);
        return app.player().position();
    }
    // `x` counts in the slider's own pixels and may lie beyond its width, which
    // `clickOnTheSliderJumps` uses. Press and release share one point, so the slider sees a click
    // and not a drag.
    static void clickSlider(TFormPlayWin& w, const char* name, int x) {
        QSlider* s = slider(w, name);
        QTest::mousePress(s, Qt::LeftButton, {}, QPoint(x, s->height() / 2));
        QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(x, s->height() / 2));
    }

private Q_SLOTS:
    // `home` is an empty optional until here, and everything else in the class dereferences it, so
    // it has to be filled first. Making the clips once saves an encoding run per test; tests must
    // therefore leave these two files unchanged.
    void initTestCase() {
        home.emplace();
        videos = home->root() + QStringLiteral("/Videos");
        QDir().mkpath(videos);
        // The spaces and apostrophes go along wherever the path does: into the ini entry, the
        // status bar and the lookups in the cut list store.
        clip = test::makeVideo(videos, {QStringLiteral("Clip mit 'Namen'.mp4"), 4.0});
        // 50 frames between keyframes at 25 frames a second gives keyframes at 0 and 2 s.
        tsClip =
            test::makeVideo(videos, {QStringLiteral("aufnahme.ts"), 4.0, true, 160, 120, 25, 50});
    }
    void init() {
        // Drops answers left unused and messages shown in the test before; otherwise a later test
        // could be given an old path or count an old error.
        dialogs = {};
        QFile::remove(home->settingsDir() + QStringLiteral("Snipel.ini"));
        // The two files with the suffixes belong to SQLite's write-ahead log. They go together
        // with the database, so that a new one does not start beside the log of the old. Without
        // the database no stored level or position is known, which the tests of default values
        // depend on.
        QFile::remove(home->settingsDir() + QStringLiteral("cutlist.db"));
        QFile::remove(home->settingsDir() + QStringLiteral("cutlist.db-wal"));
        QFile::remove(home->settingsDir() + QStringLiteral("cutlist.db-shm"));
    }

    void openFromTheDialogPlaysTheVideo() {
        auto app = window();
        TFormPlayWin* w = app->window.get();
        const TitleSession& title = app->session();
        QVERIFY(open(*app, clip));
        QVERIFY(title.FVideoLoaded());
        QVERIFY(title.graphActive());
        QCOMPARE(title.FVideoFileName(), clip);
        QCOMPARE(lastSeen(), clip);
        // The length comes from the encoded file and need not be exactly 4 s; a tenth of a second
        // either way is accepted.
        QVERIFY(qAbs(title.Dauer() - 4 * S) < S / 10);
        // The slider counts in thousands of units, a tenth of a millisecond each: 4 s are 40,000
        // steps. The division cuts off the rest, so its maximum times 1000 can lie up to 999 units
        // short of the duration.
        QCOMPARE(slider(*w, "DsTrackBar")->maximum(), static_cast<int>(title.Dauer() / 1000));
        // With no level stored for this file, 3000 is the starting value; the slider and the
        // player have to agree on it.
        QCOMPARE(slider(*w, "SoundLevel")->value(), 3000);
        QVERIFY(slider(*w, "SoundLevel")->isEnabled());
        QCOMPARE(app->player().volume(), 3000);
        QCOMPARE(app->player().state(), PlayState::Playing);
        // mpv may not have told the picture's size yet. An empty size is let pass as if it were
        // right, so only a size that was told and is wrong fails.
        QCOMPARE(app->player().nativeVideoSize().isEmpty() ? QSize(160, 120)
                                                           : app->player().nativeVideoSize(),
                 QSize(160, 120));
        QVERIFY(button(*w, "btn_startStop")->isVisible());
        QCOMPARE(panelText(*w, 2), QStringLiteral("Clip mit 'Namen'.mp4"));
        // The timer shows the running time.
        QTRY_VERIFY_WITH_TIMEOUT(panelText(*w, 0).endsWith(QStringLiteral(" / 00:00:04")), 3000);

        // Cancelling the dialog changes nothing.
        action(*w, "ac_open")->trigger();
        // No answer was queued for this dialog, unlike in `openFile`, which queues one for each
        // opening. The film that was playing keeps its name and stays active.
        QCOMPARE(title.FVideoFileName(), clip);
        QVERIFY(title.graphActive());

        // Another opened while this one plays: ending this one leaves the
        // new one's name.
        QVERIFY(test::openFile(*app, dialogs, tsClip));
        QCOMPARE(panelText(*w, 2), QStringLiteral("aufnahme.ts"));
    }

    void lastSeenOpensTheRememberedFileOrSaysItIsGone() {
        auto app = window();
        TFormPlayWin* w = app->window.get();
        const TitleSession& title = app->session();
        // Written while the program is already running: the command has to look the entry up when
        // it is triggered, not use a value remembered from the start.
        IniWriteString(home->settingsDir(), SecSettings, key::Zuletztgesehen, tsClip);
        // Created before the trigger, because an activation may settle while the command is still
        // running. `waitForActivation` looks for a signal already recorded before it waits.
        QSignalSpy settled(&title, &TitleSession::activationSettled);
        action(*w, "ac_zuletztGesehen")->trigger();
        QVERIFY(test::waitForActivation(settled));
        QVERIFY(title.FVideoLoaded());
        QCOMPARE(title.FVideoFileName(), tsClip);
        QVERIFY(dialogs.shown.isEmpty());

        const QString gone = videos + QStringLiteral("/weg.mp4");
        IniWriteString(home->settingsDir(), SecSettings, key::Zuletztgesehen, gone);
        action(*w, "ac_zuletztGesehen")->trigger();
        QCOMPARE(dialogs.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("FVideoFileName \n") + gone +
                             QStringLiteral("\nnicht gefunden")});
        // Emptied, not removed: an absent entry would read as "-". The title in the next check
        // still carries the missing file's name, so the two are kept apart.
        QCOMPARE(lastSeen(), QString());
        QCOMPARE(title.FVideoFileName(), gone); // the dialog was cancelled
        QVERIFY(!title.zuletztgesehen());
    }

    // Three kinds of bad input take the same path: bytes that are no video, a file of length zero,
    // and a path where nothing exists. Each has to settle the activation with false, for a load
    // that never settles would leave the window waiting.
    void aFileThatCannotBePlayedEndsTheActivationWithAClearMessage() {
        auto app = window();
        const TitleSession& title = app->session();
        QVERIFY(open(*app, clip));
        const QString broken = videos + QStringLiteral("/kaputt.mp4");
        {
            // The inner block closes the file, and so writes out its buffer, before the player
            // opens it.
            QFile f(broken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        const QString empty = videos + QStringLiteral("/leer.mkv");
        // Opening for writing creates the file; the temporary is destroyed at the end of the
        // statement, which closes it with nothing in it.
        QFile(empty).open(QIODevice::WriteOnly);
        const QString missing = videos + QStringLiteral("/fehlt.mp4");
        for (const QString& bad : {broken, empty, missing}) {
            // Only the messages shown are cleared, so that the count of one error below holds for
            // each file by itself.
            dialogs.shown.clear();
            QVERIFY(!open(*app, bad));
            const QStringList errors = dialogs.texts(QStringLiteral("error"));
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors[0].contains(bad), qPrintable(errors[0]));
            QVERIFY2(errors[0].startsWith(QStringLiteral("Die Datei")), qPrintable(errors[0]));
            QVERIFY(!title.FVideoLoaded());
            QVERIFY(!title.graphActive());
            // The failed file does become the session's current name, although it is not loaded.
            // The remembered entry checked next is a separate value and moves on only when a film
            // has played.
            QCOMPARE(title.FVideoFileName(), bad);
            QCOMPARE(lastSeen(), clip); // the last one that played stays "zuletzt gesehen"
        }
        // The window goes on working with a good file.
        QVERIFY(open(*app, clip));
    }

    void stepsMoveClampAndPause() {
        // The step buttons and the start time fields are used through the cut panel, so it is
        // switched on for this test.
        auto app = window(true);
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, clip));
        QVERIFY(control(*w, "pnl_bottom")->isVisible());
        // The measured duration, not `4 * S`: clamping at the end goes by the real length of the
        // file.
        const qint64 d = app->session().Dauer();

        // The film plays on opening: to the start first, then +1 s from there.
        button(*w, "btn_FilmStart")->click();
        // Compared without a wait, so the film has had no time to run on from 0; the steps after
        // it can then be checked as exact sums.
        QCOMPARE(app->player().position(), 0);
        button(*w, "btn_2R")->click();
        QCOMPARE(app->player().state(), PlayState::Paused);
        QCOMPARE(app->player().position(), 1 * S);
        button(*w, "btn_1R")->click();
        button(*w, "btn_1R")->click(); // two quick steps add up
        // The second step adds to the position asked for by the first, not to the frame shown: 1 s
        // + 0.1 s + 0.1 s = 12,000,000 units, with no wait between the clicks.
        QCOMPARE(app->player().position(), 1 * S + 2 * S / 10);
        // 1.2 s is frame 30 exactly. With the `+ 1` the strict comparison still admits a landing
        // one whole frame away, 400,000 units.
        QVERIFY(qAbs(settledPosition(*app) - (1 * S + 2 * S / 10)) < S / 25 + 1);

        const auto startFields = [&] {
            return control<QLineEdit>(*w, "ed_hhVon")->text() +
                   control<QLineEdit>(*w, "ed_mmVon")->text() +
                   control<QLineEdit>(*w, "ed_ssVon")->text();
        };
        button(*w, "btn_3L")->click(); // -1 min: clamped at 0
        // 1.2 s less 60 s would be -58.8 s; the position stops at 0, and the fields and the status
        // bar follow within the same click, without the timer.
        QCOMPARE(app->player().position(), 0);
        QCOMPARE(startFields(), QStringLiteral("000000"));
        QCOMPARE(panelText(*w, 0), QStringLiteral("    00:00:00 / 00:00:04"));

        button(*w, "btn_3R")->click(); // +1 min: clamped at the end
        // From 0 a minute forward passes the 4 s film, so the position is the duration itself and
        // the slider stands at its maximum.
        QCOMPARE(app->player().position(), d);
        QCOMPARE(slider(*w, "DsTrackBar")->value(), slider(*w, "DsTrackBar")->maximum());

        button(*w, "btn_FilmEnde")->click();
        // The end button stops a tenth of a second before the end, unlike the clamped step above,
        // which goes to the very end.
        QCOMPARE(app->player().position(), d - S / 10);
        QCOMPARE(app->player().state(), PlayState::Paused);
        button(*w, "btn_FilmStart")->click();
        QCOMPARE(app->player().position(), 0);

        button(*w, "btn_2R")->click();
        button(*w, "btn_2R")->click();
        // 0 + 1 + 1 gives 2; the step back below gives 1. The start field follows each step at
        // once.
        QCOMPARE(control<QLineEdit>(*w, "ed_ssVon")->text(), QStringLiteral("02"));
        button(*w, "btn_2L")->click();
        QCOMPARE(control<QLineEdit>(*w, "ed_ssVon")->text(), QStringLiteral("01"));
        QVERIFY(qAbs(settledPosition(*app) - 1 * S) < S / 25 + 1);
    }

    void tenthSecondStepsAddUpAndUndoEachOther() {
        auto app = window(true);
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, clip)); // 25 fps: 0.1 s is two and a half frames
        app->player().pause();
        // Waits until the player is really at 0, so a late settling of an earlier seek is not
        // mistaken for one of the steps.
        test::seekTo(*app, 0);
        for (int i = 0; i < 10; ++i)
            button(*w, "btn_1R")->click();
        // Ten steps have to make exactly 1 s, frame 25. Were each step added to the frame shown,
        // rounding would pile up: 2.5 frames taken as 3 would put the tenth step at 1.2 s.
        QCOMPARE(settledPosition(*app), 1 * S);
        button(*w, "btn_1R")->click();
        const qint64 forward = settledPosition(*app);
        // 1.1 s is frame 27.5, midway between frame 27 at 1.08 s and frame 28 at 1.12 s. Both lie
        // 20 ms away, hence `<=` and not `<`.
        QVERIFY2(qAbs(forward - (S + S / 10)) <= S / 50, qPrintable(QString::number(forward)));
        button(*w, "btn_1L")->click();
        // The step back starts from the 1.1 s that was asked for, not from the frame that came up,
        // and so returns to exactly 1 s.
        QCOMPARE(settledPosition(*app), 1 * S);
        button(*w, "btn_1L")->click();
        button(*w, "btn_1R")->click();
        // The same the other way round: 0.9 s is frame 22.5, and the step forward still ends on 1
        // s.
        QCOMPARE(settledPosition(*app), 1 * S);
    }

    void stepsLandOnTheAskedFrameInTransportStreams() {
        auto app = window(true);
        QVERIFY(open(*app, tsClip));
        app->player().pause();
        app->player().seek(0);
        // Frames of a transport stream need not start at 0: take the first one's time.
        const qint64 first = settledPosition(*app);
        // The first frame may start late, but by less than one frame; more would mean the seek to
        // 0 landed on a later frame.
        QVERIFY(first >= 0 && first < S / 25);
        // Frame times between keyframes (every 2 s), forwards and backwards.
        for (const qint64 ms : {1000, 1480, 3240, 2920, 1240}) {
            // The offsets are multiples of 40 ms and so name real frames, counted from the first
            // one's time: 1480 ms is frame 37, or 14,800,000 units. None is a keyframe, so each
            // landing needs decoding on from the keyframe before it.
            const qint64 target = first + ms * 10'000;
            app->player().seek(target);
            const qint64 landed = settledPosition(*app);
            // One millisecond, far less than the 40 ms between frames: landing on a neighbouring
            // frame fails.
            QVERIFY2(qAbs(landed - target) < S / 1000,
                     qPrintable(QStringLiteral("asked %1, landed at %2").arg(target).arg(landed)));
        }
    }

    void playPauseToggles() {
        auto app = window();
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, clip));
        QCOMPARE(app->player().state(), PlayState::Playing);
        button(*w, "btn_startStop")->click();
        QCOMPARE(app->player().state(), PlayState::Paused);
        button(*w, "btn_startStop")->click();
        QCOMPARE(app->player().state(), PlayState::Playing);

        // Space in the video window and in the position slider.
        QWidget* video = control(*w, "VideoWindow");
        // The key goes straight to the named widget, whatever has the focus. Both widgets have to
        // toggle by themselves.
        QTest::keyClick(video, Qt::Key_Space);
        QCOMPARE(app->player().state(), PlayState::Paused);
        QTest::keyClick(slider(*w, "DsTrackBar"), Qt::Key_Space);
        QCOMPARE(app->player().state(), PlayState::Playing);

        // A single click on the video toggles after the click delay...
        QTest::mouseClick(video, Qt::LeftButton);
        // Still playing right after the click: the toggle waits until it is certain that no double
        // click follows.
        QCOMPARE(app->player().state(), PlayState::Playing);
        QTRY_COMPARE_WITH_TIMEOUT(app->player().state(), PlayState::Paused, 2000);
        // ...but not the click that closed the context menu.
        QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, QPoint(20, 20),
                                    w->mapToGlobal(QPoint(20, 20)));
        // Sent directly, so it returns only when the handler has. The menu has to be open by then
        // without holding the test in an event loop of its own.
        QCoreApplication::sendEvent(w, &menuAsked);
        QVERIFY(w->viewState().PopupMenuOpened());
        // Hiding the menu leaves the opened mark set. The next click is recognised by that mark as
        // the one that closed the menu.
        control<QMenu>(*w, "PopupMenu")->hide();
        QTest::mouseClick(video, Qt::LeftButton);
        // The click has not even started the delay, so no toggle can follow later.
        QVERIFY(!control<QTimer>(*w, "tmr1xClick")->isActive());
        // The swallowed click also clears the mark; otherwise later clicks would be ignored as
        // well.
        QVERIFY(!w->viewState().PopupMenuOpened());
    }

    void aDoubleClickSwitchesToFullScreenOnly() {
        auto app = window();
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, clip));
        QCOMPARE(app->player().state(), PlayState::Playing);
        // As the system delivers a double click: press, release, press, double
        // click, release.
        QWidget* video = control(*w, "VideoWindow");
        const QPointF at(20, 20);
        for (const QEvent::Type type :
             {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // A release reports the left button as the one that changed, but no button as still
            // held, as Qt does for real events.
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent e(type, at, video->mapToGlobal(at), Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(video, &e);
        }
        // The first press and release have already started the single click's delay; the double
        // click has to stop it as well as switch the view.
        QVERIFY(w->isFullScreen());
        QTest::qWait(500); // longer than the single click's delay
        QCOMPARE(app->player().state(), PlayState::Playing);
    }

    void theStandardViewEndsTheVideoOnlyViewAndFullScreen() {
        auto app = window();
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, clip));
        QAction* videoOnly = action(*w, "ac_nurVideofenster");
        QAction* standard = action(*w, "ac_standardansicht");
        videoOnly->trigger();
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        standard->trigger();
        QVERIFY(!w->windowFlags().testFlag(Qt::FramelessWindowHint));
        // The video-only view may put a margin round the content; back in the standard view there
        // is none on any side.
        QCOMPARE(w->centralWidget()->contentsMargins(), QMargins());
        // The action has to be unchecked too, not just the window restored: it toggles, so if it
        // stayed checked the next trigger would leave the view instead of entering it.
        QVERIFY(!videoOnly->isChecked());
        videoOnly->trigger(); // enters it again
        QVERIFY(videoOnly->isChecked());
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        standard->trigger();

        action(*w, "ac_Vollbild")->trigger();
        QVERIFY(w->isFullScreen());
        // The hidden cursor is part of full screen, so leaving by way of the standard view has to
        // bring it back along with the menu bar.
        QVERIFY(!w->viewState().CursorVisible());
        standard->trigger();
        QVERIFY(!w->isFullScreen());
        // Full screen is kept in three places: the window's own state, the view state and the
        // action's check mark. All three have to agree after leaving.
        QVERIFY(!w->viewState().fullScreen());
        QVERIFY(!action(*w, "ac_Vollbild")->isChecked());
        QVERIFY(w->viewState().CursorVisible());
        QVERIFY(w->menuBar()->isVisible());
    }

    void fitVideoFormFitsTheStandardViewToTheVideo() {
        QDir().mkpath(home->settingsDir()); // when this test runs first
        // Comes before `window()`, which adds its own entry to the same ini file and then builds
        // the program.
        IniWriteBool(home->settingsDir(), SecSettings, key::FitVideoForm, true);
        auto app = window();
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, clip)); // 160 x 120
        action(*w, "ac_standardansicht")->trigger();
        // The picture's size may be told a moment after the file opened; the
        // window fits itself then.
        const QWidget* surface = control(*w, "VideoWindow");
        const auto fitted = [surface] {
            const QSize v = surface->size();
            // Compares 4:3 in whole numbers, without dividing. 642 x 480 gives 1926 - 1920 = 6 and
            // passes; 644 x 480 gives 12 and fails.
            return qAbs(v.width() * 3 - v.height() * 4) <= 8;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(
            fitted(),
            qPrintable(QStringLiteral("%1x%2").arg(surface->width()).arg(surface->height())), 5000);
    }

    void theVideoOnlyViewTakesTheAspectOfTheFilmItShows() {
        const QString wide =
            test::makeVideo(videos, {QStringLiteral("breit.mp4"), 2.0, true, 320, 180});
        auto app = window();
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, clip)); // 4:3
        action(*w, "ac_nurVideofenster")->trigger();
        // The aspect is taken over once mpv has told the picture's size, so it is polled and not
        // read once.
        QTRY_COMPARE(w->viewState().AspectRatio(), 160.0 / 120.0);
        const QWidget* surface = control(*w, "VideoWindow");
        const auto shows = [surface](int across, int down) {
            // Allows the height to be two pixels off. For 16:9, 640 x 362 gives 5760 - 5792, a
            // difference of 32 and just within 2 * 16; 640 x 363 gives 48 and fails.
            return qAbs(surface->width() * down - surface->height() * across) <= 2 * across;
        };
        QTRY_VERIFY(shows(4, 3));
        // Noted only after the window has taken the first film's shape; before that, place and
        // width could still change by the fitting itself.
        const QPoint place = w->geometry().topLeft();
        const int width = w->width();

        QVERIFY(open(*app, wide));
        // Opening another film must not drop back to the standard view; only the shape changes, by
        // the height.
        QVERIFY(w->viewState().videoOnly());
        QTRY_COMPARE(w->viewState().AspectRatio(), 320.0 / 180.0);
        QTRY_VERIFY2(
            shows(16, 9),
            qPrintable(QStringLiteral("%1x%2").arg(surface->width()).arg(surface->height())));
        // Where it stands and how wide: as the user left it (within the
        // rounding of the picture's shape).
        QCOMPARE(w->geometry().topLeft(), place);
        QVERIFY2(std::abs(w->width() - width) <= 1, qPrintable(QString::number(w->width())));

        // Back from full screen, where the next film came: its shape, in the
        // window's old place, on the screen.
        const QRect window = w->geometry();
        // The geometry was taken before this trigger because in full screen `geometry()` gives the
        // full-screen rectangle. From there on the name `window` in this test means that
        // rectangle, not the helper that builds the program.
        action(*w, "ac_Vollbild")->trigger();
        QVERIFY(w->isFullScreen());
        QVERIFY(open(*app, clip));
        // The new film's aspect is taken over while still in full screen, so it is known when the
        // window comes back.
        QTRY_COMPARE(w->viewState().AspectRatio(), 160.0 / 120.0);
        QTest::keyClick(control(*w, "VideoWindow"), Qt::Key_F); // leaves full screen
        QTRY_VERIFY2(
            !w->isFullScreen() && shows(4, 3),
            qPrintable(QStringLiteral("%1x%2").arg(surface->width()).arg(surface->height())));
        QCOMPARE(w->geometry().topLeft(), window.topLeft());
        QVERIFY2(std::abs(w->width() - window.width()) <= 1,
                 qPrintable(QString::number(w->width())));
        // At the same width 4:3 is taller than 16:9: 640 pixels across need 480 down instead of
        // 360. The window therefore grows on its way back and has to be kept within the usable
        // part of the screen.
        QVERIFY(w->screen()->availableGeometry().contains(w->geometry()));
    }

    void openingInFullScreenStaysInFullScreen() {
        auto app = window(true);
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, clip));
        action(*w, "ac_Vollbild")->trigger();
        QVERIFY(w->isFullScreen());
        // Gives the window system time to finish the switch, so that the rectangle noted next is
        // the final one.
        QTest::qWait(100);
        const QRect full = w->geometry();
        QVERIFY(open(*app, tsClip));
        QVERIFY(w->isFullScreen());
        // The cut panel was switched on for this program, so opening a film could bring it back;
        // in full screen it has to stay hidden.
        QVERIFY(!control(*w, "pnl_bottom")->isVisible());
        QVERIFY(!w->menuBar()->isVisible());
        QCOMPARE(w->geometry(), full);
        // Minimised and brought back by a second start: full screen still.
        w->showMinimized();
        bool answered = false;
        // The callback reports that the request has been dealt with, and the checks below wait for
        // it: the window must be brought back from minimised without losing full screen.
        w->WndParams(clip, [&] { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        QVERIFY(!w->isMinimized());
        QVERIFY(w->isFullScreen());
        QVERIFY(!control(*w, "pnl_bottom")->isVisible());
    }

    void aRememberedFileThatCannotBePlayedIsForgotten() {
        auto app = window();
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, clip)); // the last one seen that played
        const QString broken = videos + QStringLiteral("/kaputt-gesehen.mp4");
        {
            QFile f(broken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        // Replaces the entry that the good clip has just written, so the command finds a file that
        // exists but cannot be played.
        IniWriteString(home->settingsDir(), SecSettings, key::Zuletztgesehen, broken);
        QSignalSpy settled(&app->session(), &TitleSession::activationSettled);
        action(*w, "ac_zuletztGesehen")->trigger();
        QVERIFY(!test::waitForActivation(settled));
        QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
        QCOMPARE(panelText(*w, 2), QString()); // nothing plays: no name shown
        // A broken file chosen in the dialog leaves the entry alone; one that came from the entry
        // itself empties it, or the command would fail on the same file each time.
        QCOMPARE(lastSeen(), QString());       // forgotten
        // "Datei laden" asks for a file again.
        const int asked = dialogs.openDialogs;
        action(*w, "ac_open")->trigger();
        // Counted against the number before, since `openFile` has opened dialogs earlier in this
        // test. Nothing is queued, so this one ends as cancelled.
        QCOMPARE(dialogs.openDialogs, asked + 1);
    }

    void arrowKeysStepByTheFileType() {
        auto app = window();
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, tsClip));
        app->player().pause();
        // 2 s is frame 50, so the steps below start from a real frame.
        app->player().seek(2 * S);
        // 500 ms for .ts, on the frame nearest to it (frames every 40 ms).
        const auto near = [&](qint64 t) { return qAbs(app->player().position() - t) <= S / 50; };
        QTest::keyClick(slider(*w, "DsTrackBar"), Qt::Key_Right);
        // 2.5 s is frame 62.5; the nearest frame is 20 ms away, just what `near` allows.
        QVERIFY(near(2 * S + S / 2));
        QTest::keyClick(slider(*w, "DsTrackBar"), Qt::Key_Left);
        QTest::keyClick(slider(*w, "DsTrackBar"), Qt::Key_Left);
        // 2.5 s less two steps of 0.5 s is 1.5 s. The allowance is the same as after a single
        // step, so rounding to frames must not add up.
        QVERIFY(near(2 * S - S / 2));
        QCOMPARE(app->player().state(), PlayState::Paused);
    }

    void clickOnTheSliderJumps() {
        auto app = window();
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, clip));
        app->player().pause();
        QSlider* position = slider(*w, "DsTrackBar");
        const int width = position->width();
        // 34 is 16 + 18, the distances from the two ends clicked below: the first point has to lie
        // left of the second.
        QVERIFY(width > 34);
        clickSlider(*w, "DsTrackBar", 16);
        QCOMPARE(app->player().position(), 0);
        clickSlider(*w, "DsTrackBar", width - 18);
        // A click at the end of the track gives the slider's maximum, which the cut-off division
        // can leave a little short of the duration.
        QCOMPARE(app->player().position(), static_cast<qint64>(position->maximum()) * 1000);
        clickSlider(*w, "DsTrackBar", width + 200); // beyond the track: the end
        // Past the edge the position is the exact duration, not the slider's maximum times 1000.
        QCOMPARE(app->player().position(), app->session().Dauer());
        QCOMPARE(app->player().state(), PlayState::Paused);
        clickSlider(*w, "SoundLevel", slider(*w, "SoundLevel")->width() / 2);
        // The middle in pixels is only roughly the middle of the scale, hence the allowance of
        // just under 300.
        QVERIFY(qAbs(app->player().volume() - 5000) < 300);
    }

    void positionCommandsAndWhatClosingStores() {
        auto app = window();
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, clip));
        app->player().pause();
        app->player().seek(3 * S);
        action(*w, "ac_storeCurrentVideoPosition")->trigger();
        app->player().seek(1 * S);
        action(*w, "ac_gotosavedPosition")->trigger();
        // The film was paused at 1 s; going to the saved position jumps to 3 s and also starts it.
        QCOMPARE(app->player().position(), 3 * S);
        QCOMPARE(app->player().state(), PlayState::Playing);
        action(*w, "ac_gotoPosAtPrgEnd")->trigger(); // nothing stored yet: the start
        QCOMPARE(app->player().position(), 0);

        slider(*w, "SoundLevel")->setValue(7000);
        QCOMPARE(app->player().volume(), 7000);
        app->player().pause();
        app->player().seek(2 * S);
        // Closing stores the position and level; destroying the program afterwards ends its use of
        // the database before the test opens it.
        w->close();
        app.reset();
        // The window went with the program, so the pointer must not be used any more.
        w = nullptr;

        CutStore store;
        QVERIFY(store.open(home->settingsDir() + CutListFileName));
        // Two separate columns: 2 s is where the film stood on closing, 3 s is what the store
        // command saved earlier. Closing must not overwrite the saved one.
        QCOMPARE(store.positionOf(clip, ColLatestPosition), 2 * S);
        QCOMPARE(store.positionOf(clip, ColCurrentPosition), 3 * S);
        QCOMPARE(store.audioLevelOf(clip), 7000);

        // The next activation starts at the stored level; a low level counts as unset.
        auto again = window();
        QVERIFY(open(*again, clip));
        // The first star reaches the `Program` in the pointer, the second is its own operator and
        // gives the window.
        QCOMPARE(slider(**again, "SoundLevel")->value(), 7000);
        // Written past the running program straight into its database; the next opening has to
        // read the level anew. 5 is too low to be taken over, so the slider shows 3000.
        store.storeAudioLevel(tsClip, 5);
        QVERIFY(open(*again, tsClip));
        QCOMPARE(slider(**again, "SoundLevel")->value(), 3000);
    }

    void videoBeendenReleasesTheFileAndStoresTheLevel() {
        auto app = window();
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, clip));
        // Below the smallest level that is kept: ending the film lifts 4 to 10, on the slider here
        // and in the store at the end of the test.
        slider(*w, "SoundLevel")->setValue(4);
        action(*w, "ac_VideoBeenden")->trigger();
        QVERIFY(!app->session().graphActive());
        QVERIFY(!button(*w, "btn_startStop")->isVisible());
        QCOMPARE(panelText(*w, 2), QString());
        QCOMPARE(slider(*w, "SoundLevel")->value(), 10);
        QCOMPARE(app->session().FVideoFileName(), clip); // the title stays current
        // With no film active there is nothing left to end, so the command switches itself off.
        QVERIFY(!action(*w, "ac_VideoBeenden")->isEnabled());
        w->close();
        app.reset();
        w = nullptr;

        // Closing now wrote no position.
        CutStore store;
        QVERIFY(store.open(home->settingsDir() + CutListFileName));
        QCOMPARE(store.audioLevelOf(clip), 10);
        // The film had ended before the window closed, so there was no position to take; 0 is what
        // the store gives for a film without one.
        QCOMPARE(store.positionOf(clip, ColLatestPosition), 0);
    }

    void viewsSwitch() {
        auto app = window();
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, clip));
        QAction* videoOnly = action(*w, "ac_nurVideofenster");
        QVERIFY(videoOnly->isEnabled());
        videoOnly->trigger();
        QVERIFY(videoOnly->isChecked());
        QVERIFY(!slider(*w, "DsTrackBar")->isVisible());
        QVERIFY(!control(*w, "StatusBar")->isVisible());
        QTRY_COMPARE(w->viewState().AspectRatio(), 160.0 / 120.0); // once the size is told
        // The same action leads in and out, since it toggles.
        videoOnly->trigger();
        QVERIFY(!videoOnly->isChecked());
        QVERIFY(slider(*w, "DsTrackBar")->isVisible());
        QVERIFY(slider(*w, "SoundLevel")->isEnabled()); // switching views is no new showing

        QAction* full = action(*w, "ac_Vollbild");
        QVERIFY(full->isEnabled());
        full->trigger();
        QVERIFY(w->isFullScreen());
        QVERIFY(!w->menuBar()->isVisible());
        QVERIFY(!full->isEnabled()); // the key F and a double click leave it
        QTest::keyClick(control(*w, "VideoWindow"), Qt::Key_F);
        QVERIFY(!w->isFullScreen());
        QVERIFY(w->menuBar()->isVisible());

        action(*w, "ac_standardansicht")->trigger();
        // The standard view also places the window: 50 pixels from the top, measured with its
        // frame, not at the content.
        QCOMPARE(w->frameGeometry().top(), 50);
    }

    // The keyframes, once read: ticks on the cut strip, and two keys that go
    // to the one before and after, paused there.
    void keyframesAreShownAndReached() {
        // A keyframe every 25 frames at 25 frames a second: 0, 1, 2 and 3 s, so the seconds below
        // can be used as exact positions.
        const QString everySecond = test::makeVideo(
            videos, {QStringLiteral("jede-sekunde.mp4"), 4.0, true, 160, 120, 25, 25});
        auto app = window(/*cutPanel=*/true);
        TFormPlayWin* w = app->window.get();
        QVERIFY(open(*app, everySecond));
        // The keyframes are read after the film has opened; until then there are no ticks to see
        // and nowhere for the keys to go.
        QTRY_VERIFY_WITH_TIMEOUT(app->player().keyframesKnown(), 10000);
        QWidget* strip = control(*w, "pb");
        const auto columnColour = [&](qint64 at) {
            const QImage shown = strip->grab().toImage();
            // The column is worked out by the function from the strip's own geometry header, so
            // the test follows any width the strip has. The row is near the bottom, where the
            // ticks are drawn.
            const int x = StripMarkPixelOf(at, app->session().Dauer(), strip->width());
            return shown.pixelColor(x, shown.height() - 2);
        };
        QTRY_COMPARE_WITH_TIMEOUT(columnColour(UnitsPerSecond), QColor(96, 96, 96), 3000);
        QCOMPARE(columnColour(2 * UnitsPerSecond), QColor(96, 96, 96));
        // Half a second has no keyframe, so the plain strip colour shows there; without this check
        // a strip painted dark all over would pass.
        QCOMPARE(columnColour(UnitsPerSecond / 2), QColor(192, 192, 192));

        // Keys as the system gives them, so the window's shortcuts see them.
        w->activateWindow();
        // Shortcuts work only in the active window, so the keys below would go nowhere before
        // this.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QWindow* keys = w->windowHandle();
        app->player().pause();
        test::seekTo(*app, UnitsPerSecond / 2);
        QTest::keyClick(keys, Qt::Key_Right, Qt::ControlModifier);
        // From 0.5 s the next keyframe is at 1 s, and the landing has to be exact, with no
        // allowance for a frame.
        QCOMPARE(settledPosition(*app), UnitsPerSecond);
        QTRY_COMPARE_WITH_TIMEOUT(app->player().state(), PlayState::Paused, 3000);
        QTest::keyClick(keys, Qt::Key_Right, Qt::ControlModifier); // from a keyframe: the next
        QCOMPARE(settledPosition(*app), 2 * UnitsPerSecond);
        QTest::keyClick(keys, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(settledPosition(*app), UnitsPerSecond);
        QCOMPARE(control<QLineEdit>(*w, "ed_ssVon")->text(), QStringLiteral("01"));

        // "schnell" tells before any command where a copy really cuts: a
        // start half a second after a keyframe begins there, on the strip
        // and in a line of the panel; a start on a keyframe is no news.
        auto* hint = control<QLabel>(*w, "lbl_Schluesselbild");
        QTest::mouseClick(control<QPushButton>(*w, "btn_schnittstart"), Qt::LeftButton);
        // The position is 1 s, itself a keyframe: a copy can begin right there, so the line stays
        // empty.
        QCOMPARE(hint->text(), QString());
        test::seekTo(*app, UnitsPerSecond * 3 / 2);
        QTest::mouseClick(control<QPushButton>(*w, "btn_schnittstart"), Qt::LeftButton);
        // The start is marked at 1.5 s and the keyframe before it is at 1 s; the difference is the
        // 0,5 s in the text.
        QCOMPARE(hint->text(), QStringLiteral("Schnitt beginnt 0,5 s früher (Schlüsselbild)"));
        const auto topColour = [&](qint64 at) {
            const QImage shown = strip->grab().toImage();
            return shown.pixelColor(
                StripMarkPixelOf(at, app->session().Dauer(), strip->width()) + 2, 2);
        };
        // `topColour` looks two pixels right of the given time and near the top edge, so for 1 s
        // it falls inside the stretch between the keyframe and the mark at 1.5 s, clear of the
        // tick below.
        QCOMPARE(topColour(UnitsPerSecond), QColor(230, 120, 0));
        // "exakt" cuts at the mark: nothing to tell, nothing drawn.
        app->core->settings().setVideoKonvertierungsmode(3);
        // Checked without a wait: changing the mode has to update the line at once, with no new
        // mark or seek.
        QCOMPARE(hint->text(), QString());
        QCOMPARE(topColour(UnitsPerSecond), QColor(192, 192, 192));

        // A film an open-group encoder made: once it is read, the line says
        // before any command that no copy begins at most of its keyframes.
        test::VideoSpec openGroups{QStringLiteral("offen.ts"), 10.0, false, 160, 120, 25, 50};
        // Open groups let frames shown before a keyframe refer back to the group before it, so a
        // copy cannot simply begin there. B-frames are needed for that to happen.
        openGroups.outputOptions = {QStringLiteral("-bf"), QStringLiteral("3"),
                                    QStringLiteral("-x264-params"), QStringLiteral("open-gop=1")};
        QVERIFY(open(*app, test::makeVideo(videos, openGroups)));
        // 10 s with a keyframe every 2 s has five of them, at 0, 2, 4, 6 and 8 s. The first starts
        // the film and has no group before it, so four are counted.
        QTRY_COMPARE_WITH_TIMEOUT(
            hint->text(), QStringLiteral("Quelle: 4 von 5 Schlüsselbildern ohne Einstieg"), 10000);
        QVERIFY(hint->toolTip().contains(QStringLiteral("an ihnen beginnt keine Kopie")));
        // Its clock starts late, as a recording's does: the keys still
        // reach its keyframes.
        app->player().pause();
        test::seekTo(*app, UnitsPerSecond / 2);
        QTest::keyClick(keys, Qt::Key_Right, Qt::ControlModifier);
        // 2 s is counted from the start of the film as the player reports it, not from the late
        // clock in the file.
        QCOMPARE(settledPosition(*app), 2 * UnitsPerSecond);
    }

    void aDroppedFileOpensAsDateiLadenWould() {
        auto app = window();
        TFormPlayWin* w = app->window.get();
        // Drags as the system hands them to the window: enter, then the drop.
        const auto drop = [&](const QList<QUrl>& urls) {
            QMimeData data;
            data.setUrls(urls);
            const QPoint at(w->width() / 2, w->height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(w, &enter);
            // A refused drag ends here, as it would for a user, since no drop follows it. The spy
            // is made only afterwards but before the drop, so a quick activation is not missed.
            if (!enter.isAccepted())
                return false;
            QSignalSpy settled(&app->session(), &TitleSession::activationSettled);
            QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(w, &dropped);
            return test::waitForActivation(settled);
        };
        // An address on the web is no local file, so the window has to refuse it while it is still
        // being dragged.
        QVERIFY(!drop({QUrl(QStringLiteral("https://example.org/film.mp4"))}));
        QVERIFY(!app->session().FVideoLoaded());

        QVERIFY(drop({QUrl::fromLocalFile(clip)}));
        QCOMPARE(app->session().FVideoFileName(), clip);
        QCOMPARE(lastSeen(), clip);
        QCOMPARE(panelText(*w, 2), QFileInfo(clip).fileName());
        QCOMPARE(app->player().state(), PlayState::Playing);

        // Dropped while another plays: that one ends, the new one is named.
        QVERIFY(drop({QUrl::fromLocalFile(tsClip)}));
        QCOMPARE(panelText(*w, 2), QStringLiteral("aufnahme.ts"));

        // Several: the first, and the status bar says so.
        QVERIFY(drop(
            {QUrl::fromLocalFile(tsClip), QUrl::fromLocalFile(clip), QUrl::fromLocalFile(videos)}));
        // The count in the status bar takes in everything dropped, the folder too: three things,
        // one opened.
        QCOMPARE(app->session().FVideoFileName(), tsClip);
        QCOMPARE(panelText(*w, 2),
                 QStringLiteral("aufnahme.ts – von 3 abgelegten Dateien nur die erste geöffnet"));

        // What cannot be played says why, and the film that plays stays.
        const QString note = videos + QStringLiteral("/notiz.txt");
        QFile text(note);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Einkaufen: Milch, Brot\n");
        text.close();
        const QString pipe = videos + QStringLiteral("/rohr");
        // Opening a pipe for reading waits until something writes to it, and nothing does here.
        // The program therefore has to find out what kind of file it is before it opens it.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Each row pairs a path with the full message expected for it: a folder, a text file, a
        // pipe and a device. `/dev/zero` never comes to an end when read, so it too has to be told
        // by its kind.
        const struct {
            QString dropped;
            QString said;
        } refused[] = {
            {videos, QStringLiteral("Das ist ein Ordner, keine Videodatei:\n") + videos},
            {note, QStringLiteral("Die Datei kann nicht abgespielt werden:\n") + note},
            {pipe, QStringLiteral("Das ist keine gewöhnliche Datei (ein Gerät oder eine Pipe), "
                                  "keine Videodatei:\n") +
                       pipe},
            {QStringLiteral("/dev/zero"),
             QStringLiteral("Das ist keine gewöhnliche Datei (ein Gerät oder eine Pipe), keine "
                            "Videodatei:\n/dev/zero")},
        };
        // These drops do not use `drop`, which waits for an activation to settle; here the message
        // is what is waited for. The dialogs are reset each time, so the list compared holds one
        // message.
        for (const auto& r : refused) {
            dialogs = {};
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(r.dropped)});
            const QPoint at(w->width() / 2, w->height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(w, &enter);
            QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(w, &dropped);
            QTRY_COMPARE_WITH_TIMEOUT(dialogs.texts(QStringLiteral("error")), QStringList{r.said},
                                      10000);
            // Unlike a bad file chosen in the dialog, which becomes the current name, a refused
            // drop leaves name, film and playing state untouched.
            QCOMPARE(app->session().FVideoFileName(), tsClip);
            QVERIFY(app->session().graphActive());
            QCOMPARE(app->player().state(), PlayState::Playing);
        }
    }
};

// The class with `Q_OBJECT` stands in a .cpp file, so the output of moc has to be included after
// it. Qt Test finds the test slots through that table.
SNIPEL_TEST_MAIN(QApplication, PlaybackTest)
#include "window_playback_test.moc"
