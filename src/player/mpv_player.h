#pragma once
// The player: what the window calls of one mpv instance: open a file, play,
// pause, stop, state, volume 0..10000, position and duration in media time,
// exact seeks and steps, the native video size. The transport to mpv is the
// client's; here it gets its meaning. Properties are observed and cached,
// so reading them never blocks, and nothing here waits for mpv. The keyframe
// service is shared with whoever else needs a film's keyframes.
#include "media/keyframe_scanner.h"
#include "player/mpv_client.h"
#include "player/picture.h"
#include "player/preview_plan.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <array>
#include <atomic>

namespace snipel {

enum class PlayState { Stopped, Paused, Playing };

class MpvPlayer : public QObject {
    Q_OBJECT
public:
    enum class Output { Window, Null };
    // `keyframes`: where the keyframes of the file being played are read.
    MpvPlayer(Output output, KeyframeScanner& keyframes, QObject* parent = nullptr);
    ~MpvPlayer() override;

    mpv_handle* handle() const { return mpv_.handle(); }
    Output output() const { return output_; }
    // False when mpv could not be started; every operation then does nothing
    // and opening fails with startError().
    bool available() const { return mpv_.available(); }
    QString startError() const;

    // Starts opening the file and returns at once: loaded() follows when it
    // is ready to play (paused at the start), loadFailed() with a German text
    // when it cannot be played. A file asked for while another is opening is
    // opened after it, and only its end is reported.
    void open(const QString& path);
    // Releases the file.
    void clear();
    // True while a file is open.
    bool active() const { return loaded_; }
    // True from open() until loaded() or loadFailed().
    bool loading() const { return load_ != Load::Idle; }

    void play();
    void pause();
    PlayState state() const;

    // 0..10000 (mpv's volume is value / 100); clamped.
    void setVolume(int value);
    int volume() const { return volume_; }

    // Media time (100 ns). The position is the target of a pending seek.
    qint64 position() const;
    qint64 duration() const { return duration_; }
    // Seeks exactly to the position (clamped at 0); the play state stays.
    // A short step forward while paused plays the frames in between instead
    // when that decodes fewer frames than a seek from the keyframe before.
    void seek(qint64 position);
    // Steps go by time, not frames: a step to `intended` shows the frame
    // nearest to it, and the next step counts from `intended` while that
    // frame is shown (so ten steps of 0.1 s make a second, and a step back
    // undoes one forward). stepBase() is where the next step counts from.
    void stepTo(qint64 intended);
    qint64 stepBase() const;
    // True while a forward step passes over frames nobody needs to see.
    // Asked by the picture's render thread.
    bool passingFrames() const { return passing_.load(std::memory_order_acquire); }
    // The picture shows the frame a forward step ended on.
    void confirmStepShown();
    // A preview: only `ranges` of the film play, back to back (in order, not
    // overlapping; empty ends it). Playing goes on from the position, or the
    // next range's start; seeks and steps into a gap land in a range. The
    // film's own times stay, so ending the preview leaves the player where
    // it is. Opening or releasing a file ends it (previewEnded).
    void setPreview(const QList<PlayRange>& ranges);
    void endPreview();
    bool previewing() const { return !preview_.isEmpty(); }

    // Tests and benchmarks watch these.
    bool keyframesKnown() const { return keyframes_.index().complete(); }
    // The film's frame time has arrived from mpv: forward steps are possible.
    bool frameTimeKnown() const { return frameDuration_ > 0; }
    // One frame's time in media time; 0 while unknown.
    qint64 frameTime() const;
    int forwardStepsTaken() const { return forwardStepsTaken_; }
    // The video's own size; empty when unknown.
    QSize nativeVideoSize() const { return videoSize_; }

    // The picture values, their ranges and the picture's place, in the
    // renderer's units (picture.h): known while a file is open. Setting
    // returns at once; the values reach mpv on its thread. They stay for
    // the next file until set again.
    bool GetProcAmpRange(ProcAmpFlag property, ProcAmpRange& range) const;
    bool GetProcAmp(TProcAmpVals& values) const;
    // Sets the properties named in `flags`, each as near as mpv can show it.
    void SetProcAmp(int flags, const TProcAmpVals& values);
    bool GetOutputRect(OutputRect& rect) const;
    void SetOutputRect(const OutputRect& rect);
    // Draws the paused picture again with the values set so far, without
    // moving the film: pictureRedrawWanted follows once mpv has them.
    void RefreshPausedPicture();

Q_SIGNALS:
    void loaded();
    void loadFailed(const QString& text);
    void stateChanged();
    void videoSizeChanged();
    void durationChanged();
    // The newest seek has been carried out; position() is where it landed.
    void seekSettled();
    // A forward step has ended on its frame; a picture connected here draws
    // it and calls confirmStepShown(). Without one, seekSettled follows at once.
    void forwardStepLanded();
    // The paused picture is to be drawn again (new picture values).
    void pictureRedrawWanted();
    // The player ended a preview by itself (another file, or none).
    void previewEnded();

private:
    void startLoading(const QString& path);
    // Seeks to where the preview goes on from `position`, unless it is
    // there, and stops mpv at that range's end.
    void goOnInPreview(qint64 position, bool backward);
    void setPreviewEnd(int range);
    // At a range's end: on at the next one's start.
    void previewRangeEnded();
    void dropPreview();
    void settleLoad(bool ok);
    void failSoon(const QString& text);
    void exactSeek(qint64 position);
    bool startForwardStep(qint64 target);
    void checkForwardStep();
    void finishForwardStep(double landed);
    void cancelForwardStep();
    void resetSpeedAndSound();
    // The pace of playing: normal, or as fast as frames decode, with the
    // picture no longer waiting for the sound.
    void setPace(bool fast);
    void observeProperties();
    void handleEvents();
    void pauseChanged(bool paused);
    void seekLanded(const QVariant& position);
    void setFlag(const char* name, bool value);
    bool landedLate(qint64 target);

    MpvClient mpv_;
    Output output_;
    bool loaded_ = false;
    bool paused_ = true;
    bool eof_ = false;
    int volume_ = 10000;
    qint64 position_ = 0;
    qint64 duration_ = 0;
    // The target of the newest seek until mpv has shown it: a seek runs in
    // mpv's thread, and a step right after a step must start from the target.
    qint64 pendingSeek_ = -1;
    // The time the last step meant to reach and the frame it showed for it.
    qint64 stepIntended_ = -1;
    qint64 stepFrame_ = 0;
    quint64 seekSerial_ = 0; // of the newest seek
    bool newestSeekQueued_ = false;
    bool awaitingSeekPosition_ = false;
    // Transport streams: mpv's demuxer seek can land after the target, so
    // it starts this far before it; grown whenever a seek landed late.
    double demuxerOffset_ = 0;
    // A forward step: frames played at top speed with the sound off; mpv
    // pauses itself after the last one. A reply for an older step is ignored.
    struct ForwardStep {
        bool active = false;
        quint64 serial = 0;
        double landing = 0; // seconds
        bool checking = false;
        // Every frame is asked for: mpv pauses between the first ones when it
        // shows a frame before it has read the next request (a busy machine),
        // so only a pause after the last request is the landing.
        bool queued = false;
    } step_;
    QTimer stepPoll_;
    std::atomic<bool> passing_{false}; // step_.active, for the render thread
    // Off for the file once a step landed elsewhere than the frame an exact
    // seek shows (uneven frame times).
    bool forwardStepsWork_ = true;
    // The sound ran ahead during steps: an exact seek puts it back in place
    // before playing; it stays off until then.
    bool soundAhead_ = false;
    bool muted_ = false;
    bool stepShownPending_ = false;
    int forwardStepsTaken_ = 0;
    bool expectPaused_ = false;
    // Pause or play asked of mpv and not yet answered.
    int pauseSetsPending_ = 0;
    double frameDuration_ = 0;
    double startTime_ = 0; // the file's first timestamp; mpv counts from 0
    // The picture values as mpv holds them (its -100..100 per property, in
    // the order of ProcAmpProperties), and the picture's place.
    std::array<int, 4> equalizer_{};
    OutputRect outputRect_;
    // Picture settings not yet answered by mpv; a redraw waits for them.
    int pictureSetsPending_ = 0;
    bool redrawWanted_ = false;
    void setPictureProperty(const char* name, const QVariant& value);
    QList<PlayRange> preview_;
    int previewRange_ = -1; // the range mpv stops at the end of
    KeyframeScanner& keyframes_;
    // The scan starts a moment after opening, not while the first frame is made.
    QTimer scanDelay_;
    QString scanFile_;
    QSize videoSize_;
    QString lastLog_;
    // Opening: waiting for mpv to load the file, then for its duration.
    enum class Load { Idle, Waiting, AskingDuration } load_ = Load::Idle;
    QString loadPath_;
    QString nextPath_; // asked for while another file was opening
    QTimer loadTimeout_;
};

} // namespace snipel
