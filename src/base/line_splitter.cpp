/*
 * Cuts byte chunks into lines, carrying the unfinished line and a trailing CR over to the next
 * call, so a chunk may end anywhere, even inside CR LF.
 */
#include "base/line_splitter.h"

namespace snipel {

QList<QByteArray> LineSplitter::feed(QByteArrayView bytes) {
    QList<QByteArray> lines;
    for (const char c : bytes) {
        if (c == '\n' && lastWasCr_) {
            lastWasCr_ = false;
            continue;
        }
        lastWasCr_ = c == '\r';
        if (c == '\n' || c == '\r')
            lines.append(std::exchange(pending_, QByteArray()));
        else
            pending_.append(c);
    }
    return lines;
}

} // namespace snipel
