// The main window driven offscreen: creation, menus, status bar, closing and
// the small commands around ffmpeg and the guide.
#include "app/form_play_win.h"
#include "app/globals.h"
#include "app/ini_store.h"
#include "app/settings_keys.h"
#include "app/status_bar.h"
#include "app/track_bar.h"

#include "isolated_home.h"
#include "scripted_dialogs.h"
#include "test_videos.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <memory>
#include <optional>

using namespace snipel;

class MainWindowTest : public QObject {
    Q_OBJECT

    std::optional<test::IsolatedHome> home;
    test::ScriptedDialogs dialogs;

    QString settings() const { return home->settingsDir(); }
    void setFFmpegFolder(const QString& folder) {
        QDir().mkpath(settings());
        IniWriteString(settings(), SecDirectories, key::FFmpegPath, folder);
    }
    static QString realFFmpegFolder() { return test::realFFmpegFolder(); }
    std::unique_ptr<TFormPlayWin> makeWindow() { return std::make_unique<TFormPlayWin>(dialogs); }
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
    static QMenu* submenu(const QMenu* menu, const QString& title) {
        for (QAction* a : menu->actions())
            if (a->menu() && a->text() == title)
                return a->menu();
        return nullptr;
    }

private Q_SLOTS:
    void init() {
        home.emplace();
        dialogs = {};
        CutPanelHeight = 150;
    }
    void cleanup() { home.reset(); }

    void createsTitledWindowWithMenusAndStatusBar() {
        setFFmpegFolder(realFFmpegFolder());
        auto w = makeWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Snipel 0.1.0"));
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(w->VideoCut);
        QVERIFY(QFileInfo(SettingsDir).isDir());
        QCOMPARE(SettingsDir, settings());
        QCOMPARE(FFmpegDir, realFFmpegFolder());
        QCOMPARE(FFmpegExe, realFFmpegFolder() + QStringLiteral("ffmpeg"));

        QList<QMenu*> menus;
        for (QAction* a : w->menuBar()->actions())
            menus << a->menu();
        QCOMPARE(menus.size(), 3);
        QCOMPARE(entries(menus[0]),
                 (QStringList{"Datei laden", "zuletzt gesehen [Ctrl+Z]", "Video beenden", "-",
                              "ffmpeg download", "Programm beenden"}));
        QCOMPARE(entries(menus[1]),
                 (QStringList{"Schnitte verarbeiten >", "Audio aus ganzem Film extrahieren", "-",
                              "Einstellungen", "Texteinblendung", "Video konvertieren",
                              "Video konvertieren MPG"}));
        QCOMPARE(entries(submenu(menus[1], QStringLiteral("Schnitte verarbeiten"))),
                 (QStringList{"markierte Szenen entfernen",
                              "markierte Szenen als einzelne Videos speichern",
                              "markierte Szenen als neuen Film speichern", "-",
                              "markierte Szenen als einzelne Audio-mp3"}));
        QCOMPARE(entries(menus[2]),
                 (QStringList{"Standard-Ansicht [F5]", "nur Videofenster [Ctrl+N]", "Vollbild [F]",
                              "Immer im Vordergrund [Ctrl+I]", "-", "Schnittsteuerung zeigen [F6]",
                              "ffmpeg-Version", "Hilfe"}));
        QCOMPARE(entries(w->PopupMenu),
                 (QStringList{"Datei laden", "Ansicht >", "-", "Schnitte verarbeiten >",
                              "Audio aus ganzem Film extrahieren", "-", "Positionen >", "-",
                              "Mauszeiger ein", "Mauszeiger aus", "-", "Einstellungen", "-",
                              "Hilfe", "Video beenden", "Programm beenden"}));
        QCOMPARE(entries(submenu(w->PopupMenu, QStringLiteral("Positionen"))),
                 (QStringList{"Position speichern [Ctrl+S]", "zur gespeicherten Position [Ctrl+P]",
                              "zur Position bei Programmende [Ctrl+E]"}));
        QVERIFY(w->ac_SchnittsteuerungZeigen->isVisible());
        QVERIFY(w->ac_ffmpegversion->isVisible());
        // Commands whose behaviour does not exist yet cannot be chosen.
        QVERIFY(w->ac_open->isEnabled());
        QVERIFY(!w->ac_markierteSzenenEntfernen->isEnabled());
        QVERIFY(!w->ac_Einstellungen->isEnabled());
        QVERIFY(w->ac_hilfe->isEnabled());

        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* bar = w->findChild<StatusBar*>(QStringLiteral("StatusBar"));
        QVERIFY(bar);
        QCOMPARE(bar->panelWidth(0), 150);
        QCOMPARE(bar->panelWidth(1), 50);
        QCOMPARE(bar->panelWidth(3), 180);
        QCOMPARE(bar->panelWidth(2), bar->width() - 380);
        QVERIFY(bar->isAncestorOf(w->findChild<QSlider*>(QStringLiteral("SoundLevel"))));
        QVERIFY(bar->isAncestorOf(w->findChild<QPushButton*>(QStringLiteral("btn_startStop"))));
        QVERIFY(!w->SoundLevel->isEnabled()); // the first showing disables it
        QVERIFY(!w->pnl_allCutCtrls->isEnabled());
    }

    void missingFFmpegIsReportedAndHidesTheCutCommands() {
        const QString empty = home->root() + QStringLiteral("/no-ffmpeg/");
        QDir().mkpath(empty);
        setFFmpegFolder(empty);
        IniWriteBool(settings(), SecSettings, key::SchnittsteuerungZeigen, true);
        auto w = makeWindow();
        QCOMPARE(
            dialogs.texts(QStringLiteral("information")),
            QStringList{empty + QStringLiteral("ffmpeg wurde nicht gefunden!\n"
                                               "Der Video-Viewer wird wahrscheinlich "
                                               "funktionieren.\nNicht aber der Videoschnitt")});
        QVERIFY(!w->VideoCut);
        QVERIFY(!w->ac_SchnittsteuerungZeigen->isVisible());
        QVERIFY(!w->ac_SchnittsteuerungZeigen->isChecked());
        QVERIFY(!w->ac_ffmpegversion->isVisible());
        w->show();
        QVERIFY(!w->pnl_bottom->isVisible());
    }

    void standardViewGeometryAndCutPanel() {
        setFFmpegFolder(realFFmpegFolder());
        IniWriteBool(settings(), SecSettings, key::SchnittsteuerungZeigen, true);
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->ac_SchnittsteuerungZeigen->isChecked());
        QVERIFY(w->pnl_bottom->isVisible());
        QCOMPARE(w->frameGeometry().top(), 50);
        QCOMPARE(w->frameGeometry().width(), StandardWidth);
        QCOMPARE(w->frameGeometry().top() + w->frameGeometry().height(), StandardBottom);

        // F6 switches the panel off and remembers it.
        w->ac_SchnittsteuerungZeigen->trigger();
        QVERIFY(!w->pnl_bottom->isVisible());
        QVERIFY(!IniReadBool(settings(), SecSettings, key::SchnittsteuerungZeigen, true));
    }

    void closingStoresTheBoundsWithoutTheCutPanel() {
        setFFmpegFolder(realFFmpegFolder());
        IniWriteBool(settings(), SecSettings, key::SchnittsteuerungZeigen, true);
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->resize(900, 800);
        QCoreApplication::processEvents();
        const QRect before = w->frameGeometry();
        QVERIFY(w->close());
        const QString bounds = IniReadString(settings(), SecSettings, key::BoundsRect, {});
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
        const QString video = test::makeVideo(folder, {QStringLiteral("Urlaub 2024.mp4.mp4"), 1.0});
        auto w = makeWindow();
        w->showMinimized();
        w->WndParams(QStringLiteral("  ") + video + QStringLiteral(" \n"));
        QCOMPARE(w->FVideoFileName, video);
        QCOMPARE(w->input_file, QStringLiteral("Urlaub 2024"));
        QCOMPARE(w->statusBarPanels->panelText(2), QStringLiteral("Urlaub 2024.mp4.mp4"));
        QCOMPARE(w->btn_cutnr->text(), QStringLiteral("0"));
        QVERIFY(w->FVideoLoaded);
        QVERIFY(!w->isMinimized());
        QCOMPARE(IniReadString(settings(), SecSettings, key::Zuletztgesehen, {}), video);
        // A path of blanks only changes nothing.
        w->WndParams(QStringLiteral("   "));
        QCOMPARE(w->FVideoFileName, video);
    }

    void ffmpegVersionShowsTheProgramsText() {
        setFFmpegFolder(realFFmpegFolder());
        auto w = makeWindow();
        w->ac_ffmpegversion->trigger();
        const QStringList shown = dialogs.texts(QStringLiteral("message"));
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("ffmpeg version")), qPrintable(shown[0]));

        // With the program gone the error reaches the error box.
        setFFmpegFolder(home->root() + QStringLiteral("/gone/"));
        w->ac_ffmpegversion->trigger();
        QCOMPARE(dialogs.texts(QStringLiteral("error")),
                 QStringList{QStringLiteral("CreateProcess: 2/0x2 -No such file or directory")});
    }

    void helpOpensTheGuideOrSaysItIsMissing() {
        setFFmpegFolder(realFFmpegFolder());
        auto w = makeWindow();
        const QString folder = home->root() + QStringLiteral("/prog/");
        QDir().mkpath(folder);
        ProgramDir = folder;
        w->ac_hilfe->trigger();
        QCOMPARE(
            dialogs.texts(QStringLiteral("information")),
            QStringList{u'"' + folder + QStringLiteral("Kurz-Anleitung.pdf\"\nexistiert nicht")});
        QVERIFY(dialogs.openedUrls.isEmpty());

        QVERIFY(QFile::copy(QStringLiteral(GUIDE_PDF_PATH),
                            folder + QStringLiteral("Kurz-Anleitung.pdf")));
        w->ac_hilfe->trigger();
        QCOMPARE(dialogs.openedUrls,
                 QList<QUrl>{QUrl::fromLocalFile(folder + QStringLiteral("Kurz-Anleitung.pdf"))});
        dialogs.openUrlResult = false;
        w->ac_hilfe->trigger();
        QCOMPARE(dialogs.texts(QStringLiteral("information")).last(),
                 QStringLiteral("Hilfedatei kann nicht angezeigt werden"));

        w->ffmpegdownload1->trigger();
        QCOMPARE(dialogs.openedUrls.last().scheme(), QStringLiteral("https"));
    }

    void damagedCutListFileIsReportedAndKept() {
        setFFmpegFolder(realFFmpegFolder());
        const QByteArray garbage(5000, 'x');
        {
            QFile f(settings() + QStringLiteral("cutlist.db"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        auto w = makeWindow();
        QCOMPARE(dialogs.texts(QStringLiteral("message")),
                 QStringList{QStringLiteral("keine cutlist vorhanden")});
        w->close();
        w.reset();
        QFile f(settings() + QStringLiteral("cutlist.db"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), garbage);
    }

    void storeErrorsReachTheErrorBoxAndKeepTheList() {
        setFFmpegFolder(realFFmpegFolder());
        auto w = makeWindow();
        QCOMPARE(QFileInfo(settings() + QStringLiteral("cutlist.db")).isFile(), true);
        w->FVideoFileName = QStringLiteral("/v/film.mp4");
        w->FVideoLoaded = true;
        w->cutStore().upsert(w->FVideoFileName, 1, 50, 60);
        w->cutStore().upsert(w->FVideoFileName, 3, 10, 20);
        w->cutStore().upsert(w->FVideoFileName, 2, 0, 0); // blocks renumbering
        w->LoadCutList();
        const QList<TCutItem> before = w->FCutList;
        QCOMPARE(before.size(), 3);
        QCOMPARE(w->UpDown->maximum(), 3);
        w->runCommand([&] { w->sortCutnr(); });
        const QStringList errors = dialogs.texts(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QStringLiteral("UNIQUE constraint failed")),
                 qPrintable(errors[0]));
        QCOMPARE(w->FCutList, before);

        // After closing, the store fails with the database layer's text.
        w->close();
        w->runCommand([&] { w->LoadCutList(); });
        QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 2);
        QCOMPARE(w->FCutList, before);
    }

    void programmBeendenClosesTheWindow() {
        setFFmpegFolder(realFFmpegFolder());
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->ac_ProgrammBeenden->trigger();
        QVERIFY(!w->isVisible());
        QVERIFY(!IniReadString(settings(), SecSettings, key::BoundsRect, {}).isEmpty());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
