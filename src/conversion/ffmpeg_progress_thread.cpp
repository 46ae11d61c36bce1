#include "conversion/ffmpeg_progress_thread.h"

#include "base/title_names.h"
#include "config/ffmpeg_locator.h"
#include "media/probing.h"
#include "processing/progress_log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <functional>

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
                LogLine(logFile_, QStringLiteral("CMD: ") + display);
                Q_EMIT stageStarted(request_.output);
                Q_EMIT progress(0);
            });
    connect(&runner_, &JobRunner::stageProcess, this,
            [this](int, qint64 pid) { Q_EMIT processStarted(pid); });
    connect(&runner_, &JobRunner::outputLine, this, [this](const QByteArray& raw) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty())
            LogLine(logFile_, QStringLiteral("OUT: ") + line);
        if (line.startsWith(QLatin1String("Duration: ")))
            takeDuration(line);
    });
    connect(&runner_, &JobRunner::progress, this,
            [this](int, int percent) { Q_EMIT progress(percent); });
    connect(&runner_, &JobRunner::stageEnded, this, [this](int, const ProcessResult& r) {
        const bool sawProgress = runner_.stageSawProgress();
        LogLine(logFile_, QString::asprintf("EXIT %d  sawProgress=%s", r.exitCode,
                                            sawProgress ? "True" : "False"));
        // A stage that showed progress ends full, also when it failed (the
        // runner fills the gauge of one that succeeded).
        if (sawProgress && !r.succeeded())
            Q_EMIT progress(100);
    });
    connect(&runner_, &JobRunner::finished, this, [this](const JobOutcome& outcome) {
        running_ = false;
        Q_EMIT finished(outcome);
    });
}

TFFmpegProgressThread::~TFFmpegProgressThread() = default;

namespace {

// Runs `work` (which waits for ffprobe) on a short-lived thread and hands its
// answer to `then` on `owner`'s thread, unless the owner is gone by then.
template <typename T>
void offThread(QObject* owner, std::function<T()> work, std::function<void(T)> then) {
    QPointer<QObject> guard(owner);
    QThread* thread = QThread::create([guard, work, then] {
        const T value = work();
        QMetaObject::invokeMethod(
            qApp,
            [guard, then, value] {
                if (guard)
                    then(value);
            },
            Qt::QueuedConnection);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace

void TFFmpegProgressThread::Execute() {
    const QString ffprobe = ffprobePath();
    const QString input = request_.input;
    // The copy of the "MPG" variant and a caller's command use no frame rate.
    if (command_ || request_.preferMpg) {
        runPlan();
        return;
    }
    if (ffprobe.isEmpty()) {
        request_.frameRate = 60;
        runPlan();
        return;
    }
    offThread<int>(
        this,
        [ffprobe, input] {
            try {
                return ProbeFrameRate(ffprobe, input);
            } catch (const std::exception&) {
                return 25;
            }
        },
        [this](int rate) {
            request_.frameRate = rate;
            runPlan();
        });
}

void TFFmpegProgressThread::takeDuration(const QString& line) {
    // ffmpeg says what the container holds as it opens the input: no probe
    // has to read the file for it. Only where it says "N/A" is ffprobe asked.
    if (request_.durationSec > 0 || durationAsked_)
        return;
    const double d = ParseClockDuration(line.section(u',', 0, 0).mid(10));
    if (d > 0) {
        request_.durationSec = d;
        runner_.setDuration(d);
        return;
    }
    durationAsked_ = true;
    const QString ffprobe = ffprobePath();
    if (ffprobe.isEmpty())
        return;
    offThread<double>(
        this,
        [ffprobe, input = request_.input] {
            try {
                return std::max(0.0, ProbeDurationWithFallbacks(ffprobe, input));
            } catch (const std::exception&) {
                return 0.0;
            }
        },
        [this](double d) {
            request_.durationSec = d;
            runner_.setDuration(d);
        });
}

QString TFFmpegProgressThread::ffprobePath() const {
    const QString path = FolderOf(request_.ffmpeg) + FFprobeFileName;
    return QFileInfo(path).isExecutable() ? path : QString();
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
