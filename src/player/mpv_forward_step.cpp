// Forward steps: a short seek forward while paused played as frames at top
// speed, when that decodes less than a seek from the keyframe before.
#include "player/mpv_player.h"

#include "base/media_time.h"
#include "player/mpv_player_detail.h"
#include "player/step_plan.h"

#include <QMetaMethod>

#include <cmath>

namespace snipel {

using namespace mpvdetail;

bool MpvPlayer::startForwardStep(qint64 target) {
    stepShownPending_ = false;
    if (!forwardStepsWork_ || !paused_ || step_.active || pendingSeek_ >= 0 || eof_ ||
        load_ != Load::Idle || frameDuration_ <= 0)
        return false;
    const double goal = SecondsFromMediaTime(target);
    // The last frames may be missing or uneven: near the end an exact seek is safer.
    if (goal > SecondsFromMediaTime(duration_) - 2 * frameDuration_)
        return false;
    std::optional<double> keyframe = keyframes_.index().keyframeAtOrBefore(goal + startTime_);
    if (keyframe)
        *keyframe -= startTime_;
    const ForwardStepPlan plan = PlanForwardStep(SecondsFromMediaTime(position_), goal,
                                                 frameDuration_, keyframe, !soundAhead_);
    if (plan.frames == 0)
        return false;
    step_ = {true, step_.serial + 1, plan.landing, false, false};
    passing_.store(true, std::memory_order_release);
    pendingSeek_ = target;
    newestSeekQueued_ = false;
    awaitingSeekPosition_ = false;
    soundAhead_ = true;
    if (!muted_) {
        muted_ = true;
        setFlag("mute", true);
    }
    setPace(true);
    // Each "frame-step" adds a frame; mpv plays them and pauses after the last.
    for (int i = 1; i < plan.frames; ++i)
        mpv_.command({"frame-step"});
    const quint64 serial = step_.serial;
    mpv_.command({"frame-step"}, [this, serial](bool) {
        if (!step_.active || step_.serial != serial)
            return;
        step_.queued = true;
        stepPoll_.start();
        checkForwardStep();
    });
    return true;
}

void MpvPlayer::checkForwardStep() {
    if (!step_.active || !step_.queued || step_.checking)
        return;
    step_.checking = true;
    const quint64 serial = step_.serial;
    const auto current = [this, serial] { return step_.active && step_.serial == serial; };
    mpv_.get("pause", MPV_FORMAT_FLAG, [this, current](const QVariant& paused) {
        if (!current())
            return;
        if (!paused.isValid() || !paused.toBool()) {
            step_.checking = false;
            return;
        }
        // Stays "checking" until the landing arrives.
        mpv_.get("time-pos", MPV_FORMAT_DOUBLE, [this, current](const QVariant& landed) {
            if (current())
                finishForwardStep(landed.isValid() ? landed.toDouble() : NAN);
        });
    });
}

void MpvPlayer::finishForwardStep(double landed) {
    step_.active = false;
    passing_.store(false, std::memory_order_release);
    stepPoll_.stop();
    setPace(false);
    const qint64 target = pendingSeek_;
    if (std::isfinite(landed) && std::abs(landed - step_.landing) <= frameDuration_ / 4) {
        position_ = MediaTimeFromSeconds(landed);
        pendingSeek_ = -1;
        ++forwardStepsTaken_;
        if (isSignalConnected(QMetaMethod::fromSignal(&MpvPlayer::forwardStepLanded))) {
            stepShownPending_ = true;
            Q_EMIT forwardStepLanded();
        } else {
            Q_EMIT seekSettled();
        }
        return;
    }
    // Frames missing or added on the way: this file's frame times are uneven.
    qCInfo(lcPlayer) << "forward step landed at" << landed << "instead of" << step_.landing;
    forwardStepsWork_ = false;
    exactSeek(target);
}

void MpvPlayer::confirmStepShown() {
    // Only if nothing newer has been asked for meanwhile.
    if (!stepShownPending_)
        return;
    stepShownPending_ = false;
    if (pendingSeek_ < 0 && !step_.active)
        Q_EMIT seekSettled();
}

void MpvPlayer::cancelForwardStep() {
    if (!step_.active)
        return;
    step_.active = false;
    passing_.store(false, std::memory_order_release);
    stepPoll_.stop();
    // Pausing drops the frames still to come; mpv may still report the
    // playing it did meanwhile.
    mpv_.set("pause", true);
    expectPaused_ = true;
    setPace(false);
}

void MpvPlayer::setPace(bool fast) {
    // As fast as frames decode, the picture no longer waiting for the sound
    // (which would first have to fill its buffer at a hundred times the rate).
    mpv_.set("speed", fast ? StepSpeed : 1.0);
    mpv_.set("video-sync", fast ? QStringLiteral("desync") : QStringLiteral("audio"));
}

void MpvPlayer::resetSpeedAndSound() {
    // Both outlast the file in mpv.
    setPace(false);
    if (muted_)
        setFlag("mute", false);
    muted_ = false;
    soundAhead_ = false;
}

} // namespace snipel
