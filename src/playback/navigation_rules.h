#pragma once
// Rules of moving through a video: time texts, step targets, slider values,
// the keyframes next to a position.
#include "media/keyframe_index.h"

#include <QString>

#include <optional>

namespace snipel {

// Media-time units per step of the position slider: one step is 0.1 ms.
inline constexpr int TrackBarScaleFaktor = 1000;

// "hh:nn:ss" of the position as a time of day: hours wrap at 24, seconds
// are truncated.
QString FormatTimeOfDay(qint64 position);

// "    position / duration", both as FormatTimeOfDay.
QString TimeText(qint64 position, qint64 duration);

// Hours, minutes and seconds of a position, each as two characters of the
// time of day ("hh", "nn", "ss").
struct TimeFields {
    QString hh, mm, ss;
};
TimeFields TimeOfDayFields(qint64 position);

// Hours (not wrapped at 24), minutes and seconds of a position, each at
// least two digits: how a position just taken for a cut is shown.
TimeFields ElapsedFields(qint64 position);

// The target of a step: 0 for `toStart`, 0.1 s before the end for `toEnd`,
// else current + stepMs * 10,000; an overflow gives the duration for a
// forward step and 0 for a backward one. Not yet clamped.
qint64 StepTarget(qint64 current, qint64 duration, bool toStart, bool toEnd, qint64 stepMs);

// A seek target limited to 0 .. duration.
qint64 ClampToDuration(qint64 position, qint64 duration);

// Slider units for a media time: round(value / factor), ties to even; 0 when
// the factor is 0.
qint64 SliderValue(qint64 mediaTime, int factor);

// The slider value under a click at x on a slider `width` pixels wide whose
// maximum is `maximum`: MulDiv(maximum, |x - 16|, width - 34). Only for
// sliders wider than 32 pixels.
qint64 SliderValueAtClick(qint64 maximum, int x, int width);

// The keyframe shown before `position` (or after it, `forward`) by more
// than `tolerance`, in media time from the film's start; none while the
// keyframes there are not known, or when there is none.
std::optional<qint64> NeighbourKeyframe(const KeyframeIndex& index, qint64 position, bool forward,
                                        qint64 tolerance);

// Milliseconds one arrow key moves, by the title's extension.
qint64 ArrowKeyStepMs(const QString& path);

} // namespace snipel
