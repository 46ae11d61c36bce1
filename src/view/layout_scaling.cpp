/*
 * Scales the four base sizes by one factor taken from the screen height, so their proportions hold
 * up to rounding.
 */
#include "view/layout_scaling.h"

#include <cmath>

namespace snipel {

int RoundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v)); // default rounding mode: ties to even
}

double LayoutScaleFactor(int screenHeight) {
    return screenHeight > 1000 ? screenHeight / 900.0 : 1.0;
}

LayoutSizes ScaledLayoutSizes(int screenHeight) {
    if (screenHeight <= 1000)
        return BaseLayoutSizes;
    // At 1080 the factor is 1.2: 754 gives 904.8 and so 905.
    const double f = LayoutScaleFactor(screenHeight);
    return {RoundHalfEven(BaseLayoutSizes.MinCutViewWidth * f),
            RoundHalfEven(BaseLayoutSizes.CutPanelHeight * f),
            RoundHalfEven(BaseLayoutSizes.StandardWidth * f),
            RoundHalfEven(BaseLayoutSizes.StandardBottom * f)};
}

} // namespace snipel
