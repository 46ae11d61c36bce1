// Runs under a real X display (Xvfb): the picture is drawn, and the right
// way up.
#include "app/window/form_play_win.h"
#include "base/media_time.h"
#include "platform/mpv_player.h"
#include "platform/mpv_video_window.h"

#include "isolated_home.h"
#include "scripted_dialogs.h"
#include "test_main.h"
#include "test_videos.h"
#include "window_driver.h"

#include <QFileInfo>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

using namespace snipel;

class VideoSurfaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void framesAreDrawnUprightInTheWindow() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("needs an X display");
        test::IsolatedHome home;
        test::useRealFFmpeg(home.settingsDir());
        // White above, black below.
        test::VideoSpec spec{QStringLiteral("oben-weiss.mp4"), 3.0, false};
        spec.source = QStringLiteral("color=c=white");
        spec.filter = QStringLiteral("drawbox=x=0:y=60:w=160:h=60:color=black:t=fill");
        const QString video = test::makeVideo(home.root(), spec);

        test::ScriptedDialogs dialogs;
        TFormPlayWin w(dialogs);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.videoSurface());
        QVERIFY(test::openFile(w, dialogs, video));
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.value(0).text));
        w.player().pause();
        QTRY_VERIFY_WITH_TIMEOUT(w.videoSurface()->framesDrawn() > 2, 10000);
        QTest::qWait(300);

        // What the X server shows in the picture's window.
        const QImage frame = w.screen()->grabWindow(w.videoSurface()->winId()).toImage();
        QVERIFY(!frame.isNull());
        const int x = frame.width() / 2;
        const QColor top = frame.pixelColor(x, frame.height() / 4);
        const QColor bottom = frame.pixelColor(x, frame.height() * 3 / 4);
        QVERIFY2(top.lightness() > 200, qPrintable(top.name()));
        QVERIFY2(bottom.lightness() < 50, qPrintable(bottom.name()));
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
        TFormPlayWin w(dialogs);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(test::openFile(w, dialogs, video));
        MpvPlayer& player = w.player();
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
};

SNIPEL_TEST_MAIN(QApplication, VideoSurfaceTest)
#include "video_surface_test.moc"
