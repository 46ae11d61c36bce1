#pragma once
// The choices the text overlay offers, in the order whose indexes the
// settings file keeps: the fonts by name and the named colours.
#include <QList>
#include <QString>
#include <QStringList>

namespace snipel {

struct OverlayColour {
    QString name; // as the list shows it; ffmpeg takes it in lower case
    quint32 rgb;  // 0xRRGGBB
};

// The 38 fonts, each the name of a font file without its extension.
const QStringList& OverlayFonts();
// The 138 colours; Snow and SpringGreen stand twice.
const QList<OverlayColour>& OverlayColours();

} // namespace snipel
