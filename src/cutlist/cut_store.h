#pragma once
// The cut list and per-title position store: one SQLite file with the tables
// "cutlist" and "PosMarker". Every statement is keyed by the title key; reads
// compare it without regard to ASCII letter case. A failing statement throws
// DatabaseError with the database's text; the two renumbering transactions
// roll back first.
#include "base/command_error.h"
#include "cutlist/cut_types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QSqlQuery;

namespace snipel {

class DatabaseError : public CommandError {
public:
    // `sqliteCode`: SQLite's primary result code, 0 when none.
    explicit DatabaseError(const QString& text, int sqliteCode = 0)
        : CommandError(text), code_(sqliteCode) {}
    int sqliteCode() const { return code_; }

private:
    int code_;
};

inline const QString CutListFileName = QStringLiteral("cutlist.db");
// The form of the file this program writes (SQLite's user_version); a file
// of a higher one is a newer program's and left alone.
inline constexpr int CutStoreVersion = 1;

// What a failed statement means, in German first, the database's own
// words after it in brackets. `sqliteCode`: SQLite's result code.
QString CutStoreErrorText(int sqliteCode, const QString& databaseText);
inline const QString ColLatestPosition = QStringLiteral("latestposition");
inline const QString ColCurrentPosition = QStringLiteral("currentposition");

// A file as it is on disk: what a finding about its content is kept under,
// so that a changed file is looked at anew.
struct FileStamp {
    QString path;
    qint64 size = 0;
    qint64 modified = 0; // ms since the epoch
    bool operator==(const FileStamp&) const = default;
};

class CutStore {
public:
    CutStore();
    ~CutStore();
    CutStore(const CutStore&) = delete;
    CutStore& operator=(const CutStore&) = delete;

    // Opens (creating when missing) the file and makes the tables and the
    // title indexes. False when the file cannot serve (no database, locked,
    // read-only, a folder, another program's database, tables of another
    // shape, a newer version's); such a file is left as it is, and
    // openFailure() says why in German.
    bool open(const QString& path);
    QString openFailure() const { return failure_; }
    // Open and usable. Every statement on a store that is not throws
    // DatabaseError with unavailableText().
    bool available() const;
    // "Die Schnittliste ist nicht verfügbar", the file and why.
    QString unavailableText() const;
    // Commits and closes.
    void close();

    void CreatePosMarkerTable();
    void CreateCutlistTable();
    void CreateTitleIndexes();
    void CreateSearchTable();
    void CreateWaveformTable();

    QList<TCutItem> cutsOf(const QString& titel);
    int newCutNr(const QString& titel);
    // The stored bounds of cut `cutnr`, compared exactly on the title.
    std::optional<std::pair<qint64, qint64>> boundsOf(const QString& titel, int cutnr);
    bool overlapsOthers(const QString& titel, int cutnr, qint64 cutstart, qint64 cutstop);
    void upsert(const QString& titel, int cutnr, qint64 cutstart, qint64 cutstop);
    // Deletes cut `nr` and closes the gap, in one transaction.
    void deleteCut(const QString& titel, int nr);
    void deleteAll(const QString& titel);
    // Adds the scenes as cuts numbered on from the highest, or in place of
    // all the title's cuts when `replace` (numbered from 1); in one
    // transaction: all of them or none.
    void addCuts(const QString& titel, const QList<TNoCut>& scenes, bool replace);
    // Puts `cuts` (numbers and bounds) in place of the title's cuts, in one
    // transaction: all or none.
    void replaceCuts(const QString& titel, const QList<TCutItem>& cuts);
    // Renumbers the real cuts 1..n by start time, in one transaction.
    void sortByStart(const QString& titel);
    int cutNrAt(const QString& titel, qint64 pos);
    std::optional<TCutItem> cutByNumber(const QString& titel, int cutnr);
    QList<TCutItem> cutsForProcessing(const QString& titel);

    void storeAudioLevel(const QString& titel, int p);
    int audioLevelOf(const QString& titel);
    // `column` must be ColLatestPosition or ColCurrentPosition.
    void storePosition(const QString& titel, const QString& column, qint64 value);
    qint64 positionOf(const QString& titel, const QString& column);

    // What a search of the film found (`method`: how it searched), as it
    // was stored for the file as it is now; nothing when it was not, or the
    // file has changed since.
    std::optional<QString> searchFindings(const FileStamp& film, const QString& method);
    void storeSearchFindings(const FileStamp& film, const QString& method, const QString& findings);

    // The sound's envelope made for the file as it is now, in the form
    // WaveformBlob writes; nothing when none was, or the file has changed since.
    std::optional<QByteArray> waveformOf(const FileStamp& film);
    void storeWaveform(const FileStamp& film, const QByteArray& blob);

    // Called between the statements of a transaction with a step name;
    // lets a test stop a process in the middle of one.
    void setTransactionStepHook(std::function<void(const char*)> hook) {
        stepHook_ = std::move(hook);
    }

private:
    using Param = std::pair<QString, QVariant>;
    QSqlQuery prepare(const QString& sql);
    // Prepares, binds the named values and runs the statement.
    QSqlQuery run(const QString& sql, std::initializer_list<Param> params);
    void exec(QSqlQuery& q);
    void execSimple(const QString& sql);
    QList<TCutItem> readCuts(QSqlQuery& q);
    // Steps to the first row: false when there is none; throws on an error.
    bool firstRow(QSqlQuery& q);
    void inTransaction(const std::function<void()>& steps);
    void step(const char* name) {
        if (stepHook_)
            stepHook_(name);
    }

    QString connectionName_;
    QString path_;
    QString failure_;
    std::function<void(const char*)> stepHook_;
};

// Refuses any column name but the two position columns.
const QString& CheckedPositionColumn(const QString& column);

} // namespace snipel
