#pragma once
// Whether a file is something the player can show or let be heard: asked
// before a dropped file takes the place of the film that plays, so that a
// wrong file costs the user nothing. Read on a thread of its own with the
// demuxer the player uses.
#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

namespace snipel {

// Why `path` is no file at all (missing, a folder, a device or a pipe), in
// German with the path; empty for a regular file.
QString NotAFileReason(const QString& path);

struct PlayableAnswer {
    bool playable = false;
    QString reason; // in German, with the path; empty when playable
};

// Opens the file and looks for a picture or sound track. Blocks: for a
// worker thread. A set `stop` ends it early, answered as not playable.
PlayableAnswer CheckPlayable(const QString& path, const std::atomic<bool>& stop);

class PlayableCheck : public QObject {
    Q_OBJECT
public:
    explicit PlayableCheck(QObject* parent = nullptr);
    ~PlayableCheck() override;

    // Checks `path` in the background; an earlier check still running is
    // ended and never answers.
    void start(const QString& path);
    bool busy() const { return busy_; }

Q_SIGNALS:
    void answered(const QString& path, const PlayableAnswer& answer);

private:
    void stop();

    std::thread thread_;
    std::atomic<bool> stop_{false};
    quint64 asking_ = 0;
    bool busy_ = false;
};

} // namespace snipel
