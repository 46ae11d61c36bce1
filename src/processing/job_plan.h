#pragma once
// A job for ffmpeg as a plan of stages, built by pure functions and run by
// the job runner.
#include <QString>
#include <QStringList>

namespace snipel {

// What follows a stage's end.
enum class StageEnd { Next, Stop };

struct JobStage {
    QString program;
    QStringList arguments;
    // The command as the log shows it: its parts joined by blanks, each path
    // in double quotes.
    QString display;
    // What the stage makes, as the user reads it ("Szene 2").
    QString label;
    // The file the stage must leave, not empty; none to check when empty.
    QString outputFile;
    // The media time the stage works through, for its progress; 0: unknown.
    double durationSec = 0;
    StageEnd afterSuccess = StageEnd::Next;
    StageEnd afterFailure = StageEnd::Stop;
};

struct JobPlan {
    QList<JobStage> stages;
    // Removed when the job ends, however it ended.
    QStringList temporaryFiles;
};

} // namespace snipel
