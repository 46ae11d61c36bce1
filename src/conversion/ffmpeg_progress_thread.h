#pragma once
// The conversion job: a whole film through the repair chain, or only
// repacked for the "MPG" variant. The name is the old one; it needs no
// thread of its own: the job centre prepares it on a worker (the frame rate
// probed before a re-encode) and runs its stages as processes whose lines
// arrive as events. Where ffmpeg cannot tell the film's duration, ffprobe is
// asked for it.
#include "conversion/repair_chain.h"
#include "processing/job.h"

namespace snipel {

class TFFmpegProgressThread : public Job {
    Q_OBJECT
public:
    // `ffprobe`: the probe beside ffmpeg; none there: no probes, and a
    // re-encode at 60 frames per second.
    TFFmpegProgressThread(ConversionRequest request, QString ffprobe, QObject* parent = nullptr);

    const ConversionRequest& request() const { return request_; }

    JobPlan prepare(const StopFlag& stop) override;
    double probeDuration(const StopFlag& stop) override;

private:
    const ConversionRequest request_;
    const QString ffprobe_;
};

} // namespace snipel
