// Runs one scene-like job whose stage writes its half file and a part, then
// waits: a test ends this process by force and looks at what is left.
// Arguments: the ledger file, the folder to write in.
#include "processing/job_centre.h"

#include <QCoreApplication>

using namespace snipel;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString ledger = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]) + u'/';
    JobCentre centre(QString(), ledger);
    JobStage stage;
    stage.program = QStringLiteral("/bin/sh");
    stage.outputFile = folder + QStringLiteral("film.mp4");
    stage.workFile = folder + QStringLiteral(".film.teil.mp4");
    stage.arguments = {QStringLiteral("-c"),
                       QStringLiteral("echo teil > \"$1film-nocut-swap1.mp4\"; echo halb > \"$2\"; "
                                      "echo $$ > \"$1kind\"; exec sleep 60"),
                       QStringLiteral("sh"), folder, stage.workFile};
    stage.label = QStringLiteral("Film");
    JobPlan plan;
    plan.append(stage);
    plan.intermediateFiles = {folder + QStringLiteral("film-nocut-swap1.mp4")};
    centre.start(new PlannedJob(JobKind::Scenes, QStringLiteral("Probe"), plan));
    return QCoreApplication::exec();
}
