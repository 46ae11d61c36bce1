// The scene commands as a user runs them, offscreen: marked scenes, a menu
// command, the notice while ffmpeg works in the background, its "Abbrechen",
// the folder rules and the messages at the end.
#include "app/window/form_play_win.h"
#include "base/media_time.h"
#include "config/ini_store.h"
#include "config/settings_keys.h"
#include "player/mpv_player.h"

#include "isolated_home.h"
#include "scripted_dialogs.h"
#include "test_main.h"
#include "test_videos.h"
#include "wait.h"
#include "window_driver.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>

using namespace snipel;
using test::action;
using test::control;

namespace {

constexpr qint64 S = UnitsPerSecond;

} // namespace

// Runs the real window against scripted dialogs. The home folder and the two source videos are
// made once for the whole run, while init builds a fresh program before each test and cleanup ends
// it. A test marks scenes through the buttons, triggers a menu action, and then waits in finished
// until a box appears in dialogs.shown, which is also where it reads the outcome.
class SceneCommandsTest : public QObject {
    Q_OBJECT

    std::optional<test::IsolatedHome> home;
    // The program is built on this one object, so a test clears it by assigning an empty value and
    // never replaces it. It is declared before app and therefore outlives it.
    test::ScriptedDialogs dialogs;
    QString films;     // the source's folder
    QString video;     // 8 s, a keyframe each second
    QString longVideo; // 30 s, larger: slow to re-encode
    std::unique_ptr<test::Program> app;
    // Points into app, which owns the window. It is valid between init and cleanup only.
    TFormPlayWin* w = nullptr;

    QString settings() { return home->settingsDir(); }
    void button(const char* name) { control<QPushButton>(*w, name)->click(); }
    // Marks one scene, given in seconds. The start and stop buttons take the player's position, so
    // each press must follow its own seek. The press on btn_neuerSchnitt comes after saving, so
    // that the next call begins a new cut.
    void mark(double from, double to) {
        test::seekTo(*app, static_cast<qint64>(from * S));
        button("btn_schnittstart");
        test::seekTo(*app, static_cast<qint64>(to * S));
        button("btn_schnittstop");
        button("btn_schnittSpeichern");
        button("btn_neuerSchnitt");
    }
    QWidget* notice() { return control<QWidget>(*w, "frmMyMessageBox"); }
    // A line of the notice, whole (a long one shows without its middle).
    QString noticeLine(const char* name) { return control<QLabel>(*notice(), name)->toolTip(); }
    // Waits for the box that ends the command.
    bool finished(int ms = 60000) {
        // Any box counts, not just the closing one. The list must therefore be empty before the
        // command starts, or this returns at once with an older box.
        return test::waitUntil([this] { return !dialogs.shown.isEmpty(); }, ms);
    }
    // Writes both keys straight into the settings file, past the running program. An empty folder
    // with fixed set to false sends exported scenes to the source's own folder.
    void fixedFolder(const QString& folder, bool fixed = true) {
        IniWriteString(settings(), SecDirectories, key::SpeicherortDef, folder);
        IniWriteBool(settings(), SecDirectories, key::Speicherortfest, fixed);
    }
    // Hidden files are listed too, so a temporary file left under a dotted name makes a comparison
    // fail. Sorting by name gives the lists a fixed order.
    QStringList filesIn(const QString& dir) {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase() {
        home.emplace();
        films = home->root() + QStringLiteral("/Filme/");
        QDir().mkpath(films);
        test::VideoSpec spec{QStringLiteral("Ferien.mp4"), 8.0};
        spec.keyframeInterval = 25;
        // The short film lies in its own folder and the long one in the root above it, so the
        // listings of the two folders do not mix.
        video = test::makeVideo(home->root() + QStringLiteral("/Filme"), spec);
        longVideo =
            test::makeVideo(home->root(), {QStringLiteral("Lang.mp4"), 30.0, true, 640, 360});
    }
    // Files of the previous test go before the new program is built, because it opens them.
    // Results are swept from the films folder only; what a test leaves in the root stays for the
    // next one.
    void init() {
        dialogs = {};
        // SQLite keeps recent changes in the -wal file and its index in -shm. Removing the
        // database alone could leave a log that no longer belongs to it.
        for (const char* f : {"Snipel.ini", "cutlist.db", "cutlist.db-wal", "cutlist.db-shm"})
            QFile::remove(settings() + QString::fromLatin1(f));
        for (const QString& f : filesIn(films))
            if (films + f != video)
                QFile::remove(films + f);
        test::useRealFFmpeg(settings());
        IniWriteBool(settings(), SecSettings, key::SchnittsteuerungZeigen, true);
        app = std::make_unique<test::Program>(dialogs);
        w = app->window.get();
        w->show();
        QVERIFY(test::openFile(*app, dialogs, video));
        QVERIFY(test::waitForPictureSize(*app)); // notices are sized to the picture
        // A running film would move on between a seek and the button press, and the marks would
        // drift.
        app->player().pause();
    }
    // The program must be gone before init deletes its settings and database.
    void cleanup() {
        app.reset();
        w = nullptr;
    }

    void scenesBecomeFilesWhileTheWindowPlaysOn() {
        mark(1.0, 3.0);
        mark(4.0, 6.0);
        fixedFolder(QString(), false); // results beside the source
        // Compared again at the end to show that the export, which writes into the same folder,
        // left the source's bytes alone.
        const QByteArray before = test::fileChecksum(video);
        test::seekTo(*app, 0);
        app->player().play();
        action(*w, "ac_markierteSzenenAlsEinzelneVideosSpeichern")->trigger();
        // The notice says what is made; no second command starts meanwhile.
        QVERIFY(notice()->isVisible());
        QCOMPARE(noticeLine("lbl_convert_from"),
                 QStringLiteral("markierte Szenen werden als einzelne Videos gespeichert"));
        QVERIFY(noticeLine("lbl_convert_to").startsWith(films + QStringLiteral("Ferien-cut")));
        QVERIFY(!action(*w, "ac_markierteSzenenEntfernen")->isEnabled());
        QVERIFY(!action(*w, "ac_open")->isEnabled());
        QVERIFY(finished());
        QCOMPARE(dialogs.shown.first().kind, QStringLiteral("message"));
        // Only the beginning is compared because the duration that follows differs from run to
        // run.
        QVERIFY(dialogs.shown.first().text.startsWith(
            QStringLiteral("fertig\rSchnitte wurden gespeichert\rDauer: 0:")));
        QVERIFY(!notice()->isVisible());
        QVERIFY(action(*w, "ac_markierteSzenenEntfernen")->isEnabled());
        // The film played on (on a busy machine, maybe to its end).
        QVERIFY(app->player().state() == PlayState::Playing ||
                app->player().position() > app->player().duration() - S);
        // The full listing also proves that no temporary file stays beside the results.
        QCOMPARE(filesIn(films), (QStringList{"Ferien-cut1.mp4", "Ferien-cut2.mp4", "Ferien.mp4"}));
        QCOMPARE(test::fileChecksum(video), before);
    }

    // Two scenes of one second are removed from 8 s of film, so 6 s must remain. The folder is not
    // fixed, so the command has to ask, and the stored folder must not be used without asking.
    void removingAsksForTheFolderAndJoinsWhatIsLeft() {
        mark(2.0, 3.0);
        mark(5.0, 6.0);
        fixedFolder(films, false);
        // The apostrophe and the space are characters that break a path when it is quoted
        // carelessly on its way to ffmpeg or into a list file.
        const QString out = home->root() + QStringLiteral("/Schnitt's Ziel");
        QDir().mkpath(out);
        // Cancelled: nothing happens.
        action(*w, "ac_markierteSzenenEntfernen")->trigger();
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(!notice()->isVisible());
        // The first attempt had no answer queued, which the scripted chooser reports as cancelled.
        // This one supplies the folder.
        dialogs.folderAnswers.push_back(out);
        action(*w, "ac_markierteSzenenEntfernen")->trigger();
        QCOMPARE(noticeLine("lbl_convert_from"),
                 QStringLiteral("Markierte Szenen werden entfernt"));
        QVERIFY(finished());
        const QString result = out + QStringLiteral("/Ferien-ohne-Schnitte.mp4");
        QVERIFY2(dialogs.shown.first().text.startsWith(
                     QStringLiteral("Video ohne markierte Szenen wurde gespeichert:\r\n") + result),
                 qPrintable(dialogs.shown.first().text));
        // 8 s less 2-3 s and 5-6 s gives 6 s. The tolerance covers sound and picture frames that
        // do not end exactly at the cut.
        QVERIFY(qAbs(test::mediaDuration(result) - 6.0) < 0.15);
        QCOMPARE(filesIn(out), QStringList{QStringLiteral("Ferien-ohne-Schnitte.mp4")});
        // The list of parts used for joining is a working file and must be gone when the command
        // has ended.
        QVERIFY(!QFile::exists(settings() + QStringLiteral("filelist.txt")));
    }

    void theWholeFilmsSoundShowsItsNoticeSizedToTheVideo() {
        const QString out = home->root() + QStringLiteral("/Ton/");
        QDir().mkpath(out);
        QFile::remove(out + QStringLiteral("Ferien.mp3"));
        fixedFolder(out);
        action(*w, "ac_AudioausganzemFilmextrahieren")->trigger();
        // Read straight after the trigger, before the event loop runs again, so the notice must
        // already be filled in when the command returns.
        QCOMPARE(noticeLine("lbl_convert_to"), out + QStringLiteral("Ferien.mp3"));
        // Sized to the video: 0.7 of its width.
        QCOMPARE(notice()->width(), qRound(control<QWidget>(*w, "VideoWindow")->width() * 0.7));
        QCOMPARE(control<QLabel>(*notice(), "lbl_Hinweis")->text(),
                 QStringLiteral("kann einige Minuten dauern - bitte nicht unterbrechen"));
        QVERIFY(finished());
        QCOMPARE(dialogs.shown.first().text,
                 QStringLiteral("Fertig - siehe ") + out + QStringLiteral("Ferien.mp3"));
        QVERIFY(qAbs(test::mediaDuration(out + QStringLiteral("Ferien.mp3")) - 8.0) < 0.15);
    }

    void abortEndsFfmpegKeepsWhatIsDoneAndSaysSo() {
        // "genau" re-encodes: slow enough to stop in the middle.
        IniWriteInteger(settings(), SecSettings, key::VideoKonvertierungsmode, 1);
        fixedFolder(QString(), false);
        QVERIFY(test::openFile(*app, dialogs, longVideo));
        app->player().pause();
        mark(0.0, 1.0);
        // The first scene takes 1 s of film and the second 27 s. That leaves a long stretch in
        // which the first is finished and the second is still being encoded.
        mark(2.0, 29.0);
        action(*w, "ac_markierteSzenenAlsEinzelneVideosSpeichern")->trigger();
        // The first scene is saved while the second is being made.
        const QString first = home->root() + QStringLiteral("/Lang-cut1.mp4");
        // Both conditions are needed: the file shows that the first scene is complete, and the
        // notice shows that work has moved on to the second.
        QVERIFY(test::waitUntil(
            [&] {
                return QFile::exists(first) && noticeLine("lbl_convert_to").endsWith("cut2.mp4");
            },
            30000));
        // The stage is told before its ffmpeg has been started and named.
        QVERIFY(test::holdFfmpegWhenItRuns());
        control<QPushButton>(*notice(), "btn_abbrechen")->click();
        // The limit is far shorter than the default of 60 s, because an abort must not wait for
        // the encoding to run out.
        QVERIFY(finished(10000));
        QCOMPARE(dialogs.shown.first().text,
                 QStringLiteral("Abgebrochen.\r\nGespeichert wurden:\r\n") + home->root() +
                     QStringLiteral("/Lang-cut1.mp4"));
        // The finished scene stays and the half-made second one is gone. This exact list relies on
        // no earlier test having left files in the root folder.
        QCOMPARE(filesIn(home->root()), (QStringList{"Lang-cut1.mp4", "Lang.mp4"}));
        QCOMPARE(test::ffmpegChildren().size(), 0);
        QVERIFY(!notice()->isVisible());
    }

    // The marks lie between the film's keyframes, which come once a second. Whatever order the
    // pieces finish in, the count on the bar may stand still or rise but must not fall back.
    void exaktScenesMadeSideBySideAreCountedForward() {
        IniWriteInteger(settings(), SecSettings, key::VideoKonvertierungsmode, 3);
        fixedFolder(QString(), false);
        mark(0.5, 2.3);
        mark(2.7, 4.5);
        mark(5.3, 7.1);
        // Every count the bar shows, as it shows it.
        auto* bar = control<QProgressBar>(*notice(), "pb_fortschritt");
        QList<int> parts;
        // Connected before the command starts so that the first count is caught. The text is split
        // at the slash: from "3 / 9: ..." the part before it gives 3. Repeats in a row are
        // dropped, so the list holds the changes only.
        const QMetaObject::Connection seen = connect(bar, &QProgressBar::valueChanged, this, [&] {
            const int part = bar->format().section(u'/', 0, 0).trimmed().toInt();
            if (parts.isEmpty() || parts.last() != part)
                parts.append(part);
        });
        action(*w, "ac_markierteSzenenAlsEinzelneVideosSpeichern")->trigger();
        QVERIFY(finished());
        // The lambda refers to local variables, so it is detached before they go out of scope.
        disconnect(seen);
        QCOMPARE(filesIn(films), (QStringList{"Ferien-cut1.mp4", "Ferien-cut2.mp4",
                                              "Ferien-cut3.mp4", "Ferien.mp4"}));
        // A list with hardly any entries would pass the order check without proving anything.
        QVERIFY(parts.size() > 3);
        QStringList shown;
        for (int part : std::as_const(parts))
            shown.append(QString::number(part));
        QVERIFY2(std::is_sorted(parts.begin(), parts.end()), qPrintable(shown.join(u' ')));
        const QString last = bar->format();
        // The total stands between the slash and the colon, 9 in "3 / 9: ...". The last count seen
        // must have reached it.
        QCOMPARE(parts.last(), last.section(u'/', 1).section(u':', 0, 0).trimmed().toInt());
    }

    void theNoticeTakesEscAtOnceCountsOnceAndKeepsBothEndsOfALongPath() {
        IniWriteInteger(settings(), SecSettings, key::VideoKonvertierungsmode, 1); // slow enough
        // The phrase has 41 characters, so five of them make 205, or 210 bytes in UTF-8. That is
        // too long for a label but still below the 255 bytes that common file systems allow for
        // one name.
        const QString deep =
            home->root() + u'/' +
            QStringLiteral("Ein sehr langer Ordnername für Aufnahmen ").repeated(5) + u'/';
        QDir().mkpath(deep);
        fixedFolder(deep);
        QVERIFY(test::openFile(*app, dialogs, longVideo));
        app->player().pause();
        mark(0.0, 14.0);
        mark(15.0, 29.0);

        action(*w, "ac_markierteSzenenAlsEinzelneVideosSpeichern")->trigger();
        // What is made fits the notice whole; the long path keeps both ends.
        auto* heading = control<QLabel>(*notice(), "lbl_convert_from");
        // The tooltip carries the full text, so equality means the label was not shortened.
        QCOMPARE(heading->text(), heading->toolTip());
        auto* target = control<QLabel>(*notice(), "lbl_convert_to");
        const QString full = deep + QStringLiteral("Lang-cut1.mp4");
        QCOMPARE(target->toolTip(), full);
        // U+2026 is the ellipsis that stands for the part left out of the middle.
        QVERIFY2(target->text().contains(QChar(0x2026)), qPrintable(target->text()));
        QVERIFY(target->text().startsWith(home->root().left(5)));
        QVERIFY(target->text().endsWith(QStringLiteral("Lang-cut1.mp4")));
        // Esc without a click on the notice first.
        QVERIFY(test::holdFfmpegWhenItRuns());
        // The key goes to the widget that has the focus, so the notice must have taken it by
        // itself when it opened.
        QVERIFY(QApplication::focusWidget() && notice()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(finished(10000));
        QCOMPARE(dialogs.shown.first().text,
                 QStringLiteral("Abgebrochen.\r\nEs wurde nichts gespeichert."));

        // A removal names its parts in the label; the bar counts nothing else.
        dialogs = {};
        action(*w, "ac_markierteSzenenEntfernen")->trigger();
        // Taking 0-14 s and 15-29 s out of 30 s leaves 14-15 s and 29-30 s, hence two parts.
        QCOMPARE(noticeLine("lbl_convert_to"), QStringLiteral("1 / 2"));
        QCOMPARE(control<QProgressBar>(*notice(), "pb_fortschritt")->format(),
                 QStringLiteral("%p%"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(finished(10000));
        QCOMPARE(filesIn(deep), QStringList{});
    }

    void closingWhileScenesAreMadeEndsEverythingWithoutAWord() {
        IniWriteInteger(settings(), SecSettings, key::VideoKonvertierungsmode, 1);
        fixedFolder(QString(), false);
        QVERIFY(test::openFile(*app, dialogs, longVideo));
        app->player().pause();
        mark(0.0, 29.0);
        // Taken at this point because earlier tests may have left results in the root; only a
        // difference matters.
        const QStringList before = filesIn(home->root());
        action(*w, "ac_markierteSzenenAlsEinzelneVideosSpeichern")->trigger();
        QVERIFY(test::holdFfmpegWhenItRuns());
        dialogs.confirmAnswers = {true};
        QVERIFY(w->close());
        QCOMPARE(
            dialogs.texts(QStringLiteral("confirm")),
            QStringList{QStringLiteral("ffmpeg arbeitet noch. Abbrechen und Snipel beenden?")});
        // Nothing of the program stays on the screen, and nothing is said afterwards.
        QTest::qWait(500);
        // Hidden windows are in this list as well, so visibility is checked rather than an empty
        // list.
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY2(!top->isVisible(), qPrintable(top->objectName()));
        // The one box is the question before closing. The wait above lets the event loop run, so a
        // late closing message would have shown up here.
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(test::ffmpegChildren().isEmpty());
        QCOMPARE(filesIn(home->root()), before); // no half file
    }
};

// Windows need a QApplication. The moc file is included below because the class with Q_OBJECT is
// defined in this source file and not in a header.
SNIPEL_TEST_MAIN(QApplication, SceneCommandsTest)
#include "window_scene_commands_test.moc"
