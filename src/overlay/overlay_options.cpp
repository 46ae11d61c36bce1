#include "overlay/overlay_options.h"

#include "overlay/overlay_lists.h"

namespace snipel {

namespace {

// An index into a list of `count`; a damaged settings file may hold any
// number: then the first item, and a word for the log.
int indexIn(int stored, qsizetype count, const char* key, QStringList& fallbacks) {
    if (stored >= 0 && stored < count)
        return stored;
    fallbacks.append(QStringLiteral("VT-Options: %1=%2 liegt außerhalb der Liste, 0 genommen")
                         .arg(QString::fromUtf8(key))
                         .arg(stored));
    return 0;
}

int integerOr(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

OverlayChoices ReadOverlayChoices(const Settings& settings) {
    OverlayChoices c;
    const QList<OverlayColour>& colours = OverlayColours();
    const int transparency = indexIn(settings.transparenz(), 11, "transparenz", c.fallbacks);
    const int fontColour = indexIn(settings.fontcolor(), colours.size(), "fontcolor", c.fallbacks);
    const int boxColour = indexIn(settings.boxfarbe(), colours.size(), "boxfarbe", c.fallbacks);
    const int font = indexIn(settings.fontname(), OverlayFonts().size(), "fontname", c.fallbacks);

    DrawTextSpec& l = c.look;
    l.fontSize = integerOr(settings.textgroesse(), 18) * 3;
    l.alphaSuffix = u'@' + QString::asprintf("%2.1f", 1.0 - transparency / 10.0);
    l.alphaSuffix.replace(u',', u'.');
    l.fontColour = colours.at(fontColour).name.toLower();
    l.boxColour = colours.at(boxColour).name.toLower();
    // Stored texts reach the filter only as the numbers they stand for, so
    // no stored text can change what the filter does.
    l.textbox = integerOr(settings.textbox(), 1) == 0 ? QStringLiteral("0") : QStringLiteral("1");
    const int border = integerOr(settings.abstand(), -1);
    if (border < 0)
        c.fallbacks.append(QStringLiteral("VT-Options: abstand=„%1“ ist keine Zahl, 10 genommen")
                               .arg(settings.abstand()));
    l.borderWidth = QString::number(border < 0 ? 10 : border);
    l.place = OverlayPosition(settings.textpos());
    l.start = integerOr(settings.zeitvon(), 0);
    l.end = integerOr(settings.zeitbis(), 0);
    c.fontName = OverlayFonts().at(font);
    return c;
}

} // namespace snipel
