/*
 * Flattens a plan's tree into the list of stages that gives each its number.
 */
#include "processing/job_plan.h"

#include <algorithm>

namespace snipel {

QStringList JobStage::writtenInputs() const {
    QStringList files;
    if (!inputFile.isEmpty())
        files.append(inputFile);
    for (const StageFile& f : moreInputs)
        files.append(f.path);
    return files;
}
namespace {

void collect(const StageGroup& group, QList<const JobStage*>& out) {
    for (const PlanNode& node : group.nodes) {
        if (const auto* stage = std::get_if<JobStage>(&node.item))
            out.append(stage);
        else
            collect(std::get<StageGroup>(node.item), out);
    }
}

} // namespace

// The pointers lead into the plan's own nodes: they hold only while the plan lives and its tree
// stays unchanged.
QList<const JobStage*> JobPlan::stages() const {
    QList<const JobStage*> out;
    collect(root, out);
    return out;
}

int CountedStages(const QList<const JobStage*>& stages) {
    // Three stages of which one is a surer way count as 2.
    return static_cast<int>(std::count_if(stages.begin(), stages.end(),
                                          [](const JobStage* s) { return !s->surerWay; }));
}

} // namespace snipel
