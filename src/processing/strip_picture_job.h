#pragma once
// The small picture under the pointer on the strip, as a job: one ffmpeg,
// at a low priority, decodes from the keyframe before the place to its
// frame and writes that frame, scaled down, as PNG into a private folder of
// the job's; the job hands the bytes on. Nobody waits for it.
#include "cutlist/strip_geometry.h"
#include "processing/job.h"

#include <QTemporaryDir>

#include <memory>

namespace snipel {

struct StripPictureRequest {
    QString ffmpeg;
    QString film;          // an absolute path
    StripPicture picture;  // which frame
    int height = 90;       // of the picture made, in pixels
    QString privateFolder; // where the job's own folder is made
};

// ffmpeg's arguments for the picture at `at` (media time from the film's
// start) into `png`.
QStringList StripPictureArguments(const QString& film, qint64 at, int height, const QString& png);

class StripPictureJob : public Job {
    Q_OBJECT
public:
    explicit StripPictureJob(StripPictureRequest request, QObject* parent = nullptr);

    const StripPictureRequest& request() const { return request_; }
    // The picture as PNG, once the job has succeeded.
    const QByteArray& png() const { return png_; }

    JobPlan prepare(const StopFlag& stop) override;
    // A single frame: no length to probe.
    double probeDuration(const StopFlag&) override { return 0; }

private:
    const StripPictureRequest request_;
    std::unique_ptr<QTemporaryDir> folder_;
    QByteArray png_;
};

} // namespace snipel
