#include "processing/job_plan.h"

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

QList<const JobStage*> JobPlan::stages() const {
    QList<const JobStage*> out;
    collect(root, out);
    return out;
}

} // namespace snipel
