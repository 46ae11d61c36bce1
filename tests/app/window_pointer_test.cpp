// The pointer over the window, driven offscreen with real playback (null
// outputs): the control bar along the bottom of the full-screen picture with
// its sliders, the cursor that hides and comes back, dragging the window by
// the video, the sizing cursors of the frameless view, and always on top.
#include "app/window/form_play_win.h"
#include "config/ini_store.h"
#include "config/settings_keys.h"

#include "isolated_home.h"
#include "scripted_dialogs.h"
#include "test_main.h"
#include "test_videos.h"
#include "window_driver.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QtTest>

#include <memory>
#include <optional>

using namespace snipel;
using test::action;
using test::control;

class PointerTest : public QObject {
    Q_OBJECT

    std::optional<test::IsolatedHome> home;
    test::ScriptedDialogs dialogs;
    QString clip; // 4 s

    std::unique_ptr<test::Program> playing() {
        dialogs = {};
        auto app = std::make_unique<test::Program>(dialogs);
        app->window->show();
        if (!QTest::qWaitForWindowExposed(app->window.get()) ||
            !test::openFile(*app, dialogs, clip))
            qFatal("the film did not open");
        // The views are sized by the picture.
        if (!test::waitForPictureSize(*app))
            qFatal("the film's picture size was never told");
        return app;
    }
    // The pointer moved over `w` to a point of the screen, with `buttons` held.
    static void moveTo(QWidget* w, QPoint global, Qt::MouseButtons buttons = Qt::NoButton) {
        const QPointF local = w->mapFromGlobal(QPointF(global));
        QMouseEvent e(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void button(QWidget* w, QEvent::Type type, QPoint local) {
        QMouseEvent e(type, QPointF(local), w->mapToGlobal(QPointF(local)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void clickSlider(QSlider* s, int x) {
        QTest::mousePress(s, Qt::LeftButton, {}, QPoint(x, s->height() / 2));
        QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(x, s->height() / 2));
    }
    static qint64 settledPosition(const test::Program& app) {
        QSignalSpy settled(&app.player(), &MpvPlayer::seekSettled);
        settled.wait(3000);
        return app.player().position();
    }

private Q_SLOTS:
    void initTestCase() {
        home.emplace();
        test::useRealFFmpeg(home->settingsDir());
        clip = test::makeVideo(home->root(), {QStringLiteral("film.mp4"), 4.0});
    }

    void theBarComesWithThePointerAtTheBottomOfTheFullScreenPicture() {
        auto app = playing();
        TFormPlayWin& w = **app;
        action(w, "ac_Vollbild")->trigger();
        QVERIFY(w.isFullScreen());
        QVERIFY(!w.viewState().CursorVisible());
        QWidget* video = control(w, "VideoWindow");
        auto* bar = control<QWidget>(w, "frm_TrackBar");
        const QRect screen = w.screen()->geometry();

        // Just above the band: nothing.
        moveTo(video, {screen.center().x(), screen.bottom() - 53});
        QVERIFY(!bar->isVisible());
        // In the band: the bar along the bottom, as wide as the screen, with the cursor.
        moveTo(video, {screen.center().x(), screen.bottom() - 52});
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->geometry(), QRect(screen.left(), screen.bottom() - 52, screen.width(), 53));
        QVERIFY(w.viewState().CursorVisible());
        QVERIFY(!action(w, "popupmen_Mauszeigeraus")->isEnabled());

        // A click on its position slider seeks there: 16 pixels in is the
        // start, 18 before its end the end.
        auto* tb = control<QSlider>(*bar, "tb");
        test::seekTo(*app, 2 * 10'000'000);
        clickSlider(tb, 16);
        QVERIFY2(settledPosition(*app) < 500'000,
                 qPrintable(QString::number(app->player().position())));
        clickSlider(tb, tb->width() - 18);
        QTRY_VERIFY_WITH_TIMEOUT(app->player().position() > app->session().Dauer() - 500'000, 3000);

        // Its volume is the window's: the main slider follows.
        auto* sndBar = control<QSlider>(*bar, "sndBar");
        auto* soundLevel = control<QSlider>(w, "SoundLevel");
        // Taking it up brings the title's stored level; leaving it stores
        // what it was set to.
        app->core->store().storeAudioLevel(clip, 7000);
        bar->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(bar));
        sndBar->setFocus();
        QCOMPARE(app->player().volume(), 7000);
        clickSlider(sndBar, sndBar->width() / 4);
        QVERIFY(app->player().volume() < 3000);
        QCOMPARE(soundLevel->value(), app->player().volume());
        QCOMPARE(sndBar->value(), app->player().volume());
        tb->setFocus();
        QCOMPARE(app->core->store().audioLevelOf(clip), app->player().volume());

        // Up out of the band: the bar goes, and the pointer flags with it.
        const QPoint middle = screen.center();
        moveTo(video, middle);
        QVERIFY(!bar->isVisible());
        QVERIFY(!w.viewState().DraggingWindow());
        QVERIFY(!w.viewState().PopupMenuOpened());
        // The cursor came back far from where it was last seen; two seconds
        // later it goes.
        QTRY_VERIFY_WITH_TIMEOUT(!w.viewState().CursorVisible(), 3500);
        // A small move leaves it hidden, a move beyond the screen's shape brings it.
        const int tx = qRound(100.0 * screen.width() / screen.height());
        moveTo(video, middle + QPoint(tx, 100));
        QVERIFY(!w.viewState().CursorVisible());
        moveTo(video, middle + QPoint(tx + 1, 0));
        QVERIFY(w.viewState().CursorVisible());

        // Out of full screen (Esc) the bar never shows.
        QTest::keyClick(video, Qt::Key_Escape);
        QVERIFY(!w.isFullScreen());
        moveTo(video, video->mapToGlobal(QPoint(5, video->height() - 2)));
        QVERIFY(!bar->isVisible());
        QVERIFY(w.viewState().CursorVisible());
    }

    // Full screen: the cursor stays while the pointer moves and goes two
    // seconds after it rests, also after a menu closed with Esc; after a
    // click on the bar, F and Esc still leave full screen.
    void inFullScreenTheCursorGoesOnlyWhenThePointerRests() {
        auto app = playing();
        TFormPlayWin& w = **app;
        action(w, "ac_Vollbild")->trigger();
        QWidget* video = control(w, "VideoWindow");
        const QRect screen = w.screen()->geometry();
        QPoint at = screen.center();
        moveTo(video, at + QPoint(screen.width() / 4, 0)); // far: the cursor comes
        QVERIFY(w.viewState().CursorVisible());
        // Small moves for three seconds, each well within two seconds of the last.
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(300);
            QVERIFY2(w.viewState().CursorVisible(), qPrintable(QString::number(i)));
            at += QPoint(3, 2);
            moveTo(video, at);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w.viewState().CursorVisible(), 3000);

        // The context menu brings it; closed with Esc, it goes again.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20),
                               w.mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(&w, &menu);
        QVERIFY(w.viewState().CursorVisible());
        auto* popup = control<QWidget>(w, "PopupMenu");
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(!popup->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!w.viewState().CursorVisible(), 3000);

        // A click on the bar's slider, then Esc, and F back and again.
        auto* bar = control<QWidget>(w, "frm_TrackBar");
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_F}) {
            if (!w.isFullScreen())
                action(w, "ac_Vollbild")->trigger();
            QVERIFY(w.isFullScreen());
            moveTo(video, {screen.center().x(), screen.bottom() - 10});
            QVERIFY(bar->isVisible());
            auto* sndBar = control<QSlider>(*bar, "sndBar");
            bar->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(bar));
            clickSlider(sndBar, sndBar->width() / 2);
            sndBar->setFocus();
            QTest::keyClick(sndBar, key);
            QVERIFY2(!w.isFullScreen(), key == Qt::Key_F ? "F" : "Esc");
            QVERIFY(!bar->isVisible());
        }
    }

    void theCursorCommandsHideAndShowItOnce() {
        auto app = playing();
        TFormPlayWin& w = **app;
        QAction* aus = action(w, "popupmen_Mauszeigeraus");
        QAction* ein = action(w, "popupmen_Mauszeigerein");
        QVERIFY(!aus->isEnabled()); // offered once a view is chosen
        action(w, "ac_standardansicht")->trigger();
        QVERIFY(aus->isEnabled());
        aus->trigger();
        aus->trigger();
        QVERIFY(!w.viewState().CursorVisible());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
        ein->trigger();
        QVERIFY(w.viewState().CursorVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // The context menu brings a hidden cursor too.
        aus->trigger();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20),
                               w.mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(&w, &menu);
        QVERIFY(w.viewState().CursorVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        control<QWidget>(w, "PopupMenu")->hide();
    }

    void draggingTheVideoMovesTheWindowAndNeverTogglesPlayback() {
        auto app = playing();
        TFormPlayWin& w = **app;
        QWidget* video = control(w, "VideoWindow");
        const QPoint before = w.pos();
        const QPoint start = video->mapToGlobal(QPoint(50, 50));
        button(video, QEvent::MouseButtonPress, {50, 50});
        QVERIFY(w.viewState().DraggingWindow());
        moveTo(video, start + QPoint(20, 10), Qt::LeftButton);
        moveTo(video, start + QPoint(40, 30), Qt::LeftButton);
        QCOMPARE(w.pos(), before + QPoint(40, 30));
        QVERIFY(w.viewState().WindowDragged());
        button(video, QEvent::MouseButtonRelease, {50, 50});
        QVERIFY(!w.viewState().DraggingWindow());
        QTest::qWait(600); // past the click's delay and the drag's half second
        QCOMPARE(app->player().state(), PlayState::Playing);
        QVERIFY(!w.viewState().WindowDragged());
        // A click without a move still toggles.
        QTest::mouseClick(video, Qt::LeftButton, {}, QPoint(50, 50));
        QTRY_COMPARE_WITH_TIMEOUT(app->player().state(), PlayState::Paused, 2000);
    }

    void theFramelessViewShowsWhereItIsSized() {
        auto app = playing();
        TFormPlayWin& w = **app;
        action(w, "ac_nurVideofenster")->trigger();
        QWidget* central = w.centralWidget();
        const auto cursorAt = [&](QPoint p) {
            moveTo(central, w.mapToGlobal(p));
            return central->testAttribute(Qt::WA_SetCursor) ? central->cursor().shape()
                                                            : Qt::ArrowCursor;
        };
        QCOMPARE(cursorAt({1, 1}), Qt::SizeFDiagCursor);
        QCOMPARE(cursorAt({w.width() / 2, 1}), Qt::SizeVerCursor);
        QCOMPARE(cursorAt({w.width() - 2, w.height() / 2}), Qt::SizeHorCursor);
        QCOMPARE(cursorAt({1, w.height() - 2}), Qt::SizeBDiagCursor);
        // Back in the framed view the frame does it.
        action(w, "ac_nurVideofenster")->trigger();
        QCOMPARE(cursorAt({1, 1}), Qt::ArrowCursor);
    }

    // Dragged at a rim, the frameless view moves that rim: the opposite
    // edges stay, the picture keeps its shape, and no drag and no view
    // leaves the window larger than the screen.
    void theFramelessViewSizesFromTheRimDragged() {
        auto app = playing();
        TFormPlayWin& w = **app;
        action(w, "ac_nurVideofenster")->trigger();
        QWidget* central = w.centralWidget();
        const QRect screen = w.screen()->availableGeometry();
        const auto drag = [&](QPoint from, QPoint by) {
            const QPoint global = w.mapToGlobal(from);
            QMouseEvent press(QEvent::MouseButtonPress, central->mapFromGlobal(QPointF(global)),
                              QPointF(global), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(central, &press);
            for (int step = 1; step <= 4; ++step)
                moveTo(central, global + by * step / 4, Qt::LeftButton);
            QMouseEvent release(QEvent::MouseButtonRelease,
                                central->mapFromGlobal(QPointF(global + by)), QPointF(global + by),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(central, &release);
        };
        const auto shape = [&] {
            const QRect inner = w.geometry().adjusted(3, 3, -3, -3);
            return double(inner.width()) / inner.height();
        };
        w.move(300, 200);
        const double aspect = shape();
        QRect before = w.geometry();
        drag({w.width() - 2, w.height() / 2}, {-400, 0}); // the right rim in
        QCOMPARE(w.geometry().topLeft(), before.topLeft());
        QCOMPARE(w.geometry().width(), before.width() - 400);
        QVERIFY(std::abs(shape() - aspect) < 0.01);

        before = w.geometry();
        const int rightEdge = before.left() + before.width();

        drag({1, w.height() / 2}, {-100, 0}); // the left rim, 100 pixels left
        QCOMPARE(w.geometry().left() + w.geometry().width(), rightEdge);
        QCOMPARE(w.geometry().width(), before.width() + 100);
        QCOMPARE(w.geometry().top(), before.top());
        QVERIFY(std::abs(shape() - aspect) < 0.01);

        before = w.geometry();
        const int bottomEdge = before.top() + before.height();
        drag({w.width() / 2, 1}, {0, -60}); // the top rim up: the bottom stays
        QCOMPARE(w.geometry().top() + w.geometry().height(), bottomEdge);
        QCOMPARE(w.geometry().top(), before.top() - 60);
        QCOMPARE(w.geometry().left(), before.left());
        QVERIFY(std::abs(shape() - aspect) < 0.01);

        // The top rim kept the left edge; now the top-left corner: the
        // bottom-right stays.
        const QPoint bottomRight(w.geometry().left() + w.geometry().width(),
                                 w.geometry().top() + w.geometry().height());
        drag({1, 1}, {-200, -30});
        QCOMPARE(QPoint(w.geometry().left() + w.geometry().width(),
                        w.geometry().top() + w.geometry().height()),
                 bottomRight);
        QVERIFY(w.geometry().width() > before.width() + 150);

        drag({w.width() - 2, w.height() / 2}, {3000, 0}); // far past the screen
        QVERIFY2(screen.contains(w.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                               .arg(w.geometry().left())
                                                               .arg(w.geometry().top())
                                                               .arg(w.width())
                                                               .arg(w.height())));
        drag({w.width() / 2, 1}, {0, -3000});
        QVERIFY(screen.contains(w.geometry()));

        // Back in the standard view the window, frame and all, is on the screen.
        action(w, "ac_nurVideofenster")->trigger();
        QVERIFY(screen.contains(w.frameGeometry()));
        action(w, "ac_standardansicht")->trigger();
        QVERIFY(screen.contains(w.frameGeometry()));
    }

    void alwaysOnTopKeepsTheWindowAndItsPicture() {
        auto app = playing();
        TFormPlayWin& w = **app;
        const WId native = w.winId();
        const auto onTop = [&] {
            return w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        };
        QAction* top = action(w, "ac_OnTop");
        top->trigger();
        QVERIFY(top->isChecked());
        QVERIFY(onTop());
        QCOMPARE(w.winId(), native); // not made anew: the picture stays
        QVERIFY(w.isVisible());
        action(w, "ac_Vollbild")->trigger();
        top->trigger();
        top->trigger(); // checked again, but full screen is not kept on top
        QVERIFY(top->isChecked());
        QVERIFY(!onTop());
        QTest::keyClick(control(w, "VideoWindow"), Qt::Key_Escape);
        QVERIFY(onTop()); // out of full screen it is again
        top->trigger();
        QVERIFY(!onTop());
    }
};

SNIPEL_TEST_MAIN(QApplication, PointerTest)
#include "window_pointer_test.moc"
