/*
 * Decodes the first sound track on a worker thread and delivers its peaks in batches to the thread
 * of the object. read() mixes each decoded frame to 8-bit mono, feeds it to a PeakMaker and puts
 * the peaks into made_; a queued call to take() moves them on into waveform_. made_ and told_ are
 * shared under mutex_, while reading_ and waveform_ have no lock and belong to the object's
 * thread, where start() and stop() must be called too. The number in reading_ tells a current
 * reading's calls from those of an ended one.
 */
#include "processing/waveform_reader.h"

#include "media/av_stop.h"

#include <QFile>
#include <QMetaObject>

#include <chrono>
#include <cmath>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace snipel {

namespace {

// One sample of every channel, mixed, as 8 bits (128 the middle). Plain
// loops over a row of floats, which the compiler widens: a two-hour film
// has some 350 million samples.
template <typename Sample, typename Scale>
void mixed(const AVFrame* f, bool planar, int channels, Scale scale, std::vector<float>& sum,
           std::vector<char>& out) {
    const int n = f->nb_samples;
    sum.assign(static_cast<std::size_t>(n), 0.0f);
    for (int c = 0; c < channels; ++c) {
        const auto* plane =
            reinterpret_cast<const Sample*>(planar ? f->extended_data[c] : f->extended_data[0]);
        // Planar sound has one row per channel; packed sound interleaves them in one row. In
        // packed stereo, sample 3 of channel 1 is at 1 + 3 * 2 = 7.
        const int step = planar ? 1 : channels;
        const int first = planar ? 0 : c;
        for (int i = 0; i < n; ++i)
            sum[static_cast<std::size_t>(i)] += scale(plane[first + i * step]);
    }
    // The channels are averaged: two at 0.5 sum to 1.0, times 64 is 64, stored as 192. Full scale
    // gives 128 and is clamped to 127, stored as 255.
    const float toEight = 128.0f / static_cast<float>(channels);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int v = static_cast<int>(sum[static_cast<std::size_t>(i)] * toEight);
        out[at + static_cast<std::size_t>(i)] = static_cast<char>(std::clamp(v, -128, 127) + 128);
    }
}

// The frame's samples mixed to one channel; false for a sample format no
// decoder of sound gives.
bool mixFrame(const AVFrame* f, std::vector<float>& sum, std::vector<char>& out) {
    // At least one, since mixed() divides by it.
    const int channels = std::max(1, f->ch_layout.nb_channels);
    const auto format = static_cast<AVSampleFormat>(f->format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    // The packed name covers both layouts of a sample type; `planar` carries the difference.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_FLT:
        mixed<float>(
            f, planar, channels, [](float v) { return v; }, sum, out);
        return true;
    case AV_SAMPLE_FMT_DBL:
        mixed<double>(
            f, planar, channels, [](double v) { return static_cast<float>(v); }, sum, out);
        return true;
    case AV_SAMPLE_FMT_S16:
        mixed<std::int16_t>(
            f, planar, channels, [](std::int16_t v) { return v / 32768.0f; }, sum, out);
        return true;
    case AV_SAMPLE_FMT_S32:
        mixed<std::int32_t>(
            f, planar, channels,
            [](std::int32_t v) { return static_cast<float>(v / 2147483648.0); }, sum, out);
        return true;
    case AV_SAMPLE_FMT_U8:
        mixed<std::uint8_t>(
            f, planar, channels, [](std::uint8_t v) { return (v - 128) / 128.0f; }, sum, out);
        return true;
    default:
        return false;
    }
}

} // namespace

WaveformReader::WaveformReader(QObject* parent) : QObject(parent) {}

WaveformReader::~WaveformReader() {
    stop();
}

void WaveformReader::stop() {
    // Raised before the join, so that calls already queued find their number outdated.
    ++reading_; // what the old reading still tells is not taken
    stop_ = true;
    // The worker uses members of this object, so it must have ended before they are reset or
    // destroyed.
    if (thread_.joinable())
        thread_.join();
    over_ = true;
    waveform_ = {};
}

void WaveformReader::start(const QString& file) {
    stop();
    // Only after stop() has joined: cleared earlier, the old worker could miss the request and
    // read on.
    stop_ = false;
    over_ = false;
    waveform_ = {};
    {
        const std::lock_guard lock(mutex_);
        made_.clear();
        // An outdated take() returns before it clears told_. Left set, it would keep the new
        // reading silent until its last batch.
        told_ = false;
    }
    const quint64 reading = reading_;
    thread_ = std::thread([this, path = QFile::encodeName(file), reading] { read(path, reading); });
}

void WaveformReader::take(quint64 reading) {
    if (reading != reading_)
        return;
    const std::lock_guard lock(mutex_);
    // Lets the next batch queue a call again; until then batches only gather in made_.
    told_ = false;
    // Happens when an earlier call already took what the last one was queued for.
    if (made_.empty())
        return;
    waveform_.peaks.insert(waveform_.peaks.end(), made_.begin(), made_.end());
    made_.clear();
    Q_EMIT grown();
}

void WaveformReader::read(const QByteArray& path, quint64 reading) {
    YieldThisThread();
    bool complete = false;
    std::vector<WavePeak> peaks;
    // Handed to the UI thread a few times a second; `last`: with the end.
    const auto hand = [&](bool last, bool whole) {
        bool tell = false;
        {
            const std::lock_guard lock(mutex_);
            made_.insert(made_.end(), peaks.begin(), peaks.end());
            // The last batch is told even when empty or when a call is pending, because finished()
            // depends on it.
            tell = (!told_ && !made_.empty()) || last;
            told_ = told_ || tell;
        }
        peaks.clear();
        if (!tell)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, reading, last, whole] {
                // Taken first, so that the envelope holds everything when finished() is emitted.
                take(reading);
                if (last && reading == reading_) {
                    // Set before the signal, so that reading() is already false in its slots.
                    over_ = true;
                    Q_EMIT finished(whole);
                }
            },
            Qt::QueuedConnection);
    };

    // Allocated by hand so that the interrupt callback is in place during the opening too.
    AVFormatContext* fmt = avformat_alloc_context();
    AVCodecContext* codec = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int sound = -1;
    if (fmt && pkt && frame) {
        fmt->interrupt_callback = InterruptOnStop(stop_);
        if (avformat_open_input(&fmt, path.constData(), nullptr, nullptr) < 0)
            fmt = nullptr; // the open freed it
    }
    if (fmt && avformat_find_stream_info(fmt, nullptr) >= 0) {
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            const bool first =
                sound < 0 && fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
            if (first)
                sound = static_cast<int>(i);
            else
                fmt->streams[i]->discard = AVDISCARD_ALL; // not even read apart
        }
    }
    const AVCodec* decoder =
        sound >= 0 ? avcodec_find_decoder(fmt->streams[sound]->codecpar->codec_id) : nullptr;
    // Any step that fails leaves `complete` false, and the reading ends with finished(false).
    if (decoder && (codec = avcodec_alloc_context3(decoder)) &&
        avcodec_parameters_to_context(codec, fmt->streams[sound]->codecpar) >= 0 &&
        avcodec_open2(codec, decoder, nullptr) >= 0 && codec->sample_rate > 0) {
        const int rate = codec->sample_rate;
        const AVRational tb = fmt->streams[sound]->time_base;
        // Counted from the film's start, as the strip counts: a sound that
        // begins late, or has gaps, is placed by its timestamps.
        const double start =
            fmt->start_time == AV_NOPTS_VALUE ? 0.0 : fmt->start_time / double(AV_TIME_BASE);
        PeakMaker maker(rate);
        // Samples given to the maker so far, silence included: the place in the film where the
        // next one goes.
        std::int64_t written = 0;
        const double length =
            fmt->duration == AV_NOPTS_VALUE ? 0.0 : fmt->duration / double(AV_TIME_BASE);
        // One second of tolerance: 10 s at 48000 Hz allows places up to 528000. Without a known
        // length there is no limit.
        const std::int64_t lastSample = length > 0 ? std::llround((length + 1) * rate)
                                                   : std::numeric_limits<std::int64_t>::max();
        std::vector<char> mono;
        std::vector<float> sum;
        auto told = std::chrono::steady_clock::now();
        const auto takeFrames = [&] {
            while (avcodec_receive_frame(codec, frame) >= 0) {
                const std::int64_t ts = frame->best_effort_timestamp;
                if (ts != AV_NOPTS_VALUE) {
                    // With a time base of 1/90000, a start of 0.5 s and 48000 Hz, timestamp 90000
                    // is sample 24000. A frame placed before `written` is simply appended.
                    const auto at = std::llround((ts * av_q2d(tb) - start) * rate);
                    // A gap of more than a bin is silence; less is the
                    // rounding of timestamps. A timestamp beyond the film's
                    // end is a damaged one: the sound goes on where it was.
                    if (at - written > rate / Waveform::BinsPerSecond && at <= lastSample) {
                        maker.silence(at - written, peaks);
                        written = at;
                    }
                }
                mono.clear();
                // An unmixed frame does not advance `written`, so a later timestamp shows the hole
                // and fills it with silence.
                if (mixFrame(frame, sum, mono)) {
                    maker.feed(mono.data(), mono.size(), peaks);
                    written += frame->nb_samples;
                }
                av_frame_unref(frame);
            }
        };
        int status = 0;
        while (!stop_ && (status = av_read_frame(fmt, pkt)) >= 0) {
            // A packet the decoder refuses is skipped, and the reading goes on with the next.
            if (pkt->stream_index == sound && avcodec_send_packet(codec, pkt) >= 0)
                takeFrames();
            av_packet_unref(pkt);
            const auto now = std::chrono::steady_clock::now();
            if (!peaks.empty() && now - told > std::chrono::milliseconds(200)) {
                hand(false, false);
                told = now;
            }
        }
        // Only a true end of the file counts as complete; after a read error the peaks made so far
        // are still handed over.
        if (!stop_ && status == AVERROR_EOF) {
            // The empty packet makes the decoder release the frames it still holds, which must
            // reach the maker before finish().
            avcodec_send_packet(codec, nullptr);
            takeFrames();
            maker.finish(peaks);
            complete = true;
        }
    }
    avcodec_free_context(&codec);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    if (fmt)
        avformat_close_input(&fmt);
    // A stopped reading tells nothing; stop() sets over_ itself.
    if (!stop_)
        hand(true, complete);
}

} // namespace snipel
