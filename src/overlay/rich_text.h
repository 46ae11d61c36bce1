#pragma once
// "videotext.txt" is Rich Text Format, as the overlay text has always been
// kept: a small writer of ours and a reader that takes the text (and the
// first font, size and colour) out of what any RTF editor writes.
#include <QByteArray>
#include <QString>

#include <optional>

namespace snipel {

struct RichText {
    QString text; // lines separated by LF
    QString fontName;
    int pointSize = 0;             // 0: none told
    std::optional<quint32> colour; // 0xRRGGBB of the text
};

// The text in one font, size and colour; plain 7-bit text, every other
// character as a Unicode escape.
QByteArray WriteRtf(const RichText& content);

// The text of an RTF document; a file that is not RTF is taken as UTF-8
// text (or Latin-1 where it is no UTF-8).
RichText ReadRtf(const QByteArray& data);

// `file` read with ReadRtf; none when it cannot be read (there is none yet).
std::optional<RichText> ReadRtfFile(const QString& file);

} // namespace snipel
