#include "player/mpv_player.h"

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

MpvPlayer::MpvPlayer(Output output, QObject* parent) : QObject(parent), output_(output) {
    loadTimeout_.setSingleShot(true);
    loadTimeout_.setInterval(20000);
    connect(&loadTimeout_, &QTimer::timeout, this, [this] {
        if (lastLog_.isEmpty())
            lastLog_ = QStringLiteral("keine Antwort");
        settleLoad(false);
    });
    // mpv starts only under C number formats (LC_NUMERIC "C"), which main sets.
    mpv_ = mpv_create();
    if (!mpv_)
        return;
    const bool null = output == Output::Null;
    mpv_set_option_string(mpv_, "vo", null ? "null" : "libmpv");
    // The sound systems of this platform, without SDL: it only wraps the same
    // ones again, and on a machine without sound its failing probe held the
    // first picture back by a tenth of a second.
    mpv_set_option_string(mpv_, "ao", null ? "null" : "pipewire,pulse,alsa,jack");
    mpv_set_option_string(mpv_, "idle", "yes");
    mpv_set_option_string(mpv_, "keep-open", "always"); // stay on the last frame at the end
    mpv_set_option_string(mpv_, "hr-seek", "yes");      // every seek lands on its frame
    mpv_set_option_string(mpv_, "input-default-bindings", "no");
    mpv_set_option_string(mpv_, "input-vo-keyboard", "no");
    mpv_set_option_string(mpv_, "osc", "no");
    // None of mpv's built-in scripts has a use here (no on-screen controls,
    // no web addresses, no console); each would cost a thread and memory.
    for (const char* script :
         {"ytdl", "load-stats-overlay", "load-osd-console", "load-auto-profiles", "load-scripts"})
        mpv_set_option_string(mpv_, script, "no");
    mpv_set_option_string(mpv_, "osd-level", "0");
    mpv_set_option_string(mpv_, "config", "no"); // the user's mpv settings do not apply here
    // mpv's own log on the terminal with QT_LOGGING_RULES="snipel.player.debug=true".
    const bool verbose = lcPlayer().isDebugEnabled();
    mpv_set_option_string(mpv_, "terminal", verbose ? "yes" : "no");
    if (verbose) {
        mpv_set_option_string(mpv_, "msg-level", "all=v");
        mpv_set_option_string(mpv_, "msg-time", "yes");
    }
    mpv_set_option_string(mpv_, "pause", "yes");
    mpv_set_option_string(mpv_, "volume-max", "100");
    if (mpv_initialize(mpv_) < 0) {
        mpv_terminate_destroy(mpv_);
        mpv_ = nullptr;
        return;
    }
    mpv_request_log_messages(mpv_, "warn");
    mpv_observe_property(mpv_, ObsTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, ObsDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, ObsPause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, ObsEof, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, ObsWidth, "width", MPV_FORMAT_INT64);
    mpv_observe_property(mpv_, ObsHeight, "height", MPV_FORMAT_INT64);
    mpv_observe_property(mpv_, ObsFps, "container-fps", MPV_FORMAT_DOUBLE);
    // mpv may pause and report it in one go: ask until the step has ended.
    stepPoll_.setInterval(2);
    scanDelay_.setSingleShot(true);
    scanDelay_.setInterval(500);
    connect(&scanDelay_, &QTimer::timeout, this, [this] { keyframes_.start(scanFile_); });
    connect(&stepPoll_, &QTimer::timeout, this, &MpvPlayer::checkForwardStep);
    // Called on mpv's thread: only queue the work for ours.
    mpv_set_wakeup_callback(
        mpv_,
        [](void* self) {
            QMetaObject::invokeMethod(static_cast<MpvPlayer*>(self), &MpvPlayer::drainEvents,
                                      Qt::QueuedConnection);
        },
        this);
}

MpvPlayer::~MpvPlayer() {
    if (mpv_) {
        mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
        mpv_terminate_destroy(mpv_);
    }
}

QString MpvPlayer::startError() const {
    return mpv_ ? QString() : QStringLiteral("Der Videoplayer konnte nicht gestartet werden.");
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
    if (!mpv_) {
        failSoon(startError());
        return;
    }
    if (!QFileInfo(path).isFile()) {
        // As with any file that fails: none is open afterwards.
        if (loaded_)
            clear();
        failSoon(QFileInfo(path).isDir()
                     ? QStringLiteral("Das ist ein Ordner, keine Videodatei:\n") + path
                     : QStringLiteral("Die Datei wurde nicht gefunden:\n") + path);
        return;
    }
    lastLog_.clear();
    eof_ = false;
    loaded_ = false;
    cancelForwardStep();
    resetSpeedAndSound();
    scanDelay_.stop();
    keyframes_.stop();
    forwardStepsWork_ = true;
    frameDuration_ = 0;
    startTime_ = 0;
    const QString ext = QFileInfo(path).suffix().toLower();
    const bool transportStream = ext == QStringLiteral("ts") || ext == QStringLiteral("mts") ||
                                 ext == QStringLiteral("m2ts");
    demuxerOffset_ = transportStream ? 1.0 : 0.0;
    check(mpv_set_property_async(mpv_, 0, "hr-seek-demuxer-offset", MPV_FORMAT_DOUBLE,
                                 &demuxerOffset_),
          "hr-seek-demuxer-offset");
    position_ = 0;
    pendingSeek_ = -1;
    videoSize_ = {};
    // An absolute path, so no part of a name can read as a protocol prefix.
    const QByteArray file = QFileInfo(path).absoluteFilePath().toUtf8();
    const char* cmd[] = {"loadfile", file.constData(), "replace", nullptr};
    check(mpv_command_async(mpv_, 0, cmd), "loadfile");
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
        const char* stop[] = {"stop", nullptr};
        check(mpv_command_async(mpv_, 0, stop), "stop");
        loaded_ = false;
        // mpv's own reason is English and technical: it goes to the log.
        qCWarning(lcPlayer) << "cannot play" << loadPath_ << lastLog_;
        Q_EMIT loadFailed(QStringLiteral("Die Datei kann nicht abgespielt werden:\n") + loadPath_);
        return;
    }
    loaded_ = true;
    mpv_get_property_async(mpv_, StartTimeReply, "demuxer-start-time", MPV_FORMAT_DOUBLE);
    scanFile_ = loadPath_;
    scanDelay_.start();
    Q_EMIT stateChanged();
    Q_EMIT loaded();
}

void MpvPlayer::clear() {
    if (!mpv_)
        return;
    cancelForwardStep();
    resetSpeedAndSound();
    scanDelay_.stop();
    keyframes_.stop();
    const char* stop[] = {"stop", nullptr};
    check(mpv_command_async(mpv_, 0, stop), "stop");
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
    if (eof_ && position() >= duration_)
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

PlayState MpvPlayer::state() const {
    if (!loaded_)
        return PlayState::Stopped;
    return paused_ ? PlayState::Paused : PlayState::Playing;
}

void MpvPlayer::setVolume(int value) {
    volume_ = std::clamp(value, 0, 10000);
    if (!mpv_)
        return;
    double v = volume_ / 100.0;
    check(mpv_set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &v), "volume");
}

qint64 MpvPlayer::position() const {
    return pendingSeek_ >= 0 ? pendingSeek_ : position_;
}

void MpvPlayer::seek(qint64 position) {
    stepIntended_ = -1;
    if (!loaded_)
        return;
    position = std::max<qint64>(0, position);
    if (!startForwardStep(position))
        exactSeek(position);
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
    const QByteArray seconds = QByteArray::number(SecondsFromMediaTime(position), 'f', 7);
    const char* cmd[] = {"seek", seconds.constData(), "absolute+exact", nullptr};
    check(mpv_command_async(mpv_, ++seekSerial_, cmd), "seek");
}

bool MpvPlayer::landedLate(qint64 target) {
    // More than two frames (at 25 fps) after the target: the demuxer started
    // behind the keyframe before it. Start further back and seek again.
    constexpr qint64 Late = 800'000;
    if (demuxerOffset_ <= 0 || target < 0 || position_ - target <= Late || demuxerOffset_ >= 64)
        return false;
    demuxerOffset_ *= 2;
    check(mpv_set_property_async(mpv_, 0, "hr-seek-demuxer-offset", MPV_FORMAT_DOUBLE,
                                 &demuxerOffset_),
          "hr-seek-demuxer-offset");
    seek(target);
    return true;
}

void MpvPlayer::setFlag(const char* name, bool value) {
    int flag = value ? 1 : 0;
    // Asynchronous: the UI thread never waits for mpv's core, which may be busy seeking.
    check(mpv_set_property_async(mpv_, 0, name, MPV_FORMAT_FLAG, &flag), name);
    if (qstrcmp(name, "pause") != 0)
        return;
    if (!value)
        expectPaused_ = false;
    if (paused_ != value) {
        paused_ = value; // known at once; mpv confirms through its event
        Q_EMIT stateChanged();
    }
}

void MpvPlayer::drainEvents() {
    while (mpv_) {
        const mpv_event* ev = mpv_wait_event(mpv_, 0);
        if (ev->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*ev);
    }
}

void MpvPlayer::handleEvent(const mpv_event& ev) {
    switch (ev.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* p = static_cast<const mpv_event_property*>(ev.data);
        const bool has = p->format != MPV_FORMAT_NONE && p->data;
        switch (ev.reply_userdata) {
        case ObsTimePos:
            if (has) {
                position_ = MediaTimeFromSeconds(*static_cast<double*>(p->data));
                if (step_.active &&
                    SecondsFromMediaTime(position_) >= step_.landing - frameDuration_ / 4)
                    checkForwardStep();
            }
            break;
        case ObsFps:
            frameDuration_ = has && *static_cast<double*>(p->data) > 0
                                 ? 1.0 / *static_cast<double*>(p->data)
                                 : 0.0;
            break;
        case ObsDuration:
            if (has) {
                const qint64 d = MediaTimeFromSeconds(*static_cast<double*>(p->data));
                if (d > 0 && d != duration_) {
                    duration_ = d;
                    if (loaded_)
                        Q_EMIT durationChanged();
                }
            }
            break;
        case ObsPause: {
            if (!has)
                break;
            const bool paused = *static_cast<int*>(p->data) != 0;
            if (step_.active) { // a step plays and pauses mpv by itself
                if (paused)
                    checkForwardStep();
                break;
            }
            if (expectPaused_) { // news from before a cancelled step
                if (!paused)
                    break;
                expectPaused_ = false;
            }
            if (paused_ != paused) {
                paused_ = paused;
                Q_EMIT stateChanged();
            }
            break;
        }
        case ObsEof:
            if (has)
                eof_ = *static_cast<int*>(p->data) != 0;
            break;
        case ObsWidth:
        case ObsHeight: {
            const int v = has ? static_cast<int>(*static_cast<int64_t*>(p->data)) : 0;
            QSize size = videoSize_;
            if (ev.reply_userdata == ObsWidth)
                size.setWidth(v);
            else
                size.setHeight(v);
            if (size != videoSize_) {
                videoSize_ = size;
                Q_EMIT videoSizeChanged();
            }
            break;
        }
        }
        break;
    }
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        const auto* p = static_cast<const mpv_event_property*>(ev.data);
        const bool hasDouble = ev.error >= 0 && p->format == MPV_FORMAT_DOUBLE && p->data;
        if (ev.reply_userdata == StartTimeReply) {
            startTime_ = hasDouble ? *static_cast<double*>(p->data) : 0.0;
            break;
        }
        if (ev.reply_userdata == DurationReply) {
            if (load_ != Load::AskingDuration)
                break;
            // A file without a duration keeps the one known before.
            if (hasDouble && *static_cast<double*>(p->data) > 0)
                duration_ = MediaTimeFromSeconds(*static_cast<double*>(p->data));
            settleLoad(true);
            break;
        }
        if (ev.reply_userdata == (StepPausedTag | step_.serial) && step_.active) {
            const bool paused = ev.error >= 0 && p->format == MPV_FORMAT_FLAG && p->data &&
                                *static_cast<int*>(p->data) != 0;
            if (paused) // stays "checking" until the landing arrives
                mpv_get_property_async(mpv_, StepLandedTag | step_.serial, "time-pos",
                                       MPV_FORMAT_DOUBLE);
            else
                step_.checking = false;
            break;
        }
        if (ev.reply_userdata == (StepLandedTag | step_.serial) && step_.active) {
            finishForwardStep(hasDouble ? *static_cast<double*>(p->data) : NAN);
            break;
        }
        if (ev.reply_userdata != SeekLandedReply || !awaitingSeekPosition_)
            break;
        awaitingSeekPosition_ = false;
        if (ev.error >= 0 && p->format == MPV_FORMAT_DOUBLE && p->data)
            position_ = MediaTimeFromSeconds(*static_cast<double*>(p->data));
        const qint64 target = pendingSeek_;
        pendingSeek_ = -1;
        if (!landedLate(target))
            Q_EMIT seekSettled();
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
        if (ev.reply_userdata != 0 && ev.reply_userdata == seekSerial_)
            newestSeekQueued_ = true;
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (muted_ && !soundAhead_ && !step_.active) { // the sound is in place again
            muted_ = false;
            setFlag("mute", false);
        }
        // The newest seek has been carried out: the position is mpv's again.
        if (pendingSeek_ >= 0 && newestSeekQueued_) {
            // Ask where the seek landed, without waiting for the answer here.
            awaitingSeekPosition_ = true;
            mpv_get_property_async(mpv_, SeekLandedReply, "time-pos", MPV_FORMAT_DOUBLE);
        }
        break;
    case MPV_EVENT_FILE_LOADED:
        if (load_ == Load::Waiting) {
            // Asked for, not awaited: the answer comes after the events before it.
            load_ = Load::AskingDuration;
            mpv_get_property_async(mpv_, DurationReply, "duration", MPV_FORMAT_DOUBLE);
        }
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(ev.data);
        if (load_ != Load::Idle && end->reason == MPV_END_FILE_REASON_ERROR) {
            if (lastLog_.isEmpty())
                lastLog_ = QString::fromUtf8(mpv_error_string(end->error));
            settleLoad(false);
        }
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* msg = static_cast<const mpv_event_log_message*>(ev.data);
        if (msg->log_level <= MPV_LOG_LEVEL_ERROR)
            lastLog_ = QString::fromUtf8(msg->text).trimmed();
        break;
    }
    default:
        break;
    }
}

} // namespace snipel
