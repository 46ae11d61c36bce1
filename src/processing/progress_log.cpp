/*
 * Writes one timestamped line per call, opening the file anew each time, so no handle is kept
 * between calls. Once a line holds a non-ASCII character, the byte-order mark is put in place
 * before that line is appended.
 */
#include "processing/progress_log.h"

#include <QFile>
#include <QTime>

namespace snipel {

namespace {

const QByteArray Bom("\xEF\xBB\xBF");

bool isAscii(const QString& s) {
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

void LogLine(const QString& logFile, const QString& text) {
    const QString line = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + u' ' +
                         text + QStringLiteral("\r\n");
    QFile f(logFile);
    if (!isAscii(line)) {
        // Up to now ASCII, which reads the same in UTF-8: the mark goes in front once.
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray head = f.read(3);
            f.close();
            // A head shorter than the mark, as in an empty file, differs as well and gets it; a
            // file that has the mark is not rewritten.
            if (head != Bom) {
                f.open(QIODevice::ReadOnly);
                const QByteArray all = f.readAll();
                f.close();
                if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    return;
                f.write(Bom + all);
                f.close();
            }
        } else if (f.open(QIODevice::WriteOnly)) {
            f.write(Bom);
            f.close();
        }
    }
    if (!f.open(QIODevice::Append))
        return;
    f.write(line.toUtf8());
}

} // namespace snipel
