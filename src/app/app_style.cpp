/*
 * Puts one fixed light palette over Qt's Fusion style. standardPalette() builds the colours, and
 * polish() forces them on the palette that Qt hands in, so the desktop's own colours do not show
 * through. The drawing is left to Fusion, as are the style hints except the tooltip delay.
 */
#include "app/app_style.h"

#include <QPalette>
#include <QStyleFactory>

namespace snipel {

SnipelStyle::SnipelStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QPalette SnipelStyle::standardPalette() const {
    const QColor cyan(14, 111, 115);    // dark cyan: what is chosen
    const QColor window(238, 242, 242); // a light grey with a breath of cyan
    const QColor button(226, 234, 234);
    const QColor text(28, 36, 38);
    // Derives the roles not named below from these two colours.
    QPalette p(button, window);
    // setColor without a group writes the active, inactive and disabled groups alike, so the
    // disabled colours further down must come after these calls.
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(232, 240, 240));
    p.setColor(QPalette::Highlight, cyan);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, cyan);
    p.setColor(QPalette::LinkVisited, cyan.darker(130));
    p.setColor(QPalette::ToolTipBase, QColor(250, 250, 236));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(110, 120, 122));
    // Disabled: readable, clearly fainter.
    const QColor faint(140, 148, 150);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, faint);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(150, 170, 171));
    return p;
}

void SnipelStyle::polish(QPalette& palette) {
    palette = standardPalette();
}

int SnipelStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
    // Zero milliseconds: a tooltip appears as soon as the pointer rests on a widget.
    if (hint == SH_ToolTip_WakeUpDelay)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace snipel
