#pragma once
// What ffprobe tells of a media file: its duration in seconds and the frame
// rate of its first video stream. Each probe runs ffprobe and waits for it:
// call them off the UI thread. A probe whose `stop` is set ends at once with
// a CommandError.
#include "process/process_runner.h"

#include <QString>

namespace snipel {

// A number as ffprobe writes it (a point, whatever the user's locale); 0
// when it is none (such as "N/A").
double ProbeNumber(const QString& text);

// "hh:mm:ss.frac" (a comma taken for the point) in seconds; 0 for any other form.
double ParseClockDuration(const QString& text);

// "num/den" rounded to whole frames per second (halves to even); 25 when
// unusable.
int FrameRateFromText(const QString& text);

// The container's duration; 0 when none.
double ProbeDuration(const QString& ffprobe, const QString& media, const StopFlag* stop = nullptr);
// The first video stream's frame rate; 25 when unusable.
int ProbeFrameRate(const QString& ffprobe, const QString& media, const StopFlag* stop = nullptr);
// Container, video stream, sound stream, format tag, and last the whole file
// read through: the first duration above 0; not above 0 when none.
double ProbeDurationWithFallbacks(const QString& ffprobe, const QString& media,
                                  const StopFlag* stop = nullptr);
// Where the container's clock starts (its first timestamp, where players
// count 0; 0 when none), and whether it holds a sound track.
struct ClockAndSound {
    double start = 0;
    bool sound = false;
};
// From ffprobe's "-show_entries format=start_time:stream=codec_type" lines.
ClockAndSound ParseClockAndSound(const QString& text);
ClockAndSound ProbeClockAndSound(const QString& ffprobe, const QString& media,
                                 const StopFlag* stop = nullptr);
// The seconds a job's gauge goes by: as above, 0 when `ffprobe` is not a
// program that can run (none given) or finds none.
double ProbeJobDuration(const QString& ffprobe, const QString& media, const StopFlag* stop);

} // namespace snipel
