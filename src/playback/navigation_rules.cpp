/*
 * Turns media times into display texts, slider units and seek targets, counting 10,000 units to
 * the millisecond. The functions keep no state: a step target is computed first and may lie
 * outside the film, and ClampToDuration then limits it. Keyframe search converts to the index's
 * seconds and back.
 */
#include "playback/navigation_rules.h"

#include "base/media_time.h"
#include "base/title_names.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace snipel {
namespace {

constexpr qint64 UnitsPerMs = 10'000;
constexpr qint64 MsPerDay = 86'400'000;

} // namespace

TimeFields TimeOfDayFields(qint64 position) {
    // A time of day from a day fraction: negative times count back from midnight.
    qint64 ms = (position / UnitsPerMs) % MsPerDay;
    // The remainder keeps the sign of the position: -10,000,000 units are -1000 ms, which becomes
    // 86,399,000 ms and shows 23:59:59.
    if (ms < 0)
        ms += MsPerDay;
    const qint64 seconds = ms / 1000;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); };
    return {two(seconds / 3600), two(seconds / 60 % 60), two(seconds % 60)};
}

// Hours are not reduced, so 25 hours show as 25 here but as 01 in TimeOfDayFields.
TimeFields ElapsedFields(qint64 position) {
    const qint64 seconds = position / 10'000'000;
    const auto two = [](qint64 v) {
        return QString::asprintf("%.2lld", static_cast<long long>(v));
    };
    return {two(seconds / 3600), two(seconds / 60 % 60), two(seconds % 60)};
}

QString FormatTimeOfDay(qint64 position) {
    const TimeFields f = TimeOfDayFields(position);
    return f.hh + u':' + f.mm + u':' + f.ss;
}

QString TimeText(qint64 position, qint64 duration) {
    return QStringLiteral("    %1 / %2").arg(FormatTimeOfDay(position), FormatTimeOfDay(duration));
}

qint64 StepTarget(qint64 current, qint64 duration, bool toStart, bool toEnd, qint64 stepMs) {
    if (toStart)
        return 0;
    if (toEnd)
        return duration - 1'000'000;
    qint64 delta = 0;
    qint64 target = 0;
    // A step of 500 ms adds 5,000,000 units. Both the product and the sum are checked, since
    // signed overflow is undefined.
    if (__builtin_mul_overflow(stepMs, UnitsPerMs, &delta) ||
        __builtin_add_overflow(current, delta, &target))
        return stepMs > 0 ? duration : 0;
    return target;
}

qint64 ClampToDuration(qint64 position, qint64 duration) {
    // std::clamp needs its lower bound not above the upper one, so a negative duration counts as
    // 0.
    return std::clamp<qint64>(position, 0, std::max<qint64>(duration, 0));
}

qint64 SliderValue(qint64 mediaTime, int factor) {
    if (factor == 0)
        return 0;
    return static_cast<qint64>(
        std::nearbyint(static_cast<long double>(mediaTime) / static_cast<long double>(factor)));
}

qint64 SliderValueAtClick(qint64 maximum, int x, int width) {
    const qint64 num = maximum * std::abs(x - 16);
    const qint64 den = width - 34;
    if (den == 0)
        return 0;
    // Divide with rounding to nearest, halves away from zero.
    const qint64 q = (2 * num + (num >= 0 ? den : -den)) / (2 * den);
    return q;
}

qint64 ArrowKeyStepMs(const QString& path) {
    const QString ext = FileExtension(path).toLower();
    if (ext == QStringLiteral(".mpg") || ext == QStringLiteral(".ts") ||
        ext == QStringLiteral(".m2ts"))
        return 500;
    if (ext == QStringLiteral(".avi"))
        return 50;
    if (ext == QStringLiteral(".mkv"))
        return 1500;
    return 1000;
}

std::optional<qint64> NeighbourKeyframe(const KeyframeIndex& index, qint64 position, bool forward,
                                        qint64 tolerance) {
    // Positions count from the film's start, the index from its own start time, so the offset is
    // added here and taken off again in the result.
    const double t = index.startTime() + SecondsFromMediaTime(position);
    const double tol = SecondsFromMediaTime(tolerance);
    // The tolerance moves the search start away from the position, so a keyframe practically at
    // the current place is not found again.
    const std::optional<double> k =
        forward ? index.keyframeAtOrAfter(t + tol) : index.keyframeAtOrBefore(t - tol);
    if (!k)
        return std::nullopt;
    return std::max<qint64>(0, MediaTimeFromSeconds(*k - index.startTime()));
}

} // namespace snipel
