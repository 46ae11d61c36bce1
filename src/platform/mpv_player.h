#pragma once
// The player: one mpv instance offering what the window calls: open a file,
// play, pause, stop, state, volume 0..10000, position and duration in media
// time, exact seeks, frame steps, the native video size. mpv's events arrive
// on its own thread and are handled here on the UI thread; properties are
// observed and cached, so reading them never blocks.
#include <QObject>
#include <QSize>
#include <QString>

struct mpv_handle;
struct mpv_event;

namespace snipel {

enum class PlayState { Stopped, Paused, Playing };

class MpvPlayer : public QObject {
    Q_OBJECT
public:
    enum class Output { Window, Null };
    explicit MpvPlayer(Output output, QObject* parent = nullptr);
    ~MpvPlayer() override;

    mpv_handle* handle() const { return mpv_; }
    Output output() const { return output_; }

    // Opens the file and waits until it is ready to play (paused at the start)
    // or has failed. Throws CommandError with a German text on failure.
    void open(const QString& path);
    // Releases the file.
    void clear();
    // True while a file is open.
    bool active() const { return loaded_; }
    // True while open() waits for a file.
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
    void seek(qint64 position);
    void frameStep();
    // The video's own size; empty when unknown.
    QSize nativeVideoSize() const { return videoSize_; }

Q_SIGNALS:
    void stateChanged();
    void videoSizeChanged();
    void endReached();
    // The newest seek has been carried out; position() is where it landed.
    void seekSettled();
    // Internal: the file has loaded or failed.
    void loadSettled();

private:
    void drainEvents();
    void handleEvent(const mpv_event& event);
    void setFlag(const char* name, bool value);
    bool landedLate(qint64 target);

    mpv_handle* mpv_ = nullptr;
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
    quint64 seekSerial_ = 0;
    bool newestSeekQueued_ = false;
    bool awaitingSeekPosition_ = false;
    // Transport streams: mpv's demuxer seek can land after the target, so
    // it starts this far before it; grown whenever a seek landed late.
    double demuxerOffset_ = 0;
    QSize videoSize_;
    QString lastLog_;
    // Set by the load wait loop.
    enum class Load { Idle, Waiting, Loaded, Failed } load_ = Load::Idle;
};

} // namespace snipel
