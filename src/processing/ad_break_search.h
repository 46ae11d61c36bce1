#pragma once
// "Werbung suchen" as a job: one decoding pass of the film with ffmpeg's
// black-frame and silence detectors, the picture scaled small before it is
// looked at; the detectors' lines are gathered as they come.
#include "processing/ad_breaks.h"
#include "processing/job.h"

namespace snipel {

struct AdBreakSearchRequest {
    QString ffmpeg;
    QString ffprobe; // none: the gauge moves by ffmpeg's own duration only
    QString film;
};

// The detectors' settings: black below a tenth of full brightness over 98 %
// of a small picture for at least a frame, sound below -50 dB for 0.1 s.
QStringList AdBreakSearchArguments(const QString& film);

class AdBreakSearchJob : public Job {
    Q_OBJECT
public:
    explicit AdBreakSearchJob(AdBreakSearchRequest request, QObject* parent = nullptr);

    const AdBreakSearchRequest& request() const { return request_; }
    // What the detectors reported so far; complete once the job succeeded.
    const DetectorFindings& findings() const { return findings_; }

    JobPlan prepare(const StopFlag& stop) override;
    double probeDuration(const StopFlag& stop) override;

private:
    const AdBreakSearchRequest request_;
    DetectorFindings findings_;
};

} // namespace snipel
