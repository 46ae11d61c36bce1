#pragma once
// Reads a video's keyframe times with ffprobe in the background, into a
// KeyframeIndex that fills while the file is read.
#include "platform/keyframe_index.h"

#include <QObject>
#include <QProcess>

namespace snipel {

class KeyframeScanner : public QObject {
    Q_OBJECT
public:
    explicit KeyframeScanner(QObject* parent = nullptr);
    ~KeyframeScanner() override;

    // Starts reading `file` (ends any earlier reading); does nothing when
    // `probe` is not a program we can run.
    void start(const QString& probe, const QString& file);
    void stop();
    const KeyframeIndex& index() const { return index_; }

private:
    void readLines();

    QProcess process_;
    KeyframeIndex index_;
};

} // namespace snipel
