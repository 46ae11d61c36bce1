// The window on a screen taller than 1000 pixels (offscreen, 1920 x 1200):
// its sizes and its contents grow by 1200 / 900.
#include "app/window/form_play_win.h"
#include "config/ini_store.h"
#include "config/settings_keys.h"

#include "isolated_home.h"
#include "scripted_dialogs.h"
#include "test_main.h"
#include "test_videos.h"
#include "window_driver.h"

#include <QScreen>
#include <QtTest>

using namespace snipel;
using test::control;

class TallScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizesAndControlsGrowWithTheScreen() {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().height(), 1200);
        test::IsolatedHome home;
        test::useRealFFmpeg(home.settingsDir());
        IniWriteBool(home.settingsDir(), SecSettings, key::SchnittsteuerungZeigen, true);
        test::ScriptedDialogs dialogs;
        test::Program app(dialogs);
        TFormPlayWin& w = *app;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // 1000 x 4/3 and 675 x 4/3: the standard view of the next view change.
        control<QAction>(w, "ac_standardansicht")->trigger();
        QCOMPARE(w.frameGeometry().width(), 1333);
        QCOMPARE(w.frameGeometry().top() + w.frameGeometry().height(), 900);
        QCOMPARE(control(w, "pnl_bottom")->height(), 200);
        // The controls placed by hand keep their places, scaled.
        QCOMPARE(control(w, "pnl_allCutCtrls")->size(), QSize(1117, 165));
        QCOMPARE(control(w, "btn_sortCuts")->geometry(), QRect(933, 123, 161, 35));
        QCOMPARE(control(w, "DsTrackBar")->height(), 32);
    }
};

SNIPEL_TEST_MAIN(QApplication, TallScreenTest)
#include "tall_screen_test.moc"
