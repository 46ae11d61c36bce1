// "Video konvertieren" as a user runs it, offscreen: the file and the save
// questions, the gauge in the cut panel's place while the film plays on,
// the abort button, the MPG variant, and the end in the status bar.
#include "app/status_bar.h"
#include "app/window/form_play_win.h"
#include "config/ini_store.h"
#include "config/settings_keys.h"
#include "player/mpv_player.h"

#include "isolated_home.h"
#include "scripted_dialogs.h"
#include "test_main.h"
#include "test_videos.h"
#include "wait.h"
#include "window_driver.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

using namespace snipel;
using test::action;
using test::control;

// Drives a real program window through conversions and text overlays run by ffmpeg, then checks
// status text, controls, output folder and log. The videos are made once for all tests, while
// init() builds a fresh program with an emptied output folder and without the previous log. A test
// queues its dialog answers before triggering the action that asks for them, then waits with
// ended() for the closing status text. Results are judged by what is left on disk, through
// filesIn() and logged(), as well as by the window.
class ConversionTest : public QObject {
    Q_OBJECT

    std::optional<test::IsolatedHome> home;
    // Declared before app, so it outlives the program that was built with it. Answers are still
    // added while the program runs.
    test::ScriptedDialogs dialogs;
    QString films, out;
    QString clip;    // 4 s
    QString longOne; // 30 s, larger: slow to convert
    std::unique_ptr<test::Program> app;
    // Points into app and owns nothing, so it must be cleared whenever app is reset.
    TFormPlayWin* w = nullptr;

    QString settings() { return home->settingsDir(); }
    QString status() { return control<StatusBar>(*w, "StatusBar")->panelText(2); }
    QWidget* gauge() { return control<QWidget>(*w, "Gauge1"); }
    // Matches success, abort and failure alike, since all three texts begin with "Prozess"; the
    // caller checks which one came. The texts of a running job begin with "Video wird" and don't
    // match. Gives false after two minutes.
    bool ended() {
        return test::waitUntil([this] { return status().startsWith(QStringLiteral("Prozess")); },
                               120000);
    }
    // Hidden files count too, so a leftover with a dotted name would also fail the tests that
    // expect an empty folder.
    QStringList filesIn(const QString& dir) {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Drops the first 13 characters of a log line and compares what follows with kind, which stays
    // part of the returned text. Shorter lines become empty and don't match "CMD: ". Without a log
    // the list is empty.
    QStringList logged(const QString& kind) {
        QFile f(settings() + QStringLiteral("ffmpeg_progress.log"));
        f.open(QIODevice::ReadOnly);
        QStringList lines;
        for (const QString& l : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")))
            if (l.mid(13).startsWith(kind))
                lines.append(l.mid(13));
        return lines;
    }

private Q_SLOTS:
    void initTestCase() {
        home.emplace();
        films = home->root() + QStringLiteral("/Filme");
        // Ends in a slash because file names are appended directly, here and in the expected
        // "Ziel: " text.
        out = home->root() + QStringLiteral("/Ausgabe/");
        QDir().mkpath(films);
        clip = test::makeVideo(films, {QStringLiteral("Ferien.mp4"), 4.0});
        longOne = test::makeVideo(films, {QStringLiteral("Lang.mp4"), 30.0, true, 640, 360});
    }
    // The order matters: old files go first, then the settings are written, and the program is
    // built last so that it starts with them. Removing the log lets logged() count the commands of
    // a single test.
    void init() {
        dialogs = {};
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        for (const char* f : {"Snipel.ini", "cutlist.db", "ffmpeg_progress.log"})
            QFile::remove(settings() + QString::fromLatin1(f));
        test::useRealFFmpeg(settings());
        IniWriteBool(settings(), SecSettings, key::SchnittsteuerungZeigen, true);
        IniWriteString(settings(), SecDirectories, key::SpeicherortDef, out);
        // With 1 the result goes to the folder set above without a save question.
        // cancelledDialogsStartNothing() sets 0 to get that question.
        IniWriteInteger(settings(), SecDirectories, key::Speicherortfest, 1);
        app = std::make_unique<test::Program>(dialogs);
        w = app->window.get();
        w->show();
    }
    void cleanup() {
        app.reset();
        w = nullptr;
    }

    void aFilmIsConvertedWhileAnotherPlaysOn() {
        QVERIFY(test::openFile(*app, dialogs, clip));
        dialogs.fileAnswers.push_back(clip);
        action(*w, "ac_videokonvertieren")->trigger();
        // Read straight after trigger() with no waiting, so the action itself must switch the
        // status and the panel before it returns.
        QCOMPARE(status(), QStringLiteral("Video wird konvertiert..."));
        QVERIFY(gauge()->isVisible());
        QVERIFY(control<QWidget>(*w, "btn_abbruch")->isVisible());
        QVERIFY(!control<QWidget>(*w, "btn_schnittstart")->isVisible());
        QVERIFY(action(*w, "ac_videokonvertieren")->isChecked());
        QVERIFY(!action(*w, "ac_Texteinblendung")->isEnabled());
        // The target name comes later than the panel, hence the wait.
        QVERIFY(test::waitUntil(
            [this] { return control<QLabel>(*w, "lbl_gauge")->text().startsWith("Ziel: "); },
            10000));
        QCOMPARE(control<QLabel>(*w, "lbl_gauge")->text(),
                 QStringLiteral("Ziel: ") + out + QStringLiteral("Ferien-converted.mp4"));
        QVERIFY(ended());
        // The text is matched up to the minutes, so a run of a minute or more fails here even
        // though ended() would wait for two.
        QVERIFY2(status().startsWith(QStringLiteral("Prozess beendet.  Dauer: [00:00:")),
                 qPrintable(status()));
        QCOMPARE(app->player().state(), PlayState::Playing); // the window was never held
        QVERIFY(!gauge()->isVisible());
        QVERIFY(control<QWidget>(*w, "btn_schnittstart")->isVisible());
        QVERIFY(!action(*w, "ac_videokonvertieren")->isChecked());
        QCOMPARE(filesIn(out), QStringList{QStringLiteral("Ferien-converted.mp4")});
        QVERIFY(qAbs(test::mediaDuration(out + QStringLiteral("Ferien-converted.mp4")) - 4.0) <
                0.15);
        // Again: the next free number, not over the first result.
        dialogs.fileAnswers.push_back(clip);
        action(*w, "ac_videokonvertieren")->trigger();
        // The status still held the first run's "Prozess beendet" before the trigger. This waits
        // for the second run because starting a job replaces that text at once.
        QVERIFY(ended());
        // Sorted by name, "-1" comes first because "-" sorts before ".".
        QCOMPARE(filesIn(out), (QStringList{"Ferien-converted-1.mp4", "Ferien-converted.mp4"}));
    }

    void theOverlayRunsLikeAConversionAndXStopsIt() {
        QVERIFY(test::openFile(*app, dialogs, longOne));
        // The text, typed in the options the question offers.
        dialogs.chooseAnswers = {1, 0}; // "Text-Optionen...", then "Ja"
        // Queued before the trigger because the options dialog keeps trigger() from returning. The
        // timer fires inside the dialog's own event loop, fills in the text and closes it.
        QTimer::singleShot(0, w, [this] {
            auto* options = control<QDialog>(*w, "frm_textoptionen");
            auto* text = control<QTextEdit>(*options, "mem_videotext");
            text->setFocus();
            QTest::keyClicks(text, QStringLiteral("Hallo 100%"));
            control<QPushButton>(*options, "btn_ok")->click();
        });
        action(*w, "ac_Texteinblendung")->trigger();
        QCOMPARE(status(), QStringLiteral("Video wird mit Text neu compiliert..."));
        QVERIFY(gauge()->isVisible());
        QVERIFY(action(*w, "ac_Texteinblendung")->isChecked());
        QVERIFY(!action(*w, "ac_videokonvertieren")->isEnabled());
        QVERIFY(test::waitUntil(
            [this] { return control<QLabel>(*w, "lbl_gauge")->text().startsWith("Ziel: "); },
            10000));
        // ffmpeg is held so that it can't finish before the click; otherwise the run might end as
        // "beendet" instead of "abgebrochen".
        QVERIFY(test::holdFfmpegWhenItRuns());
        control<QPushButton>(*w, "btn_abbruch")->click();
        QVERIFY(ended());
        QVERIFY2(status().startsWith(QStringLiteral("Prozess abgebrochen nach: [")),
                 qPrintable(status()));
        QCOMPARE(filesIn(out), QStringList{});
        QVERIFY(control<QWidget>(*w, "btn_schnittstart")->isVisible());
        QVERIFY(action(*w, "ac_videokonvertieren")->isEnabled());

        // Again, on the short film, to its end.
        QVERIFY(test::openFile(*app, dialogs, clip));
        // Index 0 is "Ja" straight away, so no options dialog opens and no timer is needed.
        dialogs.chooseAnswers = {0};
        action(*w, "ac_Texteinblendung")->trigger();
        QVERIFY(ended());
        QVERIFY2(status().startsWith(QStringLiteral("Prozess beendet.  Dauer: [")),
                 qPrintable(status()));
        QVERIFY(!gauge()->isVisible());
        QVERIFY(!action(*w, "ac_Texteinblendung")->isChecked());
        QCOMPARE(filesIn(out), QStringList{QStringLiteral("Ferien-mitText.mp4")});
    }

    void cancelledDialogsStartNothing() {
        const QString before = status();
        action(*w, "ac_videokonvertieren")->trigger(); // the open dialog cancelled
        IniWriteInteger(settings(), SecDirectories, key::Speicherortfest, 0);
        dialogs.fileAnswers.push_back(clip); // then the save dialog cancelled
        action(*w, "ac_videokonvertieren")->trigger();
        // One entry proves that the first attempt never reached the save question. The preset
        // takes the film's own folder and base name without extension, not the configured output
        // folder.
        QCOMPARE(dialogs.savePresets, QStringList{films + QStringLiteral("/Ferien-converted")});
        QCOMPARE(status(), before);
        QVERIFY(!gauge()->isVisible());
        QVERIFY(!action(*w, "ac_videokonvertieren")->isChecked());
        QVERIFY(filesIn(out).isEmpty());
    }

    void theAbortButtonStopsItAndLeavesNoHalfFile() {
        dialogs.fileAnswers.push_back(longOne);
        action(*w, "ac_videokonvertieren")->trigger();
        // Waiting for progress above zero makes the abort hit a conversion that is well under way,
        // when a partial result could exist.
        QVERIFY(test::waitUntil([this] { return control<QProgressBar>(*w, "Gauge1")->value() > 0; },
                                30000));
        QVERIFY(test::holdFfmpegWhenItRuns());
        control<QPushButton>(*w, "btn_abbruch")->click();
        // The gauge must go with the click itself; the closing status text may follow later.
        QVERIFY(!gauge()->isVisible());
        QVERIFY(ended());
        QVERIFY2(status().startsWith(QStringLiteral("Prozess abgebrochen nach: [00:00:")),
                 qPrintable(status()));
        QVERIFY(filesIn(out).isEmpty());
        // An abort must not be taken for a failed attempt: a file that can't be converted leads to
        // four commands, an aborted one stays at one.
        QCOMPARE(logged(QStringLiteral("CMD: ")).size(), 1); // the chain stopped there
        QVERIFY(action(*w, "ac_videokonvertieren")->isEnabled());
    }

    void closingWhileItRunsAsksFirst() {
        dialogs.fileAnswers.push_back(longOne);
        action(*w, "ac_videokonvertieren")->trigger();
        QVERIFY(test::holdFfmpegWhenItRuns(30000));
        // No confirm answer is queued, which counts as "Nein".
        QVERIFY(!w->close()); // "Nein": it goes on
        QCOMPARE(
            dialogs.texts(QStringLiteral("confirm")),
            QStringList{QStringLiteral("ffmpeg arbeitet noch. Abbrechen und Snipel beenden?")});
        QVERIFY(w->isVisible());
        QVERIFY(!test::ffmpegChildren().isEmpty());
        dialogs.confirmAnswers.push_back(true);
        QVERIFY(w->close());
        // The program is destroyed here instead of in cleanup(), so that the checks below see what
        // remains after its end. The later reset() of an empty pointer does nothing.
        app.reset();
        w = nullptr;
        QVERIFY(test::ffmpegChildren().isEmpty());
        QVERIFY(filesIn(out).isEmpty()); // no half file
    }

    void theMpgVariantCopiesTheStreams() {
        dialogs.fileAnswers.push_back(clip);
        action(*w, "ac_videokonvertierenMPG")->trigger();
        QVERIFY(ended());
        QVERIFY(status().startsWith(QStringLiteral("Prozess beendet.")));
        const QStringList commands = logged(QStringLiteral("CMD: "));
        // Copying streams has to succeed at the first command, without falling back to another
        // one.
        QCOMPARE(commands.size(), 1);
        QVERIFY(commands.first().contains(QStringLiteral("-c copy -map 0 -dn")));
        QVERIFY(qAbs(test::mediaDuration(out + QStringLiteral("Ferien-converted.mp4")) - 4.0) <
                0.15);
    }

    void aFileNothingCanConvertSaysSoAndNamesTheLog() {
        const QString text = films + QStringLiteral("/kein Film.mp4");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Das ist kein Video.\n");
        // Closed before the trigger so that the text is on disk when ffmpeg reads it.
        f.close();
        dialogs.fileAnswers.push_back(text);
        action(*w, "ac_videokonvertieren")->trigger();
        QVERIFY(ended());
        QVERIFY2(status().startsWith(QStringLiteral("Prozess fehlgeschlagen nach: [00:00:")),
                 qPrintable(status()));
        QVERIFY(status().contains(settings() + QStringLiteral("ffmpeg_progress.log")));
        QCOMPARE(logged(QStringLiteral("CMD: ")).size(), 4); // the whole chain was tried
        QVERIFY(filesIn(out).isEmpty());
    }
};

// Needs QApplication because the tests create widgets.
SNIPEL_TEST_MAIN(QApplication, ConversionTest)
#include "window_conversion_test.moc"
