#pragma once
// The strip's waveform as a job: ffmpeg decodes the film's first sound
// track once, mixed to one channel at its own rate (a new rate would cost a
// third more than the decoding), and writes the samples into a pipe in a
// private folder; a reader of the job's own turns them into the envelope
// while they come, off the UI thread. ffmpeg runs at a low priority:
// nobody waits for it, and the film plays on.
#include "cutlist/waveform.h"
#include "processing/job.h"

#include <QTemporaryDir>

#include <memory>

namespace snipel {

struct WaveformRequest {
    QString ffmpeg;
    QString ffprobe;       // for the job's length, where it is not known otherwise
    QString film;          // an absolute path
    QString privateFolder; // where the job's pipe is made
};

// ffmpeg's arguments: the first sound track of `film` into `pipe`, as 8-bit
// samples of one channel at `sampleRate`, from the film's start at `start`
// seconds of its clock (gaps and a late start filled with silence, so that
// each sample keeps its place in the film).
QStringList WaveformArguments(const QString& film, const QString& pipe, int sampleRate,
                              double start);

class WaveformJob : public Job {
    Q_OBJECT
public:
    explicit WaveformJob(WaveformRequest request, QObject* parent = nullptr);
    ~WaveformJob() override;

    const WaveformRequest& request() const { return request_; }
    // The envelope so far: complete once the job has succeeded.
    const Waveform& waveform() const { return waveform_; }

    // Fails with a German text when the film has no sound.
    JobPlan prepare(const StopFlag& stop) override;
    double probeDuration(const StopFlag& stop) override;

Q_SIGNALS:
    // More of the envelope is there (a few times a second while it is made).
    void grown();

private:
    class Reader;
    // Takes what the reader made so far.
    void takeMade();

    const WaveformRequest request_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Reader> reader_;
    Waveform waveform_;
    std::atomic<double> duration_{0};
};

} // namespace snipel
