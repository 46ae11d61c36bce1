#pragma once
// The font file for a font's name: an installed file called name + ".ttf"
// (in any letter case), else the file of fontconfig's best match for the
// name that has a glyph for every character of `text`, else DejaVu Sans.
// Reads the font list (a few milliseconds with fontconfig's cache): the
// overlay's job calls it off the UI thread, the options' preview on it.
#include <QString>

namespace snipel {

// Empty when no font is installed at all.
QString FindFontFile(const QString& name, const QString& text = {});

} // namespace snipel
