#include "conversion/ffmpeg_progress_thread.h"

#include "conversion/probing.h"
#include "conversion/progress_log.h"
#include "processing/ffmpeg_progress.h"
#include "processing/output_naming.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

namespace snipel {

TFFmpegProgressThread*
TFFmpegProgressThread::CreateWithProfile(ConversionRequest request,
                                         std::optional<FfmpegCommand> command, QString logFile,
                                         QObject* parent) {
    auto* job = new TFFmpegProgressThread(std::move(request), std::move(command),
                                          std::move(logFile), parent);
    job->Execute();
    return job;
}

TFFmpegProgressThread::TFFmpegProgressThread(ConversionRequest request,
                                             std::optional<FfmpegCommand> command, QString logFile,
                                             QObject* parent)
    : QObject(parent), request_(std::move(request)), command_(std::move(command)),
      logFile_(std::move(logFile)) {
    connect(&runner_, &JobRunner::stageStarted, this,
            [this](int, int, const QString&, const QString& display) {
                FSawProgress = false;
                LogLine(logFile_, QStringLiteral("CMD: ") + display);
                Q_EMIT stageStarted(request_.output);
                Q_EMIT progress(0);
            });
    connect(&runner_, &JobRunner::outputLine, this, [this](const QByteArray& raw) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty())
            LogLine(logFile_, QStringLiteral("OUT: ") + line);
        if (IsProgressLine(line) && ParseProgressSeconds(line) >= 0)
            FSawProgress = true;
    });
    connect(&runner_, &JobRunner::progress, this, [this](int, int percent) {
        if (percent < 100 || FSawProgress)
            Q_EMIT progress(percent);
    });
    connect(&runner_, &JobRunner::stageEnded, this, [this](int, const ProcessResult& r) {
        LogLine(logFile_, QString::asprintf("EXIT %d  sawProgress=%s", r.exitCode,
                                            FSawProgress ? "True" : "False"));
        if (r.succeeded() || FSawProgress)
            Q_EMIT progress(100);
    });
    connect(&runner_, &JobRunner::finished, this, [this](const JobOutcome& outcome) {
        running_ = false;
        Q_EMIT finished(outcome);
    });
}

TFFmpegProgressThread::~TFFmpegProgressThread() = default;

void TFFmpegProgressThread::Execute() {
    const QString ffprobe = FolderOf(request_.ffmpeg) + QStringLiteral("ffprobe");
    const bool canProbe = QFileInfo(ffprobe).isExecutable();
    const bool needDuration = request_.durationSec <= 0 && canProbe;
    const bool needRate = !command_ && canProbe;
    if (!canProbe && !command_)
        request_.frameRate = 60;
    if (!needDuration && !needRate) {
        runPlan();
        return;
    }
    // The probes wait for ffprobe: not on this thread.
    QPointer<TFFmpegProgressThread> self(this);
    const ConversionRequest r = request_;
    QThread* probe = QThread::create([self, r, ffprobe, needDuration, needRate] {
        double duration = r.durationSec;
        int rate = r.frameRate;
        try {
            if (needDuration)
                duration = std::max(0.0, ProbeDurationWithFallbacks(ffprobe, r.input));
            if (needRate)
                rate = ProbeFrameRate(ffprobe, r.input);
        } catch (const std::exception&) {
            // No answer: the job runs without a duration and at 25 frames.
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, duration, rate] {
                if (!self)
                    return;
                self->request_.durationSec = duration;
                self->request_.frameRate = rate;
                self->runPlan();
            },
            Qt::QueuedConnection);
    });
    connect(probe, &QThread::finished, probe, &QObject::deleteLater);
    probe->start();
}

void TFFmpegProgressThread::runPlan() {
    if (aborted_) {
        running_ = false;
        JobOutcome outcome;
        outcome.end = JobOutcome::End::Aborted;
        Q_EMIT finished(outcome);
        return;
    }
    runner_.run(command_ ? SingleCommandPlan(request_, *command_) : RepairChainPlan(request_));
}

void TFFmpegProgressThread::abort() {
    if (!running_ || aborted_)
        return;
    aborted_ = true;
    runner_.abort();
}

} // namespace snipel
