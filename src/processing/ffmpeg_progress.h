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

// The progress of one job's stages from every line its ffmpeg writes, on
// either stream. Owns the media time a stage works through: the stage's
// own when its plan knows it, else the job's, taken from the "Duration:" line
// ffmpeg writes as it opens its input, or from a probe where that line says
// "N/A".
class FfmpegProgressParser {
public:
    struct Reading {
        std::optional<int> percent;   // a progress line against a known duration
        bool durationUnknown = false; // ffmpeg cannot tell it: a probe may (said once)
    };
    // A stage begins that works through `stageDuration` seconds (0: unknown).
    void startStage(double stageDuration);
    // One line, trimmed.
    Reading take(const QString& line);
    // The job's duration, from a probe; not above 0 tells nothing.
    void setDuration(double seconds);
    double duration() const { return stageDuration_ > 0 ? stageDuration_ : jobDuration_; }
    // The job's duration as far as known (from a probe or ffmpeg's own line).
    double jobDuration() const { return jobDuration_; }
    // The running stage has written a usable progress line.
    bool sawProgress() const { return sawProgress_; }
    // The pictures the running stage has written so far, by its own count
    // ("frame=" of a progress block); nothing before its first block.
    std::optional<qint64> picturesWritten() const { return pictures_; }
    // How far into its output the running stage has written, by its own
    // count (seconds); nothing before its first progress line.
    std::optional<double> timeWritten() const { return written_; }

private:
    double stageDuration_ = 0;
    double jobDuration_ = 0;
    bool sawProgress_ = false;
    std::optional<qint64> pictures_;
    std::optional<double> written_;
    bool unknownSaid_ = false;
};

} // namespace snipel
