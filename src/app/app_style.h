#pragma once
#include <QProxyStyle>

namespace snipel {

// Fusion, calm and light, with dark cyan where something is chosen or
// moves (selections, the sliders' filled part, focus), and hints that show
// at once and stay long.
class SnipelStyle : public QProxyStyle {
public:
    SnipelStyle();
    QPalette standardPalette() const override;
    void polish(QPalette& palette) override;
    using QProxyStyle::polish;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

} // namespace snipel
