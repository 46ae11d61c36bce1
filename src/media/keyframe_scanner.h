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
#include <optional>
#include <thread>

namespace snipel {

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
    // Filled on the thread this object lives on, batch by batch.
    const KeyframeIndex& index() const { return index_; }

Q_SIGNALS:
    // The whole file has been read.
    void completed();

private:
    void take(quint64 reading, const std::vector<VideoPacket>& packets, bool complete);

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
