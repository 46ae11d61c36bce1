#pragma once
// The one place every ffmpeg and ffprobe run of the program goes through.
// A job is prepared on a worker thread (never waited on), then its stages run
// as registered processes; every command and every line goes to the progress
// log; the job's displays follow its signals. "Does a job run?" has one
// answer, here.
#include "processing/job.h"
#include "processing/job_ledger.h"

#include <QObject>

#include <memory>
#include <vector>

namespace snipel {

class JobCentre : public QObject {
    Q_OBJECT
public:
    // `logFile`: where every job's commands and lines are appended;
    // `ledgerFile`: where the files of running jobs are kept in mind, so that
    // what a killed run left is removed here, at the next start. Empty: nowhere.
    explicit JobCentre(QString logFile, QString ledgerFile = {}, QObject* parent = nullptr);
    // Ends every job as endAll() does.
    ~JobCentre() override;

    // Appends a line of the program's own to the log.
    void log(const QString& text) const;

    // Takes the job and runs it. Nothing is reported before this returns:
    // its displays connect first. The job is deleted once it has finished.
    void start(Job* job);
    // A job of this kind is being prepared or at work.
    bool running(JobKind kind) const;
    // A job that makes files is being prepared or at work (a query is none,
    // nor a picture under the pointer on the strip).
    bool working() const;
    // Ends the job's running program (politely, then by force) or its
    // preparation; the job finishes as aborted. Returns at once.
    void abort(Job* job);
    // Ends every job at once, without a word to its displays: their
    // programs are ended by force and what they had half written goes.
    void endAll();
    const QString& logFile() const { return logFile_; }

Q_SIGNALS:
    // A job has been handed over; its displays attach here, before it runs.
    void jobStarted(snipel::Job* job);
    // A job has started or ended.
    void runningChanged();

private:
    struct Run;
    Run* find(quint64 id) const;
    Run* find(const Job* job) const;
    void prepared(quint64 id, const JobPlan& plan, const QString& failure);
    void probeDuration(Run& run);
    // Tells the job's end, from the event loop; its run goes afterwards.
    void end(quint64 id, const JobOutcome& outcome);
    void retire(quint64 id);

    const QString logFile_;
    JobLedger ledger_;
    std::vector<std::unique_ptr<Run>> runs_;
    // Runs ended by endAll(), deleted once no signal of theirs is under way.
    std::vector<std::unique_ptr<Run>> retired_;
    quint64 nextId_ = 1;
};

} // namespace snipel
