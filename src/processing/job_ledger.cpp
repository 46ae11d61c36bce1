/*
 * Keeps the files of running jobs in one list on disk, rewritten whole at each change and deleted
 * once no job is left. clearLeftovers() must run before the first record(), which would overwrite
 * what an earlier run left.
 */
#include "processing/job_ledger.h"

#include "base/whole_file.h"

#include <QFile>
#include <QFileInfo>

namespace snipel {

QStringList LeftoversOf(const JobPlan& plan) {
    // A stage's outputFile is not added on its own account, since it may be the result the user
    // keeps.
    QStringList files = plan.temporaryFiles + plan.intermediateFiles;
    for (const JobStage* stage : plan.stages())
        for (const QString& f : QStringList{stage->workFile} + stage->writtenInputs())
            if (!f.isEmpty())
                files.append(f);
    files.removeDuplicates();
    return files;
}

JobLedger::JobLedger(QString file) : file_(std::move(file)) {}

void JobLedger::record(quint64 job, const QStringList& files) {
    if (file_.isEmpty() || files.isEmpty())
        return;
    entries_[job] = files;
    save();
}

void JobLedger::forget(quint64 job) {
    if (entries_.erase(job) > 0)
        save();
}

void JobLedger::save() const {
    if (entries_.empty()) {
        QFile::remove(file_);
        return;
    }
    QStringList lines;
    for (const auto& [job, files] : entries_)
        lines += files;
    WriteWholeFile(file_, (lines.join(u'\n') + u'\n').toUtf8());
}

QStringList JobLedger::clearLeftovers() {
    QStringList removed;
    QFile ledger(file_);
    if (file_.isEmpty() || !ledger.open(QIODevice::ReadOnly))
        return removed;
    const QStringList files = QString::fromUtf8(ledger.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ledger.close();
    for (const QString& f : files) {
        // Only files: a folder of that name is somebody else's.
        const QFileInfo info(f);
        // isFile() is false for a link whose target is gone, so links are asked for separately;
        // remove() deletes the link, not its target.
        if ((info.isFile() || info.isSymLink()) && QFile::remove(f))
            removed.append(f);
    }
    QFile::remove(file_);
    return removed;
}

} // namespace snipel
