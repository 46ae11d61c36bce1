#include "player/mpv_player.h"

#include "media/playable_check.h"

#include "base/media_time.h"
#include "player/mpv_player_detail.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QTimer>

#include <mpv/client.h>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcPlayer, "snipel.player", QtWarningMsg)

namespace snipel {

using namespace mpvdetail;

namespace {

MpvClient::Options playerOptions(MpvPlayer::Output output) {
    const bool null = output == MpvPlayer::Output::Null;
    MpvClient::Options o{
        {"vo", null ? "null" : "libmpv"},
        // The sound systems of this platform, without SDL: it only wraps the
        // same ones again, and on a machine without sound its failing probe
        // held the first picture back by a tenth of a second.
        {"ao", null ? "null" : "pipewire,pulse,alsa,jack"},
        {"idle", "yes"},
        {"keep-open", "always"}, // stay on the last frame at the end
        {"hr-seek", "yes"},      // every seek lands on its frame
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"osc", "no"},
        {"osd-level", "0"},
        {"config", "no"}, // the user's mpv settings do not apply here
        {"pause", "yes"},
        {"volume-max", "100"},
        // Three decoding threads play a broadcast's picture in real time and
        // decode through a group of pictures quickly to the frame a seek
        // wants; each thread more (mpv takes one per core, and one) holds
        // frames of its own, some 5 MB at 720p, and holds every step back
        // by a frame.
        {"vd-lavc-threads", "3"},
    };
    // None of mpv's built-in scripts has a use here (no on-screen controls,
    // no web addresses, no console); each would cost a thread and memory.
    for (const char* script :
         {"ytdl", "load-stats-overlay", "load-osd-console", "load-auto-profiles", "load-scripts"})
        o.emplace_back(script, "no");
    // mpv's own log on the terminal with QT_LOGGING_RULES="snipel.player.debug=true".
    const bool verbose = lcPlayer().isDebugEnabled();
    o.emplace_back("terminal", verbose ? "yes" : "no");
    if (verbose) {
        o.emplace_back("msg-level", "all=v");
        o.emplace_back("msg-time", "yes");
    }
    return o;
}

// The media time of a property value in seconds.
qint64 timeOf(const QVariant& seconds) {
    return MediaTimeFromSeconds(seconds.toDouble());
}

} // namespace

// mpv starts only under C number formats (LC_NUMERIC "C"), which main sets.
MpvPlayer::MpvPlayer(Output output, KeyframeScanner& keyframes, QObject* parent)
    : QObject(parent), mpv_(playerOptions(output)), output_(output), keyframes_(keyframes) {
    loadTimeout_.setSingleShot(true);
    loadTimeout_.setInterval(20000);
    connect(&loadTimeout_, &QTimer::timeout, this, [this] {
        if (lastLog_.isEmpty())
            lastLog_ = QStringLiteral("keine Antwort");
        settleLoad(false);
    });
    if (!mpv_.available())
        return;
    mpv_request_log_messages(mpv_.handle(), "warn");
    observeProperties();
    handleEvents();
    // mpv may pause and report it in one go: ask until the step has ended.
    stepPoll_.setInterval(2);
    scanDelay_.setSingleShot(true);
    scanDelay_.setInterval(500);
    connect(&scanDelay_, &QTimer::timeout, this, [this] { keyframes_.start(scanFile_); });
    connect(&stepPoll_, &QTimer::timeout, this, &MpvPlayer::checkForwardStep);
}

MpvPlayer::~MpvPlayer() {
    keyframes_.stop();
}

void MpvPlayer::observeProperties() {
    mpv_.observe("time-pos", MPV_FORMAT_DOUBLE, [this](const QVariant& v) {
        if (!v.isValid())
            return;
        position_ = timeOf(v);
        if (step_.active && SecondsFromMediaTime(position_) >= step_.landing - frameDuration_ / 4)
            checkForwardStep();
    });
    mpv_.observe("container-fps", MPV_FORMAT_DOUBLE, [this](const QVariant& v) {
        frameDuration_ = v.isValid() && v.toDouble() > 0 ? 1.0 / v.toDouble() : 0.0;
    });
    mpv_.observe("duration", MPV_FORMAT_DOUBLE, [this](const QVariant& v) {
        if (!v.isValid())
            return;
        const qint64 d = timeOf(v);
        if (d > 0 && d != duration_) {
            duration_ = d;
            if (loaded_)
                Q_EMIT durationChanged();
        }
    });
    mpv_.observe("pause", MPV_FORMAT_FLAG, [this](const QVariant& v) {
        if (v.isValid())
            pauseChanged(v.toBool());
    });
    mpv_.observe("eof-reached", MPV_FORMAT_FLAG, [this](const QVariant& v) {
        if (!v.isValid())
            return;
        eof_ = v.toBool();
        if (eof_ && previewing())
            previewRangeEnded();
    });
    for (const char* side : {"width", "height"}) {
        const bool width = qstrcmp(side, "width") == 0;
        mpv_.observe(side, MPV_FORMAT_INT64, [this, width](const QVariant& v) {
            const int n = v.isValid() ? static_cast<int>(v.toLongLong()) : 0;
            QSize size = videoSize_;
            if (width)
                size.setWidth(n);
            else
                size.setHeight(n);
            if (size != videoSize_) {
                videoSize_ = size;
                Q_EMIT videoSizeChanged();
            }
        });
    }
}

void MpvPlayer::pauseChanged(bool paused) {
    if (step_.active) { // a step plays and pauses mpv by itself
        if (paused)
            checkForwardStep();
        return;
    }
    if (pauseSetsPending_ > 0)
        return;          // from before the pause or play asked for last
    if (expectPaused_) { // news from before a cancelled step
        if (!paused)
            return;
        expectPaused_ = false;
    }
    if (paused_ != paused) {
        paused_ = paused;
        Q_EMIT stateChanged();
    }
}

void MpvPlayer::handleEvents() {
    mpv_.onEvent(MPV_EVENT_PLAYBACK_RESTART, [this](const mpv_event&) {
        if (muted_ && !soundAhead_ && !step_.active) { // the sound is in place again
            muted_ = false;
            setFlag("mute", false);
        }
        // The newest seek has been carried out: the position is mpv's again.
        if (pendingSeek_ >= 0 && newestSeekQueued_) {
            // Ask where the seek landed, without waiting for the answer here.
            awaitingSeekPosition_ = true;
            mpv_.get("time-pos", MPV_FORMAT_DOUBLE, [this](const QVariant& v) { seekLanded(v); });
        }
    });
    mpv_.onEvent(MPV_EVENT_FILE_LOADED, [this](const mpv_event&) {
        if (load_ != Load::Waiting)
            return;
        // Asked for, not awaited: the answer comes after the events before it.
        load_ = Load::AskingDuration;
        mpv_.get("duration", MPV_FORMAT_DOUBLE, [this](const QVariant& v) {
            if (load_ != Load::AskingDuration)
                return;
            // A file without a duration keeps the one known before.
            if (v.isValid() && v.toDouble() > 0)
                duration_ = timeOf(v);
            settleLoad(true);
        });
    });
    mpv_.onEvent(MPV_EVENT_END_FILE, [this](const mpv_event& ev) {
        const auto* end = static_cast<const mpv_event_end_file*>(ev.data);
        if (load_ != Load::Idle && end->reason == MPV_END_FILE_REASON_ERROR) {
            if (lastLog_.isEmpty())
                lastLog_ = QString::fromUtf8(mpv_error_string(end->error));
            settleLoad(false);
        }
    });
    mpv_.onEvent(MPV_EVENT_LOG_MESSAGE, [this](const mpv_event& ev) {
        const auto* msg = static_cast<const mpv_event_log_message*>(ev.data);
        if (msg->log_level <= MPV_LOG_LEVEL_ERROR)
            lastLog_ = QString::fromUtf8(msg->text).trimmed();
    });
}

void MpvPlayer::seekLanded(const QVariant& position) {
    if (!awaitingSeekPosition_)
        return;
    awaitingSeekPosition_ = false;
    if (position.isValid())
        position_ = timeOf(position);
    const qint64 target = pendingSeek_;
    pendingSeek_ = -1;
    if (landedLate(target))
        return;
    Q_EMIT seekSettled();
    // A short range can end before its seek is answered.
    if (previewing() && eof_)
        previewRangeEnded();
}

QString MpvPlayer::startError() const {
    return mpv_.available() ? QString()
                            : QStringLiteral("Der Videoplayer konnte nicht gestartet werden.");
}

void MpvPlayer::open(const QString& path) {
    if (load_ != Load::Idle) {
        nextPath_ = path;
        return;
    }
    startLoading(path);
}

void MpvPlayer::failSoon(const QString& text) {
    // Reported from the event loop, as every other end of opening.
    QTimer::singleShot(0, this, [this, text] { Q_EMIT loadFailed(text); });
}

void MpvPlayer::startLoading(const QString& path) {
    if (!mpv_.available()) {
        failSoon(startError());
        return;
    }
    if (const QString notAFile = NotAFileReason(path); !notAFile.isEmpty()) {
        // As with any file that fails: none is open afterwards.
        if (loaded_)
            clear();
        failSoon(notAFile);
        return;
    }
    dropPreview();
    lastLog_.clear();
    eof_ = false;
    loaded_ = false;
    cancelForwardStep();
    resetSpeedAndSound();
    scanDelay_.stop();
    // Until the new file's are read, no keyframes are known: the last file's
    // must not plan its steps.
    keyframes_.forget();
    forwardStepsWork_ = true;
    frameDuration_ = 0;
    startTime_ = 0;
    const QString ext = QFileInfo(path).suffix().toLower();
    const bool transportStream = ext == QStringLiteral("ts") || ext == QStringLiteral("mts") ||
                                 ext == QStringLiteral("m2ts");
    demuxerOffset_ = transportStream ? 1.0 : 0.0;
    mpv_.set("hr-seek-demuxer-offset", demuxerOffset_);
    position_ = 0;
    pendingSeek_ = -1;
    videoSize_ = {};
    // An absolute path, so no part of a name can read as a protocol prefix.
    mpv_.command({"loadfile", QFileInfo(path).absoluteFilePath().toUtf8(), "replace"});
    load_ = Load::Waiting;
    loadPath_ = path;
    loadTimeout_.start();
}

void MpvPlayer::settleLoad(bool ok) {
    loadTimeout_.stop();
    load_ = Load::Idle;
    if (!nextPath_.isEmpty()) {
        // Superseded while it was opening: only the newest file counts.
        startLoading(std::exchange(nextPath_, QString()));
        return;
    }
    if (!ok) {
        mpv_.command({"stop"});
        loaded_ = false;
        // mpv's own reason is English and technical: it goes to the log.
        qCWarning(lcPlayer) << "cannot play" << loadPath_ << lastLog_;
        Q_EMIT loadFailed(QStringLiteral("Die Datei kann nicht abgespielt werden:\n") + loadPath_);
        return;
    }
    loaded_ = true;
    mpv_.get("demuxer-start-time", MPV_FORMAT_DOUBLE,
             [this](const QVariant& v) { startTime_ = v.isValid() ? v.toDouble() : 0.0; });
    scanFile_ = loadPath_;
    scanDelay_.start();
    Q_EMIT stateChanged();
    Q_EMIT loaded();
}

void MpvPlayer::clear() {
    if (!mpv_.available())
        return;
    dropPreview();
    cancelForwardStep();
    resetSpeedAndSound();
    scanDelay_.stop();
    // Until the new file's are read, no keyframes are known: the last file's
    // must not plan its steps.
    keyframes_.forget();
    mpv_.command({"stop"});
    loaded_ = false;
    position_ = 0;
    pendingSeek_ = -1;
    videoSize_ = {};
    setFlag("pause", true);
    Q_EMIT stateChanged();
}

void MpvPlayer::play() {
    if (!loaded_)
        return;
    cancelForwardStep();
    if (previewing() && eof_ && previewRange_ >= preview_.size() - 1)
        goOnInPreview(preview_.first().start, false); // the preview starts over
    else if (eof_ && position() >= duration_)
        exactSeek(0); // playing from the end starts over, as a player does
    else if (soundAhead_)
        exactSeek(position()); // the same frame again, with the sound in place
    setFlag("pause", false);
}

void MpvPlayer::pause() {
    // A step runs paused as far as the user is concerned; pausing mpv now
    // would only cut it short.
    if (loaded_ && !step_.active)
        setFlag("pause", true);
}

qint64 MpvPlayer::frameTime() const {
    return MediaTimeFromSeconds(frameDuration_);
}

PlayState MpvPlayer::state() const {
    if (!loaded_)
        return PlayState::Stopped;
    return paused_ ? PlayState::Paused : PlayState::Playing;
}

void MpvPlayer::setVolume(int value) {
    volume_ = std::clamp(value, 0, 10000);
    mpv_.set("volume", volume_ / 100.0);
}

qint64 MpvPlayer::position() const {
    return pendingSeek_ >= 0 ? pendingSeek_ : position_;
}

void MpvPlayer::seek(qint64 position) {
    stepIntended_ = -1;
    if (!loaded_)
        return;
    position = std::max<qint64>(0, position);
    if (previewing()) // stepping frames could run past a range's end
        goOnInPreview(position, position < this->position());
    else if (!startForwardStep(position))
        exactSeek(position);
}

void MpvPlayer::setPreview(const QList<PlayRange>& ranges) {
    if (ranges.isEmpty()) {
        endPreview();
        return;
    }
    preview_ = ranges;
    if (loaded_)
        goOnInPreview(position(), false);
}

void MpvPlayer::endPreview() {
    if (!previewing())
        return;
    dropPreview();
    // Stopped at a range's end, mpv would stay there: it goes on at the same frame.
    if (loaded_ && eof_ && position() < duration_)
        exactSeek(position());
}

void MpvPlayer::dropPreview() {
    if (!previewing())
        return;
    preview_.clear();
    previewRange_ = -1;
    mpv_.set("end", QStringLiteral("none"));
    Q_EMIT previewEnded();
}

void MpvPlayer::goOnInPreview(qint64 position, bool backward) {
    const PreviewPlace place = PreviewPlaceOf(preview_, position, frameTime(), backward);
    setPreviewEnd(place.range < 0 ? int(preview_.size()) - 1 : place.range);
    if (place.position != this->position() || eof_)
        exactSeek(place.position);
}

void MpvPlayer::setPreviewEnd(int range) {
    previewRange_ = range;
    const qint64 end = PreviewRangeEnd(preview_[range], frameTime());
    mpv_.set("end", QString::number(SecondsFromMediaTime(end), 'f', 7));
}

void MpvPlayer::previewRangeEnded() {
    if (!loaded_ || step_.active || pendingSeek_ >= 0 || previewRange_ + 1 >= preview_.size())
        return;
    setPreviewEnd(previewRange_ + 1);
    exactSeek(preview_[previewRange_].start);
    // Only playing reaches a range's end (seeks and steps land inside one),
    // and mpv pauses itself at every end: the preview plays on.
    setFlag("pause", false);
}

qint64 MpvPlayer::stepBase() const {
    const qint64 shown = position();
    const qint64 quarterFrame = MediaTimeFromSeconds(frameDuration_ / 4);
    if (stepIntended_ >= 0 && std::abs(shown - stepFrame_) <= quarterFrame)
        return stepIntended_;
    return shown;
}

void MpvPlayer::stepTo(qint64 intended) {
    const qint64 from = position();
    const qint64 frame = MediaTimeFromSeconds(frameDuration_);
    qint64 target = intended;
    if (frame > 0) {
        // Frames lie on the grid of the one shown; ties go to the even one.
        const double frames = static_cast<double>(intended - from) / static_cast<double>(frame);
        target = from + static_cast<qint64>(std::nearbyint(frames)) * frame;
    }
    seek(target);
    stepIntended_ = intended;
    stepFrame_ = std::max<qint64>(0, target);
}

void MpvPlayer::exactSeek(qint64 position) {
    cancelForwardStep();
    stepShownPending_ = false;
    soundAhead_ = false; // the seek starts the sound at the new place; it comes back on at restart
    pendingSeek_ = position;
    newestSeekQueued_ = false;
    awaitingSeekPosition_ = false;
    const quint64 serial = ++seekSerial_;
    if (demuxerOffset_ > 0) {
        // Where the keyframes are known, the demuxer starts far enough before
        // the one the target needs, also when a late landing would not show:
        // a seek that lands past a preview range's end shows nothing at all.
        const double target = SecondsFromMediaTime(position);
        const std::optional<double> keyframe =
            keyframes_.index().keyframeAtOrBefore(target + startTime_);
        const double needed = keyframe ? target + startTime_ - *keyframe + 1.5 : 0.0;
        mpv_.set("hr-seek-demuxer-offset", std::max(demuxerOffset_, needed));
    }
    mpv_.command(
        {"seek", QByteArray::number(SecondsFromMediaTime(position), 'f', 7), "absolute+exact"},
        [this, serial](bool) {
            if (serial == seekSerial_)
                newestSeekQueued_ = true;
        });
}

bool MpvPlayer::landedLate(qint64 target) {
    // More than two frames (at 25 fps) after the target: the demuxer started
    // behind the keyframe before it. Start further back and seek again.
    constexpr qint64 Late = 800'000;
    if (demuxerOffset_ <= 0 || target < 0 || position_ - target <= Late || demuxerOffset_ >= 64)
        return false;
    demuxerOffset_ *= 2;
    mpv_.set("hr-seek-demuxer-offset", demuxerOffset_);
    seek(target);
    return true;
}

void MpvPlayer::setFlag(const char* name, bool value) {
    // Asynchronous: the UI thread never waits for mpv's core, which may be busy seeking.
    if (qstrcmp(name, "pause") != 0) {
        mpv_.set(name, value);
        return;
    }
    // Until mpv has taken it, its news of the pause is older than ours.
    ++pauseSetsPending_;
    mpv_.set(name, value, [this](bool) { --pauseSetsPending_; });
    if (!value)
        expectPaused_ = false;
    if (paused_ != value) {
        paused_ = value; // known at once; mpv confirms through its event
        Q_EMIT stateChanged();
    }
}

} // namespace snipel
