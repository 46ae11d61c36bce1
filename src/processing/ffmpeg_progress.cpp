#include "processing/ffmpeg_progress.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace snipel {
namespace {

double number(QStringView text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    return ok ? v : 0.0;
}

int integer(QStringView text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

} // namespace

bool IsProgressLine(const QString& line) {
    return line.contains(QStringLiteral("out_time_ms=")) ||
           line.contains(QStringLiteral("out_time="));
}

double ParseProgressSeconds(const QString& line) {
    static const QString Micro = QStringLiteral("out_time_ms=");
    static const QString Clock = QStringLiteral("out_time=");
    if (line.startsWith(Micro))
        return number(QStringView(line).sliced(Micro.size())) / 1'000'000.0;
    if (!line.startsWith(Clock))
        return 0;
    const QStringView rest = QStringView(line).sliced(Clock.size());
    if (rest.size() < 7)
        return 0;
    return integer(rest.sliced(0, 2)) * 3600.0 + integer(rest.sliced(3, 2)) * 60.0 +
           number(rest.sliced(6));
}

std::optional<int> ProgressPercent(double seconds, double durationSec) {
    if (!(durationSec > 0))
        return std::nullopt;
    const double percent = std::trunc(seconds / durationSec * 100.0);
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

} // namespace snipel
