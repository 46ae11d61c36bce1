#pragma once
#include <QProxyStyle>

namespace snipel {

// Fusion with hints that show at once and stay long.
class SnipelStyle : public QProxyStyle {
public:
    SnipelStyle();
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

} // namespace snipel
