#pragma once
// "Werbung suchen" as a job: one decoding pass of the film with ffmpeg's
// black-frame and silence detectors, the picture scaled small before it is
// looked at; the detectors' reports are read as they come.
#include "processing/ad_breaks.h"
#include "processing/job.h"

namespace snipel {

struct AdBreakSearchRequest {
    QString ffmpeg;
    QString ffprobe; // none: the gauge moves by ffmpeg's own duration only
    QString film;    // an absolute path
};

// The pass over `film`: its first picture track, and its first sound track
// when `sound`.
QStringList AdBreakSearchArguments(const QString& film, bool sound);

class AdBreakSearchJob : public Job {
    Q_OBJECT
public:
    explicit AdBreakSearchJob(AdBreakSearchRequest request, QObject* parent = nullptr);

    const AdBreakSearchRequest& request() const { return request_; }
    // What the detectors reported so far; complete once the job succeeded.
    const DetectorReader& reader() const { return reader_; }

    JobPlan prepare(const StopFlag& stop) override;
    double probeDuration(const StopFlag& stop) override;

Q_SIGNALS:
    // A black or silent stretch has been found.
    void found();

private:
    const AdBreakSearchRequest request_;
    DetectorReader reader_;
};

} // namespace snipel
