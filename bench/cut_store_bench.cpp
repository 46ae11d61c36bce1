// Times every cut list and position operation on a large store (100,000
// titles with 10 cuts each), with and without the title indexes:
//   cut_store_bench [folder]    (default: a temporary folder)
// Prints the median time of one operation for one title.
#include "cutlist/cut_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace snipel;

namespace {

constexpr int Titles = 100'000;
constexpr int CutsPerTitle = 10;
constexpr qint64 S = 10'000'000;

// Must give the same text as the SQL in fill(), or the operations would look for titles that have
// no rows.
QString titleOf(int i) {
    return QStringLiteral("/home/user/Videos/Sammlung/Aufnahme %1.mp4").arg(i);
}

// A failed statement ends the program, so no times are taken on a half-filled store.
void run(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// Only inserts: the tables must exist already. The connection has its own name and is gone again
// at the end.
void fill(const QString& path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    db.open();
    run(db, QStringLiteral("BEGIN"));
    // t counts 0 to 99,999 and c 1 to 10; joined without a condition they give a million rows. The
    // starts run against the numbers: cut 1 lies at 600 to 630 * S, cut 10 at 60 to 90 * S, so
    // sorting by start has to renumber.
    run(db, QStringLiteral(
                "WITH RECURSIVE t(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM t WHERE i + 1 < %1), "
                "c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n + 1 <= %2) "
                "INSERT INTO cutlist (titel, cutnr, cutstart, cutstop) "
                "SELECT '/home/user/Videos/Sammlung/Aufnahme ' || i || '.mp4', n, "
                "(11 - n) * 60 * %3, ((11 - n) * 60 + 30) * %3 FROM t, c")
                .arg(Titles)
                .arg(CutsPerTitle)
                .arg(S));
    run(db, QStringLiteral("WITH RECURSIVE t(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM t WHERE "
                           "i + 1 < %1) INSERT INTO PosMarker (titel, audiolevel, latestposition) "
                           "SELECT '/home/user/Videos/Sammlung/Aufnahme ' || i || '.mp4', 5000, "
                           "i FROM t")
                .arg(Titles));
    run(db, QStringLiteral("COMMIT"));
    db.close();
    // The handle has to let go of the connection first; removeDatabase() warns if one still refers
    // to it.
    db = {};
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

// Works on a connection of its own, and IF EXISTS lets it pass when an index isn't there.
void dropIndexes(const QString& path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("idx"));
    db.setDatabaseName(path);
    db.open();
    run(db, QStringLiteral("DROP INDEX IF EXISTS cutlist_titel_nocase"));
    run(db, QStringLiteral("DROP INDEX IF EXISTS PosMarker_titel_nocase"));
    db.close();
    db = {};
    QSqlDatabase::removeDatabase(QStringLiteral("idx"));
}

struct Operation {
    const char* name;
    std::function<void(CutStore&, const QString& title)> run;
};

// Median of `rounds` runs, each on its own title (the destructive ones need that).
double medianMs(CutStore& store, const Operation& op, int rounds, int& nextTitle) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        const QString title = titleOf(nextTitle);
        // 7919 shares no factor with 100,000, so the steps reach every title before one comes
        // again: 1, 7920, 15839 and so on. Both passes together take 15 * 15 + 15 * 201 = 3240
        // titles, so none is used twice.
        nextTitle = (nextTitle + 7919) % Titles;
        QElapsedTimer t;
        // Started after the title is built, so that only the operation is timed.
        t.start();
        op.run(store, title);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    // Puts just the middle value in its place, without a full sort: index 7 of 15, index 100 of
    // 201. Needs at least one round.
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const QString path = folder + QStringLiteral("/bench-cutlist.db");
    // A store left by an earlier run would add its rows to the new ones and spoil the counts.
    QFile::remove(path);

    {
        CutStore s; // tables as the program makes them
        s.open(path);
    }
    QElapsedTimer fillTime;
    fillTime.start();
    fill(path);
    std::printf("store: %d titles x %d cuts = %d rows, filled in %.1f s\n", Titles, CutsPerTitle,
                Titles * CutsPerTitle, fillTime.elapsed() / 1000.0);

    // The arguments fit the rows fill() writes: 1 to 2 * S lies before the earliest cut at 60 * S,
    // cut 3 exists with the start 480 * S, and 300 * S is where cut 6 begins. Results are dropped,
    // as only the time counts.
    const std::vector<Operation> ops = {
        {"LoadCutList", [](CutStore& s, const QString& t) { s.cutsOf(t); }},
        {"SetNewCutNr", [](CutStore& s, const QString& t) { s.newCutNr(t); }},
        {"bound lookup", [](CutStore& s, const QString& t) { s.boundsOf(t, 5); }},
        {"CutOverlapsOthers",
         [](CutStore& s, const QString& t) { s.overlapsOthers(t, 11, 1 * S, 2 * S); }},
        {"upsert", [](CutStore& s, const QString& t) { s.upsert(t, 3, 480 * S, 500 * S); }},
        {"schnitt_loeschen", [](CutStore& s, const QString& t) { s.deleteCut(t, 4); }},
        {"delete all", [](CutStore& s, const QString& t) { s.deleteAll(t); }},
        {"sortCutnr", [](CutStore& s, const QString& t) { s.sortByStart(t); }},
        {"CutNrAtPosition", [](CutStore& s, const QString& t) { s.cutNrAt(t, 300 * S); }},
        {"cut by number", [](CutStore& s, const QString& t) { s.cutByNumber(t, 7); }},
        {"processing read", [](CutStore& s, const QString& t) { s.cutsForProcessing(t); }},
        {"store_audiolevel", [](CutStore& s, const QString& t) { s.storeAudioLevel(t, 4000); }},
        {"load_audiolevel", [](CutStore& s, const QString& t) { s.audioLevelOf(t); }},
        {"store_position",
         [](CutStore& s, const QString& t) { s.storePosition(t, ColLatestPosition, 42); }},
        {"load_position",
         [](CutStore& s, const QString& t) { s.positionOf(t, ColCurrentPosition); }},
    };

    // Both run parallel to ops: entry i holds the median of operation i, which the table at the
    // end relies on.
    std::vector<double> without, with;
    // Carried on through both passes, so the indexed one doesn't meet titles whose cuts were
    // deleted in the first.
    int nextTitle = 1;
    CutStore store;
    store.open(path);
    dropIndexes(path); // behind the open store's back: it sees the change
    for (const Operation& op : ops)
        without.push_back(medianMs(store, op, 15, nextTitle));
    // Builds the indexes over the filled tables between the passes, outside any measured time.
    store.CreateTitleIndexes();
    for (const Operation& op : ops)
        with.push_back(medianMs(store, op, 201, nextTitle));
    store.close();

    std::printf("%-20s %16s %16s\n", "operation", "no index (ms)", "index (ms)");
    for (size_t i = 0; i < ops.size(); ++i)
        std::printf("%-20s %16.3f %16.3f\n", ops[i].name, without[i], with[i]);
    // Comes after close(), since some systems refuse to delete a file that is still open.
    QFile::remove(path);
    return 0;
}
