/*
 * Turns ffmpeg's output lines, handed one at a time to take(), into a percentage and running
 * counts. A line is matched as a duration, a picture count or a time reached; others change
 * nothing. startStage() comes before a stage's first line, or the new stage would inherit the last
 * one's counts.
 */
#include "processing/ffmpeg_progress.h"

#include "media/probing.h"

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
    // The fixed offsets below need text from index 6 on. For 00:01:30.500000 they give 0 * 3600 +
    // 1 * 60 + 30.5 = 90.5.
    if (rest.size() < 7)
        return 0;
    return integer(rest.sliced(0, 2)) * 3600.0 + integer(rest.sliced(3, 2)) * 60.0 +
           number(rest.sliced(6));
}

std::optional<int> ProgressPercent(double seconds, double durationSec) {
    // Negated so that NaN counts as unknown too.
    if (!(durationSec > 0))
        return std::nullopt;
    const double percent = std::trunc(seconds / durationSec * 100.0);
    // Clamped while still a double, since converting one outside int's range is undefined. 30 s of
    // 90.5 s is 33.1, told as 33.
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

void FfmpegProgressParser::startStage(double stageDuration) {
    // The job's duration and unknownSaid_ outlast the stage, so an unknown duration is reported
    // once per parser.
    stageDuration_ = stageDuration;
    sawProgress_ = false;
    pictures_.reset();
    written_.reset();
}

void FfmpegProgressParser::setDuration(double seconds) {
    if (seconds > 0)
        jobDuration_ = seconds;
}

FfmpegProgressParser::Reading FfmpegProgressParser::take(const QString& line) {
    Reading r;
    static const QString DurationKey = QStringLiteral("Duration: ");
    if (line.startsWith(DurationKey)) {
        // A known duration stands: ffmpeg prints such a line for each further input too.
        if (duration() > 0)
            return r;
        // "Duration: 00:01:30.50, start: …, bitrate: …"
        const double d = ParseClockDuration(line.section(u',', 0, 0).mid(DurationKey.size()));
        if (d > 0)
            jobDuration_ = d;
        else if (!std::exchange(unknownSaid_, true))
            r.durationUnknown = true;
        return r;
    }
    static const QString FrameKey = QStringLiteral("frame=");
    if (line.startsWith(FrameKey)) {
        bool ok = false;
        const qint64 n = QStringView(line).sliced(FrameKey.size()).toLongLong(&ok);
        if (ok && n >= 0)
            pictures_ = n;
        return r;
    }
    if (!IsProgressLine(line))
        return r;
    const double seconds = ParseProgressSeconds(line);
    if (seconds < 0)
        return r;
    sawProgress_ = true;
    // Never steps back, whereas the percentage follows this line's own time.
    written_ = std::max(seconds, written_.value_or(0));
    r.percent = ProgressPercent(seconds, duration());
    return r;
}

} // namespace snipel
