#pragma once
// Media time: signed 64-bit counts of 100 ns (10,000,000 per second).
#include <QtGlobal>

#include <cmath>

namespace snipel {

inline constexpr qint64 UnitsPerSecond = 10'000'000;

inline qint64 MediaTimeFromSeconds(double seconds) {
    return static_cast<qint64>(std::llround(seconds * UnitsPerSecond));
}

inline double SecondsFromMediaTime(qint64 t) {
    return static_cast<double>(t) / UnitsPerSecond;
}

} // namespace snipel
