#include "overlay/overlay_options.h"

#include "overlay/overlay_lists.h"

#include "base/media_time.h"

#include <algorithm>

namespace snipel {

namespace {

// An index into a list of `count`; a damaged settings file may hold any
// number: then the item a new user gets, and a word for the log.
int indexIn(int stored, qsizetype count, int fallback, const char* key, QStringList& fallbacks) {
    if (stored >= 0 && stored < count)
        return stored;
    fallbacks.append(QStringLiteral("VT-Options: %1=%2 liegt außerhalb der Liste, %3 genommen")
                         .arg(QString::fromUtf8(key))
                         .arg(stored)
                         .arg(fallback));
    return fallback;
}

// Read wide, so that a huge stored number is seen as too large instead of
// wrapping round to some other one.
qint64 integerOr(const QString& text, qint64 fallback) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

} // namespace

OverlayChoices ReadOverlayChoices(const Settings& settings) {
    OverlayChoices c;
    const QList<OverlayColour>& colours = OverlayColours();
    const int transparency =
        indexIn(settings.transparenz(), 11, DefaultTransparenz, "transparenz", c.fallbacks);
    const int fontColour =
        indexIn(settings.fontcolor(), colours.size(), DefaultFontColor, "fontcolor", c.fallbacks);
    const int boxColour =
        indexIn(settings.boxfarbe(), colours.size(), DefaultBoxFarbe, "boxfarbe", c.fallbacks);
    const int font =
        indexIn(settings.fontname(), OverlayFonts().size(), 0, "fontname", c.fallbacks);

    DrawTextSpec& l = c.look;
    const qint64 size = integerOr(settings.textgroesse(), 18);
    if (size < 1 || size > MaxOverlayTextSize)
        c.problem = QStringLiteral("Die Textgröße %1 ist nicht brauchbar: erlaubt sind 1 bis %2.")
                        .arg(size)
                        .arg(MaxOverlayTextSize);
    l.fontSize = static_cast<int>(std::clamp<qint64>(size, 1, MaxOverlayTextSize)) * 3;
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
    // Seconds of a day, as the time pickers give them.
    const qint64 start = integerOr(settings.zeitvon(), 0);
    const qint64 end = integerOr(settings.zeitbis(), 0);
    constexpr qint64 day = 86400;
    if (c.problem.isEmpty() && (start < 0 || end < 0 || start >= day || end >= day))
        c.problem = QStringLiteral("Das Zeitfenster der Einblendung (von %1 s bis %2 s) ist nicht "
                                   "brauchbar: es muss innerhalb von 0 bis 23:59:59 liegen.")
                        .arg(start)
                        .arg(end);
    else if (c.problem.isEmpty() && end > 0 && start > end)
        c.problem = QStringLiteral("Zeit von ist größer als Zeit bis: kein Bild bekäme den Text.");
    l.start = static_cast<int>(std::clamp<qint64>(start, 0, day - 1));
    l.end = static_cast<int>(std::clamp<qint64>(end, 0, day - 1));
    c.fontName = OverlayFonts().at(font);
    return c;
}

QString OverlayWindowProblem(const DrawTextSpec& look, double filmSeconds) {
    if (filmSeconds <= 0 || look.start <= 0 || look.start < filmSeconds)
        return {};
    return QStringLiteral("Das Zeitfenster liegt hinter dem Filmende: der Text käme ab %1 ins "
                          "Bild, der Film endet bei %2.")
        .arg(ElapsedClock(qint64(look.start) * 1000), ElapsedClock(qint64(filmSeconds * 1000)));
}

} // namespace snipel
