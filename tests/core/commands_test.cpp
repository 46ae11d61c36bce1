// The core's commands without a window, answered by scripted dialogs: where
// each scene command puts its results, the one refusal to write onto the
// film itself, what is said when there is nothing to do, and the small
// program commands.
#include "core/core.h"

#include "base/media_time.h"
#include "config/ini_store.h"
#include "config/settings_keys.h"
#include "overlay/overlay_options.h"
#include "overlay/rich_text.h"
#include "processing/segment_command.h"

#include "isolated_test.h"
#include "scripted_dialogs.h"
#include "test_videos.h"
#include "wait.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#include <functional>
#include <optional>

using namespace snipel;

namespace {

// Cut times are whole numbers of this unit. There are 10'000 units to a millisecond, as cutsShown
// below uses them, so 3 * S is exactly three seconds.
constexpr qint64 S = UnitsPerSecond;

// Builds a Core without a window on an isolated home with one film of 4 s. Tests load the film
// with open, add cuts with mark, and call a command directly. A command returns its job when work
// has started and null when it has not, while its questions and messages collect in dialogs.
class CoreCommands : public test::IsolatedTest {
protected:
    // The base class prepares the home first. The path of ffmpeg is stored before Core is built,
    // so that the new program finds it in its settings.
    void SetUp() override {
        IsolatedTest::SetUp();
        test::useRealFFmpeg(SettingsDir);
        films = home.root() + QStringLiteral("/Filme/");
        out = home.root() + QStringLiteral("/Ausgabe/");
        chosen = home.root() + QStringLiteral("/Gewählt/");
        for (const QString& dir : {films, out, chosen})
            QDir().mkpath(dir);
        film = test::makeVideo(films.chopped(1), {QStringLiteral("Ferien.mp4"), 4.0});
        core = std::make_unique<Core>(dialogs);
    }
    // Ends the program, with any job still running, while its folders are still there.
    void TearDown() override { core.reset(); }

    // The film as the title, loaded.
    bool open() {
        TitleSession& session = core->session();
        // The spy's wait counts only signals that arrive while it waits. The load must therefore
        // settle from the event loop and not inside the calls below. The signal's first argument
        // says whether the film could be opened.
        QSignalSpy settled(&session, &TitleSession::activationSettled);
        session.setVideoFileName(film);
        session.ActionAfterLoadedTitle();
        return settled.wait(10000) && settled.first().first().toBool();
    }
    // Enters a cut through the editor without moving the player; times are in seconds. A failed
    // assertion here leaves only this helper, and the test that called it goes on.
    void mark(double from, double to) {
        CutEditor& editor = core->editor();
        editor.newCut();
        editor.takeStart(MediaTimeFromSeconds(from));
        editor.takeStop(MediaTimeFromSeconds(to));
        ASSERT_EQ(editor.save(), CutEditor::SaveResult::Saved);
    }
    // Puts each box into one string such as "message:text", so that kind, wording and order are
    // compared together. The local list hides the member of the same name.
    QStringList told() const {
        QStringList out;
        for (const auto& s : dialogs.shown)
            out << s.kind + u':' + s.text;
        return out;
    }

    // Declared before core, which is built on it, so that it is destroyed later. Tests reset it by
    // assignment, which keeps the object the program knows.
    test::ScriptedDialogs dialogs;
    std::unique_ptr<Core> core;
    QString films, out, chosen, film;
};

using Command = std::function<ScenesJob*(SceneCommands&)>;
// Wrapped in one common type so that a table row can name its command. The flag of exportScenes
// chooses between a video and an mp3 for each scene.
const Command Videos = [](SceneCommands& c) { return c.exportScenes(false); };
const Command Mp3s = [](SceneCommands& c) { return c.exportScenes(true); };
const Command Removal = [](SceneCommands& c) { return c.removeScenes(); };
const Command NewFilm = [](SceneCommands& c) { return c.joinScenes(); };
const Command WholeSound = [](SceneCommands& c) { return c.extractWholeAudio(); };

// Each row stores its settings, runs one command and checks where the first result would go. It
// reads the path from the job's plan and ends the job at once, so no row waits for ffmpeg.
TEST_F(CoreCommands, EachSceneCommandFindsItsFolderByItsOwnRules) {
    // Stands in for paths that are known only at run time. None means something different in each
    // column, as the fields below say.
    enum Folder { None, Films, Out, Missing, AFile, Chosen, Home };
    struct Case {
        const char* what;
        Command command;
        // Three states are needed, because a key that is not stored counts as fixed for exports,
        // while a stored false does not.
        std::optional<bool> fixed; // "speicherortfest"; none: not stored
        Folder stored;             // "speicherortDef"
        Folder answer;             // the folder chooser's answer
        Folder results;            // where the results go; None: nothing starts
        Folder chooserStart;       // where the chooser started; None: not asked
        QString firstResult;       // the first file made, in that folder
        QString told;              // what was said first
    };
    // One program for all rows, in this order: what a row uses it keeps.
    const Case cases[] = {
        {"removal asks, starting at the film's folder when none is known", Removal, false, None,
         Chosen, Chosen, Films, "Ferien-ohne-Schnitte.mp4"},
        {"videos into the fixed folder", Videos, true, Out, None, Out, None, "Ferien-cut1.mp4"},
        {"videos: a missing setting counts as fixed", Videos, std::nullopt, Out, None, Out, None,
         "Ferien-cut1.mp4"},
        {"videos beside the film", Videos, false, Out, None, Films, None, "Ferien-cut1.mp4"},
        {"videos: the fixed folder is missing",
         Videos,
         true,
         Missing,
         None,
         None,
         None,
         {},
         "information:%1 existiert nicht\rbitte in Einstellungen eintragen"},
        {"sound of each scene into the fixed folder", Mp3s, true, Out, None, Out, None,
         "Ferien-cut1.mp3"},
        {"removal into the fixed folder", Removal, true, Out, None, Out, None,
         "Ferien-ohne-Schnitte.mp4"},
        {"removal: the fixed folder is missing",
         Removal,
         true,
         Missing,
         None,
         None,
         None,
         {},
         "information:%1 existiert nicht"},
        {"removal: the fixed folder is a file",
         Removal,
         true,
         AFile,
         None,
         None,
         None,
         {},
         "information:%1 ist eine Datei, kein Ordner"},
        {"videos: the fixed folder is a file",
         Videos,
         true,
         AFile,
         None,
         None,
         None,
         {},
         "information:%1 ist eine Datei, kein Ordner\rbitte in Einstellungen eintragen"},
        {"removal asks; cancelled", Removal, false, Out, None, None, Out},
        {"new film asks", NewFilm, false, Out, Chosen, Chosen, Out, "Ferien-Schnitte-gesamt.mp4"},
        {"removal asks again, starting at the folder used last", Removal, false, None, Out, Out,
         Chosen, "Ferien-ohne-Schnitte.mp4"},
        {"the whole sound into the folder set, fixed or not", WholeSound, false, Out, None, Out,
         None, "Ferien.mp3"},
        {"the whole sound: no folder set, the home folder", WholeSound, true, None, None, Home,
         None, "Ferien.mp3"},
    };
    // The folders end in a slash, since a file name is appended to them directly. AFile is the
    // film's own path, a name that exists but is not a folder.
    const auto path = [&](Folder f) -> QString {
        switch (f) {
        case None:
            return {};
        case Films:
            return films;
        case Out:
            return out;
        case Missing:
            return home.root() + QStringLiteral("/gibt es nicht/");
        case AFile:
            return film;
        case Chosen:
            return chosen;
        case Home:
            return home.home() + u'/';
        }
        return {};
    };
    ASSERT_TRUE(open());
    mark(1.0, 2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs = {};
        // With the file gone, a row that stores nothing really has nothing stored. The ffmpeg path
        // is lost with it and has to be written again.
        QFile::remove(SettingsDir + QStringLiteral("Snipel.ini"));
        test::useRealFFmpeg(SettingsDir);
        // Asks whether the row has a value at all. The value itself is read in the next line.
        if (c.fixed)
            IniWriteInteger(SettingsDir, SecDirectories, key::Speicherortfest, *c.fixed ? 1 : 0);
        if (c.stored != None)
            IniWriteString(SettingsDir, SecDirectories, key::SpeicherortDef, path(c.stored));
        // Without a queued answer the chooser counts as cancelled.
        if (c.answer != None)
            dialogs.folderAnswers.push_back(path(c.answer));

        ScenesJob* job = c.command(core->scenes());
        if (c.results == None) {
            EXPECT_EQ(job, nullptr);
        } else {
            ASSERT_NE(job, nullptr);
            // The plan is complete when the command returns, so its first stage already names the
            // output file.
            EXPECT_EQ(job->spec().plan.stages().first()->outputFile,
                      path(c.results) + c.firstResult);
        }
        // The list holds one start folder for each time the chooser opened, so this also proves
        // that it opened once or not at all.
        EXPECT_EQ(dialogs.folderStarts,
                  c.chooserStart == None ? QStringList() : QStringList{path(c.chooserStart)});
        if (!c.told.isEmpty())
            EXPECT_EQ(told().value(0), c.told.arg(path(c.stored)));
        else
            EXPECT_TRUE(dialogs.shown.isEmpty()) << told().join(u'|').toStdString();
        // A job left running would still be at work when the next row starts its command.
        core->jobs().endAll();
    }
    // One row writes beside the film. Its job was ended early, so this also shows that an ended
    // job leaves no partial file there.
    EXPECT_EQ(QDir(films).entryList(QDir::Files), QStringList{QStringLiteral("Ferien.mp4")});
}

// A fixed folder that is not known leads to the chooser, not to the home folder. The whole sound
// is absent here because it does take the home folder when none is set.
TEST_F(CoreCommands, ANewUserWithoutAFolderIsAskedForOne) {
    // Nothing stored: the folder is fixed by default, but none is known yet.
    const struct {
        Command command;
        QString firstResult;
    } cases[] = {{Videos, "Ferien-cut1.mp4"},
                 {Removal, "Ferien-ohne-Schnitte.mp4"},
                 {NewFilm, "Ferien-Schnitte-gesamt.mp4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstResult.toStdString());
        core.reset(); // one program at a time
        core = std::make_unique<Core>(dialogs);
        // Cleared after the new program is built, so that anything said while it was built does
        // not count for this row.
        dialogs = {};
        ASSERT_TRUE(open());
        core->editor().LoadCutList(); // as the window does for the title
        // Cuts outlive the program. The first round marks one, and the later rounds find it in the
        // stored list; marking again would add a second.
        if (core->editor().FCutList().isEmpty())
            mark(1.0, 2.0);
        dialogs.folderAnswers.push_back(chosen);
        ScenesJob* job = c.command(core->scenes());
        ASSERT_NE(job, nullptr) << told().join(u'|').toStdString();
        EXPECT_EQ(job->spec().plan.stages().first()->outputFile, chosen + c.firstResult);
        // The previous round's choice is not remembered by a new program, so the chooser starts at
        // the film's folder again.
        EXPECT_EQ(dialogs.folderStarts, QStringList{films});
        EXPECT_TRUE(dialogs.shown.isEmpty()) << told().join(u'|').toStdString();
        core->jobs().endAll();
    }
}

// The two cuts are stored by a first program that has ffmpeg. A second one then starts with a
// folder that does not exist, and must still load them while its first box is open.
TEST_F(CoreCommands, WithoutFfmpegTheCutListIsThereBeforeTheStartBoxes) {
    ASSERT_TRUE(open());
    mark(1.0, 2.0);
    mark(3.0, 4.0);
    core.reset();
    IniWriteString(SettingsDir, SecDirectories, key::FFmpegPath, home.root() + "/kein-ffmpeg/");
    core = std::make_unique<Core>(dialogs);
    // While the box about ffmpeg shows, the film given at the start opens.
    qsizetype cuts = -1;
    dialogs.whileShown = [&] {
        dialogs.whileShown = nullptr;
        if (open()) {
            core->editor().LoadCutList();
            cuts = core->editor().FCutList().size();
        }
    };
    core->tellStartupFindings();
    EXPECT_TRUE(dialogs.texts(QStringLiteral("information"))
                    .value(0)
                    .contains(QStringLiteral("wurde nicht gefunden!")));
    EXPECT_EQ(cuts, 2); // the cut editing works without ffmpeg

    // Its folder set in the settings: the cutting is offered at once, and
    // taken back with a folder that has none.
    QSignalSpy changed(core.get(), &Core::videoCutChanged);
    EXPECT_FALSE(core->VideoCut());
    core->settings().setFFmpegPath(test::realFFmpegFolder());
    EXPECT_TRUE(core->VideoCut());
    core->settings().setFFmpegPath(home.root() + "/kein-ffmpeg/");
    EXPECT_FALSE(core->VideoCut());
    EXPECT_EQ(changed.size(), 2);
}

// The link carries exactly the name the command would pick, in the folder it would use. Comparing
// path texts would not notice that both lead to the same file, and writing there would destroy the
// source.
TEST_F(CoreCommands, NoCommandWritesOntoTheFilmItself) {
    // A result's name in the output folder is another name of the film.
    struct Case {
        const char* what;
        Command command;
        QString link;
    };
    const Case cases[] = {
        {"the whole sound", WholeSound, QStringLiteral("Ferien.mp3")},
        {"a scene's video", Videos, QStringLiteral("Ferien-cut1.mp4")},
        {"the removal's result", Removal, QStringLiteral("Ferien-ohne-Schnitte.mp4")},
    };
    ASSERT_TRUE(open());
    mark(1.0, 2.0);
    IniWriteString(SettingsDir, SecDirectories, key::SpeicherortDef, out);
    IniWriteInteger(SettingsDir, SecDirectories, key::Speicherortfest, 1);
    const QByteArray before = test::fileChecksum(film);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs = {};
        ASSERT_TRUE(QFile::link(film, out + c.link));
        EXPECT_EQ(c.command(core->scenes()), nullptr);
        EXPECT_EQ(dialogs.texts(QStringLiteral("warning")),
                  QStringList{QStringLiteral("Film kann sich nicht selbst codieren.")});
        EXPECT_FALSE(core->jobs().working());
        // Removes the link and not the film behind it, so that the next row starts with an empty
        // folder.
        QFile::remove(out + c.link);
    }
    // The conversion: the film itself chosen in the save dialog (its
    // overwrite question answered with yes).
    IniWriteInteger(SettingsDir, SecDirectories, key::Speicherortfest, 0);
    dialogs = {};
    // The same path is given as the source to open and as the target to save. This command refuses
    // with a plain message, where the scene commands above use a warning.
    dialogs.fileAnswers.push_back(film);
    dialogs.saveAnswers.push_back(film);
    EXPECT_EQ(core->conversion().VideoKonvertieren(false), nullptr);
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")),
              QStringList{QStringLiteral("Film kann sich nicht selbst codieren.")});
    EXPECT_FALSE(core->jobs().working());
    EXPECT_EQ(QDir(films).entryList(QDir::Files), QStringList{QStringLiteral("Ferien.mp4")});
    EXPECT_EQ(test::fileChecksum(film), before);
}

// The order of the calls is the order of the three messages: removing and joining without any cut,
// then removing when the only cut covers the film.
TEST_F(CoreCommands, NothingToDoIsSaidAndAMissingCutListNamed) {
    ASSERT_TRUE(open());
    core->scenes().removeScenes();
    core->scenes().joinScenes();
    // The cut runs from 0 to 4 s in a film of 4 s, so there is nothing left to keep.
    mark(0.0, 4.0);
    core->scenes().removeScenes();
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")),
              (QStringList{"Keine markierten Szenen vorhanden!", "Keine Schnitte vorhanden!",
                           "Keine Filmbereiche zum Speichern vorhanden!"}));
    EXPECT_FALSE(core->jobs().working());

    // Without a cut list the scene commands say so; the whole sound needs none.
    core->store().close();
    for (const Command& command : {Videos, Mp3s, Removal, NewFilm}) {
        dialogs = {};
        // The command runs inside runCommand here, and the missing list must come out as exactly
        // one box of kind error.
        core->runCommand([&] { command(core->scenes()); });
        ASSERT_EQ(dialogs.texts(QStringLiteral("error")).size(), 1);
        EXPECT_TRUE(dialogs.texts(QStringLiteral("error"))
                        .first()
                        .startsWith(QStringLiteral("Die Schnittliste ist nicht verfügbar")));
    }
    // Only the start is checked. The job that is now running ends with the program in TearDown.
    EXPECT_NE(core->scenes().extractWholeAudio(), nullptr);
}

TEST_F(CoreCommands, AnUnknownCuttingModeIsNamedAndMakesNoCommand) {
    ASSERT_TRUE(open());
    mark(1.0, 2.0);
    IniWriteString(SettingsDir, SecDirectories, key::SpeicherortDef, out);
    // The message names four modes, and 0 to 3 are the numbers in use. These two are the nearest
    // values outside on either side.
    for (const int mode : {4, -1}) {
        IniWriteInteger(SettingsDir, SecSettings, key::VideoKonvertierungsmode, mode);
        for (const Command& command : {Videos, Removal, NewFilm}) {
            dialogs = {};
            // The command's result is carried out through this variable. It stays null when the
            // command does not get as far as returning a job.
            ScenesJob* job = nullptr;
            core->runCommand([&] { job = command(core->scenes()); });
            EXPECT_EQ(job, nullptr);
            EXPECT_EQ(dialogs.texts(QStringLiteral("error")),
                      QStringList{QStringLiteral("Die Schnittart %1 aus den Einstellungen kennt "
                                                 "Snipel nicht.\rBitte unter Bearbeiten → "
                                                 "Einstellungen eine Schnittart wählen (schnell, "
                                                 "genau, hybrid oder exakt).")
                                      .arg(mode)});
            EXPECT_TRUE(dialogs.folderStarts.isEmpty());
            EXPECT_FALSE(core->jobs().working());
        }
        // The sound of the scenes needs no cutting mode.
        dialogs = {};
        // The same bad mode is still stored, yet the sound export starts because it does not
        // depend on it.
        EXPECT_NE(Mp3s(core->scenes()), nullptr);
        core->jobs().endAll();
    }
}

// Rows go straight into the store, past the editor's own checks, and are then loaded like any
// stored list. Each case runs to the end, and the lengths of the results are measured.
TEST_F(CoreCommands, BadTimesInTheCutListMakeNoAbsurdFilmAndWhatIsLeftOutIsNamed) {
    // Cut lists as an outside editor, an older version or a damaged file may
    // leave them; "upper" rows are stored under the title in capitals, which
    // the list reads as the same title.
    struct Result {
        QString file;
        double seconds;
    };
    struct Case {
        const char* what;
        Command command;
        QList<TCutItem> cuts;
        QList<TCutItem> upper;
        QList<Result> results; // none: nothing starts
        QString skipped;       // the lines under "Nicht verarbeitet:" (or of the refusal)
    };
    // 2^62 lies far beyond any film, yet huge + S still fits into 64 bits. The test itself
    // therefore does not overflow, while careless arithmetic on such times would.
    const qint64 huge = qint64(1) << 62;
    // The lengths follow from the film's 4 s. A start at 3 s with a stop at 1 s or 0 removes 3-4 s
    // and leaves 3. A cut from -1 s to 1 s is clipped to 0-1 s. The new film from that cut and 2-3
    // s is therefore 2 s long, not 3.
    const Case cases[] = {
        {"removal: a stop before the start means the end",
         Removal,
         {{1, 3 * S, 1 * S}},
         {},
         {{"Ferien-ohne-Schnitte.mp4", 3.0}}},
        {"removal: no stop", Removal, {{1, 3 * S, 0}}, {}, {{"Ferien-ohne-Schnitte.mp4", 3.0}}},
        {"removal: a negative start",
         Removal,
         {{1, -1 * S, 1 * S}},
         {},
         {{"Ferien-ohne-Schnitte.mp4", 3.0}}},
        {"new film: negative starts",
         NewFilm,
         {{1, -1 * S, 1 * S}, {2, 2 * S, 3 * S}},
         {},
         {{"Ferien-Schnitte-gesamt.mp4", 2.0}}},
        {"new film: a placeholder and a scene beyond the end",
         NewFilm,
         {{1, 0, 0}, {2, 1 * S, 2 * S}, {3, 6 * S, 8 * S}},
         {},
         {{"Ferien-Schnitte-gesamt.mp4", 1.0}},
         "Schnitt 1: ohne Anfang und Ende\r\nSchnitt 3: liegt hinter dem Filmende"},
        {"videos: beyond the end and far beyond it",
         Videos,
         {{1, 1 * S, 2 * S}, {2, 5 * S, 6 * S}, {3, huge, huge + S}},
         {},
         {{"Ferien-cut1.mp4", 1.0}},
         "Schnitt 2: liegt hinter dem Filmende\r\nSchnitt 3: liegt hinter dem Filmende"},
        {"videos: two scenes of one number",
         Videos,
         {{1, 1 * S, 2 * S}},
         {{1, 2 * S, 4 * S}},
         {{"Ferien-cut1.mp4", 1.0}, {"Ferien-cut1-1.mp4", 2.0}}},
        {"sound: no usable scene",
         Mp3s,
         {{1, 6 * S, 7 * S}, {0, 1 * S, 2 * S}},
         {},
         {},
         "Schnitt 0: ohne gültige Nummer\r\nSchnitt 1: liegt hinter dem Filmende"},
    };
    ASSERT_TRUE(open());
    IniWriteString(SettingsDir, SecDirectories, key::SpeicherortDef, out);
    IniWriteInteger(SettingsDir, SecDirectories, key::Speicherortfest, 1);
    // This mode encodes anew and can cut anywhere. The film has a single keyframe, so copied
    // pieces would miss the expected lengths.
    IniWriteInteger(SettingsDir, SecSettings, key::VideoKonvertierungsmode, Genau);
    CutEditor& editor = core->editor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs = {};
        // The two spellings are separate entries in the store, so both are emptied. Otherwise the
        // cut kept under capitals would show up in the next row.
        core->store().deleteAll(editor.titel());
        core->store().deleteAll(editor.titel().toUpper());
        for (const TCutItem& cut : c.cuts)
            core->store().upsert(editor.titel(), cut.CutNr, cut.CutStart, cut.CutStop);
        // The second spelling is what lets two cuts with the same number stand side by side. Their
        // files must then get different names, cut1 and cut1-1.
        for (const TCutItem& cut : c.upper)
            core->store().upsert(editor.titel().toUpper(), cut.CutNr, cut.CutStart, cut.CutStop);
        // The editor keeps its own copy of the list, so it has to read again after the store was
        // filled behind it.
        editor.LoadCutList();
        // Results of the row before would take names this row expects and would spoil the
        // comparison of the folder.
        for (const QString& f : QDir(out).entryList(QDir::Files))
            QFile::remove(out + f);

        ScenesJob* job = c.command(core->scenes());
        if (c.results.isEmpty()) {
            EXPECT_EQ(job, nullptr);
            // The skipped cuts appear in the order of their numbers: cut 0 is named before cut 1,
            // although the row lists them the other way round.
            EXPECT_EQ(told(), QStringList{"message:Keine verwendbaren Szenen:\r\n" + c.skipped});
            continue;
        }
        ASSERT_NE(job, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return !core->jobs().working(); }, 60000));
        QStringList made;
        for (const Result& r : c.results) {
            made << r.file;
            EXPECT_NEAR(test::mediaDuration(out + r.file), r.seconds, 0.1) << r.file;
        }
        // QDir returns the names sorted. "Ferien-cut1-1.mp4" comes before "Ferien-cut1.mp4" there,
        // because the hyphen sorts before the dot, while the row lists them in the order of the
        // scenes.
        made.sort();
        EXPECT_EQ(QDir(out).entryList(QDir::Files), made);
        ASSERT_EQ(dialogs.shown.size(), 1);
        const QString report = dialogs.shown.first().text;
        // Leaving out unusable cuts is part of a normal end and must not turn the report into a
        // warning.
        EXPECT_NE(dialogs.shown.first().kind, QStringLiteral("warning")) << report;
        if (c.skipped.isEmpty())
            EXPECT_FALSE(report.contains(QStringLiteral("Nicht verarbeitet"))) << report;
        else
            EXPECT_TRUE(report.endsWith("\r\n\r\nNicht verarbeitet:\r\n" + c.skipped)) << report;
    }
}

TEST_F(CoreCommands, SchnellReadsTheKeyframesBeforeItCopiesAndSaysWhatStays) {
    // The film's only keyframe is its first picture: in "schnell" the removed
    // scene cannot go without showing a picture twice.
    ASSERT_TRUE(open());
    mark(1.0, 2.0);
    IniWriteString(SettingsDir, SecDirectories, key::SpeicherortDef, out);
    IniWriteInteger(SettingsDir, SecDirectories, key::Speicherortfest, 1);
    // No cutting mode is stored, so the default 0 applies, which is "schnell".
    ScenesJob* job = core->scenes().removeScenes();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !core->jobs().working(); }, 60000));
    // The film keeps its 4 s instead of the 3 s that removing one second would give.
    EXPECT_NEAR(test::mediaDuration(out + QStringLiteral("Ferien-ohne-Schnitte.mp4")), 4.0, 0.1);
    ASSERT_EQ(dialogs.shown.size(), 1);
    // The report has to name the stretch that could not be removed, with its length and with
    // decimal commas.
    EXPECT_TRUE(dialogs.shown.first().text.endsWith(
        QStringLiteral("im Film blieben:\r\n1,0 s bis 2,0 s (1,0 s)")))
        << dialogs.shown.first().text;
}

// Covers the answer and the failure. The version comes from a background job, so the call returns
// first and the box follows from the event loop.
TEST_F(CoreCommands, FfmpegsVersionIsAskedAsAJobAndShownWhenItAnswers) {
    core->program().showFFmpegVersion();
    EXPECT_TRUE(dialogs.shown.isEmpty()); // not waited for
    ASSERT_TRUE(test::waitUntil([&] { return !dialogs.shown.isEmpty(); }, 10000));
    EXPECT_TRUE(dialogs.texts(QStringLiteral("message"))
                    .value(0)
                    .startsWith(QStringLiteral("ffmpeg version")));
    // The log has it too, as every job's commands.
    QFile log(SettingsDir + QStringLiteral("ffmpeg_progress.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("-version"));

    dialogs = {};
    // Takes effect on the next call without a new program. The error must show the full path that
    // was tried.
    core->settings().setFFmpegPath(home.root() + QStringLiteral("/gone/"));
    core->program().showFFmpegVersion();
    ASSERT_TRUE(test::waitUntil([&] { return !dialogs.shown.isEmpty(); }, 10000));
    EXPECT_EQ(dialogs.texts(QStringLiteral("error")),
              QStringList{QStringLiteral("Das Programm ") + home.root() +
                          QStringLiteral("/gone/ffmpeg wurde nicht gefunden.")});
}

TEST_F(CoreCommands, TheGuideOpensOrItIsSaidWhyNot) {
    const QString folder = home.root() + QStringLiteral("/prog/");
    QDir().mkpath(folder);
    core.reset();
    // This program is told to treat the empty folder as its own, so the test decides whether the
    // guide is there.
    core = std::make_unique<Core>(dialogs, Locations::forThisUser(folder));
    core->program().openGuide();
    EXPECT_EQ(dialogs.texts(QStringLiteral("information")),
              QStringList{u'"' + folder + QStringLiteral("Kurz-Anleitung.pdf\"\nexistiert nicht")});
    EXPECT_TRUE(dialogs.openedUrls.isEmpty());

    // GUIDE_PDF_PATH is a macro that has to expand to a string literal. The file is copied while
    // the program runs, so the next call must look for it again.
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(GUIDE_PDF_PATH), folder + QStringLiteral("Kurz-Anleitung.pdf")));
    core->program().openGuide();
    // The scripted dialogs collect addresses instead of opening them, so no viewer starts during
    // the test.
    EXPECT_EQ(dialogs.openedUrls,
              QList<QUrl>{QUrl::fromLocalFile(folder + QStringLiteral("Kurz-Anleitung.pdf"))});
    // Plays a system that finds no program for the file. The guide exists now, so a different
    // message is expected.
    dialogs.openUrlResult = false;
    core->program().openGuide();
    EXPECT_EQ(dialogs.texts(QStringLiteral("information")).last(),
              QStringLiteral("Hilfedatei kann nicht angezeigt werden"));

    core->program().openFFmpegDownload();
    // Only the scheme is fixed here; the address itself may change without breaking the test.
    EXPECT_EQ(dialogs.openedUrls.last().scheme(), QStringLiteral("https"));
}

// Checks the closing text alone, so it needs neither a home folder nor ffmpeg.
TEST(ConversionEnd, SaysHowAndHowLong) {
    struct Case {
        JobOutcome::End end;
        bool aborted;
        qint64 ms;
        QString text;
        QString reason = {};
    };
    using E = JobOutcome::End;
    // 3'725'999 ms is 3725 whole seconds with the rest dropped, and 3725 = 3600 + 2 * 60 + 5 gives
    // 01:02:05. In the third row the abort flag outweighs an outcome that says Succeeded. A
    // failure points to the log, and when a reason is known it stands before that pointer.
    const Case cases[] = {
        {E::Succeeded, false, 3'725'999, "Prozess beendet.  Dauer: [01:02:05]"},
        {E::Aborted, false, 5'000, "Prozess abgebrochen nach: [00:00:05]"},
        {E::Succeeded, true, 0, "Prozess abgebrochen nach: [00:00:00]"}, // the abort button won
        {E::Failed, false, 61'000,
         "Prozess fehlgeschlagen nach: [00:01:01]  (siehe /n/ffmpeg_progress.log)"},
        {E::Failed, false, 2'000,
         "Prozess fehlgeschlagen nach: [00:00:02]: Auf dem Datenträger ist kein Platz mehr.  "
         "(siehe /n/ffmpeg_progress.log)",
         "Auf dem Datenträger ist kein Platz mehr."},
    };
    for (const Case& c : cases) {
        JobOutcome o;
        o.end = c.end;
        o.reason = c.reason;
        EXPECT_EQ(ConversionEndText(o, c.aborted, c.ms, QStringLiteral("/n/ffmpeg_progress.log")),
                  c.text);
    }
}

} // namespace

namespace {

// The overlay text as the options dialog stores it.
void storeOverlayText(const QString& settingsDir, const QString& text) {
    // The folder and the name are joined without a separator, so the folder must end in a slash.
    QFile f(settingsDir + VideotextFileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is flushed and closed when f goes out of scope, so the text can be read as soon as
    // the helper returns.
    f.write(WriteRtf({text, QStringLiteral("Arial"), 18, 0xFFFFFF}));
}

// None of these paths may start a job. They cover no film, a refusal, a missing text, the way
// through the options, a cancelled save dialog and the film as its own target.
TEST_F(CoreCommands, TheOverlayAsksOffersItsOptionsAndStartsOnlyWhenEverythingIsThere) {
    OverlayCommand& overlay = core->overlay();
    int optionsShown = 0;
    // Takes the place of the options dialog. It counts how often it is opened and stores a text,
    // as a user would there.
    overlay.setOptionsEditor([&] {
        ++optionsShown;
        storeOverlayText(SettingsDir, QStringLiteral("Grüße 100%"));
    });
    const QString question = OverlayQuestion;
    // Nothing loaded: nothing is asked.
    EXPECT_EQ(overlay.ac_TexteinblendungExecute(), nullptr);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    ASSERT_TRUE(open());
    const QByteArray before = test::fileChecksum(film);
    struct Case {
        const char* what;
        std::deque<int> answers; // 0 "Ja", 1 "Text-Optionen...", 2 "Nein"
        std::deque<QString> save;
        QStringList told;
        int options;
    };
    // The order matters. The second row needs a home without a text. The third row stores one
    // through the options, and the last two depend on it to get as far as the save dialog. An
    // empty save list means that dialog is cancelled.
    const Case cases[] = {
        {"no", {2}, {}, {"choose:" + question}, 0},
        {"yes without a text: said so",
         {0},
         {},
         {"choose:" + question,
          "information:Es ist noch kein Text zum Einblenden eingegeben (Text-Optionen)."},
         0},
        {"the options, then no", {1, 2}, {}, {"choose:" + question, "choose:" + question}, 1},
        {"yes, the save dialog cancelled: nothing starts", {0}, {}, {"choose:" + question}, 0},
        {"yes, the film itself chosen",
         {0},
         {film},
         {"choose:" + question, "message:Film kann sich nicht selbst codieren."},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs = {};
        optionsShown = 0;
        dialogs.chooseAnswers = c.answers;
        dialogs.saveAnswers = c.save;
        EXPECT_EQ(overlay.ac_TexteinblendungExecute(), nullptr);
        // Compares the whole sequence of boxes, so an extra question fails as well as a missing
        // one.
        EXPECT_EQ(told(), c.told);
        EXPECT_EQ(optionsShown, c.options);
        EXPECT_FALSE(core->jobs().working());
    }
    EXPECT_EQ(QDir(films).entryList(QDir::Files), QStringList{QStringLiteral("Ferien.mp4")});
    EXPECT_EQ(test::fileChecksum(film), before);
}

// A bad choice is reported in a box that offers the options again. Each case is run twice, once
// going into the options and once cancelling.
TEST_F(CoreCommands, OverlayChoicesThatWouldBurnNoTextAreNamedBeforeAnythingRuns) {
    ASSERT_TRUE(open()); // a film of 4 s
    storeOverlayText(SettingsDir, QStringLiteral("Hallo"));
    OverlayCommand& overlay = core->overlay();
    int optionsShown = 0;
    // Leaves the settings as they are, so coming back from the options does not cure the fault.
    overlay.setOptionsEditor([&] { ++optionsShown; });
    struct Case {
        // The three values are stored as text, so a case can hold anything a user or a damaged
        // file might put there.
        const char* size;
        const char* from;
        const char* to;
        const char* said; // the start of the box's text
    };
    // An end of 0 is not compared with the start: 30 to 0 is refused because the film is over by
    // then, while 90 to 30 is refused for its order. A start of 4 s in a film of 4 s already
    // counts as behind the end.
    const Case cases[] = {
        {"800000000", "0", "0",
         "Die Textgröße 800000000 ist nicht brauchbar: erlaubt sind 1 bis 800."},
        {"-3", "0", "0", "Die Textgröße -3 ist nicht brauchbar"},
        {"0", "0", "0", "Die Textgröße 0 ist nicht brauchbar"},
        {"18", "90", "30", "Zeit von ist größer als Zeit bis"},
        {"18", "-5", "0", "Das Zeitfenster der Einblendung (von -5 s bis 0 s) ist nicht brauchbar"},
        {"18", "30", "0",
         "Das Zeitfenster liegt hinter dem Filmende: der Text käme ab 00:00:30 ins Bild, der Film "
         "endet bei 00:00:04."},
        {"18", "4", "90", "Das Zeitfenster liegt hinter dem Filmende"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        IniWriteString(SettingsDir, SecVTOptions, key::TextGroesse, QString::fromUtf8(c.size));
        IniWriteString(SettingsDir, SecVTOptions, key::ZeitVon, QString::fromUtf8(c.from));
        IniWriteString(SettingsDir, SecVTOptions, key::ZeitBis, QString::fromUtf8(c.to));
        // Yes; then the options from the box, then no at the question again.
        dialogs = {};
        optionsShown = 0;
        // The first 0 says yes to the overlay, the second picks the options in the error box, and
        // 2 says no when the question comes back. That makes three boxes.
        dialogs.chooseAnswers = {0, 0, 2};
        EXPECT_EQ(overlay.ac_TexteinblendungExecute(), nullptr);
        const QStringList boxes = dialogs.texts(QStringLiteral("choose"));
        // Stops here if a box is missing, because the next lines read the second one by its index.
        ASSERT_EQ(boxes.size(), 3);
        EXPECT_TRUE(boxes[1].startsWith(QString::fromUtf8(c.said))) << boxes[1].toStdString();
        EXPECT_TRUE(boxes[1].endsWith(QStringLiteral("In den Text-Optionen ändern?")));
        EXPECT_EQ(optionsShown, 1);
        // "Abbrechen" in the box ends it there.
        dialogs = {};
        // The 1 picks the second button of the error box. The question must not come back, so
        // there are only two boxes.
        dialogs.chooseAnswers = {0, 1};
        EXPECT_EQ(overlay.ac_TexteinblendungExecute(), nullptr);
        EXPECT_EQ(dialogs.texts(QStringLiteral("choose")).size(), 2);
        EXPECT_FALSE(core->jobs().working());
    }
    // A window that begins inside the film and ends after it is fine.
    IniWriteString(SettingsDir, SecVTOptions, key::TextGroesse, QStringLiteral("800"));
    IniWriteString(SettingsDir, SecVTOptions, key::ZeitVon, QStringLiteral("3"));
    IniWriteString(SettingsDir, SecVTOptions, key::ZeitBis, QStringLiteral("90"));
    EXPECT_EQ(ReadOverlayChoices(core->settings()).problem, QString());
    EXPECT_EQ(OverlayWindowProblem(ReadOverlayChoices(core->settings()).look, 4.0), QString());
    EXPECT_EQ(QDir(films).entryList(QDir::Files), QStringList{QStringLiteral("Ferien.mp4")});
}

// Follows one overlay to its end and aborts a second one. The output folder is fixed, so no save
// dialog needs an answer.
TEST_F(CoreCommands, TheOverlayRunsAsAJobAndSaysHowItEnded) {
    ASSERT_TRUE(open());
    storeOverlayText(SettingsDir, QStringLiteral("Hallo"));
    IniWriteString(SettingsDir, SecDirectories, key::SpeicherortDef, out);
    IniWriteInteger(SettingsDir, SecDirectories, key::Speicherortfest, 1);
    // A damaged settings file: a new user's colour, and a word in the log.
    IniWriteInteger(SettingsDir, SecVTOptions, key::FontColor, 500);
    OverlayCommand& overlay = core->overlay();
    // Both spies are connected before the command runs, because the status text is already sent
    // while it starts.
    QSignalSpy status(&overlay, &OverlayCommand::statusText);
    QSignalSpy ended(&overlay, &OverlayCommand::ended);

    dialogs.chooseAnswers = {0};
    OverlayJob* job = overlay.ac_TexteinblendungExecute();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(status.value(0).value(0).toString(),
              QStringLiteral("Video wird mit Text neu compiliert..."));
    EXPECT_TRUE(core->jobs().running(JobKind::Overlay));
    // A second one while it runs: said, not started beside it.
    dialogs = {};
    // The first job is certainly still running here, because the event loop has not run since it
    // was started.
    EXPECT_EQ(overlay.ac_TexteinblendungExecute(), nullptr);
    EXPECT_EQ(dialogs.texts(QStringLiteral("information")),
              QStringList{QStringLiteral("Es läuft bereits eine Texteinblendung.")});
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_TRUE(ended.first().first().toString().startsWith(QStringLiteral("Prozess beendet.")))
        << ended.first().first().toString().toStdString();
    EXPECT_NEAR(test::mediaDuration(out + QStringLiteral("Ferien-mitText.mp4")), 4.0, 0.15);
    // The log is read for two things: the note about the rejected colour and the filter text that
    // was really passed to ffmpeg.
    QFile log(SettingsDir + QStringLiteral("ffmpeg_progress.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(
        logged.contains(QStringLiteral("fontcolor=500 liegt außerhalb der Liste, 79 genommen")));
    // Never chosen: white text on a black box at half transparency.
    EXPECT_TRUE(logged.contains(QStringLiteral(":fontcolor=white:")));
    EXPECT_TRUE(logged.contains(QStringLiteral(":boxcolor=black@0.5:")));

    // Aborted: nothing is left of it.
    dialogs = {};
    dialogs.chooseAnswers = {0};
    // Drops the signal of the first run, so that first() below is the end of the second.
    ended.clear();
    ASSERT_NE(overlay.ac_TexteinblendungExecute(), nullptr);
    overlay.abort();
    // The abort only asks for the end. The signal has to follow from the event loop for this wait
    // to see it.
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_TRUE(
        ended.first().first().toString().startsWith(QStringLiteral("Prozess abgebrochen nach:")));
    // The file is the first run's result, which must survive the aborted second run. Hidden files
    // are listed to catch a partial one.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Ferien-mitText.mp4")});
}

} // namespace

namespace {

// The film's cuts as "nr:start-stop" in milliseconds.
QStringList cutsShown(const CutEditor& editor) {
    // Dividing by 10'000 turns units into milliseconds: 0.52 s is 5'200'000 units and shows as
    // 520. Anything below a millisecond is cut off.
    QStringList out;
    for (const TCutItem& c : editor.FCutList())
        out << QStringLiteral("%1:%2-%3")
                   .arg(c.CutNr)
                   .arg(c.CutStart / 10'000)
                   .arg(c.CutStop / 10'000);
    return out;
}

// The steps build on one another: a first list of three cuts, a damaged file that changes nothing,
// then the same second file added, cancelled and used as a replacement.
TEST_F(CoreCommands, ACutListOfAnotherProgramIsTakenWholeOrNotAtAll) {
    ASSERT_TRUE(open()); // 4 s
    CutListExchange& lists = core->cutLists();
    // Writes a file beside the film and returns its path. It is closed when the lambda returns, so
    // it can be imported at once. EXPECT is used because ASSERT cannot leave a function that
    // returns a value.
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile f(films + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return films + name;
    };
    // Into an empty list: no question; a time past the end is named.
    const QString edl =
        write(QStringLiteral("Werbung.edl"), "0.52 1.2 3\r\n2.0 2.48 0\r\n3.8 9 3\r\n");
    dialogs.fileAnswers = {edl};
    EXPECT_TRUE(lists.ac_SchnittlisteImportierenExecute());
    // The third line runs from 3.8 to 9 s and is cut down to the film's end at 4 s instead of
    // being dropped.
    EXPECT_EQ(cutsShown(core->editor()), (QStringList{"1:520-1200", "2:2000-2480", "3:3800-4000"}));
    const QString said = dialogs.texts(QStringLiteral("information")).value(0);
    EXPECT_TRUE(
        said.startsWith(QStringLiteral("3 Szenen aus Werbung.edl (Kodi/MPlayer-EDL) übernommen.")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Zeile 3: endet nach dem Filmende")));

    // A damaged file: its line named, the list as it was.
    const QString broken = write(QStringLiteral("kaputt.edl"), "1 2 3\n1,5 zwei 3\n");
    dialogs = {};
    EXPECT_FALSE(lists.importFile(broken));
    EXPECT_EQ(dialogs.texts(QStringLiteral("warning")),
              QStringList{QStringLiteral("Die Schnittliste kaputt.edl wird nicht übernommen:\n"
                                         "Zeile 2: „zwei“ ist keine Zeit.")});
    EXPECT_EQ(cutsShown(core->editor()).size(), 3);

    // Added to the list: what overlaps a cut is left out and named.
    const QString more = write(QStringLiteral("mehr.edl"), "1.0 1.5 3\n3.0 3.4 3\n");
    dialogs = {};
    // The answers to this question are 0 to replace the list, 1 to add to it and 2 to cancel.
    dialogs.chooseAnswers = {1};
    EXPECT_TRUE(lists.importFile(more));
    // 1.0-1.5 s overlaps the first cut, which ends at 1.2 s, and is left out. 3.0-3.4 s fits
    // between the second and the third. It gets the next free number, 4, and stands last although
    // it comes earlier in the film.
    EXPECT_EQ(cutsShown(core->editor()),
              (QStringList{"1:520-1200", "2:2000-2480", "3:3800-4000", "4:3000-3400"}));
    EXPECT_TRUE(dialogs.texts(QStringLiteral("information"))
                    .value(0)
                    .contains(QStringLiteral("überschneidet einen Schnitt, ausgelassen")));
    // Cancelled: nothing changes; replaced: the new list alone.
    dialogs = {};
    dialogs.chooseAnswers = {2};
    EXPECT_FALSE(lists.importFile(more));
    EXPECT_EQ(cutsShown(core->editor()).size(), 4);
    dialogs.chooseAnswers = {0};
    EXPECT_TRUE(lists.importFile(more));
    // With the old cuts gone nothing overlaps, so 1.0-1.5 s is taken this time, and the numbers
    // start again at 1.
    EXPECT_EQ(cutsShown(core->editor()), (QStringList{"1:1000-1500", "2:3000-3400"}));
}

// Exporting and importing must be exact opposites, so the cuts are compared as stored and not as
// rounded text.
TEST_F(CoreCommands, TheExportedEditListComesBackToTheSameScenesAndIsOfferedOnce) {
    ASSERT_TRUE(open());
    mark(0.52, 1.24);
    mark(2.0, 3.12);
    CutListExchange& lists = core->cutLists();
    // Copied before the list is emptied, for the comparison after the import.
    const QList<TCutItem> before = core->editor().FCutList();
    lists.ac_SchnittlisteExportierenExecute();
    const QString edl = films + QStringLiteral("Ferien.edl");
    ASSERT_TRUE(QFileInfo::exists(edl));
    QFile f(edl);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Times are written in seconds without padding zeros, so 2.0 becomes 2. The columns are
    // separated by tabs and each line ends in a plain newline.
    EXPECT_EQ(f.readAll(), QByteArray("0.52\t1.24\t3\n2\t3.12\t3\n"));
    // Asked before it is written over.
    dialogs = {};
    // The file exists now, so this call must stop to ask. The export must not replace it silently.
    lists.ac_SchnittlisteExportierenExecute();
    EXPECT_EQ(dialogs.texts(QStringLiteral("confirm")),
              QStringList{edl + QStringLiteral(" gibt es schon.\nÜberschreiben?")});

    // The film without scenes, opened again: the list beside it is offered
    // once, and taken back to the unit.
    core->editor().deleteAll();
    dialogs = {};
    dialogs.confirmAnswers = {true};
    EXPECT_TRUE(lists.offerFileBesideFilm());
    // Compares the unrounded times of both cuts.
    EXPECT_EQ(core->editor().FCutList(), before);
    core->editor().deleteAll();
    dialogs = {};
    // The list is empty again and the file is still there, so only the memory of the earlier offer
    // can prevent a second one.
    EXPECT_FALSE(lists.offerFileBesideFilm());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(QDir(films).entryList(QDir::Files),
              (QStringList{QStringLiteral("Ferien.edl"), QStringLiteral("Ferien.mp4")}));
}

} // namespace

namespace {

// Follows one waveform through its stages: made from the sound, loaded by a new program, dropped
// with the film, made again for a changed file, and switched off.
TEST_F(CoreCommands, TheWaveformIsMadeOnceAFileAndTakenFromTheCutListAfterwards) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(test::waitUntil([&] { return core->waveform().complete(); }, 30000));
    const Waveform made = core->waveform().waveform();
    // About 400 peaks for 4 s is one every 10 ms. The tolerance of four allows for sound that ends
    // slightly before or after the picture.
    EXPECT_NEAR(static_cast<double>(made.peaks.size()), 400, 4); // the film's 4 s
    EXPECT_TRUE(test::ffmpegChildren(true).isEmpty()) << "read in this process";

    // The next start draws it at once, from the cut list.
    core.reset();
    core = std::make_unique<Core>(dialogs);
    // Connected before the film opens. A waveform from the store arrives complete and gives one
    // signal, whereas growing piece by piece would give more.
    QSignalSpy changed(&core->waveform(), &StripWaveform::changed);
    ASSERT_TRUE(open());
    // Checked without waiting, because a stored waveform must be there as soon as the film has
    // settled.
    EXPECT_TRUE(core->waveform().complete());
    EXPECT_FALSE(core->waveform().making());
    EXPECT_EQ(core->waveform().waveform(), made);
    EXPECT_EQ(changed.size(), 1);

    // Another video: it goes with the film, and the film's comes back.
    core->session().endVideo();
    // An old curve must not stay on the strip when its film is gone.
    EXPECT_TRUE(core->waveform().waveform().peaks.empty());
    ASSERT_TRUE(open());
    EXPECT_EQ(core->waveform().waveform(), made);

    // The file changed since: made anew.
    QFile touched(film);
    // Qt changes a file's time only while it is open. A minute ahead makes the new time differ
    // even where the file system keeps coarse times.
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                    QFileDevice::FileModificationTime));
    touched.close();
    core->session().endVideo();
    const QFileInfo now(film);
    // A stored waveform belongs to path, size and time of change. Only the time differs here, and
    // that is enough for the store to find nothing.
    const FileStamp changedFile{now.absoluteFilePath(), now.size(),
                                now.lastModified().toMSecsSinceEpoch()};
    EXPECT_FALSE(core->store().waveformOf(changedFile).has_value());
    ASSERT_TRUE(open());
    ASSERT_TRUE(test::waitUntil([&] { return core->waveform().complete(); }, 30000));
    // The sound itself did not change, so the new calculation must give the same curve.
    EXPECT_EQ(core->waveform().waveform(), made);
    // The new curve must also be saved under the new stamp, or it would be made again at the next
    // start.
    EXPECT_EQ(core->store().waveformOf(changedFile), WaveformBlob(made));

    // Turned off, the strip has none and nothing is made.
    core->settings().setWellenform(false);
    EXPECT_TRUE(core->waveform().waveform().peaks.empty());
    core->session().endVideo();
    ASSERT_TRUE(open());
    EXPECT_TRUE(core->waveform().waveform().peaks.empty());
    EXPECT_FALSE(core->waveform().making());
}

} // namespace

namespace {

// The three colours tell which second a picture comes from. The test checks which place is shown,
// how often ffmpeg is really started, and what happens to wishes that are overtaken.
TEST_F(CoreCommands, ThePictureUnderThePointerIsMadeOnceAndOnlyTheLastWishWaits) {
    // A second red, a second green, a second blue; a keyframe every second.
    film = films + QStringLiteral("Farben.mp4");
    QProcess make;
    // At 25 frames a second, a keyframe every 25 frames falls on each change of colour. The
    // B-frames store pictures out of their display order, so a picture picked in file order would
    // be the wrong one.
    make.start(test::toolPath(QStringLiteral("ffmpeg")),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("color=c=red:s=320x180:r=25:d=1,format=yuv420p[r];"
                               "color=c=lime:s=320x180:r=25:d=1,format=yuv420p[g];"
                               "color=c=blue:s=320x180:r=25:d=1,format=yuv420p[b];"
                               "[r][g][b]concat=n=3"),
                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"),
                QStringLiteral("25"), QStringLiteral("-bf"), QStringLiteral("2"), film});
    ASSERT_TRUE(make.waitForFinished(30000));
    ASSERT_EQ(make.exitCode(), 0);
    ASSERT_TRUE(open());
    // The coarse wishes below are answered with the keyframe before the pointer, so its index has
    // to be complete first.
    ASSERT_TRUE(test::waitUntil([&] { return core->keyframes().index().complete(); }, 10000));

    StripPictures& pictures = core->stripPictures();
    int made = 0;
    // Counts the picture jobs that start, which tells a picture made by ffmpeg from one that was
    // kept.
    QObject::connect(&core->jobs(), &JobCentre::jobStarted, [&](Job* job) {
        if (job->kind() == JobKind::Picture)
            ++made;
    });
    QList<std::pair<StripPicture, QImage>> ready;
    QObject::connect(&pictures, &StripPictures::ready,
                     [&](const StripPicture& p, const QImage& image) {
                         ready.append({p, image});
                     });
    // The middle is clear of the edges, where scaling could mix in other pixels.
    const auto colourOf = [](const QImage& image) {
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    // Encoding shifts the colours a little, so each channel may be off by up to 39.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    };
    // Two hours are 7200 s; at 7 s a column that is a strip of about 1000 columns.
    const qint64 coarse = 7 * S; // a column of a two-hour film
    const qint64 fine = S / 25;  // a frame a column
    // With wide columns the keyframe is close enough, so 1.8 s gives the picture at 1 s, marked as
    // not exact. With columns of one frame the exact frame is made: 0.96 s is frame 24, the last
    // red one, and 2.01 s falls into frame 50, which starts at 2 s.
    const struct {
        qint64 position;
        qint64 columnSpan;
        StripPicture shown;
        QColor colour;
    } cases[] = {
        {S * 18 / 10, coarse, {S, false}, Qt::green},        // the keyframe before: green
        {S * 96 / 100, fine, {S * 96 / 100, true}, Qt::red}, // the last red frame
        {S, fine, {S, true}, Qt::green},
        {S * 2 + S / 100, fine, {S * 2, true}, Qt::blue},
    };
    for (const auto& c : cases) {
        ready.clear();
        // An empty result means the picture is not there yet. It follows through the ready signal.
        EXPECT_FALSE(pictures.want(c.position, c.columnSpan).has_value());
        ASSERT_TRUE(test::waitUntil([&] { return !ready.isEmpty(); }, 20000)) << c.position;
        EXPECT_EQ(ready.first().first, c.shown) << c.position;
        const QImage& image = ready.first().second;
        EXPECT_EQ(image.height(), StripPictures::Height);
        EXPECT_EQ(image.width(), 160); // the film's 16:9
        EXPECT_TRUE(near(colourOf(image), c.colour))
            << c.position << ": " << colourOf(image).name().toStdString();
    }
    // The pictures for the first and the third case lie at the same second but were both made,
    // since one is marked exact and the other is not.
    EXPECT_EQ(made, 4);
    // Back where it was: at once, without ffmpeg.
    ready.clear();
    // 1.2 s has the same keyframe as 1.8 s did, so the picture made for the first case is returned
    // directly.
    const std::optional<QImage> kept = pictures.want(S * 12 / 10, coarse);
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(near(colourOf(*kept), Qt::green));
    EXPECT_EQ(made, 4);

    // The pointer swept on: the picture being made finishes, the ones
    // passed over are never made, the last place is.
    for (const qint64 at : {S / 10, S / 5, S * 3 / 10, S * 22 / 10})
        pictures.want(at, fine);
    ASSERT_TRUE(test::waitUntil([&] { return !ready.isEmpty(); }, 20000));
    // The picture for 0.1 s was finished too, but the pointer had moved on, so it is not
    // announced.
    EXPECT_EQ(ready.size(), 1);
    EXPECT_EQ(ready.first().first, (StripPicture{S * 22 / 10, true}));
    EXPECT_TRUE(near(colourOf(ready.first().second), Qt::blue));
    EXPECT_EQ(made, 6);
    EXPECT_FALSE(core->jobs().working());
}

} // namespace
