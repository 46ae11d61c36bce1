#pragma once
// Cuts a stream of bytes into lines as they arrive. A line ends at LF, at CR
// LF, or at a lone CR (ffmpeg ends its status lines with CR alone).
#include <QByteArray>
#include <QList>

namespace snipel {

class LineSplitter {
public:
    // The lines completed by `bytes`, without their ends.
    QList<QByteArray> feed(QByteArrayView bytes);
    // What is left after the stream's end: a last line without an end.
    QByteArray rest() const { return pending_; }

private:
    QByteArray pending_;
    bool lastWasCr_ = false; // an LF right after a CR ends no second line
};

} // namespace snipel
