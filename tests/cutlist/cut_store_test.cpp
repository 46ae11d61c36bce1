/*
 * Runs the cut store on real SQLite files and checks its numbering, lookups, kept search results,
 * error texts and what it does with files it cannot use. Most tests write cuts in whole seconds
 * through addCuts and read them back as short strings through shape(). Tests of failing changes
 * take that shape beforehand and expect the same one afterwards. Where the store's own view is not
 * enough, a test goes round it with a second Qt connection, the raw bytes of the file or a worker
 * process that is killed. Such a connection has its own name and must lose its queries and handles
 * before that name is removed.
 */
#include "cutlist/cut_store.h"

#include "isolated_test.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <csignal>

using namespace snipel;

namespace {

constexpr qint64 S = 10'000'000; // one second in media units
// The mixed case matters: tests look the same title up in other spellings.
const QString Title = QStringLiteral("/home/u/Videos/Urlaub.mp4");

// Opens a store on the cut list file in the settings directory for each test. The path is kept
// because several tests close the store and open the same file again, or hand it to another
// connection or process.
class CutStoreTest : public test::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        path = SettingsDir + CutListFileName;
        ASSERT_TRUE(store.open(path));
    }

    void addCuts(const QString& title, std::initializer_list<std::pair<qint64, qint64>> ranges) {
        // Asked once and then counted up here, so the ranges get consecutive numbers in the order
        // given. On an empty title they start at 1.
        int nr = store.newCutNr(title);
        for (const auto& [a, b] : ranges)
            store.upsert(title, nr++, a * S, b * S);
    }
    // "nr:start-stop" for each cut, in seconds.
    QStringList shape(const QString& title = Title) {
        QStringList out;
        // The division drops parts of a second. Bounds of a few units would both print as 0, so a
        // test with such bounds has to compare the cut itself.
        for (const TCutItem& c : store.cutsOf(title))
            out << QStringLiteral("%1:%2-%3").arg(c.CutNr).arg(c.CutStart / S).arg(c.CutStop / S);
        return out;
    }
    // Reads the table and index names past the store, through a connection of its own on the same
    // file.
    QStringList schema() {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(path);
        db.open();
        QStringList out;
        {
            // The inner block ends the query before the connection is closed. ORDER BY compares
            // bytes, so PosMarker comes before cutlist.
            QSqlQuery q(QStringLiteral("SELECT type, name FROM sqlite_master ORDER BY type, name"),
                        db);
            while (q.next())
                out << q.value(0).toString() + u' ' + q.value(1).toString();
        }
        db.close();
        // Qt wants no QSqlDatabase handle left when a connection is removed; otherwise it warns
        // that the connection is still in use.
        db = {};
        QSqlDatabase::removeDatabase(QStringLiteral("peek"));
        return out;
    }

    QString path;
    CutStore store;
};

// The sqlite_autoindex names are indexes SQLite makes itself for a table's key. Opening a second
// time must accept the existing tables and leave their rows alone.
TEST_F(CutStoreTest, FileHoldsItsTablesAndTheTitleIndexes) {
    EXPECT_EQ(
        schema(),
        (QStringList{"index PosMarker_titel_nocase", "index cutlist_titel_nocase",
                     "index sqlite_autoindex_PosMarker_1", "index sqlite_autoindex_Wellenform_1",
                     "index sqlite_autoindex_Werbesuche_1", "index sqlite_autoindex_cutlist_1",
                     "table PosMarker", "table Wellenform", "table Werbesuche", "table cutlist"}));
    // Opening again keeps everything.
    addCuts(Title, {{1, 2}});
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(shape(), QStringList{"1:1-2"});
}

// A finding is stored per search tool and holds for one exact path, size and modification time.
// Both tools keep their own text for the same film.
TEST_F(CutStoreTest, WhatASearchFoundIsKeptForTheFileAsItIs) {
    const FileStamp film{QStringLiteral("/home/u/Aufnahmen/Krimi.ts"), 80'634'892,
                         1'767'523'000'000};
    EXPECT_FALSE(store.searchFindings(film, QStringLiteral("ffmpeg")));
    store.storeSearchFindings(film, QStringLiteral("ffmpeg"), QStringLiteral("befund1 ton 1:2 "));
    store.storeSearchFindings(film, QStringLiteral("comskip"), QStringLiteral("15.2\t49.4\t0"));
    EXPECT_EQ(store.searchFindings(film, QStringLiteral("ffmpeg")),
              QStringLiteral("befund1 ton 1:2 "));
    EXPECT_EQ(store.searchFindings(film, QStringLiteral("comskip")),
              QStringLiteral("15.2\t49.4\t0"));
    // The file changed since (its size, its time) or another file: nothing.
    for (const FileStamp& other :
         {FileStamp{film.path, film.size + 1, film.modified},
          FileStamp{film.path, film.size, film.modified + 1},
          FileStamp{QStringLiteral("/home/u/Aufnahmen/krimi.ts"), film.size, film.modified}})
        EXPECT_FALSE(store.searchFindings(other, QStringLiteral("ffmpeg"))) << other.path;
    // A new search of the changed file takes the place of the old one.
    const FileStamp changed{film.path, film.size + 1, film.modified + 5};
    // Same path with a new size and time: the old finding is replaced, so asking with the former
    // stamp now gives nothing.
    store.storeSearchFindings(changed, QStringLiteral("ffmpeg"), QStringLiteral("befund1 ton  "));
    EXPECT_FALSE(store.searchFindings(film, QStringLiteral("ffmpeg")));
    EXPECT_EQ(store.searchFindings(changed, QStringLiteral("ffmpeg")),
              QStringLiteral("befund1 ton  "));
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.searchFindings(changed, QStringLiteral("ffmpeg")),
              QStringLiteral("befund1 ton  "));
}

// Three ways of comparing titles meet here. Listing, numbering and deleting all cuts ignore ASCII
// case, while boundsOf() and the key used by upsert compare exactly.
TEST_F(CutStoreTest, NumbersFollowTheHighestAndReadsIgnoreCase) {
    EXPECT_EQ(store.newCutNr(Title), 1);
    EXPECT_TRUE(store.cutsOf(Title).isEmpty());
    addCuts(Title, {{50, 60}, {10, 20}, {30, 40}});
    EXPECT_EQ(store.newCutNr(Title), 4);
    // Numbers follow the order of insertion, not time: 50-60 came first and is cut 1.
    EXPECT_EQ(shape(), (QStringList{"1:50-60", "2:10-20", "3:30-40"}));

    const QString otherCase = QStringLiteral("/HOME/U/videos/URLAUB.mp4");
    EXPECT_EQ(shape(otherCase), shape());
    EXPECT_EQ(store.newCutNr(otherCase), 4);
    // Only ASCII letters fold.
    EXPECT_TRUE(store.cutsOf(QStringLiteral("/home/u/Videos/Urlaub.MP4 ")).isEmpty());
    addCuts(QStringLiteral("/home/u/Videos/Ärger.mp4"), {{1, 2}});
    EXPECT_TRUE(store.cutsOf(QStringLiteral("/home/u/Videos/ärger.mp4")).isEmpty());

    // The bound lookup compares exactly; a second spelling owns its own rows.
    EXPECT_EQ(store.boundsOf(Title, 2), (std::pair<qint64, qint64>{10 * S, 20 * S}));
    EXPECT_FALSE(store.boundsOf(otherCase, 2));
    // The spelling differs, so this adds a row and does not move the existing cut 2. Listing
    // either spelling now gives 3 + 1 = 4 cuts.
    store.upsert(otherCase, 2, 70 * S, 80 * S);
    EXPECT_EQ(store.cutsOf(Title).size(), 4);
    EXPECT_EQ(store.boundsOf(Title, 2), (std::pair<qint64, qint64>{10 * S, 20 * S}));

    // Delete all removes every spelling.
    store.deleteAll(otherCase);
    EXPECT_TRUE(store.cutsOf(Title).isEmpty());
}

// Storing under an existing title and number replaces the bounds in place; no row is added and the
// neighbour stays.
TEST_F(CutStoreTest, UpsertMovesOneCutsBounds) {
    addCuts(Title, {{10, 20}, {30, 40}});
    store.upsert(Title, 1, 12 * S, 20 * S);
    EXPECT_EQ(shape(), (QStringList{"1:12-20", "2:30-40"}));
}

// Deleting 3 of five drops 5-6 and moves 4 and 5 down to 3 and 4. Number 9 does not exist, so
// nothing is deleted and nothing moves.
TEST_F(CutStoreTest, DeletingACutClosesTheGap) {
    struct Case {
        int deleteNr;
        QStringList after;
    };
    const Case cases[] = {
        {3, {"1:1-2", "2:3-4", "3:7-8", "4:9-10"}},
        {1, {"1:3-4", "2:5-6", "3:7-8", "4:9-10"}},
        {5, {"1:1-2", "2:3-4", "3:5-6", "4:7-8"}},
        {9, {"1:1-2", "2:3-4", "3:5-6", "4:7-8", "5:9-10"}},
    };
    for (const Case& c : cases) {
        // Empties the title so that addCuts counts from 1 again in each case.
        store.deleteAll(Title);
        addCuts(Title, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}});
        store.deleteCut(Title, c.deleteNr);
        EXPECT_EQ(shape(), c.after) << c.deleteNr;
    }
}

// Cuts 2 and 4 both start at 10. The one inserted first stays first, although it ends later, so
// 10-20 becomes 1 and 10-15 becomes 2.
TEST_F(CutStoreTest, SortingRenumbersByStartWithEqualStartsInInsertOrder) {
    addCuts(Title, {{50, 60}, {10, 20}, {30, 40}, {10, 15}});
    store.sortByStart(Title);
    EXPECT_EQ(shape(), (QStringList{"1:10-20", "2:10-15", "3:30-40", "4:50-60"}));
}

TEST_F(CutStoreTest, SortingKeepsPlaceholdersAndFailsWholeWhenOneBlocksANumber) {
    addCuts(Title, {{50, 60}, {10, 20}});
    store.upsert(Title, 7, 0, 0); // a placeholder written by another version
    store.sortByStart(Title);
    // The placeholder is not sorted and keeps 7; the two real cuts share 1 and 2 between them.
    EXPECT_EQ(shape(), (QStringList{"1:10-20", "2:50-60", "7:0-0"}));

    store.upsert(Title, 3, 30 * S, 40 * S);
    // This overwrites the cut 50-60. The real cuts left start at 10, 30 and 20 and need the
    // numbers 1 to 3, but 2 now belongs to a placeholder that sorting will not move.
    store.upsert(Title, 2, 0, 0); // placeholder inside 1..n
    store.upsert(Title, 4, 20 * S, 25 * S);
    const QStringList before = shape();
    try {
        store.sortByStart(Title);
        FAIL() << "the unique key must stop the sort";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("UNIQUE constraint failed"))) << e.text();
    }
    EXPECT_EQ(shape(), before);
}

// Against 10-20, a range that ends at 10 or starts at 20 merely touches, while 19-25 overlaps.
// 12-18 overlaps as cut 2 but not as cut 1, because a cut is not compared with its own stored
// bounds.
TEST_F(CutStoreTest, OverlapIsStrictAndIgnoresTheCutItself) {
    addCuts(Title, {{10, 20}});
    struct Case {
        int nr;
        qint64 start, stop;
        bool overlaps;
    };
    const Case cases[] = {
        {2, 20, 30, false}, {2, 0, 10, false}, {2, 19, 25, true},  {2, 5, 11, true},
        {2, 12, 18, true},  {2, 0, 40, true},  {1, 12, 18, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.overlapsOthers(Title, c.nr, c.start * S, c.stop * S), c.overlaps)
            << c.nr << " " << c.start << "-" << c.stop;
}

TEST_F(CutStoreTest, LookupsByPositionAndNumber) {
    addCuts(Title, {{20, 30}, {10, 20}});
    EXPECT_EQ(store.cutNrAt(Title, 20 * S), 1); // touching: the lower number wins
    EXPECT_EQ(store.cutNrAt(Title, 10 * S), 2);
    // The end counts as inside the cut, so 30 still finds cut 1 and 31 finds nothing, reported as
    // -1.
    EXPECT_EQ(store.cutNrAt(Title, 30 * S), 1);
    EXPECT_EQ(store.cutNrAt(Title, 31 * S), -1);
    EXPECT_EQ(store.cutNrAt(Title.toUpper(), 25 * S), 1);

    EXPECT_EQ(store.cutByNumber(Title, 2), (TCutItem{2, 10 * S, 20 * S}));
    EXPECT_FALSE(store.cutByNumber(Title, 3));
    // The order is that of the numbers, so the scene from 20 comes before the one from 10.
    EXPECT_EQ(store.cutsForProcessing(Title),
              (QList<TCutItem>{{1, 20 * S, 30 * S}, {2, 10 * S, 20 * S}}));
}

// A title without stored values reads as 0. The audio level and the two positions are written
// separately and must not overwrite one another; storing the same position again replaces it, so 8
// s wins over 7 s.
TEST_F(CutStoreTest, PositionsAndAudioLevel) {
    EXPECT_EQ(store.audioLevelOf(Title), 0);
    EXPECT_EQ(store.positionOf(Title, ColLatestPosition), 0);
    store.storeAudioLevel(Title, 4500);
    store.storePosition(Title, ColCurrentPosition, 123 * S);
    store.storePosition(Title, ColLatestPosition, 7 * S);
    store.storePosition(Title, ColLatestPosition, 8 * S);
    EXPECT_EQ(store.audioLevelOf(Title.toUpper()), 4500);
    EXPECT_EQ(store.positionOf(Title, ColCurrentPosition), 123 * S);
    EXPECT_EQ(store.positionOf(Title, ColLatestPosition), 8 * S);

    // Only the two position columns are ever put into the statement text.
    for (const QString& bad :
         {QStringLiteral("audiolevel"), QStringLiteral("titel"),
          QStringLiteral("latestposition) VALUES (1,1); DROP TABLE cutlist; --"),
          QStringLiteral("LatestPosition")}) {
        // Writing and reading both check the name. SQLite ignores case in column names, so the
        // refusal of "LatestPosition" shows that the store compares the exact text.
        EXPECT_THROW(store.storePosition(Title, bad, 1), DatabaseError) << bad;
        EXPECT_THROW(store.positionOf(Title, bad), DatabaseError) << bad;
    }
    EXPECT_EQ(store.positionOf(Title, ColLatestPosition), 8 * S);
    EXPECT_EQ(store.audioLevelOf(Title), 4500);
}

TEST_F(CutStoreTest, AFailingStepRollsTheRenumberingBack) {
    addCuts(Title, {{1, 2}, {3, 4}, {5, 6}});
    const QStringList before = shape();
    // The hook is called from within a running change, so throwing from it stands for a failure
    // halfway through. Deleting and sorting both pass the step named here.
    store.setTransactionStepHook([](const char* step) {
        // The QByteArray makes this a comparison of text; comparing the two pointers would prove
        // nothing.
        if (QByteArray(step) == "negated")
            throw DatabaseError(QStringLiteral("simulated failure"));
    });
    EXPECT_THROW(store.deleteCut(Title, 1), DatabaseError);
    EXPECT_EQ(shape(), before);
    EXPECT_THROW(store.sortByStart(Title), DatabaseError);
    EXPECT_EQ(shape(), before);
    // Without the hook the same call must succeed. A transaction left open by the failures above
    // would get in its way.
    store.setTransactionStepHook({});
    store.deleteCut(Title, 1); // the connection is usable again
    EXPECT_EQ(shape(), (QStringList{"1:3-4", "2:5-6"}));
}

// Unlike the thrown error above, SIGKILL leaves the worker no chance to roll back. The unfinished
// change has to be undone from the file alone when the store next uses it.
TEST_F(CutStoreTest, AProcessKilledInsideTheTransactionChangesNothing) {
    addCuts(Title, {{50, 60}, {10, 20}, {30, 40}, {70, 80}});
    const QStringList before = shape();
    store.close();
    for (const char* op : {"delete", "sort"}) {
        QProcess worker;
        worker.start(QStringLiteral(CUT_STORE_WORKER_PATH), {path, Title, QString::fromLatin1(op)});
        // The worker's line is the signal that it has reached the point to be killed at. Killing
        // it earlier could hit it before the change began, and the test would pass without testing
        // anything.
        ASSERT_TRUE(worker.waitForReadyRead(10000)) << op;
        ASSERT_EQ(worker.readLine().trimmed(), QByteArray("HOLDING"));
        ::kill(static_cast<pid_t>(worker.processId()), SIGKILL);
        // The worker has to be gone, and its file locks with it, before the store opens the file.
        worker.waitForFinished();
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(shape(), before) << op;
        store.close();
    }
    // A change is on disk when the call returns.
    QProcess worker;
    worker.start(QStringLiteral(CUT_STORE_WORKER_PATH), {path, Title, QStringLiteral("upsert")});
    ASSERT_TRUE(worker.waitForReadyRead(10000));
    ::kill(static_cast<pid_t>(worker.processId()), SIGKILL);
    worker.waitForFinished();
    ASSERT_TRUE(store.open(path));
    // The bounds are 5 and 6 raw units, which shape() would print as 0-0, so the cut itself is
    // compared.
    EXPECT_EQ(store.cutByNumber(Title, 99), (TCutItem{99, 5, 6}));
}

TEST_F(CutStoreTest, ALockedDatabaseFailsWithItsMessageAndWritesNothing) {
    addCuts(Title, {{1, 2}, {3, 4}});
    const QStringList before = shape();
    QSqlDatabase other =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(path);
    ASSERT_TRUE(other.open());
    {
        // The transaction belongs to the connection, not to this query, so the lock outlasts the
        // block and holds until the ROLLBACK below.
        QSqlQuery lock(QStringLiteral("BEGIN EXCLUSIVE"), other);
        ASSERT_TRUE(lock.isActive());
    }
    try {
        store.upsert(Title, 3, 5 * S, 6 * S);
        FAIL() << "no error while the file is locked";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(
            e.text(),
            QStringLiteral("Die Schnittliste ist gerade von einem anderen Programm gesperrt."));
    }
    EXPECT_THROW(store.deleteCut(Title, 1), DatabaseError);
    QSqlQuery(QStringLiteral("ROLLBACK"), other);
    other.close();
    other = {};
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // Compared after the lock is gone, so that the store can read again; neither refused change
    // may have left a trace.
    EXPECT_EQ(shape(), before);
}

TEST_F(CutStoreTest, ADamagedFileIsNeitherUsedNorChanged) {
    store.close();
    QByteArray garbage;
    // Gives 400 times 23 bytes, 9200 in all, without the header a SQLite file begins with.
    for (int i = 0; i < 400; ++i)
        garbage += "this is not a database ";
    // One is the path of the regular cut list, which held a working database until now; the other
    // never existed before.
    for (const QString& damaged : {path, SettingsDir + QStringLiteral("other.db")}) {
        {
            QFile f(damaged);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        CutStore s;
        EXPECT_FALSE(s.open(damaged));
        // After a failed open the store must refuse to answer. An empty list would look like a
        // title without cuts.
        EXPECT_THROW(s.cutsOf(Title), DatabaseError);
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), garbage);
    }
}

// A database this program did not make, or a newer version's, is neither
// used nor changed in any byte, and the user is told why in German.
TEST_F(CutStoreTest, AnotherProgramsOrANewerVersionsDatabaseIsLeftAsItIs) {
    store.close();
    struct Case {
        const char* what;
        // Run in order to build the foreign file. The newer version's table has the columns of a
        // cut list, so there the version mark alone has to lead to the refusal.
        QStringList statements;
        QString said;
    };
    const Case cases[] = {
        {"a cutlist table of another shape",
         {"CREATE TABLE cutlist (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"},
         QStringLiteral("Die Datei hat Tabellen in anderer Form (von einer anderen "
                        "Programmversion?); sie wird nicht verändert.")},
        {"a newer version of ours",
         {"CREATE TABLE cutlist (titel TEXT NOT NULL, cutnr INTEGER NOT NULL, cutstart BIGINT, "
          "cutstop BIGINT, PRIMARY KEY (titel, cutnr))",
          "PRAGMA user_version = 99"},
         QStringLiteral("Die Datei stammt von einer neueren Version von Snipel (Version 99 der "
                        "Schnittliste, diese kennt bis 1); sie wird nicht verändert.")},
        {"another program's database",
         {"CREATE TABLE fotos (pfad TEXT, datum TEXT)", "INSERT INTO fotos VALUES ('a', 'b')"},
         QStringLiteral("Die Datei ist die Datenbank eines anderen Programms; sie wird nicht "
                        "verändert.")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = SettingsDir + QStringLiteral("fremd%1.db").arg(++n);
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            for (const QString& sql : c.statements)
                ASSERT_TRUE(QSqlQuery(db).exec(sql)) << sql.toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        // Closed here because the same QFile object is opened again for the second reading.
        f.close();

        CutStore s;
        EXPECT_FALSE(s.open(file));
        EXPECT_EQ(s.openFailure(), c.said);
        EXPECT_TRUE(s.unavailableText().endsWith(c.said));
        EXPECT_THROW(s.upsert(Title, 1, S, 2 * S), DatabaseError);
        // Closed before the bytes are compared, so that anything written on closing would be
        // caught as well.
        s.close();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        // The pattern also matches names with something after .db, as SQLite's journal files have.
        // The database must be the sole match, so nothing may be left beside it.
        EXPECT_EQ(QDir(SettingsDir).entryList({QStringLiteral("fremd%1.db*").arg(n)}, QDir::Files),
                  QStringList{QStringLiteral("fremd%1.db").arg(n)});
    }

    // A file of an earlier version of ours (no version mark) is ours: used,
    // its cuts kept, and marked.
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // The store created this file itself in SetUp, so its tables fit. Setting the mark back to
        // 0 is enough to make it look like an earlier version's file.
        QSqlQuery(QStringLiteral("PRAGMA user_version = 0"), db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    ASSERT_TRUE(store.open(path));
    addCuts(Title, {{1, 2}});
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(shape(), QStringList{"1:1-2"});
}

// Needs no database: the text is made from a result code and SQLite's own words. Those follow in
// brackets, except for the locked and the read-only file, where the German sentence stands alone.
TEST(CutStoreErrors, SqlitesWordsComeAfterAGermanSentence) {
    // One code is an extended one: 10 | (3 << 8) is 778. Its low byte is the primary code 10, and
    // the text must be the one for 10.
    const struct {
        int code;
        const char* own;
        const char* said;
    } cases[] = {
        {13, "database or disk is full",
         "Die Schnittliste konnte nicht gespeichert werden: auf dem Datenträger ist kein Platz "
         "mehr. (database or disk is full)"},
        {19, "NOT NULL constraint failed: cutlist.titel",
         "Die Schnittliste hat den Eintrag abgelehnt: er passt nicht zu ihren Regeln. (NOT NULL "
         "constraint failed: cutlist.titel)"},
        {10 | (3 << 8), "disk I/O error",
         "Die Schnittliste konnte nicht gelesen oder geschrieben werden (Fehler beim Zugriff auf "
         "den Datenträger). (disk I/O error)"},
        {5, "database is locked",
         "Die Schnittliste ist gerade von einem anderen Programm gesperrt."},
        {8, "attempt to write a readonly database", "Die Schnittliste ist schreibgeschützt."},
        {11, "database disk image is malformed",
         "Die Schnittliste ist beschädigt. (database disk image is malformed)"},
        {1, "no such table: cutlist", "Fehler in der Schnittliste. (no such table: cutlist)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutStoreErrorText(c.code, QString::fromUtf8(c.own)), QString::fromUtf8(c.said));
}

} // namespace
