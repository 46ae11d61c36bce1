#include "app/app_style.h"

#include <QStyleFactory>

namespace snipel {

SnipelStyle::SnipelStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int SnipelStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
    if (hint == SH_ToolTip_WakeUpDelay)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace snipel
