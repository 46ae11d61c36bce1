#pragma once
// The strip's waveform read in this process: the film's first sound track
// decoded on a thread of its own, at a low priority, mixed to one channel
// and turned into the envelope while it comes. No program is started: a
// second process beside the player would hold more memory than the whole
// envelope of a day's recording, and its pipe would cost time.
#include "cutlist/waveform.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace snipel {

class WaveformReader : public QObject {
    Q_OBJECT
public:
    explicit WaveformReader(QObject* parent = nullptr);
    // Stops a reading under way.
    ~WaveformReader() override;

    // Reads `file` (an absolute path) from its start; a reading under way ends first.
    void start(const QString& file);
    // Ends a reading under way; nothing more is told of it, and what it read goes.
    void stop();
    bool reading() const { return thread_.joinable() && !over_; }
    // The envelope so far: complete once finished(true) has come.
    const Waveform& waveform() const { return waveform_; }
    // Hands the envelope over; the reader holds none after.
    Waveform handOver() { return std::exchange(waveform_, {}); }

Q_SIGNALS:
    // More of the envelope is there (a few times a second).
    void grown();
    // The reading has ended: the whole sound read, or not (no sound, a file
    // that cannot be read).
    void finished(bool complete);

private:
    void read(const QByteArray& path, quint64 reading);
    void take(quint64 reading);

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> over_{true};
    quint64 reading_ = 0;
    std::mutex mutex_;
    std::vector<WavePeak> made_; // read, not yet taken
    bool told_ = false;
    Waveform waveform_;
};

} // namespace snipel
