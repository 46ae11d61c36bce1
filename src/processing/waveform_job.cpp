#include "processing/waveform_job.h"

#include "base/command_error.h"
#include "media/playable_check.h"
#include "media/probing.h"

#include <QDir>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace snipel {

QStringList WaveformArguments(const QString& film, const QString& pipe, int sampleRate,
                              double start) {
    // The film's own clock, counted from its start as the strip counts:
    // alone, ffmpeg would count from the sound's first sample.
    const qint64 firstSample = std::llround(start * sampleRate);
    return {QStringLiteral("-nostdin"), QStringLiteral("-progress"), QStringLiteral("pipe:1"),
            QStringLiteral("-nostats"), QStringLiteral("-vn"), QStringLiteral("-sn"),
            QStringLiteral("-dn"), QStringLiteral("-copyts"), QStringLiteral("-i"), film,
            QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-af"),
            QStringLiteral("aresample=async=1:first_pts=%1").arg(firstSample),
            QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-c:a"),
            QStringLiteral("pcm_u8"),
            // Full blocks into the pipe, not one per packet: a tenth of the time.
            QStringLiteral("-flush_packets"), QStringLiteral("0"), QStringLiteral("-f"),
            QStringLiteral("u8"), QStringLiteral("-y"), pipe};
}

// Reads the pipe on a thread of its own. It holds the pipe open for
// writing too, so that its opening never waits for ffmpeg and ffmpeg's end
// is no end of the pipe: it reads until told the stage has ended, then
// what is left.
class WaveformJob::Reader {
public:
    Reader(int fd, int sampleRate, WaveformJob* job) : fd_(fd), maker_(sampleRate), job_(job) {
        thread_ = std::thread([this] { run(); });
    }
    ~Reader() { end(false); }

    // Stops reading: after what is left in the pipe when `drain`.
    void end(bool drain) {
        if (thread_.joinable()) {
            drain_ = drain;
            over_ = true;
            thread_.join();
        }
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    void moveMade(std::vector<WavePeak>& into) {
        const std::lock_guard lock(mutex_);
        into.insert(into.end(), made_.begin(), made_.end());
        made_.clear();
        told_ = false;
    }

private:
    void run() {
        std::vector<char> buffer(1 << 20);
        std::vector<WavePeak> peaks;
        auto lastTold = std::chrono::steady_clock::now();
        for (;;) {
            const bool last = over_.load();
            pollfd p{fd_, POLLIN, 0};
            // Woken a few times a second to see whether to end.
            const int ready = ::poll(&p, 1, last ? 0 : 25);
            ssize_t got = 0;
            if (ready > 0)
                got = ::read(fd_, buffer.data(), buffer.size());
            if (got > 0) {
                maker_.feed(buffer.data(), static_cast<std::size_t>(got), peaks);
            } else if (last || (ready < 0 && errno != EINTR)) {
                if (drain_)
                    maker_.finish(peaks);
                hand(peaks, true);
                return;
            }
            const auto now = std::chrono::steady_clock::now();
            if (!peaks.empty() && now - lastTold > std::chrono::milliseconds(200)) {
                hand(peaks, false);
                lastTold = now;
            }
        }
    }

    void hand(std::vector<WavePeak>& peaks, bool last) {
        bool tell = false;
        {
            const std::lock_guard lock(mutex_);
            made_.insert(made_.end(), peaks.begin(), peaks.end());
            tell = !told_ && !made_.empty() && !last;
            told_ = told_ || tell;
        }
        peaks.clear();
        // The job takes it on its own thread; a job already gone takes nothing.
        if (tell)
            QMetaObject::invokeMethod(
                job_, [job = job_] { job->takeMade(); }, Qt::QueuedConnection);
    }

    int fd_;
    PeakMaker maker_;
    WaveformJob* job_;
    std::thread thread_;
    std::atomic<bool> over_{false};
    std::atomic<bool> drain_{false};
    std::mutex mutex_;
    std::vector<WavePeak> made_;
    bool told_ = false;
};

WaveformJob::WaveformJob(WaveformRequest request, QObject* parent)
    : Job(JobKind::Waveform, QStringLiteral("Wellenform"), parent), request_(std::move(request)) {
    connect(this, &Job::stageEnded, this, [this](int, const ProcessResult& result, bool) {
        // ffmpeg has ended: what it wrote is in the pipe.
        if (reader_)
            reader_->end(result.succeeded());
        takeMade();
    });
}

WaveformJob::~WaveformJob() = default;

void WaveformJob::takeMade() {
    if (!reader_)
        return;
    const std::size_t before = waveform_.peaks.size();
    reader_->moveMade(waveform_.peaks);
    if (waveform_.peaks.size() != before)
        Q_EMIT grown();
}

JobPlan WaveformJob::prepare(const StopFlag& stop) {
    // Read in this process: a probe's start would cost more than the reading.
    const FirstSound sound = ReadFirstSound(request_.film, stop);
    if (sound.sampleRate <= 0)
        throw CommandError(QStringLiteral("Der Film hat keinen Ton."));
    duration_ = sound.duration;
    folder_ = std::make_unique<QTemporaryDir>(
        QDir(request_.privateFolder).filePath(QStringLiteral("wellenform-XXXXXX")));
    if (request_.privateFolder.isEmpty() || !folder_->isValid())
        throw CommandError(QStringLiteral("Für die Wellenform kann kein eigener Ordner angelegt "
                                          "werden."));
    const QString pipe = folder_->filePath(QStringLiteral("ton"));
    const QByteArray path = QFile::encodeName(pipe);
    if (::mkfifo(path.constData(), 0600) != 0)
        throw CommandError(
            QStringLiteral("Für die Wellenform kann keine Leitung angelegt werden."));
    const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw CommandError(
            QStringLiteral("Für die Wellenform kann keine Leitung geöffnet werden."));
    // A larger pipe: ffmpeg waits less for the reader.
    ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
    reader_ = std::make_unique<Reader>(fd, sound.sampleRate, this);

    JobStage s;
    s.program = request_.ffmpeg;
    s.arguments = WaveformArguments(request_.film, pipe, sound.sampleRate, sound.start);
    s.display = u'"' + request_.ffmpeg + QStringLiteral("\" ") + s.arguments.join(u' ');
    s.label = QStringLiteral("Wellenform");
    s.heading = QStringLiteral("Die Wellenform des Tons wird berechnet");
    s.target = request_.film;
    s.yielding = true;
    JobPlan plan;
    plan.root.nodes.emplace_back(std::move(s));
    return plan;
}

double WaveformJob::probeDuration(const StopFlag& stop) {
    const double known = duration_;
    return known > 0 ? known : ProbeJobDuration(request_.ffprobe, request_.film, &stop);
}

} // namespace snipel
