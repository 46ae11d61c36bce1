#pragma once
// ffmpeg's machine-readable progress (-progress pipe:1): "key=value" lines,
// a block of them every half second.
#include <QString>

#include <optional>

namespace snipel {

// True for a line that carries the time reached: it holds "out_time_ms=" or
// "out_time=" anywhere.
bool IsProgressLine(const QString& line);

// The seconds a trimmed progress line tells. "out_time_ms=" gives
// microseconds (ffmpeg's name misleads); "out_time=" gives HH:MM:SS.micro.
// A value that is no number (such as N/A), and any other line, gives 0.
// Numbers are read with a point whatever the user's locale.
double ParseProgressSeconds(const QString& line);

// Percent of `durationSec` reached at `seconds`, truncated, at most 100;
// nothing when the duration is unknown (not above 0).
std::optional<int> ProgressPercent(double seconds, double durationSec);

} // namespace snipel
