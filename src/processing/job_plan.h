#pragma once
// A job for ffmpeg as a plan of stages, built by pure functions and run by
// the job runner.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace snipel {

// What follows a stage's end: the next stage, the end of the job, or the
// stage after the next (the next one only makes sense after a success).
enum class StageEnd { Next, Stop, SkipNext };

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
    // Where the program writes when it must not write the output file
    // itself: moved onto the output file once the stage succeeded, removed
    // otherwise. Empty: the program writes the output file.
    QString workFile;
    // The file the program itself writes.
    const QString& writtenFile() const { return workFile.isEmpty() ? outputFile : workFile; }
    // A file the stage reads, written just before it starts (such as a join list).
    QString inputFile;
    QByteArray inputContent;
    // The media time the stage works through, for its progress; 0: unknown.
    double durationSec = 0;
    StageEnd afterSuccess = StageEnd::Next;
    StageEnd afterFailure = StageEnd::Stop;
};

struct JobPlan {
    QList<JobStage> stages;
    // Each stage makes a result of its own: the job failed when any stage
    // failed. Otherwise the last stage run decides (a later stage may repair
    // what an earlier one could not do).
    bool independentStages = false;
    // Removed when the job ends, however it ended.
    QStringList temporaryFiles;
    // Steps on the way (such as the segments of a join): removed when the job
    // succeeded or was aborted, kept after a failure for the user to look at.
    QStringList intermediateFiles;
};

} // namespace snipel
