// "Einstellungen" as a user drives it, over the real core and window
// (offscreen, the player with null outputs): the picture sliders move the
// picture at once, OK stores, every other way out leaves everything as it
// was, and the folders and modes land where the commands read them.
#include "app/settings_dialog.h"
#include "app/window/form_play_win.h"
#include "config/ini_store.h"
#include "config/settings_keys.h"

#include "isolated_home.h"
#include "scripted_dialogs.h"
#include "test_main.h"
#include "test_videos.h"
#include "window_driver.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

#include <functional>
#include <optional>

using namespace snipel;
using test::action;
using test::control;

// Drives the settings dialog with clicks and key presses and checks what reaches the picture, the
// output place, the INI file and the core. A test usually prepares a home directory, writes any
// INI values it needs, starts a program over them, opens the dialog through withSettings and
// compares the state once the dialog has closed. The home and the scripted answers are members
// that init() sets up anew before each test, because the helpers read the home and the program is
// handed the answers. INI values come before the program so that it finds them when it starts.
class SettingsDialogTest : public QObject {
    Q_OBJECT

    std::optional<test::IsolatedHome> home;
    // The same object is handed to each Program, so a test sets answers and reads recorded
    // messages here while the program runs. Assigning a fresh value clears both without changing
    // the object the program was given.
    test::ScriptedDialogs dialogs;

    // Dereferences the optional home, so it may be called only between init() and cleanup().
    QString dir() const { return home->settingsDir(); }
    // A file that cannot be opened gives an empty array, so a missing and an empty file compare
    // equal. Comparing the whole content also catches a write to a key that the test does not
    // name.
    QByteArray iniBytes() const {
        QFile f(IniFilePath(dir()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The fallback "-" marks a key that is not in the file, which lets a test check that something
    // was not written.
    QString stored(const QString& section, const char* key) const {
        return IniReadString(dir(), section, QString::fromLatin1(key), QStringLiteral("-"));
    }
    QString video(const QString& name) { return test::makeVideo(home->root(), {name, 4.0, false}); }
    // "Einstellungen" from the menu; `user` acts while it is shown. A dialog
    // left open is closed as by the title bar's button.
    void withSettings(test::Program& app, const std::function<void(Tfrm_Einstellungen&)>& user) {
        // A failed check inside the timer's lambda only leaves that lambda. The flag carries the
        // failure out: it stays false when the dialog was not found or not visible, and the check
        // after trigger() then fails the test.
        bool ran = false;
        // Armed before the action is triggered, because trigger() does not return until the dialog
        // is closed. The timer fires in the event loop that runs meanwhile, and the locals
        // captured by reference are still alive then.
        QTimer::singleShot(0, app.window.get(), [&] {
            auto* d = app->findChild<Tfrm_Einstellungen*>(QStringLiteral("frm_Einstellungen"));
            QVERIFY(d && d->isVisible());
            user(*d);
            ran = true;
            // A check that fails in `user` returns only from `user`, so control still gets here.
            // Without the close the dialog would stay open and trigger() would not return.
            if (d->isVisible())
                d->close();
        });
        action(*app, "ac_Einstellungen")->trigger();
        QVERIFY(ran);
    }
    // QVERIFY expands to a plain return and cannot be used in a function with a result, so missing
    // values end the run through qFatal.
    static TProcAmpVals picture(test::Program& app) {
        TProcAmpVals v;
        if (!app.core->picture().GetProcAmp(v))
            qFatal("no picture values");
        return v;
    }
    // Left, top, right and bottom as fractions. An untouched picture equals a default OutputRect,
    // and a shift moves two opposite edges by the same amount.
    static OutputRect place(test::Program& app) {
        OutputRect r;
        app.player().GetOutputRect(r);
        return r;
    }
    // A click on a radio button or box where its mark is.
    static void tick(QAbstractButton* b) {
        // A plain mouseClick hits the middle of the widget, which can lie beside the mark and the
        // text when the layout has stretched the button. Eight pixels from the left is on the
        // mark.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    // Sends separate key presses, so a slider takes one step for each, and its handlers run each
    // time.
    static void keys(QWidget* w, Qt::Key key, int times = 1) {
        w->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(w, key);
    }

private Q_SLOTS:
    // The home has to exist first, since dir() reads it. The answers are reset so that nothing
    // scripted or recorded by one test reaches the next.
    void init() {
        home.emplace();
        test::useRealFFmpeg(dir());
        dialogs = test::ScriptedDialogs{};
    }
    // Runs after the test function has returned, so its Program is already destroyed when the home
    // goes.
    void cleanup() { home.reset(); }

    // Follows one value the whole way: key press, slider, picture, INI file, next video and the
    // dialog shown again.
    void withAVideoTheSlidersMoveThePictureAndOkStoresIt() {
        test::Program app(dialogs);
        QVERIFY(test::openFile(app, dialogs, video(QStringLiteral("erster.mp4"))));
        withSettings(app, [&](Tfrm_Einstellungen& d) {
            auto* brightness = control<QSlider>(d, "tb_Brightness");
            auto* hue = control<QSlider>(d, "tb_Hue");
            auto* positionX = control<QSlider>(d, "tb_PositionX");
            // The renderer's ranges in hundredths, a tick per step.
            QVERIFY(brightness->isEnabled());
            // The slider holds whole numbers, a hundred times the picture's value: -100 to 100
            // stands for -1.0 to 1.0, and hue's -18000 for -180.0.
            QCOMPARE(brightness->minimum(), -100);
            QCOMPARE(brightness->maximum(), 100);
            QCOMPARE(hue->minimum(), -18000);
            // Hue's step is 180, that is 1.8, so there are 100 steps from the middle to either
            // end.
            QCOMPARE(hue->tickInterval(), 180);
            QCOMPARE(control<QSlider>(d, "tb_Contrast")->value(), 100);
            QVERIFY(positionX->isEnabled());

            // From 0 the slider goes to 10, and 10 / 100 gives the 0.1 expected in the picture
            // while the dialog is still open.
            keys(brightness, Qt::Key_PageUp); // ten steps
            QCOMPARE(picture(app).Brightness, 0.1f);
            keys(hue, Qt::Key_Right); // one step: one of mpv's hue units
            QCOMPARE(hue->value(), 180);
            QCOMPARE(picture(app).Hue, 1.8f);
            // Twenty steps of one hundredth make 0.2. Both the left and the right edge move by it,
            // 0 to 0.2 and 1 to 1.2, so the width stays 1.
            keys(positionX, Qt::Key_Right, 20);
            QCOMPARE(place(app), (OutputRect{0.2f, 0.0f, 1.2f, 1.0f}));
            QTest::mouseClick(control<QPushButton>(d, "btn_OK"), Qt::LeftButton);
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(stored(SecProcAmp, "Brightness"), QStringLiteral("0.1"));
        QCOMPARE(stored(SecProcAmp, "Hue"), QStringLiteral("1.8"));
        // Contrast and saturation were not touched but are stored too: with a video open, OK
        // writes all four values.
        QCOMPARE(stored(SecProcAmp, "Contrast"), QStringLiteral("1"));
        QCOMPARE(stored(SecProcAmp, "Saturation"), QStringLiteral("1"));
        // The place is not stored; it stays for this run.
        QCOMPARE(place(app), (OutputRect{0.2f, 0.0f, 1.2f, 1.0f}));

        // The next video starts with the stored values, and the dialog shows them.
        app.core->picture().applySingle(ProcAmp_Brightness, -0.5f);
        QVERIFY(test::openFile(app, dialogs, video(QStringLiteral("zweiter.mp4"))));
        QCOMPARE(picture(app).Brightness, 0.1f);
        QCOMPARE(picture(app).Hue, 1.8f);
        withSettings(app, [&](Tfrm_Einstellungen& d) {
            QCOMPARE(control<QSlider>(d, "tb_Brightness")->value(), 10);
            QCOMPARE(control<QSlider>(d, "tb_Hue")->value(), 180);
            // The position is not in the file, yet the slider shows 20: it follows the place kept
            // for this run, across the change of video.
            QCOMPARE(control<QSlider>(d, "tb_PositionX")->value(), 20);
        });

        // The video ended: nothing to adjust until the next one.
        action(*app, "ac_VideoBeenden")->trigger();
        withSettings(app, [&](Tfrm_Einstellungen& d) {
            for (const char* name : {"tb_Brightness", "tb_Contrast", "tb_Hue", "tb_Saturation",
                                     "tb_PositionX", "tb_PositionY", "tb_SizeX", "tb_SizeY"})
                QVERIFY2(!control<QSlider>(d, name)->isEnabled(), name);
        });
    }

    // A drag ends between two ticks: the slider and the picture take the
    // nearest tick.
    void aDraggedSliderLandsOnATick() {
        test::Program app(dialogs);
        QVERIFY(test::openFile(app, dialogs, video(QStringLiteral("film.mp4"))));
        withSettings(app, [&](Tfrm_Einstellungen& d) {
            auto* hue = control<QSlider>(d, "tb_Hue");
            QStyleOptionSlider opt;
            // QSlider's own initStyleOption is protected, so the option is filled by hand. The
            // style needs the range, position and orientation to work out where the handle is.
            opt.initFrom(hue);
            opt.orientation = hue->orientation();
            opt.minimum = hue->minimum();
            opt.maximum = hue->maximum();
            opt.sliderPosition = hue->value();
            opt.sliderValue = hue->value();
            const QRect handle =
                hue->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, hue);
            // The press has to hit the handle. In the groove it would move the slider by a page
            // instead of starting a drag.
            QTest::mousePress(hue, Qt::LeftButton, {}, handle.center());
            // A move has no button of its own, hence NoButton, while the button held down goes in
            // the next argument.
            QMouseEvent move(QEvent::MouseMove, QPointF(handle.center() + QPoint(37, 0)),
                             hue->mapToGlobal(QPointF(handle.center() + QPoint(37, 0))),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(hue, &move);
            // Released at the point the move ended on, so the release adds no distance of its own.
            QTest::mouseRelease(hue, Qt::LeftButton, {}, handle.center() + QPoint(37, 0));
            // Needed beside the next check: a slider that did not move would stand at 0, and 0 %
            // 180 is 0 as well.
            QVERIFY(hue->value() > 0);
            QCOMPARE(hue->value() % 180, 0);
            // The picture must match the value after it was moved to the tick; a slider at 3600,
            // for example, means a hue of 36.0.
            QCOMPARE(picture(app).Hue, static_cast<float>(hue->value()) / 100.0f);
        });
    }

    void closingWithoutOkLeavesEveryValueAsItWas() {
        test::Program app(dialogs);
        QVERIFY(test::openFile(app, dialogs, video(QStringLiteral("film.mp4"))));
        app.player().pause();
        // Taken after the program has started and the video is open, so anything written up to
        // here does not count as a change by the dialog.
        const QByteArray before = iniBytes();
        const QString ffmpegBefore = app.core->settings().FFmpegDir();
        const QString elsewhere = home->root() + QStringLiteral("/anderswo");
        QDir().mkpath(elsewhere);
        // Key_unknown stands for the way without a key, the "Abbrechen" button. Both ways run in
        // one program, so the second round also starts from what the first one left.
        for (const Qt::Key way : {Qt::Key_Escape, Qt::Key_unknown}) {
            // Two answers for each round, one for the ffmpeg folder button and one for the fixed
            // folder button.
            dialogs.folderAnswers = {elsewhere, elsewhere};
            withSettings(app, [&](Tfrm_Einstellungen& d) {
                // Ten steps down from 100 give 90, so the picture shows 0.9 before the dialog is
                // left.
                keys(control<QSlider>(d, "tb_Saturation"), Qt::Key_PageDown);
                keys(control<QSlider>(d, "tb_SizeY"), Qt::Key_PageDown);
                QCOMPARE(picture(app).Saturation, 0.9f);
                QTest::mouseClick(control<QPushButton>(d, "btn_ffmpegpath"), Qt::LeftButton);
                QCOMPARE(control<QLineEdit>(d, "ed_ffmpegpath")->text(), elsewhere + u'/');
                // The fixed folder is chosen before its button is clicked, because the path field
                // is disabled while "nachfragen" is selected.
                tick(control<QRadioButton>(d, "rb_inFolgendemOrdnerSpeichern"));
                QTest::mouseClick(control<QPushButton>(d, "btn_speicherort"), Qt::LeftButton);
                tick(control<QRadioButton>(d, "rgVideoKonvMode_2"));
                tick(control<QCheckBox>(d, "cb_FitVideoForm"));
                // These checks prove that the dialog really took the changes. Without them the
                // comparisons after closing would also pass if the clicks had missed.
                QCOMPARE(control<QLineEdit>(d, "ed_speicherortFix")->text(), elsewhere + u'/');
                QVERIFY(control<QRadioButton>(d, "rgVideoKonvMode_2")->isChecked());
                QVERIFY(control<QCheckBox>(d, "cb_FitVideoForm")->isChecked());
                if (way == Qt::Key_Escape)
                    QTest::keyClick(&d, Qt::Key_Escape);
                else
                    QTest::mouseClick(control<QPushButton>(d, "btn_Abbrechen"), Qt::LeftButton);
            });
            QCOMPARE(iniBytes(), before);
            QCOMPARE(app.core->settings().FFmpegDir(), ffmpegBefore);
            // The folder was picked in the dialog, but the scenes must not have heard of it.
            QCOMPARE(app.core->scenes().settingsFolderPicked(), QString());
            // The slider had already changed the picture, so leaving the dialog has to put the old
            // value back, not merely skip storing.
            QCOMPARE(picture(app).Saturation, 1.0f);
            QCOMPARE(place(app), OutputRect{});
            // Shown again: as it was before.
            withSettings(app, [&](Tfrm_Einstellungen& d) {
                QCOMPARE(control<QSlider>(d, "tb_Saturation")->value(), 100);
                QCOMPARE(control<QSlider>(d, "tb_SizeY")->value(), 100);
                QVERIFY(control<QRadioButton>(d, "rb_speicherortNachfragen")->isChecked());
                QVERIFY(!control<QLineEdit>(d, "ed_speicherortFix")->isEnabled());
                QVERIFY(control<QRadioButton>(d, "rgVideoKonvMode_0")->isChecked());
            });
        }
    }

    void withoutAVideoTheSlidersAreOffAndOkWritesNoPictureValues() {
        // 5 is not a value OK writes. It is read as "fixed folder", and the OK below turns it into
        // 1.
        IniWriteString(dir(), SecDirectories, key::Speicherortfest, QStringLiteral("5"));
        IniWriteString(dir(), SecDirectories, key::SpeicherortDef, home->root() + u'/');
        IniWriteString(dir(), SecSettings, key::VideoKonvertierungsmode, QStringLiteral("7"));
        // The blanks around the path must be gone in the field and, after OK, in the file.
        IniWriteString(dir(), SecDirectories, key::FFmpegPath,
                       QStringLiteral("  ") + test::realFFmpegFolder() + QStringLiteral("  "));
        test::Program app(dialogs);
        withSettings(app, [&](Tfrm_Einstellungen& d) {
            for (const char* name : {"tb_Brightness", "tb_Contrast", "tb_Hue", "tb_Saturation"}) {
                auto* s = control<QSlider>(d, name);
                // Without a video there is no range to show, so minimum and maximum are both 0.
                QVERIFY2(!s->isEnabled() && s->minimum() == 0 && s->maximum() == 0, name);
            }
            for (const char* name : {"tb_PositionX", "tb_PositionY", "tb_SizeX", "tb_SizeY"})
                QVERIFY2(!control<QSlider>(d, name)->isEnabled(), name);
            QCOMPARE(control<QLineEdit>(d, "ed_ffmpegpath")->text(), test::realFFmpegFolder());
            QVERIFY(control<QRadioButton>(d, "rb_inFolgendemOrdnerSpeichern")->isChecked());
            QVERIFY(control<QPushButton>(d, "btn_speicherort")->isEnabled());
            // A mode this program does not know is shown as none.
            for (const char* name : {"rgVideoKonvMode_0", "rgVideoKonvMode_1", "rgVideoKonvMode_2",
                                     "rgVideoKonvMode_3"})
                QVERIFY2(!control<QRadioButton>(d, name)->isChecked(), name);
            QCOMPARE(control<QLabel>(d, "lb_VideoKonvModeHinweis")->text(), QString());
            QVERIFY(!control<QCheckBox>(d, "cb_FitVideoForm")->isChecked());
            // The only change made here. It shows that OK stores an audio mode while leaving the
            // unknown video mode 7 alone.
            tick(control<QRadioButton>(d, "rgAudioKonvMode_2"));
            QTest::mouseClick(control<QPushButton>(d, "btn_OK"), Qt::LeftButton);
        });
        QCOMPARE(stored(SecDirectories, "speicherortfest"), QStringLiteral("1"));
        QCOMPARE(stored(SecDirectories, "ffmpegpath"), test::realFFmpegFolder());
        QCOMPARE(stored(SecSettings, "VideoKonvertierungsmode"), QStringLiteral("7")); // kept
        // "exakt" is offered, said in a line, and stored as 3.
        withSettings(app, [&](Tfrm_Einstellungen& d) {
            // Measured while the hint line is still empty, since mode 7 selects no button. The
            // comparisons below therefore also cover the step from no text to the longest one.
            const QSize size = d.size();
            tick(control<QRadioButton>(d, "rgVideoKonvMode_3"));
            QVERIFY(control<QLabel>(d, "lb_VideoKonvModeHinweis")
                        ->text()
                        .startsWith(QStringLiteral("Bildgenau und fast so schnell wie schnell")));
            // The proof of the joins: on at first, for the frame-exact modes only.
            auto* proof = control<QCheckBox>(d, "cb_SchnittePruefen");
            QVERIFY(proof->isChecked() && proof->isEnabled());
            tick(control<QRadioButton>(d, "rgVideoKonvMode_0"));
            QVERIFY(control<QLabel>(d, "lb_VideoKonvModeHinweis")
                        ->text()
                        .startsWith(QStringLiteral("Kopie ohne Verlust")));
            QVERIFY(!proof->isEnabled());
            // Whichever mode's line is shown, the dialog keeps its size.
            for (const char* name : {"rgVideoKonvMode_1", "rgVideoKonvMode_2", "rgVideoKonvMode_3",
                                     "rgVideoKonvMode_0"}) {
                tick(control<QRadioButton>(d, name));
                // A new text only posts a request for a new layout. It has to be delivered first,
                // or the size would be compared before it could change.
                QCoreApplication::sendPostedEvents();
                QCOMPARE(d.size(), size);
            }
            // The loop ended on mode 0, where the proof box is disabled and would ignore a click.
            // Mode 3 enables it, and the click then turns it off because it was on.
            tick(control<QRadioButton>(d, "rgVideoKonvMode_3"));
            QVERIFY(proof->isEnabled());
            tick(proof);
            QTest::mouseClick(control<QPushButton>(d, "btn_OK"), Qt::LeftButton);
        });
        QCOMPARE(stored(SecSettings, "VideoKonvertierungsmode"), QStringLiteral("3"));
        QCOMPARE(app.core->settings().SchnittePruefen(), false);
        // Set in the first dialog and not touched in the second, so the second OK must have kept
        // it.
        QCOMPARE(stored(SecSettings, "AudioKonvertierungsmode"), QStringLiteral("2"));
        QCOMPARE(app.core->settings().fitVideoForm(), false);
        // All four keys are still missing after two OKs: writing the disabled sliders' 0 would
        // have replaced the picture values with wrong ones.
        for (const char* key : {"Brightness", "Contrast", "Hue", "Saturation"})
            QCOMPARE(stored(SecProcAmp, key), QStringLiteral("-"));
    }

    // OK checks the fixed folder before anything is stored; a folder picked
    // reaches the commands only with OK.
    void aFixedFolderMustExist() {
        const QString gone = home->root() + QStringLiteral("/gibt-es-nicht/");
        IniWriteString(dir(), SecDirectories, key::SpeicherortDef, gone);
        const QString picked = home->root() + QStringLiteral("/Schnitte");
        QDir().mkpath(picked);
        dialogs.folderAnswers = {picked};
        test::Program app(dialogs);
        const QByteArray before = iniBytes();
        withSettings(app, [&](Tfrm_Einstellungen& d) {
            tick(control<QRadioButton>(d, "rb_inFolgendemOrdnerSpeichern"));
            // The first OK is refused: one message, the dialog stays open and the file keeps its
            // bytes, although the choice of a fixed folder had changed.
            QTest::mouseClick(control<QPushButton>(d, "btn_OK"), Qt::LeftButton);
            QVERIFY(d.isVisible());
            QCOMPARE(dialogs.texts(QStringLiteral("information")),
                     QStringList{QStringLiteral("Der Ordner ") + gone +
                                 QStringLiteral(" existiert nicht.\nBitte einen vorhandenen "
                                                "Ordner wählen.")});
            QCOMPARE(iniBytes(), before);
            QTest::mouseClick(control<QPushButton>(d, "btn_speicherort"), Qt::LeftButton);
            // The folder dialog starts from the path in the field, even though that folder does
            // not exist.
            QCOMPARE(dialogs.folderStarts, QStringList{gone});
            QCOMPARE(control<QLineEdit>(d, "ed_speicherortFix")->text(), picked + u'/');
            QTest::mouseClick(control<QPushButton>(d, "btn_OK"), Qt::LeftButton);
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(stored(SecDirectories, "speicherortDef"), picked + u'/');
        QCOMPARE(stored(SecDirectories, "speicherortfest"), QStringLiteral("1"));
        // The same getter is empty after a cancelled dialog; here OK has handed the folder on.
        QCOMPARE(app.core->scenes().settingsFolderPicked(), picked + u'/');
    }

    // A file where the folder should be is named as such; a folder
    // without ffmpeg is asked about at OK and kept only when the user says so.
    void aFileIsNoFolderAndAFolderWithoutFfmpegIsAskedAbout() {
        const QString file = home->root() + QStringLiteral("/notiz.txt");
        // Opening for writing creates the empty file, and the temporary QFile closes it at the end
        // of the statement.
        QFile(file).open(QIODevice::WriteOnly);
        IniWriteString(dir(), SecDirectories, key::SpeicherortDef, file);
        const QString empty = home->root() + QStringLiteral("/leer");
        QDir().mkpath(empty);
        test::Program app(dialogs);
        const QByteArray before = iniBytes();
        withSettings(app, [&](Tfrm_Einstellungen& d) {
            tick(control<QRadioButton>(d, "rb_inFolgendemOrdnerSpeichern"));
            QTest::mouseClick(control<QPushButton>(d, "btn_OK"), Qt::LeftButton);
            QCOMPARE(dialogs.texts(QStringLiteral("information")),
                     QStringList{QStringLiteral("Der Ordner ") + file +
                                 QStringLiteral(" ist eine Datei, kein Ordner.\nBitte einen "
                                                "vorhandenen Ordner wählen.")});
            // The field still holds the file's path. With "nachfragen" chosen it is not checked,
            // so the OKs below get as far as the question about ffmpeg.
            tick(control<QRadioButton>(d, "rb_speicherortNachfragen"));
            // Drops the message recorded above. The answers are cleared along with it, so the
            // folder has to be set after this line.
            dialogs = {};
            dialogs.folderAnswers = {empty};
            QTest::mouseClick(control<QPushButton>(d, "btn_ffmpegpath"), Qt::LeftButton);
            // The user says no: the dialog stays open and nothing is stored, so the same OK can be
            // tried again with another answer.
            dialogs.confirmAnswers = {false};
            QTest::mouseClick(control<QPushButton>(d, "btn_OK"), Qt::LeftButton);
            QVERIFY(d.isVisible());
            QCOMPARE(dialogs.texts(QStringLiteral("confirm")),
                     QStringList{QStringLiteral("Im Ordner ") + empty +
                                 QStringLiteral("/ liegt kein ausführbares ffmpeg.\nOhne ffmpeg "
                                                "kann Snipel weder schneiden noch umwandeln."
                                                "\n\nDen Ordner trotzdem übernehmen?")});
            QCOMPARE(iniBytes(), before);
            dialogs.confirmAnswers = {true};
            QTest::mouseClick(control<QPushButton>(d, "btn_OK"), Qt::LeftButton);
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(stored(SecDirectories, "ffmpegpath"), empty + u'/');
        // Kept on purpose: not asked again at the next OK.
        dialogs = {};
        withSettings(app, [&](Tfrm_Einstellungen& d) {
            QTest::mouseClick(control<QPushButton>(d, "btn_OK"), Qt::LeftButton);
            QVERIFY(!d.isVisible());
        });
        // No message, question or folder dialog of any kind came up, as the path in the field was
        // the one already stored.
        QVERIFY(dialogs.shown.isEmpty());
    }

    // The lock counts: each BeginUpdateUI needs its own EndUpdateUI before the sliders act on the
    // picture again.
    void theUpdateLockHoldsThePictureSliders() {
        test::Program app(dialogs);
        QVERIFY(test::openFile(app, dialogs, video(QStringLiteral("film.mp4"))));
        withSettings(app, [&](Tfrm_Einstellungen& d) {
            auto* contrast = control<QSlider>(d, "tb_Contrast");
            // An end too many must not take the count below zero. At -1 the two begins would only
            // reach 1, the first end would open the lock, and the second key press would already
            // change the picture.
            d.EndUpdateUI(); // without a begin: stays open
            QVERIFY(!d.IsUpdatingUI());
            d.BeginUpdateUI();
            d.BeginUpdateUI();
            keys(contrast, Qt::Key_Right);
            d.EndUpdateUI();
            keys(contrast, Qt::Key_Right);
            // Both key presses moved the slider, to 101 and then 102, but the picture stayed at
            // 1.0 because one begin was still open.
            QCOMPARE(picture(app).Contrast, 1.0f);
            d.EndUpdateUI();
            QVERIFY(!d.IsUpdatingUI());
            keys(contrast, Qt::Key_Right);
            // The slider goes from 102 to 103, so the first step after the lock brings the picture
            // to 1.03 at once, including the two steps held back.
            QCOMPARE(picture(app).Contrast, 1.03f);
        });
    }

    void theTextOverlayOptionsOpenFromTheDialog() {
        test::Program app(dialogs);
        bool shown = false;
        withSettings(app, [&](Tfrm_Einstellungen& d) {
            // Armed before the click, because the click does not return while the options are
            // open. The lambda only records what it saw and closes the widget; the check follows
            // once everything is closed.
            QTimer::singleShot(0, &d, [&] {
                QWidget* options = QApplication::activeModalWidget();
                // Whatever modal widget is active gets closed, so the name is what tells that it
                // was the text options.
                shown = options && options->objectName() == QStringLiteral("frm_textoptionen");
                if (options)
                    options->close();
            });
            QTest::mouseClick(control<QPushButton>(d, "btn_texteinblendung"), Qt::LeftButton);
            QVERIFY(d.isVisible());
        });
        QVERIFY(shown);
    }
};

// Widgets need a QApplication, not just a core application. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
SNIPEL_TEST_MAIN(QApplication, SettingsDialogTest)
#include "settings_dialog_test.moc"
