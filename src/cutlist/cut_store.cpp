/*
 * Keeps cuts, positions, audio levels, search findings and waveforms in one SQLite file through
 * Qt's SQL classes. open() comes first: it looks at an existing file read-only, then opens it for
 * writing and creates what is absent. The statements of the other methods pass through run(),
 * which prepares, binds and executes them and turns a failure into a DatabaseError with a German
 * text. Changes that need several statements are wrapped in inTransaction(), so that they take
 * effect together or not at all.
 */
#include "cutlist/cut_store.h"

#include "config/locations.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace snipel {
namespace {

// Qt registers connections by name for the whole process, and adding one under a name in use
// replaces the earlier one. The atomic counter gives each caller its own number, even across
// threads.
QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("cutlist-%1").arg(++counter);
}

// SQLite's primary result codes that a user can do something about.
enum SqliteCode {
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    IoError = 10,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    Constraint = 19,
    NotADatabase = 26
};

// SQLite's extended result codes carry the primary code in their low byte: 2067, a violated unique
// constraint, gives 2067 & 0xff = 19, which is Constraint. A code that is no number becomes 0 and
// ends in the default texts.
int sqliteCode(const QSqlError& e) {
    return e.nativeErrorCode().toInt() & 0xff;
}

QString germanText(const QSqlError& e) {
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.text();
    return CutStoreErrorText(sqliteCode(e), text);
}

[[noreturn]] void raise(const QSqlError& e) {
    throw DatabaseError(germanText(e), sqliteCode(e));
}

// Why the file cannot serve as the cut list, from SQLite's code.
QString whyNotUsable(const QString& path, int code, const QString& databaseText) {
    // The file system is asked before the code is, because SQLite can report a folder in the
    // file's place and a missing folder alike as CantOpen, which the switch below would explain as
    // write protection.
    const QFileInfo file(path);
    if (file.isDir())
        return QStringLiteral("Die Datei ist ein Ordner.");
    if (!QFileInfo(file.absolutePath()).isDir())
        return QStringLiteral("Der Ordner fehlt und kann nicht angelegt werden.");
    switch (code) {
    case NotADatabase:
        return QStringLiteral("Die Datei ist keine Datenbank (beschädigt oder von einem anderen "
                              "Programm).");
    case Busy:
    case Locked:
        return QStringLiteral("Die Datei ist von einem anderen Programm gesperrt.");
    case ReadOnly:
    case CantOpen:
        return QStringLiteral("Die Datei oder ihr Ordner ist schreibgeschützt.");
    default:
        return databaseText;
    }
}

// The columns each table must have; a table of another shape (an older
// program's) would fail at every statement.
const QStringList CutlistColumns{QStringLiteral("titel"), QStringLiteral("cutnr"),
                                 QStringLiteral("cutstart"), QStringLiteral("cutstop")};
const QStringList PosMarkerColumns{QStringLiteral("titel"), QStringLiteral("audiolevel"),
                                   QStringLiteral("latestposition"),
                                   QStringLiteral("currentposition")};

bool hasColumns(const QSqlDatabase& db, const QString& table, const QStringList& columns) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(") + table + u')'))
        return false;
    QStringList found;
    while (q.next())
        found << q.value(1).toString().toLower();
    for (const QString& c : columns)
        if (!found.contains(c.toLower()))
            return false;
    return true;
}

// Looks at an existing file without writing to it: a database another
// program made, or a newer version of ours, is not ours to change. Empty
// when it is ours (or empty); else why not, in German. A file that is no
// database at all throws, as opening it would.
QString notOurs(const QString& path) {
    const QString name = QStringLiteral("%1-look").arg(nextConnectionName());
    QString why;
    {
        // The block ends the life of the connection handle and its queries before removeDatabase()
        // is called below; Qt warns about a connection removed while still in use and breaks the
        // queries left on it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=250"));
        const auto fail = [&](const QSqlError& e) {
            db.close();
            throw DatabaseError(germanText(e), sqliteCode(e));
        };
        if (!db.open())
            fail(db.lastError());
        QSqlQuery q(db);
        // SQLite opens a file without reading it, so a file that is no database usually shows
        // itself only at this first statement, not at open().
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
            fail(q.lastError());
        const int version = q.value(0).toInt();
        QStringList tables;
        // Lowered here so that the lookups below find PosMarker however its name was written when
        // the table was created.
        if (!q.exec(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'")))
            fail(q.lastError());
        while (q.next())
            tables << q.value(0).toString();
        // Lets go of the finished statement, which would otherwise stay attached to the connection
        // until the block ends.
        q = QSqlQuery();
        const bool cutlist = tables.contains(QStringLiteral("cutlist"));
        const bool marks = tables.contains(QStringLiteral("posmarker"));
        // The version is judged first, since a newer file may rightly have other columns. After
        // that, one known table of the right shape is enough, even beside foreign ones. A file
        // with tables but neither of the two is refused, while one without tables passes and is
        // filled by open().
        if (version > CutStoreVersion)
            why = QStringLiteral("Die Datei stammt von einer neueren Version von Snipel "
                                 "(Version %1 der Schnittliste, diese kennt bis %2); sie wird "
                                 "nicht verändert.")
                      .arg(version)
                      .arg(CutStoreVersion);
        else if ((cutlist && !hasColumns(db, QStringLiteral("cutlist"), CutlistColumns)) ||
                 (marks && !hasColumns(db, QStringLiteral("PosMarker"), PosMarkerColumns)))
            why = QStringLiteral("Die Datei hat Tabellen in anderer Form (von einer anderen "
                                 "Programmversion?); sie wird nicht verändert.");
        else if (!tables.isEmpty() && !cutlist && !marks)
            why = QStringLiteral("Die Datei ist die Datenbank eines anderen Programms; sie wird "
                                 "nicht verändert.");
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return why;
}

} // namespace

QString CutStoreErrorText(int sqliteCode, const QString& databaseText) {
    // SQLite's own words follow in brackets where they add something to the German sentence. The
    // texts for a locked and a write-protected list say enough without them.
    const QString own =
        databaseText.isEmpty() ? QString() : QStringLiteral(" (") + databaseText + u')';
    switch (sqliteCode & 0xff) {
    case Busy:
    case Locked:
        return QStringLiteral("Die Schnittliste ist gerade von einem anderen Programm gesperrt.");
    case ReadOnly:
        return QStringLiteral("Die Schnittliste ist schreibgeschützt.");
    case Full:
        return QStringLiteral("Die Schnittliste konnte nicht gespeichert werden: auf dem "
                              "Datenträger ist kein Platz mehr.") +
               own;
    case IoError:
        return QStringLiteral("Die Schnittliste konnte nicht gelesen oder geschrieben werden "
                              "(Fehler beim Zugriff auf den Datenträger).") +
               own;
    case Corrupt:
    case NotADatabase:
        return QStringLiteral("Die Schnittliste ist beschädigt.") + own;
    case Constraint:
        return QStringLiteral("Die Schnittliste hat den Eintrag abgelehnt: er passt nicht zu "
                              "ihren Regeln.") +
               own;
    default:
        return QStringLiteral("Fehler in der Schnittliste.") + own;
    }
}

// A column name cannot be bound as a value, so it is joined into the SQL text. Handing back the
// constant instead of the caller's string means that only these two names can reach a statement;
// any other throws before one is built.
const QString& CheckedPositionColumn(const QString& column) {
    if (column == ColLatestPosition)
        return ColLatestPosition;
    if (column == ColCurrentPosition)
        return ColCurrentPosition;
    throw DatabaseError(QStringLiteral("Unbekannte Positionsspalte: ") + column);
}

CutStore::CutStore() : connectionName_(nextConnectionName()) {}

// The connection has to be closed before its name is taken out of Qt's registry.
CutStore::~CutStore() {
    close();
    QSqlDatabase::removeDatabase(connectionName_);
}

// Reports failure by its return value and keeps the reason for unavailableText(); database errors
// raised on the way are caught here. It may be called again for another path, as the earlier file
// is closed first.
bool CutStore::open(const QString& path) {
    close();
    path_ = path;
    failure_.clear();
    // A second open() finds the name still registered, because close() leaves it there, and uses
    // that connection again. The false keeps Qt from opening it before the new path and options
    // are set.
    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                          ? QSqlDatabase::database(connectionName_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.setDatabaseName(path);
    // Another program holding the file: wait a moment (no more: the window
    // waits too), then fail with a message.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"));
    try {
        // Only a file with content can belong to someone else. A missing or empty one skips the
        // look and becomes a new cut list.
        if (QFileInfo(path).isFile() && QFileInfo(path).size() > 0)
            failure_ = notOurs(path);
        if (!failure_.isEmpty())
            return false; // nothing was opened for writing
        if (!db.open())
            raise(db.lastError());
        // Write-ahead log with a sync at every commit: a change is on disk when
        // its call returns, at one sync instead of the rollback journal's several.
        execSimple(QStringLiteral("PRAGMA journal_mode=WAL"));
        execSimple(QStringLiteral("PRAGMA synchronous=FULL"));
        // Both tables must exist before CreateTitleIndexes() runs, since it puts an index on each
        // of them.
        CreatePosMarkerTable();
        CreateCutlistTable();
        CreateTitleIndexes();
        CreateSearchTable();
        CreateWaveformTable();
        // Marked as ours, so that a later version can tell it from another
        // program's file.
        QSqlQuery version = run(QStringLiteral("PRAGMA user_version"), {});
        // The mark is written only when it differs, so opening a current file again does not
        // rewrite it. The query is emptied first because it still stands on its row, and a read
        // under way can get in the way of the write.
        if (!firstRow(version) || version.value(0).toInt() != CutStoreVersion) {
            version = QSqlQuery();
            execSimple(QStringLiteral("PRAGMA user_version = %1").arg(CutStoreVersion));
        }
    } catch (const DatabaseError& e) {
        failure_ = whyNotUsable(path, e.sqliteCode(), e.text());
    }
    if (!failure_.isEmpty()) {
        db.close(); // e.g. "file is not a database": the file is left as it is
        return false;
    }
    return true;
}

// Asks for the name first, because the connection is registered only by open(). The false keeps a
// mere question from opening the file.
bool CutStore::available() const {
    return QSqlDatabase::contains(connectionName_) &&
           QSqlDatabase::database(connectionName_, false).isOpen();
}

QString CutStore::unavailableText() const {
    QString text = QStringLiteral("Die Schnittliste ist nicht verfügbar");
    if (!path_.isEmpty())
        text += QStringLiteral(":\n") + path_;
    if (!failure_.isEmpty())
        text += u'\n' + failure_;
    return text;
}

// Leaves the connection registered for the next open(); the destructor removes it. inTransaction()
// ends its own transactions, so the commit normally finds nothing to do and its result is not
// looked at.
void CutStore::close() {
    if (!QSqlDatabase::contains(connectionName_))
        return;
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (db.isOpen()) {
        db.commit();
        db.close();
    }
}

QSqlQuery CutStore::prepare(const QString& sql) {
    const QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!db.isOpen()) // the database layer tells nothing of its own here
        throw DatabaseError(unavailableText());
    QSqlQuery q(db);
    // Has to be set before the statement is prepared. Qt then need not keep rows already passed,
    // so a result can be read only once, from front to back.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        raise(q.lastError());
    return q;
}

void CutStore::exec(QSqlQuery& q) {
    if (!q.exec())
        raise(q.lastError());
}

void CutStore::execSimple(const QString& sql) {
    run(sql, {});
}

// The returned query stands before its first row: callers go on with firstRow() or readCuts()
// before taking a value. Values are bound by name, so their order in the list does not matter, but
// each name must match a placeholder in the SQL.
QSqlQuery CutStore::run(const QString& sql, std::initializer_list<Param> params) {
    QSqlQuery q = prepare(sql);
    for (const auto& [name, value] : params)
        q.bindValue(name, value);
    exec(q);
    return q;
}

// next() returns false both at the end of the rows and on an error, and only lastError() tells
// them apart. Without that check a failed read would look like an empty result.
bool CutStore::firstRow(QSqlQuery& q) {
    if (q.next())
        return true;
    if (q.lastError().isValid())
        raise(q.lastError());
    return false;
}

// Takes the columns by position, so a SELECT read here must name cutnr, cutstart and cutstop in
// this order. An error halfway throws instead of returning the cuts read so far.
QList<TCutItem> CutStore::readCuts(QSqlQuery& q) {
    QList<TCutItem> cuts;
    while (q.next())
        cuts.append({q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toLongLong()});
    if (q.lastError().isValid())
        raise(q.lastError());
    return cuts;
}

// Rolls back on an exception of any type and passes it on. SQLite does not nest transactions begun
// this way, so the steps must not call a method that opens one itself; deleteAll(), upsert() and
// newCutNr() do not and can be used inside.
void CutStore::inTransaction(const std::function<void()>& steps) {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!db.transaction())
        raise(db.lastError());
    try {
        steps();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        // The error is copied before the rollback, which may set another one. The rollback is
        // needed because a failed commit, for instance on a locked file, can leave the transaction
        // open.
        const QSqlError e = db.lastError();
        db.rollback();
        raise(e);
    }
}

void CutStore::CreatePosMarkerTable() {
    execSimple(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS PosMarker (titel TEXT PRIMARY KEY, audiolevel Integer Default "
        "3000, latestposition BIGINT DEFAULT 0, currentposition BIGINT DEFAULT 0)"));
}

// The primary key is what upsert() relies on to find a conflict. It also forbids two cuts of a
// title with the same number even for a moment, which is why deleteCut() and sortByStart()
// renumber by way of negative numbers.
void CutStore::CreateCutlistTable() {
    execSimple(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS cutlist (titel TEXT NOT NULL, cutnr INTEGER NOT NULL, "
        "cutstart BIGINT DEFAULT 0, cutstop BIGINT DEFAULT 0, PRIMARY KEY (titel, cutnr))"));
}

// The key of path and method leaves room for one finding per method and film.
void CutStore::CreateSearchTable() {
    // Kept per file, not per title: a search reads the file's content.
    execSimple(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS Werbesuche (pfad TEXT NOT NULL, verfahren TEXT NOT NULL, "
        "groesse BIGINT NOT NULL, geaendert BIGINT NOT NULL, befund TEXT NOT NULL, "
        "PRIMARY KEY (pfad, verfahren))"));
}

void CutStore::CreateWaveformTable() {
    // Per file as the search: one envelope per path, replaced when the file changes.
    execSimple(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS Wellenform (pfad TEXT PRIMARY KEY, groesse BIGINT NOT NULL, "
        "geaendert BIGINT NOT NULL, spitzen BLOB NOT NULL)"));
}

void CutStore::CreateTitleIndexes() {
    // Title lookups compare without case; the primary keys compare exactly and
    // cannot serve them, so each table gets an index in the lookups' collation.
    execSimple(QStringLiteral("CREATE INDEX IF NOT EXISTS cutlist_titel_nocase ON cutlist "
                              "(titel COLLATE NOCASE, cutnr)"));
    execSimple(QStringLiteral("CREATE INDEX IF NOT EXISTS PosMarker_titel_nocase ON PosMarker "
                              "(titel COLLATE NOCASE)"));
}

QList<TCutItem> CutStore::cutsOf(const QString& titel) {
    QSqlQuery q = run(QStringLiteral("SELECT cutnr, cutstart, cutstop FROM cutlist WHERE "
                                     "titel = :titel COLLATE NOCASE ORDER BY cutnr"),
                      {{QStringLiteral(":titel"), titel}});
    return readCuts(q);
}

// Goes one above the highest number and does not fill gaps: cuts 1, 2 and 5 give 6. MAX over no
// rows is NULL, which COALESCE turns into 0, so a title without cuts starts at 1.
int CutStore::newCutNr(const QString& titel) {
    QSqlQuery q = run(
        QStringLiteral(
            "SELECT COALESCE(MAX(cutnr), 0) + 1 FROM cutlist WHERE titel = :titel COLLATE NOCASE"),
        {{QStringLiteral(":titel"), titel}});
    if (!firstRow(q))
        raise(q.lastError());
    return q.value(0).toInt();
}

std::optional<std::pair<qint64, qint64>> CutStore::boundsOf(const QString& titel, int cutnr) {
    QSqlQuery q =
        run(QStringLiteral(
                "SELECT cutstart, cutstop FROM cutlist WHERE titel = :titel AND cutnr = :cutnr"),
            {{QStringLiteral(":titel"), titel}, {QStringLiteral(":cutnr"), cutnr}});
    if (!firstRow(q))
        return std::nullopt;
    return std::pair{q.value(0).toLongLong(), q.value(1).toLongLong()};
}

// Both comparisons are strict, so cuts may touch: beside a stored 1000 to 2000, a cut from 2000 to
// 3000 is free, but one from 1999 to 3000 overlaps. Leaving out the cut's own number lets a stored
// cut be moved across its old place.
bool CutStore::overlapsOthers(const QString& titel, int cutnr, qint64 cutstart, qint64 cutstop) {
    QSqlQuery q = run(
        QStringLiteral(
            "SELECT COUNT(*) FROM cutlist WHERE titel = :titel COLLATE NOCASE AND cutnr <> :cutnr "
            "AND cutstart < :cutstop AND cutstop > :cutstart"),
        {{QStringLiteral(":titel"), titel},
         {QStringLiteral(":cutnr"), cutnr},
         {QStringLiteral(":cutstop"), cutstop},
         {QStringLiteral(":cutstart"), cutstart}});
    if (!firstRow(q))
        raise(q.lastError());
    return q.value(0).toInt() > 0;
}

// Inserts the cut or, when title and number are taken, overwrites its bounds in the same
// statement; excluded stands for the row that could not be inserted.
void CutStore::upsert(const QString& titel, int cutnr, qint64 cutstart, qint64 cutstop) {
    run(QStringLiteral(
            "INSERT INTO cutlist (titel, cutnr, cutstart, cutstop) VALUES (:titel, :cutnr, "
            ":cutstart, :cutstop) ON CONFLICT(titel, cutnr) DO UPDATE SET cutstart = "
            "excluded.cutstart, cutstop = excluded.cutstop"),
        {{QStringLiteral(":titel"), titel},
         {QStringLiteral(":cutnr"), cutnr},
         {QStringLiteral(":cutstart"), cutstart},
         {QStringLiteral(":cutstop"), cutstop}});
}

// Closes the gap in two moves, because SQLite checks the key row by row and a direct shift could
// meet a number not yet vacated. Deleting 2 from 1, 2, 3, 4 turns 3 and 4 into -3 and -4, then
// -(-3) - 1 = 2 and -(-4) - 1 = 3. The last statement takes every negative number of the title, so
// none may be in use for anything else.
void CutStore::deleteCut(const QString& titel, int nr) {
    inTransaction([&] {
        QSqlQuery del =
            run(QStringLiteral(
                    "DELETE FROM cutlist WHERE titel = :titel COLLATE NOCASE AND cutnr = :cutnr"),
                {{QStringLiteral(":titel"), titel}, {QStringLiteral(":cutnr"), nr}});
        step("deleted");
        run(QStringLiteral(
                "UPDATE cutlist SET cutnr = -cutnr WHERE titel = :titel COLLATE NOCASE AND cutnr > "
                ":cutnr"),
            {{QStringLiteral(":titel"), titel}, {QStringLiteral(":cutnr"), nr}});
        step("negated");
        run(QStringLiteral("UPDATE cutlist SET cutnr = -cutnr - 1 WHERE titel = "
                           ":titel COLLATE NOCASE AND cutnr "
                           "< 0"),
            {{QStringLiteral(":titel"), titel}});
        step("renumbered");
    });
}

void CutStore::deleteAll(const QString& titel) {
    run(QStringLiteral("DELETE FROM cutlist WHERE titel = :titel COLLATE NOCASE"),
        {{QStringLiteral(":titel"), titel}});
}

void CutStore::addCuts(const QString& titel, const QList<TNoCut>& scenes, bool replace) {
    inTransaction([&] {
        if (replace)
            deleteAll(titel);
        // Read inside the transaction, after any deletion. Two scenes added to cuts 1 to 3 become
        // 4 and 5; when replacing they become 1 and 2. If one insert fails, the deleted cuts come
        // back too.
        int nr = replace ? 1 : newCutNr(titel);
        for (const TNoCut& s : scenes)
            upsert(titel, nr++, s.start, s.stop);
    });
}

// Unlike addCuts() it keeps the numbers it is given, so a list restored by undo has its old
// numbering, gaps included.
void CutStore::replaceCuts(const QString& titel, const QList<TCutItem>& cuts) {
    inTransaction([&] {
        deleteAll(titel);
        for (const TCutItem& c : cuts)
            upsert(titel, c.CutNr, c.CutStart, c.CutStop);
    });
}

// Numbers from 1 by start, with the rowid deciding between equal starts. Starts 5000, 1000 and
// 3000 under 1, 2 and 3 first become -1, -2 and -3, then 3, 1 and 2; without the negative stage a
// new number could meet one still in use. Rows with both bounds 0 are left out of both statements
// and keep their number.
void CutStore::sortByStart(const QString& titel) {
    inTransaction([&] {
        run(QStringLiteral("UPDATE ") + CutTableName +
                QStringLiteral(" SET cutnr = -cutnr WHERE titel = :titel "
                               "COLLATE NOCASE AND NOT (cutstart = 0 AND "
                               "cutstop = 0)"),
            {{QStringLiteral(":titel"), titel}});
        step("negated");
        run(QStringLiteral("WITH sorted AS (  SELECT rowid AS rid,     ROW_NUMBER() OVER (ORDER "
                           "BY cutstart, rowid) AS nr   FROM ") +
                CutTableName +
                QStringLiteral(
                    "  WHERE titel = :titel COLLATE NOCASE     AND NOT (cutstart = 0 AND "
                    "cutstop = 0)) UPDATE ") +
                CutTableName +
                QStringLiteral(
                    " AS c SET cutnr = (SELECT nr FROM sorted WHERE rid = c.rowid) WHERE "
                    "c.rowid IN (SELECT rid FROM sorted)"),
            {{QStringLiteral(":titel"), titel}});
        step("numbered");
    });
}

// Both ends count as inside, so two touching cuts share a position: with 1000 to 2000 as cut 1 and
// 2000 to 3000 as cut 2, position 2000 gives 1, the lower number.
int CutStore::cutNrAt(const QString& titel, qint64 pos) {
    QSqlQuery q = run(QStringLiteral("SELECT cutnr FROM cutlist WHERE titel = :titel COLLATE "
                                     "NOCASE AND cutstart <= :pos AND "
                                     "cutstop >= :pos ORDER BY cutnr LIMIT 1"),
                      {{QStringLiteral(":titel"), titel}, {QStringLiteral(":pos"), pos}});
    if (!firstRow(q))
        return -1;
    return q.value(0).toInt();
}

std::optional<TCutItem> CutStore::cutByNumber(const QString& titel, int cutnr) {
    QSqlQuery q = run(QStringLiteral("SELECT cutnr, cutstart, cutstop FROM cutlist WHERE "
                                     "cutnr = :cutnr AND titel = :titel COLLATE NOCASE"),
                      {{QStringLiteral(":cutnr"), cutnr}, {QStringLiteral(":titel"), titel}});
    const QList<TCutItem> cuts = readCuts(q);
    if (cuts.isEmpty())
        return std::nullopt;
    return cuts.front();
}

// Differs from cutsOf() in leaving out numbers of 0 and below.
QList<TCutItem> CutStore::cutsForProcessing(const QString& titel) {
    QSqlQuery q = run(QStringLiteral("SELECT cutnr, cutstart, cutstop FROM cutlist WHERE "
                                     "titel = :titel COLLATE NOCASE and cutnr > 0 ORDER BY "
                                     "cutnr"),
                      {{QStringLiteral(":titel"), titel}});
    return readCuts(q);
}

// A title without a row gets one, with both positions at the table's default of 0. In an existing
// row only the level changes.
void CutStore::storeAudioLevel(const QString& titel, int p) {
    run(QStringLiteral("INSERT INTO PosMarker (titel, audiolevel) VALUES (:titel, :pos) ON "
                       "CONFLICT(titel) DO UPDATE SET audiolevel = excluded.audiolevel"),
        {{QStringLiteral(":titel"), titel}, {QStringLiteral(":pos"), p}});
}

// Gives 0 for a title without a row, but the table's default of 3000 when storePosition() created
// the row and no level was stored since.
int CutStore::audioLevelOf(const QString& titel) {
    QSqlQuery q =
        run(QStringLiteral("SELECT audiolevel FROM PosMarker WHERE titel = :titel COLLATE NOCASE"),
            {{QStringLiteral(":titel"), titel}});
    if (!firstRow(q))
        return 0;
    return q.value(0).toInt();
}

void CutStore::storePosition(const QString& titel, const QString& column, qint64 value) {
    const QString& col = CheckedPositionColumn(column);
    run(QStringLiteral("INSERT INTO PosMarker (titel, ") + col + QStringLiteral(") ") +
            QStringLiteral("VALUES (:titel, :pos) ") +
            QStringLiteral("ON CONFLICT(titel) DO UPDATE SET ") + col +
            QStringLiteral(" = excluded.") + col,
        {{QStringLiteral(":titel"), titel}, {QStringLiteral(":pos"), value}});
}

// A title without a row and a stored position of 0 both give 0; the caller cannot tell them apart.
qint64 CutStore::positionOf(const QString& titel, const QString& column) {
    const QString& col = CheckedPositionColumn(column);
    QSqlQuery q = run(QStringLiteral("SELECT ") + col + QStringLiteral(" FROM PosMarker ") +
                          QStringLiteral("WHERE titel = :tit COLLATE NOCASE"),
                      {{QStringLiteral(":tit"), titel}});
    if (!firstRow(q))
        return 0;
    return q.value(0).toLongLong();
}

// Size and modification time must match as well as path and method, so findings for a film changed
// since then are not returned. The outdated row stays until storeSearchFindings() overwrites it.
std::optional<QString> CutStore::searchFindings(const FileStamp& film, const QString& method) {
    QSqlQuery q = run(QStringLiteral("SELECT befund FROM Werbesuche WHERE pfad = :pfad AND "
                                     "verfahren = :verfahren AND groesse = :groesse AND "
                                     "geaendert = :geaendert"),
                      {{QStringLiteral(":pfad"), film.path},
                       {QStringLiteral(":verfahren"), method},
                       {QStringLiteral(":groesse"), film.size},
                       {QStringLiteral(":geaendert"), film.modified}});
    if (!firstRow(q))
        return std::nullopt;
    return q.value(0).toString();
}

void CutStore::storeSearchFindings(const FileStamp& film, const QString& method,
                                   const QString& findings) {
    run(QStringLiteral("INSERT INTO Werbesuche (pfad, verfahren, groesse, geaendert, befund) "
                       "VALUES (:pfad, :verfahren, :groesse, :geaendert, :befund) ON "
                       "CONFLICT(pfad, verfahren) DO UPDATE SET groesse = excluded.groesse, "
                       "geaendert = excluded.geaendert, befund = excluded.befund"),
        {{QStringLiteral(":pfad"), film.path},
         {QStringLiteral(":verfahren"), method},
         {QStringLiteral(":groesse"), film.size},
         {QStringLiteral(":geaendert"), film.modified},
         {QStringLiteral(":befund"), findings}});
}

// Matches the stamp as searchFindings() does. Nothing is returned for a film that changed, which
// differs from an empty blob that was stored.
std::optional<QByteArray> CutStore::waveformOf(const FileStamp& film) {
    QSqlQuery q = run(QStringLiteral("SELECT spitzen FROM Wellenform WHERE pfad = :pfad AND "
                                     "groesse = :groesse AND geaendert = :geaendert"),
                      {{QStringLiteral(":pfad"), film.path},
                       {QStringLiteral(":groesse"), film.size},
                       {QStringLiteral(":geaendert"), film.modified}});
    if (!firstRow(q))
        return std::nullopt;
    return q.value(0).toByteArray();
}

void CutStore::storeWaveform(const FileStamp& film, const QByteArray& blob) {
    run(QStringLiteral("INSERT INTO Wellenform (pfad, groesse, geaendert, spitzen) VALUES (:pfad, "
                       ":groesse, :geaendert, :spitzen) ON CONFLICT(pfad) DO UPDATE SET groesse = "
                       "excluded.groesse, geaendert = excluded.geaendert, spitzen = "
                       "excluded.spitzen"),
        {{QStringLiteral(":pfad"), film.path},
         {QStringLiteral(":groesse"), film.size},
         {QStringLiteral(":geaendert"), film.modified},
         {QStringLiteral(":spitzen"), blob}});
}

} // namespace snipel
