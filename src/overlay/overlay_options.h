#pragma once
// What the overlay makes of the stored text options: the look of the text
// for the drawtext filter and the font's name.
#include "config/settings.h"
#include "overlay/drawtext_filter.h"

#include <QStringList>

namespace snipel {

// The overlay text's file beside the settings.
inline const QString VideotextFileName = QStringLiteral("videotext.txt");

struct OverlayChoices {
    DrawTextSpec look; // without the two files
    QString fontName;
    // A stored value that could not be used and what was taken instead, for
    // the log.
    QStringList fallbacks;
};

OverlayChoices ReadOverlayChoices(const Settings& settings);

} // namespace snipel
