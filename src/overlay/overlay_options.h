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
    // Why these choices would burn no text, in German; empty when they can.
    QString problem;
};

// The largest text size the options take; three times it is the font's
// height in pixels, already more than a 4K picture is high.
inline constexpr int MaxOverlayTextSize = 800;

OverlayChoices ReadOverlayChoices(const Settings& settings);

// Why a text shown from `look.start` would never be seen in a film of
// `filmSeconds` (0: not known), in German; empty when it would.
QString OverlayWindowProblem(const DrawTextSpec& look, double filmSeconds);

} // namespace snipel
