#pragma once
// Media time: signed 64-bit counts of 100 ns (10,000,000 per second).
#include <QString>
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

// A span of milliseconds as "hh:mm:ss" (hours not wrapped, seconds truncated).
inline QString ElapsedClock(qint64 ms) {
    const long long s = ms / 1000;
    return QString::asprintf("%.2lld:%.2lld:%.2lld", s / 3600, (s / 60) % 60, s % 60);
}

} // namespace snipel
