#pragma once
// Reads a video's packets in the background, on a thread of its own at low
// CPU and disk priority, into a KeyframeIndex that fills while the file is
// read. The packets are read in this process with the demuxer the player
// loads anyway: no second program, little memory. One scanner serves the
// player and the cutting jobs alike.
#include "media/keyframe_index.h"

#include <QString>

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace snipel {

// What the scanner has read of a file, handed to a job on another thread:
// once the packets up to `until` seconds from the film's start are read (or
// the whole file), or nothing once the reading ends before.
class KeyframeHandoff {
public:
    explicit KeyframeHandoff(std::optional<double> until) : until_(until) {}
    // Waits for the index; none when the reading ended first or `stop` was set.
    std::optional<KeyframeIndex> take(const std::atomic<bool>& stop);
    // On the scanner's side.
    std::optional<double> until() const { return until_; }
    void give(const KeyframeIndex& index);
    void withdraw();

private:
    const std::optional<double> until_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<KeyframeIndex> index_;
    bool ended_ = false;
};

// Packets as the reading hands them on, a batch at a time.
struct PacketBatch {
    std::vector<VideoPacket> video;
    std::vector<SoundPacket> sound;
    std::size_t size() const { return video.size() + sound.size(); }
};

class KeyframeScanner : public QObject {
    Q_OBJECT
public:
    explicit KeyframeScanner(QObject* parent = nullptr);
    ~KeyframeScanner() override;

    // Starts reading `file` (ends any earlier reading).
    void start(const QString& file);
    void stop();
    // Ends the reading and forgets what it read: another file is coming.
    void forget();
    // The file being read or read last.
    const QString& file() const { return file_; }
    // Filled on the thread this object lives on, batch by batch. It knows
    // where copies can end, for the cutting jobs.
    const KeyframeIndex& index() const { return index_; }
    // What is read of `file`, for a job: handed over at once where the
    // reading has got far enough, else as soon as it has; none when another
    // file is read. Called on the thread this object lives on.
    std::shared_ptr<KeyframeHandoff> share(const QString& file, std::optional<double> until);

Q_SIGNALS:
    // The whole file has been read.
    void completed();

private:
    void take(quint64 reading, const PacketBatch& packets, bool complete);
    // Hands the index to each job waiting that it has got far enough for.
    void handOver();
    // The reading ended unfinished: the jobs waiting for it read for themselves.
    void withdrawAll();
    bool farEnough(const KeyframeHandoff& handoff) const;

    std::vector<std::shared_ptr<KeyframeHandoff>> waiting_;
    bool over_ = true; // no reading is under way

    KeyframeIndex index_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    quint64 reading_ = 0; // which reading a batch belongs to
    QString file_;
};

// Reads the keyframes of the whole file, or `until` seconds from its start
// are known, and waits for it: for a worker thread. Incomplete when `stop`
// was set meanwhile, or the file is no video. `copyEnds`: learn those too.
KeyframeIndex ReadKeyframeIndex(const QString& file, const std::atomic<bool>& stop,
                                std::optional<double> until = std::nullopt, bool copyEnds = false);

} // namespace snipel
