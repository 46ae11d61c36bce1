#pragma once
// The list ffmpeg's concat reader joins.
#include <QByteArray>
#include <QStringList>

namespace snipel {

// One line per file: file '<path>', CR LF after each. A single quote inside a
// path closes the quote, stands escaped and reopens it ('\''), the one form
// the concat reader takes for it.
QByteArray JoinListText(const QStringList& files);

} // namespace snipel
