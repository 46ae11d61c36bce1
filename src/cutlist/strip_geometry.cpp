/*
 * Converts between film time and strip columns in both directions, rounding to whole values, so a
 * position sent through a column and back comes out only approximately.
 */
#include "cutlist/strip_geometry.h"

#include <algorithm>
#include <cmath>

namespace snipel {

int StripPixelOf(qint64 position, qint64 duration, int stripWidth) {
    const qint64 product = position * static_cast<qint64>(StripScaleWidth(stripWidth));
    const long double x = static_cast<long double>(product) / static_cast<long double>(duration);
    return static_cast<int>(std::nearbyint(x)) + StripMargin;
}

int StripMarkPixelOf(qint64 position, qint64 duration, int stripWidth) {
    // std::clamp requires its upper bound not to fall below the lower; at width 20 the inner
    // std::max turns 8 into 12.
    return std::clamp(StripPixelOf(position, duration, stripWidth), StripMargin,
                      std::max(StripMargin, stripWidth - StripMargin));
}

qint64 StripPositionOf(int x, qint64 duration, int stripWidth) {
    const int w = StripScaleWidth(stripWidth);
    const int offset = std::clamp(x - StripMargin, 0, w);
    const long double pos =
        static_cast<long double>(offset) * (static_cast<long double>(duration) / w);
    return static_cast<qint64>(std::nearbyint(pos));
}

} // namespace snipel
