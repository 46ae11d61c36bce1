#pragma once
// The list ffmpeg's concat reader joins.
#include <QByteArray>
#include <QList>
#include <QStringList>

namespace snipel {

// One line per file: file '<path>', CR LF after each. A single quote inside a
// path closes the quote, stands escaped and reopens it ('\''), the one form
// the concat reader takes for it.
QByteArray JoinListText(const QStringList& files);
// With each file's length in seconds ("duration" after its line), where it
// is above 0: the next file begins exactly there.
QByteArray JoinListText(const QStringList& files, const QList<double>& durations);
// Files whose timestamps already stand where they go in the whole, each
// read from its start in `starts` (seconds) to the next one's.
QByteArray JoinListSpans(const QStringList& files, const QList<double>& starts);

} // namespace snipel
