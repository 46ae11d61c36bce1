#pragma once
// What running jobs would leave behind if the program ended without cleaning
// up (killed, a power cut): their hidden work files, the parts of a join, the
// join list. Kept in a file while they run, so the next start removes exactly
// those files, and nothing else.
#include "processing/job_plan.h"

#include <QString>
#include <QStringList>

#include <map>

namespace snipel {

// The files a plan makes on the way, none of them a result the user keeps.
QStringList LeftoversOf(const JobPlan& plan);

class JobLedger {
public:
    // `file`: where the ledger is kept; empty: nowhere.
    explicit JobLedger(QString file);

    void record(quint64 job, const QStringList& files);
    void forget(quint64 job);
    // Removes the files an earlier run recorded and left; returns them.
    QStringList clearLeftovers();

private:
    void save() const;

    const QString file_;
    std::map<quint64, QStringList> entries_;
};

} // namespace snipel
