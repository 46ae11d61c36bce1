/*
 * Completes a conversion request with a probed frame rate and turns it into the repair chain's
 * plan.
 */
#include "conversion/ffmpeg_progress_thread.h"

#include "base/command_error.h"
#include "media/probing.h"

#include <QFileInfo>

namespace snipel {

// An ffprobe that cannot be executed becomes an empty path, which both methods below take as "do
// not probe".
TFFmpegProgressThread::TFFmpegProgressThread(ConversionRequest request, QString ffprobe,
                                             QObject* parent)
    : Job(JobKind::Conversion, QStringLiteral("Video konvertieren"), parent),
      request_(std::move(request)),
      ffprobe_(QFileInfo(ffprobe).isExecutable() ? std::move(ffprobe) : QString()) {}

JobPlan TFFmpegProgressThread::prepare(const StopFlag& stop) {
    ConversionRequest r = request_;
    r.ffprobe = ffprobe_;
    // The copy of the "MPG" variant uses no frame rate.
    if (!r.preferMpg) {
        if (ffprobe_.isEmpty()) {
            // With 0 the re-encode commands leave out "-r".
            r.frameRate = 0; // not known: the film keeps its own
        } else {
            try {
                r.frameRate = ProbeFrameRate(ffprobe_, r.input, &stop);
            } catch (const CommandError&) {
                // A stop also ends the probe with an error; without this check it would pass for
                // an unreadable rate and the plan would still be built.
                if (stop)
                    throw;
                r.frameRate = 25;
            }
        }
    }
    return RepairChainPlan(r);
}

double TFFmpegProgressThread::probeDuration(const StopFlag& stop) {
    if (ffprobe_.isEmpty())
        return 0;
    // Negative answers become 0, which stands for unknown.
    return std::max(0.0, ProbeDurationWithFallbacks(ffprobe_, request_.input, &stop));
}

} // namespace snipel
