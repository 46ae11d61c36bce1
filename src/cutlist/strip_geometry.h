#pragma once
// Mapping between media positions and pixel columns of the cut strip. The
// scale runs from x = 12 to x = width - 12 and covers 0 .. duration.
#include <QtGlobal>

namespace snipel {

inline constexpr int StripMargin = 12;

// Usable scale width w = stripWidth - 24.
inline int StripScaleWidth(int stripWidth) {
    return stripWidth - 2 * StripMargin;
}

// x = round(p * w / duration) + 12 (ties to even). duration must be > 0.
int StripPixelOf(qint64 position, qint64 duration, int stripWidth);

// Like StripPixelOf, clamped into 12 .. width - 12: where a mark is drawn.
int StripMarkPixelOf(qint64 position, qint64 duration, int stripWidth);

// The media position under pixel column x: round(clamp(x - 12, 0, w) * (duration / w)).
// w must be > 0.
qint64 StripPositionOf(int x, qint64 duration, int stripWidth);

} // namespace snipel
