// The main window driven offscreen: creation, menus, status bar, closing and
// the small commands around ffmpeg and the guide.
#include "app/status_bar.h"
#include "app/window/form_play_win.h"
#include "config/ini_store.h"
#include "config/settings_keys.h"
#include "cutlist/cut_store.h"

#include "isolated_home.h"
#include "scripted_dialogs.h"
#include "test_main.h"
#include "test_videos.h"
#include "window_driver.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <clocale>
#include <memory>
#include <optional>

using namespace snipel;
using test::action;
using test::control;

// Qt Test calls each private slot below as a test of its own, with init before and cleanup after
// it. A test first writes the settings it needs into the isolated home, then builds the program,
// which reads them while it is constructed, and finally checks the widgets, the settings file and
// the recorded dialogs. Settings written after makeWindow would come too late for the startup
// checks.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::optional<test::IsolatedHome> home;
    // Stands in for the real dialogs: it records what would have been shown, by kind, and supplies
    // the answers. The program works on this very object, so tests can read it while the window is
    // alive.
    test::ScriptedDialogs dialogs;

    QString settings() const { return home->settingsDir(); }
    // The home starts without a settings folder, so it is made before the ini file is written. The
    // folder has to end in a slash, because the program appends file names to it directly.
    void setFFmpegFolder(const QString& folder) {
        QDir().mkpath(settings());
        IniWriteString(settings(), SecDirectories, key::FFmpegPath, folder);
    }
    static QString realFFmpegFolder() { return test::realFFmpegFolder(); }
    std::unique_ptr<test::Program> makeWindow() { return std::make_unique<test::Program>(dialogs); }
    static QString panelText(const TFormPlayWin& w, int panel) {
        return control<StatusBar>(w, "StatusBar")->panelText(panel);
    }
    // Flattens one menu level into strings, so that a single comparison covers texts, order,
    // separators and shortcuts. A separator becomes "-", a submenu gets " >", and a shortcut
    // follows in brackets, as in "Vollbild [F]". Contents of submenus are not included; fetch them
    // with submenu and compare them separately.
    static QStringList entries(const QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                out << QStringLiteral("-");
            else if (a->menu())
                out << a->text() + QStringLiteral(" >");
            else
                out << a->text() + (a->shortcut().isEmpty()
                                        ? QString()
                                        : QStringLiteral(" [") + a->shortcut().toString() + u']');
        }
        return out;
    }
    // The title must match the entry's text exactly. The result is null without a match, and
    // entries does not check for that, so a renamed submenu crashes the test instead of failing a
    // comparison.
    static QMenu* submenu(const QMenu* menu, const QString& title) {
        for (QAction* a : menu->actions())
            if (a->menu() && a->text() == title)
                return a->menu();
        return nullptr;
    }

private Q_SLOTS:
    // Gives each test, and each data row, a new home and an empty dialog record. Without the
    // reset, the checks that count dialogs would also count those of the test before.
    void init() {
        home.emplace();
        dialogs = {};
    }
    // Runs after the test function has returned, also after a failed check, so the program held in
    // a local variable is gone before its home is removed.
    void cleanup() { home.reset(); }

    // Compares the complete menus, so adding, moving or renaming an entry, or changing its
    // shortcut, means changing the lists here too.
    void createsTitledWindowWithMenusAndStatusBar() {
        setFFmpegFolder(realFFmpegFolder());
        auto app = makeWindow();
        TFormPlayWin* w = app->window.get();
        QCOMPARE(w->windowTitle(), QStringLiteral("Snipel 0.1.0"));
        // A start with a working ffmpeg folder must be silent; the next test covers the message
        // that appears without one.
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(QFileInfo(app->core->settings().locations().SettingsDir).isDir());
        QCOMPARE(app->core->settings().locations().SettingsDir, settings());
        QCOMPARE(app->core->settings().FFmpegDir(), realFFmpegFolder());
        // The executable is the folder plus the bare name with nothing in between, which shows
        // that the stored folder keeps its closing slash.
        QCOMPARE(app->core->settings().FFmpegExe(), realFFmpegFolder() + QStringLiteral("ffmpeg"));

        QList<QMenu*> menus;
        for (QAction* a : w->menuBar()->actions())
            menus << a->menu();
        // A failed QCOMPARE leaves the test function, so this count also guards the indexed
        // accesses to the three menus below.
        QCOMPARE(menus.size(), 3);
        QCOMPARE(entries(menus[0]),
                 (QStringList{"Datei laden", "zuletzt gesehen [Ctrl+Z]", "Video beenden", "-",
                              "Schnittliste importieren…", "Schnittliste exportieren…", "-",
                              "ffmpeg download", "Programm beenden"}));
        QCOMPARE(entries(menus[1]),
                 (QStringList{"Rückgängig [Alt+Backspace]", "Wiederherstellen [Ctrl+Y]", "-",
                              "Schnitte verarbeiten >", "Werbung >",
                              "Audio aus ganzem Film extrahieren", "-", "Einstellungen",
                              "Texteinblendung", "Video konvertieren", "Video konvertieren MPG"}));
        QCOMPARE(entries(submenu(menus[1], QStringLiteral("Werbung"))),
                 (QStringList{"Werbung suchen [Ctrl+Shift+W]", "-", "zum nächsten Vorschlag [Ctrl+Shift+Right]",
                              "zum vorigen Vorschlag [Ctrl+Shift+Left]", "-",
                              "Vorschlag übernehmen [Ctrl+Shift+Return]",
                              "alle Vorschläge übernehmen", "Vorschläge verwerfen"}));
        QCOMPARE(
            entries(submenu(menus[1], QStringLiteral("Schnitte verarbeiten"))),
            (QStringList{"Vorschau ohne markierte Szenen [V]", "-", "markierte Szenen entfernen",
                         "markierte Szenen als einzelne Videos speichern",
                         "markierte Szenen als neuen Film speichern", "-",
                         "markierte Szenen als einzelne Audio-mp3"}));
        QCOMPARE(entries(menus[2]),
                 (QStringList{"Standard-Ansicht [F5]", "nur Videofenster [Ctrl+N]", "Vollbild [F]",
                              "Immer im Vordergrund [Ctrl+I]", "-", "Schnittsteuerung zeigen [F6]",
                              "ffmpeg-Version", "Hilfe"}));
        // The context menu does not belong to the menu bar and is therefore looked up by its
        // object name.
        const auto* popup = control<QMenu>(*w, "PopupMenu");
        QCOMPARE(entries(popup),
                 (QStringList{"Datei laden", "Ansicht >", "-", "Schnitte verarbeiten >",
                              "Werbung >", "Audio aus ganzem Film extrahieren", "-", "Positionen >",
                              "-", "Mauszeiger ein", "Mauszeiger aus", "-", "Einstellungen", "-",
                              "Hilfe", "Video beenden", "Programm beenden"}));
        QCOMPARE(entries(submenu(popup, QStringLiteral("Positionen"))),
                 (QStringList{"Position speichern [Ctrl+S]", "zur gespeicherten Position [Ctrl+P]",
                              "zur Position bei Programmende [Ctrl+E]", "-",
                              "zum vorigen Schlüsselbild [Ctrl+Left]",
                              "zum nächsten Schlüsselbild [Ctrl+Right]"}));
        QVERIFY(action(*w, "ac_SchnittsteuerungZeigen")->isVisible());
        QVERIFY(action(*w, "ac_ffmpegversion")->isVisible());
        // Commands that need no video can be chosen; the scene commands wait for one.
        QVERIFY(action(*w, "ac_open")->isEnabled());
        QVERIFY(!action(*w, "ac_markierteSzenenEntfernen")->isEnabled());
        QVERIFY(action(*w, "ac_Einstellungen")->isEnabled());
        QVERIFY(action(*w, "ac_hilfe")->isEnabled());

        w->show();
        // The status bar's widths are only meaningful once the window has been shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* bar = w->findChild<StatusBar*>(QStringLiteral("StatusBar"));
        QVERIFY(bar);
        QCOMPARE(bar->panelWidth(0), 150);
        QCOMPARE(bar->panelWidth(1), 50);
        QCOMPARE(bar->panelWidth(3), 180);
        // Panel 2 takes whatever the three fixed panels leave over: 150 + 50 + 180 = 380.
        QCOMPARE(bar->panelWidth(2), bar->width() - 380);
        QVERIFY(bar->isAncestorOf(w->findChild<QSlider*>(QStringLiteral("SoundLevel"))));
        QVERIFY(bar->isAncestorOf(w->findChild<QPushButton*>(QStringLiteral("btn_startStop"))));
        QVERIFY(!control(*w, "SoundLevel")->isEnabled()); // the first showing disables it
        QVERIFY(!control(*w, "pnl_allCutCtrls")->isEnabled());
    }

    void missingFFmpegIsReportedAndHidesTheCutCommands() {
        const QString empty = home->root() + QStringLiteral("/no-ffmpeg/");
        QDir().mkpath(empty);
        setFFmpegFolder(empty);
        // The cut panel is switched on in the settings, so that the unchecked command and the
        // hidden panel below can only result from the missing ffmpeg.
        IniWriteBool(settings(), SecSettings, key::SchnittsteuerungZeigen, true);
        auto app = makeWindow();
        TFormPlayWin* w = app->window.get();
        // Compares the whole list, which also proves that the message appears just once. The text
        // starts with the folder itself, slash included.
        QCOMPARE(
            dialogs.texts(QStringLiteral("information")),
            QStringList{empty + QStringLiteral("ffmpeg wurde nicht gefunden!\n"
                                               "Der Video-Viewer wird wahrscheinlich "
                                               "funktionieren.\nNicht aber der Videoschnitt")});
        QVERIFY(!action(*w, "ac_SchnittsteuerungZeigen")->isVisible());
        QVERIFY(!action(*w, "ac_SchnittsteuerungZeigen")->isChecked());
        QVERIFY(!action(*w, "ac_ffmpegversion")->isVisible());
        // isVisible() is false for any child of a window that is not shown, so without this call
        // the check of the panel would prove nothing.
        w->show();
        QVERIFY(!control(*w, "pnl_bottom")->isVisible());
    }

    void standardViewGeometryAndCutPanel() {
        setFFmpegFolder(realFFmpegFolder());
        IniWriteBool(settings(), SecSettings, key::SchnittsteuerungZeigen, true);
        auto app = makeWindow();
        TFormPlayWin* w = app->window.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(action(*w, "ac_SchnittsteuerungZeigen")->isChecked());
        QVERIFY(control(*w, "pnl_bottom")->isVisible());
        QCOMPARE(w->frameGeometry().top(), 50);
        // The unscaled base sizes hold for screens up to 1000 pixels high, so this test relies on
        // the offscreen screen being no taller than that. A top of 50 and a bottom of 675 make the
        // window 625 high.
        QCOMPARE(w->frameGeometry().width(), BaseLayoutSizes.StandardWidth);
        // Top plus height is used since QRect::bottom() would be one pixel less than the edge
        // meant here.
        QCOMPARE(w->frameGeometry().top() + w->frameGeometry().height(),
                 BaseLayoutSizes.StandardBottom);

        // F6 switches the panel off and remembers it.
        action(*w, "ac_SchnittsteuerungZeigen")->trigger();
        QVERIFY(!control(*w, "pnl_bottom")->isVisible());
        // The default passed is true, so a key that was never written would fail here as well: the
        // switch must really have stored false.
        QVERIFY(!IniReadBool(settings(), SecSettings, key::SchnittsteuerungZeigen, true));
    }

    void theTimeFieldsReadHoursMinutesSecondsWithColonsBetween() {
        setFFmpegFolder(realFFmpegFolder());
        IniWriteBool(settings(), SecSettings, key::SchnittsteuerungZeigen, true);
        auto app = makeWindow();
        TFormPlayWin* w = app->window.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        for (const char* group : {"pnl_leftctrl", "pnl_rightCtrl"}) {
            QWidget* g = control(*w, group);
            // Both groups hold the same three fields and differ only in the ending of the object
            // names: "Von" on the left, "Bis" on the right.
            const QString suffix = QString::fromLatin1(group) == QStringLiteral("pnl_leftctrl")
                                       ? QStringLiteral("Von")
                                       : QStringLiteral("Bis");
            QList<QRect> fields;
            for (const char* part : {"ed_hh", "ed_mm", "ed_ss"})
                fields << g->findChild<QWidget*>(QString::fromLatin1(part) + suffix)->geometry();
            // The strict comparison demands hours, minutes and seconds from left to right without
            // even a shared column of pixels. The group's name is printed on failure, as the loop
            // runs for both.
            QVERIFY2(fields[0].right() < fields[1].left() && fields[1].right() < fields[2].left(),
                     group);
            QList<QRect> colons;
            for (QLabel* l : g->findChildren<QLabel*>(QStringLiteral("lbl_colon")))
                colons << l->geometry();
            QCOMPARE(colons.size(), 2);
            // findChildren returns the labels in the order of the object tree, not by position.
            // Sorting by the left edge makes colon i the one between field i and field i + 1.
            std::sort(colons.begin(), colons.end(),
                      [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
            for (int i = 0; i < 2; ++i) {
                QVERIFY2(!colons[i].intersects(fields[i]) && !colons[i].intersects(fields[i + 1]),
                         group);
                QVERIFY(colons[i].left() > fields[i].left() &&
                        colons[i].right() < fields[i + 1].right());
            }
        }
        // Hints stay as long as the user reads them.
        for (QWidget* c : w->findChildren<QWidget*>())
            if (!c->toolTip().isEmpty())
                QCOMPARE(c->toolTipDuration(), 100000);
        // The cut panel keeps its width however small the window is made.
        w->resize(640, 480);
        // Lets the pending resize and layout events take effect before the width is read. The 640
        // asked for is below the base minimum of 754.
        QCoreApplication::processEvents();
        QVERIFY2(w->width() >= BaseLayoutSizes.MinCutViewWidth,
                 qPrintable(QString::number(w->width())));
        // The visible region shrinks where a parent clips the button, so equal widths mean that
        // the button shows in full width.
        QVERIFY(control(*w, "btn_sortCuts")->visibleRegion().boundingRect().width() ==
                control(*w, "btn_sortCuts")->width());
    }

    void closingStoresTheBoundsWithoutTheCutPanel() {
        setFFmpegFolder(realFFmpegFolder());
        IniWriteBool(settings(), SecSettings, key::SchnittsteuerungZeigen, true);
        auto app = makeWindow();
        TFormPlayWin* w = app->window.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->resize(900, 800);
        QCoreApplication::processEvents();
        // Taken before closing, as the expected value must describe the window while it was still
        // open.
        const QRect before = w->frameGeometry();
        QVERIFY(w->close());
        const QString bounds = IniReadString(settings(), SecSettings, key::BoundsRect, {});
        // Stored are left, top, right and bottom, the last two exclusive, and the height of the
        // cut panel (150) is taken off the bottom. A frame at top 50 and 800 high is stored with a
        // bottom of 50 + 800 - 150 = 700.
        QCOMPARE(bounds, QStringLiteral("%1,%2,%3,%4")
                             .arg(before.left())
                             .arg(before.top())
                             .arg(before.left() + before.width())
                             .arg(before.top() + before.height() - 150));
        // Nothing about a title was written: none was loaded.
        QCOMPARE(IniReadString(settings(), SecSettings, key::Zuletztgesehen, QStringLiteral("-")),
                 QStringLiteral("-"));
    }

    void handOffMakesTheTrimmedPathTheTitle() {
        setFFmpegFolder(realFFmpegFolder());
        const QString folder = home->root() + QStringLiteral("/Filme");
        QDir().mkpath(folder);
        // The doubled extension is there on purpose: the title must lose both, while the file name
        // and the status bar keep them.
        const QString video = test::makeVideo(folder, {QStringLiteral("Urlaub 2024.mp4.mp4"), 1.0});
        auto app = makeWindow();
        TFormPlayWin* w = app->window.get();
        // Starts minimized so that the check further down can tell whether the hand-off brings the
        // window back.
        w->showMinimized();
        // The sender is answered once the file has loaded.
        bool answered = false;
        // The blanks and the line break around the path must be trimmed. The callback stores
        // whether the video was loaded at that moment, so an answer given too early leaves the
        // flag false and the wait below runs out.
        w->WndParams(QStringLiteral("  ") + video + QStringLiteral(" \n"),
                     [&] { answered = app->session().FVideoLoaded(); });
        // Loading goes on in the event loop, so nothing may have been answered when the call
        // returns.
        QVERIFY(!answered);
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        const TitleSession& title = app->session();
        QCOMPARE(title.FVideoFileName(), video);
        QCOMPARE(title.input_file(), QStringLiteral("Urlaub 2024"));
        QCOMPARE(panelText(*w, 2), QStringLiteral("Urlaub 2024.mp4.mp4"));
        QCOMPARE(control<QPushButton>(*w, "btn_cutnr")->text(), QStringLiteral("0"));
        QVERIFY(!w->isMinimized());
        QCOMPARE(IniReadString(settings(), SecSettings, key::Zuletztgesehen, {}), video);
        // A path of blanks only changes nothing, and is answered at once.
        answered = false;
        // Here the flag is checked without running the event loop, so the callback has to be
        // called before WndParams returns.
        w->WndParams(QStringLiteral("   "), [&] { answered = true; });
        QVERIFY(answered);
        QCOMPARE(title.FVideoFileName(), video);
    }

    void theProgramCommandsReachTheCore() {
        setFFmpegFolder(realFFmpegFolder());
        const QString folder = home->root() + QStringLiteral("/prog/");
        QDir().mkpath(folder);
        // Built with a program folder of its own, which is empty, so the guide is certain to be
        // missing and the path in the message is known.
        test::Program app(dialogs, Locations::forThisUser(folder));
        action(*app, "ac_hilfe")->trigger();
        QCOMPARE(
            dialogs.texts(QStringLiteral("information")),
            QStringList{u'"' + folder + QStringLiteral("Kurz-Anleitung.pdf\"\nexistiert nicht")});
        action(*app, "ffmpegdownload1")->trigger();
        // The address is only recorded by the scripted dialogs; no browser opens.
        QCOMPARE(dialogs.openedUrls.size(), 1);
        action(*app, "ac_ffmpegversion")->trigger();
        // The version text arrives later, from the ffmpeg process, so the test keeps the event
        // loop running for up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!dialogs.texts(QStringLiteral("message")).isEmpty(), 10000);
        QVERIFY(dialogs.texts(QStringLiteral("message")).first().startsWith("ffmpeg version"));
    }

    // Supplies the rows for the test of the same name without "_data", which runs once per row.
    // The first column selects how the cut list file is spoilt, the second is the part of the
    // message that must name the cause.
    void anUnusableCutListIsNamedAndTheWindowGoesOn_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text file") << "text"
                                   << "keine Datenbank";
        QTest::newRow("folder") << "folder"
                                << "ein Ordner";
        QTest::newRow("old table") << "old table"
                                   << "Tabellen in anderer Form";
        QTest::newRow("locked") << "locked"
                                << "von einem anderen Programm gesperrt";
    }
    void anUnusableCutListIsNamedAndTheWindowGoesOn() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        setFFmpegFolder(realFFmpegFolder());
        IniWriteBool(settings(), SecSettings, key::SchnittsteuerungZeigen, true);
        const QString db = settings() + QStringLiteral("cutlist.db");
        const QByteArray garbage(5000, 'x');
        // Declared outside the branches because in the locked case this connection has to stay
        // open, and its lock with it, until the program has closed.
        QSqlDatabase holder;
        if (kind == QStringLiteral("text")) {
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        } else if (kind == QStringLiteral("folder")) {
            // A folder in the place of the database file.
            QDir().mkpath(db);
        } else {
            holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(db);
            QVERIFY(holder.open());
            QSqlQuery q(holder);
            // The old table has the name cutlist but other columns. In the locked case an
            // unrelated table is enough to make the file a real database, so that only the lock
            // can be the reason for the failure.
            QVERIFY(q.exec(kind == QStringLiteral("old table")
                               ? QStringLiteral("CREATE TABLE cutlist (titel TEXT, nr INT)")
                               : QStringLiteral("CREATE TABLE other (x INT)")));
            // An exclusive SQLite transaction keeps other connections from using the file until it
            // is rolled back below.
            if (kind == QStringLiteral("locked"))
                QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }
        const QString video = test::makeVideo(home->root(), {QStringLiteral("film.mp4"), 2.0});
        {
            // The inner block ends the program's life before the file is compared and the lock
            // released.
            auto app = makeWindow();
            TFormPlayWin* w = app->window.get();
            const QStringList messages = dialogs.texts(QStringLiteral("message"));
            // Checked before the list is indexed; it also demands that the broken file is reported
            // once only.
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages[0].startsWith(QStringLiteral("keine cutlist vorhanden\n") + db),
                     qPrintable(messages[0]));
            QVERIFY2(messages[0].contains(reason), qPrintable(messages[0]));
            // The video plays all the same, without a word more.
            w->show();
            QVERIFY(test::openFile(*app, dialogs, video));
            QCOMPARE(app->player().state(), PlayState::Playing);
            QVERIFY(dialogs.texts(QStringLiteral("error")).isEmpty());
            // A cutting command says that the cut list is not there.
            control<QPushButton>(*w, "btn_schnittstart")->click();
            // Empty just before the click, so the single error must come from the cutting command.
            const QStringList errors = dialogs.texts(QStringLiteral("error"));
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors[0].startsWith(
                         QStringLiteral("Die Schnittliste ist nicht verfügbar:\n") + db),
                     qPrintable(errors[0]));
            // Closing asks nothing and shows nothing.
            QVERIFY(w->close());
            // Two in all: the message at the start and the error of the cutting command. Playing
            // and closing have added none.
            QCOMPARE(dialogs.shown.size(), 2);
        }
        if (kind == QStringLiteral("text")) { // the file is left as it was
            QFile f(db);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Compares every byte, so creating tables in the unusable file or replacing it would
            // be noticed.
            QCOMPARE(f.readAll(), garbage);
        }
        if (holder.isOpen()) {
            QSqlQuery(QStringLiteral("ROLLBACK"), holder);
            holder.close();
        }
        // Qt wants no connection object left when a connection is removed by name, so the handle
        // is emptied first. The name is then free for the next row.
        holder = {};
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }

    void aSettingsFolderThatCannotBeMadeIsNamed() {
        // ~/.config is a file: no folder can be made in it.
        QDir(home->home()).removeRecursively();
        // The home itself has to exist again, because the blocking file is created inside it.
        QDir().mkpath(home->home());
        QFile blocker(home->configHome());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto app = makeWindow();
        TFormPlayWin* w = app->window.get();
        const QStringList messages = dialogs.texts(QStringLiteral("message"));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("Der Ordner fehlt und kann nicht angelegt "
                                                     "werden.")),
                 qPrintable(messages[0]));
        // Closing has to succeed even though there is no folder to store the window's bounds in.
        QVERIFY(w->close());
    }

    void storeErrorsReachTheErrorBoxAndKeepTheList() {
        setFFmpegFolder(realFFmpegFolder());
        IniWriteBool(settings(), SecSettings, key::SchnittsteuerungZeigen, true);
        const QString video = test::makeVideo(home->root(), {QStringLiteral("film.mp4"), 2.0});
        {
            // This block closes the second connection before the program opens the same file. The
            // cuts are stored directly, as the numbers and the empty entry 2 are what make the
            // sort fail later.
            CutStore other; // another connection to the same file
            QVERIFY(other.open(settings() + CutListFileName));
            other.upsert(video, 1, 50, 60);
            other.upsert(video, 3, 10, 20);
            other.upsert(video, 2, 0, 0); // blocks renumbering
        }
        auto app = makeWindow();
        TFormPlayWin* w = app->window.get();
        w->show();
        QVERIFY(test::openFile(*app, dialogs, video));
        const QList<TCutItem> before = app->editor().FCutList();
        // All three entries are loaded, the empty one included, and the spin box below reaches up
        // to the same number.
        QCOMPARE(before.size(), 3);
        QCOMPARE(control<QSpinBox>(*w, "UpDown")->maximum(), 3);
        auto* sort = control<QPushButton>(*w, "btn_sortCuts");
        // Sorting asks for confirmation first; this is the scripted yes.
        dialogs.confirmAnswers = {true};
        sort->click();
        const QStringList errors = dialogs.texts(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QStringLiteral("UNIQUE constraint failed")),
                 qPrintable(errors[0]));
        // The list in memory must match the one from before the click, so a failed sort may not
        // leave it half renumbered.
        QCOMPARE(app->editor().FCutList(), before);

        // After closing, the store fails with the database layer's text.
        w->close();
        dialogs.confirmAnswers = {true};
        sort->click();
        // The record is not cleared between the clicks, so two errors in total means one more from
        // the second click. The button still works here because closing hides the window without
        // destroying it.
        QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 2);
        QCOMPARE(app->editor().FCutList(), before);
    }

    void withoutAPlayerTheWindowSaysSoAndStillWorks() {
        setFFmpegFolder(realFFmpegFolder());
        const QString video = test::makeVideo(home->root(), {QStringLiteral("film.mp4"), 1.0});
        // mpv refuses to start under the decimal comma.
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            QSKIP("needs the German locale (scripts/install-deps.sh makes it)");
        auto app = makeWindow();
        TFormPlayWin* w = app->window.get();
        // Switched back once the program is built: the player has failed by then, and the rest of
        // the test, like the tests after it, runs with the decimal point again.
        std::setlocale(LC_NUMERIC, "C");
        const QString text = QStringLiteral("Der Videoplayer konnte nicht gestartet werden.");
        QCOMPARE(dialogs.texts(QStringLiteral("error")),
                 QStringList{text + QStringLiteral("\nVideos können nicht abgespielt werden.")});
        w->show();
        QVERIFY(!test::openFile(*app, dialogs, video));
        // Opening a file repeats only the first sentence of the startup message, which is why the
        // text is held without the second line.
        QCOMPARE(dialogs.texts(QStringLiteral("error")).last(), text);
        QVERIFY(!app->session().FVideoLoaded());
        // The rest of the window goes on working.
        action(*w, "ac_SchnittsteuerungZeigen")->trigger();
        // No setting was written here, so the panel starts hidden and one trigger has to bring it
        // up.
        QVERIFY(control(*w, "pnl_bottom")->isVisible());
        QVERIFY(w->close());
    }

    void programmBeendenClosesTheWindow() {
        setFFmpegFolder(realFFmpegFolder());
        auto app = makeWindow();
        TFormPlayWin* w = app->window.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        action(*w, "ac_ProgrammBeenden")->trigger();
        QVERIFY(!w->isVisible());
        // Stored bounds show that the command went through the normal closing steps and did not
        // merely hide the window.
        QVERIFY(!IniReadString(settings(), SecSettings, key::BoundsRect, {}).isEmpty());
    }
};

// The main function creates a QApplication because the tests build widgets. As the Q_OBJECT class
// is declared in a source file, its moc output must be included here, after the class.
SNIPEL_TEST_MAIN(QApplication, MainWindowTest)
#include "main_window_test.moc"
