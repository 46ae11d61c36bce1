#pragma once
// A whole-film ffmpeg job with its progress: the conversion's repair chain
// or one command given by the caller (the text overlay). The name is the
// old one; it needs no thread of its own: ffmpeg runs as an asynchronous
// process whose lines arrive as events, and only the probes (the frame rate
// before a re-encode; the duration when ffmpeg cannot tell it) run on a
// short-lived worker thread.
#include "conversion/repair_chain.h"
#include "processing/job_runner.h"

#include <QObject>

#include <optional>

namespace snipel {

class TFFmpegProgressThread : public QObject {
    Q_OBJECT
public:
    // Starts the job (after probing what is not known): the repair chain,
    // or `command` when given. `logFile`: where every command and line goes.
    static TFFmpegProgressThread* CreateWithProfile(ConversionRequest request,
                                                    std::optional<FfmpegCommand> command,
                                                    QString logFile, QObject* parent);
    ~TFFmpegProgressThread() override;

    // Ends our ffmpeg and the chain; the partial target is removed.
    void abort();
    bool running() const { return running_; }

Q_SIGNALS:
    // A stage begins: the gauge goes to 0, the label names the target.
    void stageStarted(const QString& target);
    void progress(int percent);
    // The stage's ffmpeg runs as process `pid`.
    void processStarted(qint64 pid);
    void finished(const snipel::JobOutcome& outcome);

private:
    TFFmpegProgressThread(ConversionRequest request, std::optional<FfmpegCommand> command,
                          QString logFile, QObject* parent);
    void Execute();
    void runPlan();
    // From ffmpeg's "Duration: hh:mm:ss.ff, start: …" line.
    void takeDuration(const QString& line);
    // ffprobe beside ffmpeg; empty when it is not there.
    QString ffprobePath() const;

    ConversionRequest request_;
    std::optional<FfmpegCommand> command_;
    QString logFile_;
    JobRunner runner_;
    bool running_ = true;
    bool aborted_ = false;
    bool durationAsked_ = false;
};

} // namespace snipel
