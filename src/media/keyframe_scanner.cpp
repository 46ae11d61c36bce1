/*
 * Demuxes a video's packets into a KeyframeIndex, either on a background thread for
 * KeyframeScanner or on the caller's own thread in ReadKeyframeIndex. Both run readPackets and
 * differ in the callbacks they pass. The scanner's callbacks post events to the thread the object
 * lives on, so index_, waiting_ and over_ are changed there without a lock. Starting or forgetting
 * a file raises reading_, and events carrying an older number are dropped. Jobs on other threads
 * receive a copy of the index through a KeyframeHandoff, whose mutex guards the exchange.
 */
#include "media/keyframe_scanner.h"

#include "media/av_stop.h"
#include "media/entry_points.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <chrono>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace snipel {
namespace {

// Reads the first video stream's packets and when each sound packet plays
// (reading a large file takes a
// while: at a low priority, so as not to slow the picture down); `deliver` gets them in batches,
// the last one saying whether the whole file was read, and answers whether
// it wants more. `opened` learns first the file's first timestamp and the
// kind of each subtitle track.
template <typename Opened, typename Deliver>
void readPackets(const QByteArray& path, const std::atomic<bool>& stop, Opened opened,
                 Deliver deliver) {
    YieldThisThread();
    AVFormatContext* fmt = avformat_alloc_context();
    if (!fmt) {
        deliver({}, false);
        return;
    }
    // Has to be set before the open, because opening and probing can block on slow storage as
    // well.
    fmt->interrupt_callback = InterruptOnStop(stop);
    // Timestamps a container leaves out (MPEG program streams do) made up
    // as the cutting copies make them up: both see the same pictures.
    fmt->flags |= AVFMT_FLAG_GENPTS;
    if (avformat_open_input(&fmt, path.constData(), nullptr, nullptr) < 0) {
        deliver({}, false); // the open freed fmt
        return;
    }
    int video = -1;
    // Without a video stream this is a negative error code, which leads to the empty, unfinished
    // delivery below.
    if (avformat_find_stream_info(fmt, nullptr) >= 0)
        video = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    std::vector<std::string> subtitles;
    // Streams that are not sound stay at -1: video, sound, subtitle, sound gives -1, 0, -1, 1.
    std::vector<int> soundTrack(fmt->nb_streams, -1); // by stream, in the file's order
    int sounds = 0;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVCodecParameters* par = fmt->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_SUBTITLE)
            subtitles.emplace_back(avcodec_get_name(par->codec_id));
        else if (par->codec_type == AVMEDIA_TYPE_AUDIO)
            soundTrack[i] = sounds++;
    }
    // Told before the first batch, because a limit counted from the film's start needs the start
    // time. The container gives it in microseconds: 3,600,000,000 becomes 3600.0 seconds.
    opened(fmt->start_time == AV_NOPTS_VALUE ? 0.0 : fmt->start_time / double(AV_TIME_BASE),
           std::move(subtitles));
    AVPacket* pkt = av_packet_alloc();
    bool complete = false;
    bool wanted = true;
    if (video >= 0 && pkt) {
        const AVRational tb = fmt->streams[video]->time_base;
        const AVCodecParameters* par = fmt->streams[video]->codecpar;
        const EntryCodec codec = par->codec_id == AV_CODEC_ID_H264         ? EntryCodec::H264
                                 : par->codec_id == AV_CODEC_ID_HEVC       ? EntryCodec::Hevc
                                 : par->codec_id == AV_CODEC_ID_MPEG2VIDEO ? EntryCodec::Mpeg2
                                                                           : EntryCodec::Other;
        const int lengthSize = NalLengthSize(codec, par->extradata,
                                             par->extradata ? std::size_t(par->extradata_size) : 0);
        PacketBatch batch;
        auto sent = std::chrono::steady_clock::now();
        int status = 0;
        // The order of the tests matters: once `wanted` or `stop` ends the loop no further read
        // happens, and status keeps its last successful value instead of an end of file.
        while (wanted && !stop && (status = av_read_frame(fmt, pkt)) >= 0) {
            // A stream found only while reading has no place among the tracks.
            if (const auto at = std::size_t(pkt->stream_index);
                at < soundTrack.size() && soundTrack[at] >= 0) {
                // Each stream counts in its own time base: a pts of 180000 at 1/90000 is 2.0
                // seconds.
                const AVRational stb = fmt->streams[at]->time_base;
                SoundPacket p;
                p.track = soundTrack[at];
                if (pkt->pts != AV_NOPTS_VALUE)
                    p.pts = pkt->pts * av_q2d(stb);
                p.duration = pkt->duration * av_q2d(stb);
                batch.sound.push_back(p);
            } else if (pkt->stream_index == video) {
                VideoPacket p;
                if (pkt->pts != AV_NOPTS_VALUE)
                    p.pts = pkt->pts * av_q2d(tb);
                p.key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
                // The payload is examined here, while the packet still owns it; after the unref
                // below only the copied numbers remain. Other packets keep the defaults of
                // VideoPacket.
                if (p.key) {
                    const std::size_t size = std::size_t(std::max(pkt->size, 0));
                    p.restarts = RestartsDecoding(codec, lengthSize, pkt->data, size);
                    p.parameters = ParameterFingerprint(codec, lengthSize, pkt->data, size);
                }
                if (pkt->dts != AV_NOPTS_VALUE)
                    p.dts = pkt->dts * av_q2d(tb);
                batch.video.push_back(p);
            }
            av_packet_unref(pkt);
            const auto now = std::chrono::steady_clock::now();
            // On a fast disk the count bounds a batch, on a slow one the time does, so waiting
            // jobs still see progress. The clock is looked at only after a packet has arrived.
            if (batch.size() >= 512 || now - sent > std::chrono::milliseconds(100)) {
                wanted = deliver(std::move(batch), false);
                // A moved-from batch has no promised content, so it is emptied explicitly before
                // it is filled again.
                batch = {};
                sent = now;
            }
        }
        // Only a true end of file counts as complete; a read error, a stop or a receiver that has
        // enough does not. The last batch goes out even when empty, because it carries this
        // answer.
        complete = wanted && !stop && status == AVERROR_EOF;
        deliver(std::move(batch), complete);
    } else {
        deliver({}, false);
    }
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
}

} // namespace

// Serves one taker: the index is moved out, while the optional itself stays engaged around what is
// left.
std::optional<KeyframeIndex> KeyframeHandoff::take(const std::atomic<bool>& stop) {
    std::unique_lock lock(mutex_);
    // Setting `stop` notifies nobody here, so the wait wakes every 50 ms to look at it.
    while (!index_ && !ended_ && !stop)
        changed_.wait_for(lock, std::chrono::milliseconds(50));
    if (stop)
        return std::nullopt;
    return std::move(index_);
}

// Stores a copy, so the scanner can go on filling its own index while the job works. Notifying
// after the lock is released lets the woken thread take the mutex at once.
void KeyframeHandoff::give(const KeyframeIndex& index) {
    {
        const std::lock_guard lock(mutex_);
        index_ = index;
    }
    changed_.notify_all();
}

void KeyframeHandoff::withdraw() {
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
}

KeyframeScanner::KeyframeScanner(QObject* parent) : QObject(parent) {
    index_.keepCopyEnds();
}

// The join comes first, since the thread uses this object's members. Jobs still waiting are then
// released, or they would wait until their own stop was set.
KeyframeScanner::~KeyframeScanner() {
    stop();
    withdrawAll();
}

std::shared_ptr<KeyframeHandoff> KeyframeScanner::share(const QString& file,
                                                        std::optional<double> until) {
    // Compares absolute paths, so a relative spelling matches too; symbolic links are not
    // resolved.
    if (file.isEmpty() || QFileInfo(file).absoluteFilePath() != QFileInfo(file_).absoluteFilePath())
        return {};
    auto handoff = std::make_shared<KeyframeHandoff>(until);
    // Asked before over_, because a reading that finished is over as well, yet its complete index
    // can still be handed out.
    if (farEnough(*handoff))
        handoff->give(index_);
    else if (over_)
        handoff->withdraw(); // nothing more is coming
    else
        waiting_.push_back(handoff);
    return handoff;
}

// `until` counts from the film's start, the index in file timestamps: with a start of 3600 and an
// `until` of 120, a keyframe at or before 3720 must be known. Without `until`, only a complete
// index will do.
bool KeyframeScanner::farEnough(const KeyframeHandoff& handoff) const {
    return index_.complete() ||
           (handoff.until() && index_.keyframeAtOrBefore(index_.startTime() + *handoff.until()));
}

void KeyframeScanner::handOver() {
    std::erase_if(waiting_, [this](const std::shared_ptr<KeyframeHandoff>& h) {
        if (!farEnough(*h))
            return false;
        h->give(index_);
        return true;
    });
}

void KeyframeScanner::withdrawAll() {
    for (const std::shared_ptr<KeyframeHandoff>& h : waiting_)
        h->withdraw();
    waiting_.clear();
}

// Blocks until the thread is done. That cannot deadlock, because the thread only queues events and
// never waits for the object's own thread to handle them.
void KeyframeScanner::stop() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join(); // the demuxer is interrupted at its next read
}

void KeyframeScanner::forget() {
    stop();
    over_ = true;
    withdrawAll();
    ++reading_; // batches still on their way belong to the old file
    index_.clear();
    file_.clear();
}

void KeyframeScanner::start(const QString& file) {
    // The old thread must be joined before stop_ is reset, or it could miss the request; assigning
    // to a std::thread that is still joinable would also terminate the program.
    stop();
    withdrawAll();
    index_.clear();
    file_ = file;
    stop_ = false;
    over_ = false;
    const quint64 reading = ++reading_;
    thread_ = std::thread([this, reading, path = QFile::encodeName(file)] {
        readPackets(
            path, stop_,
            // Where the file's clock starts: a recording's is at hours.
            [this, reading](double start, std::vector<std::string> subtitles) {
                // Queued events from one thread reach the object in the order posted, so the start
                // time is set before any batch is added.
                QMetaObject::invokeMethod(
                    this,
                    [this, reading, start, subtitles = std::move(subtitles)]() mutable {
                        if (reading != reading_)
                            return;
                        index_.setStartTime(start);
                        index_.setSubtitleKinds(std::move(subtitles));
                    },
                    Qt::QueuedConnection);
            },
            [this, reading](PacketBatch packets, bool done) {
                QMetaObject::invokeMethod(
                    this,
                    [this, reading, packets = std::move(packets), done] {
                        take(reading, packets, done);
                    },
                    Qt::QueuedConnection);
                // The scanner always reads on to the end of the file; only stop_ ends it early.
                return true;
            });
        // After the last batch: whoever still waits will not get the index.
        QMetaObject::invokeMethod(
            this,
            [this, reading] {
                if (reading != reading_)
                    return;
                // After a complete reading take() has already served every waiting job, so this
                // withdraws only those of an unfinished one.
                over_ = true;
                withdrawAll();
            },
            Qt::QueuedConnection);
    });
}

KeyframeIndex ReadKeyframeIndex(const QString& file, const std::atomic<bool>& stop,
                                std::optional<double> until, bool copyEnds) {
    KeyframeIndex index;
    if (copyEnds)
        index.keepCopyEnds();
    readPackets(
        QFile::encodeName(file), stop,
        [&](double start, std::vector<std::string> subtitles) {
            index.setStartTime(start);
            index.setSubtitleKinds(std::move(subtitles));
        },
        [&](PacketBatch packets, bool done) {
            for (const VideoPacket& p : packets.video)
                index.add(p);
            for (const SoundPacket& p : packets.sound)
                index.addSound(p);
            if (done)
                index.finish();
            // Saying no here ends the reading early, and the index then stays incomplete although
            // it covers `until`.
            return !until || !index.keyframeAtOrBefore(index.startTime() + *until);
        });
    return index;
}

void KeyframeScanner::take(quint64 reading, const PacketBatch& packets, bool complete) {
    if (reading != reading_)
        return; // from a reading that has been ended
    for (const VideoPacket& p : packets.video)
        index_.add(p);
    for (const SoundPacket& p : packets.sound)
        index_.addSound(p);
    // Marked before handOver, since a job without `until` is served only by a complete index.
    if (complete)
        index_.finish();
    if (!waiting_.empty())
        handOver();
    if (complete)
        Q_EMIT completed();
}

} // namespace snipel
