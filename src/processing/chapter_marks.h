#pragma once
// Chapter marks at the joins of a result, so that a player can jump from
// one kept part to the next: ffmpeg's metadata format, read by the join
// as one more input.
#include "processing/job_plan.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace snipel {

// A chapter per part ("Teil 1", "Teil 2", …), the parts `partSeconds`
// long, one after the other from 0.
QByteArray ChapterMarksText(const QList<double>& partSeconds);

// A file of this extension (".mp4") keeps chapters: MP4, MOV, Matroska, WebM.
bool KeepsChapters(const QString& extension);

// Gives the result of `join` (a stage that joins by stream copy) the
// chapters of `partSeconds`, read from `file`, written before it starts.
void AddChapterMarks(JobStage& join, const QString& file, const QList<double>& partSeconds);

} // namespace snipel
