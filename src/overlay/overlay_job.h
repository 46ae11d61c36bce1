#pragma once
// "Texteinblendung" as a job: its prepare step writes the text file, finds
// the font file and builds the one stage that re-encodes the whole film
// with the text burnt in; where ffmpeg cannot tell the film's duration,
// ffprobe is asked.
#include "overlay/drawtext_filter.h"
#include "processing/job.h"

namespace snipel {

struct OverlayRequest {
    QString ffmpeg;
    QString ffprobe; // none: no probes, the file is only checked for its size
    QString input;
    QString target;
    QString text;       // the overlay text as the editor holds it
    QString textFolder; // a folder only this user can enter
    QString fontName;
    DrawTextSpec look; // without the two files
};

// Writes the text, normalised, as UTF-8 into a new file in `folder` and
// returns its path; throws CommandError when it cannot.
QString WriteDrawTextFile(const QString& Text, const QString& folder);

class OverlayJob : public Job {
    Q_OBJECT
public:
    explicit OverlayJob(OverlayRequest request, QObject* parent = nullptr);

    const OverlayRequest& request() const { return request_; }

    JobPlan prepare(const StopFlag& stop) override;
    double probeDuration(const StopFlag& stop) override;

private:
    const OverlayRequest request_;
};

} // namespace snipel
