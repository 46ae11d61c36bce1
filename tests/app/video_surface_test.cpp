// Runs under a real X display (Xvfb): the picture is drawn, and the right
// way up.
#include "app/window/form_play_win.h"
#include "base/media_time.h"
#include "player/mpv_player.h"
#include "player/mpv_video_window.h"

#include "isolated_home.h"
#include "scripted_dialogs.h"
#include "test_main.h"
#include "test_videos.h"
#include "window_driver.h"

#include <QDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QtTest>

#include <optional>

using namespace snipel;

// A video of `spec` opened in a shown window, paused, its frames drawn.
struct PausedPicture {
    explicit PausedPicture(const test::VideoSpec& spec) {
        test::useRealFFmpeg(home.settingsDir());
        const QString video = test::makeVideo(home.root(), spec);
        app.emplace(dialogs);
        TFormPlayWin& w = **app;
        w.show();
        if (!QTest::qWaitForWindowExposed(&w) || !w.videoSurface() ||
            !test::openFile(*app, dialogs, video) || !dialogs.shown.isEmpty())
            return;
        app->player().pause();
        opened = QTest::qWaitFor([&] { return w.videoSurface()->framesDrawn() > 2; }, 10000);
    }
    bool ready() const { return opened; }
    test::IsolatedHome home;
    test::ScriptedDialogs dialogs;
    std::optional<test::Program> app;
    bool opened = false;
};

class VideoSurfaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void framesAreDrawnUprightInTheWindow() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("needs an X display");
        // White above, black below.
        test::VideoSpec spec{QStringLiteral("oben-weiss.mp4"), 3.0, false};
        spec.source = QStringLiteral("color=c=white");
        spec.filter = QStringLiteral("drawbox=x=0:y=60:w=160:h=60:color=black:t=fill");
        PausedPicture shown(spec);
        QVERIFY2(shown.ready(), qPrintable(shown.dialogs.shown.value(0).text));
        TFormPlayWin& w = **shown.app;

        // What the X server shows in the picture's window. On a busy machine
        // the window may still be settling into its place: it is looked at
        // until it shows the picture (upside down it never would).
        QColor top, bottom;
        const auto look = [&] {
            const QImage frame = w.screen()->grabWindow(w.videoSurface()->winId()).toImage();
            const int x = frame.width() / 2;
            top = frame.pixelColor(x, frame.height() / 4);
            bottom = frame.pixelColor(x, frame.height() * 3 / 4);
            return top.lightness() > 200 && bottom.lightness() < 50;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(look(), qPrintable(top.name() + u' ' + bottom.name()), 5000);
    }

    // Brightness and the picture's place, set in "Einstellungen" while
    // paused, change the picture on screen at once, on the same frame; closing
    // the dialog without OK puts it back.
    void thePictureSettingsChangeTheDrawnPicture() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("needs an X display");
        test::VideoSpec spec{QStringLiteral("grau.mp4"), 3.0, false};
        spec.source = QStringLiteral("color=c=0x808080");
        PausedPicture shown(spec);
        QVERIFY(shown.ready());
        test::Program& app = *shown.app;
        TFormPlayWin& w = *app;
        QTRY_COMPARE_WITH_TIMEOUT(app.player().state(), PlayState::Paused, 5000);

        // The lightness of the picture at a part of its width, near its top
        // (the dialog stands low on the screen).
        const auto lightness = [&](double across) {
            const QImage frame = w.screen()->grabWindow(w.videoSurface()->winId()).toImage();
            return frame.pixelColor(static_cast<int>(frame.width() * across), frame.height() / 8)
                .lightness();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(lightness(0.5) - 128) < 20,
                                  qPrintable(QString::number(lightness(0.5))), 5000);
        QTest::qWait(200); // the frame paused on is reported
        const qint64 at = app.player().position();
        bool acted = false;
        QTimer::singleShot(0, &w, [&] {
            auto* d = w.findChild<QDialog*>(QStringLiteral("frm_Einstellungen"));
            QVERIFY(d);
            auto* brightness = test::control<QSlider>(*d, "tb_Brightness");
            brightness->setFocus();
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(brightness, Qt::Key_PageUp); // +0.3
            QTRY_VERIFY2_WITH_TIMEOUT(lightness(0.5) > 190,
                                      qPrintable(QString::number(lightness(0.5))), 5000);
            auto* positionX = test::control<QSlider>(*d, "tb_PositionX");
            positionX->setFocus();
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(positionX, Qt::Key_PageUp); // 50 %
            QTRY_VERIFY2_WITH_TIMEOUT(lightness(0.25) < 20 && lightness(0.75) > 190,
                                      qPrintable(QString::number(lightness(0.25))), 5000);
            QCOMPARE(app.player().position(), at);
            QCOMPARE(app.player().state(), PlayState::Paused);
            QTest::keyClick(d, Qt::Key_Escape);
            acted = true;
        });
        test::action(w, "ac_Einstellungen")->trigger();
        QVERIFY(acted);
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(lightness(0.25) - 128) < 20 &&
                                      qAbs(lightness(0.5) - 128) < 20,
                                  qPrintable(QString::number(lightness(0.25))), 5000);
    }

    // With a window manager, as users have one: going in and out of the
    // video-only view keeps the window's place and size.
    void theVideoOnlyViewInAndOutKeepsPlaceAndSize() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("needs an X display");
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            QSKIP("needs openbox");
        QProcess wm;
        wm.start(openbox, {});
        QVERIFY(wm.waitForStarted());
        QTest::qWait(500);
        test::IsolatedHome home;
        test::useRealFFmpeg(home.settingsDir());
        const QString video =
            test::makeVideo(home.root(), {QStringLiteral("film.mp4"), 10.0, false, 320, 180});
        test::ScriptedDialogs dialogs;
        test::Program app(dialogs);
        TFormPlayWin& w = *app;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(test::openFile(app, dialogs, video));
        QTest::qWait(800);
        const QRect start = w.frameGeometry();
        QAction* videoOnly = test::action(w, "ac_nurVideofenster");
        const auto cycle = [&] {
            for (int i = 0; i < 2; ++i) {
                videoOnly->trigger();
                QTest::qWait(600);
            }
            return w.frameGeometry();
        };
        // The first time out, the frame comes back above the picture's old
        // place; from then on, in and out changes nothing.
        const QRect before = cycle();
        cycle();
        const QRect after = cycle();
        QCOMPARE(before.size(), start.size());
        wm.terminate();
        wm.waitForFinished();
        QVERIFY2(qAbs(after.x() - before.x()) <= 2 && qAbs(after.y() - before.y()) <= 2 &&
                     qAbs(after.width() - before.width()) <= 2 &&
                     qAbs(after.height() - before.height()) <= 2,
                 qPrintable(QStringLiteral("%1,%2 %3x%4 -> %5,%6 %7x%8")
                                .arg(before.x())
                                .arg(before.y())
                                .arg(before.width())
                                .arg(before.height())
                                .arg(after.x())
                                .arg(after.y())
                                .arg(after.width())
                                .arg(after.height())));
    }

    // A forward step hands the frames it passes over back undrawn, draws the
    // one it ends on, and only then reports the seek as done.
    void aForwardStepIsReportedOnceItsFrameIsDrawn() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("needs an X display");
        test::IsolatedHome home;
        test::useRealFFmpeg(home.settingsDir());
        const QString video = test::makeVideo(
            home.root(), {QStringLiteral("schritte.mp4"), 12.0, false, 160, 120, 25, 250});
        test::ScriptedDialogs dialogs;
        test::Program app(dialogs);
        TFormPlayWin& w = *app;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(test::openFile(app, dialogs, video));
        MpvPlayer& player = app.player();
        player.pause();
        QTRY_VERIFY_WITH_TIMEOUT(player.keyframesKnown(), 10000);
        QSignalSpy settled(&player, &MpvPlayer::seekSettled);
        player.seek(2 * UnitsPerSecond);
        QVERIFY(settled.wait(5000));

        const quint64 before = w.videoSurface()->framesDrawn();
        QSignalSpy drawn(w.videoSurface(), &MpvVideoWindow::frameDrawn);
        player.seek(3 * UnitsPerSecond);
        QVERIFY(settled.wait(5000));
        QCOMPARE(player.forwardStepsTaken(), 1);
        QCOMPARE(player.position(), 3 * UnitsPerSecond);
        QVERIFY(!drawn.isEmpty());
        // 25 frames passed, far fewer drawn.
        QVERIFY2(w.videoSurface()->framesDrawn() - before < 5,
                 qPrintable(QString::number(w.videoSurface()->framesDrawn() - before)));
    }

    // A file dropped on the picture's own window opens (the drag ends there,
    // not in the widgets around it).
    void aFileDroppedOnThePictureOpens() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("needs an X display");
        PausedPicture shown({QStringLiteral("erster.mp4"), 3.0, false});
        QVERIFY2(shown.ready(), qPrintable(shown.dialogs.shown.value(0).text));
        const QString second =
            test::makeVideo(shown.home.root(), {QStringLiteral("zweiter.mkv"), 2.0, false});
        MpvVideoWindow* picture = (*shown.app)->videoSurface();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(second)});
        const QPointF at(picture->width() / 2.0, picture->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(picture, &enter);
        QVERIFY(enter.isAccepted());
        QSignalSpy settled(&shown.app->session(), &TitleSession::activationSettled);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(picture, &drop);
        QVERIFY(test::waitForActivation(settled));
        QCOMPARE(shown.app->session().FVideoFileName(), second);
    }
};

SNIPEL_TEST_MAIN(QApplication, VideoSurfaceTest)
#include "video_surface_test.moc"
