/*
 * Gives jobs their defaults: an unknown duration unless a subclass can probe one, and a plan
 * stored at construction for PlannedJob.
 */
#include "processing/job.h"

namespace snipel {

Job::Job(JobKind kind, QString label, QObject* parent)
    : QObject(parent), kind_(kind), label_(std::move(label)) {}

Job::~Job() = default;

double Job::probeDuration(const StopFlag&) {
    return 0;
}

PlannedJob::PlannedJob(JobKind kind, QString label, JobPlan plan, QObject* parent)
    : Job(kind, std::move(label), parent), planned_(std::move(plan)) {}

} // namespace snipel
