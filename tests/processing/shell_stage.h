#pragma once
// A job stage that runs a shell script; "$1" in the script is its file.
#include "processing/job_plan.h"

namespace snipel::test {

inline JobStage shellStage(const QString& label, const QString& body, const QString& file = {}) {
    JobStage s;
    s.program = QStringLiteral("/bin/sh");
    s.arguments = {QStringLiteral("-c"), body, QStringLiteral("sh"), file};
    s.display = QStringLiteral("sh -c ") + body;
    s.label = label;
    s.outputFile = file;
    return s;
}

} // namespace snipel::test
