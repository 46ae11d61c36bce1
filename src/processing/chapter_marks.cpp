/*
 * Builds the chapter text for a result's parts and rewires a join stage to read it as one more
 * input. The stage's argument list and its display text are edited separately and must get the
 * same options.
 */
#include "processing/chapter_marks.h"

#include <cmath>

namespace snipel {

QByteArray ChapterMarksText(const QList<double>& partSeconds) {
    QByteArray text = ";FFMETADATA1\n";
    double at = 0;
    for (qsizetype i = 0; i < partSeconds.size(); ++i) {
        const double end = at + partSeconds[i];
        // Both bounds are rounded from the running sum, so errors don't add up and each chapter
        // ends where the next starts: two parts of 1.0004 s give 0 to 1000 and 1000 to 2001.
        text += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + QByteArray::number(std::llround(at * 1000)) +
                "\nEND=" + QByteArray::number(std::llround(end * 1000)) + "\ntitle=Teil " +
                QByteArray::number(i + 1) + '\n';
        at = end;
    }
    return text;
}

bool KeepsChapters(const QString& extension) {
    for (const char* e : {".mp4", ".m4v", ".mov", ".mkv", ".webm"})
        if (extension.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void AddChapterMarks(JobStage& join, const QString& file, const QList<double>& partSeconds) {
    QStringList& a = join.arguments;
    // The marks come in after the last input; the result takes only their
    // chapters, its streams and the rest of its metadata stay the parts'.
    qsizetype lastInput = -1;
    int inputs = 0;
    for (qsizetype i = 0; i + 1 < a.size(); ++i)
        if (a[i] == QLatin1String("-i")) {
            lastInput = i + 1;
            // ffmpeg numbers inputs from 0, so this count is the index the marks get: after two
            // inputs they are input 2.
            ++inputs;
        }
    if (lastInput < 0 || a.isEmpty())
        return;
    // Inserted before the output file, and ahead of the insertions further up, which would
    // otherwise shift nothing but `lastInput`'s successors.
    a.insert(a.size() - 1, QStringLiteral("-map_chapters"));
    a.insert(a.size() - 1, QString::number(inputs));
    a.insert(lastInput + 1, QStringLiteral("-f"));
    a.insert(lastInput + 2, QStringLiteral("ffmetadata"));
    a.insert(lastInput + 3, QStringLiteral("-i"));
    a.insert(lastInput + 4, file);
    // The log's form: the same parts, the file in double quotes.
    const qsizetype maps = join.display.indexOf(QLatin1String(" -map "));
    const QString& d = join.display;
    const qsizetype target =
        d.endsWith(u'"') ? d.lastIndexOf(u'"', d.size() - 2) : d.lastIndexOf(u' ') + 1;
    if (maps >= 0 && target > maps) {
        // The later position goes first, so that `maps` still holds.
        join.display.insert(target, QStringLiteral("-map_chapters %1 ").arg(inputs));
        join.display.insert(maps, QStringLiteral(" -f ffmetadata -i \"%1\"").arg(file));
    }
    join.moreInputs.append({file, ChapterMarksText(partSeconds)});
}

} // namespace snipel
