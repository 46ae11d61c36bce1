#pragma once
// "Werbung suchen" as a job: the film decoded once with ffmpeg's
// black-frame and silence detectors, picture and sound side by side in two
// processes (each ffmpeg filters on one thread: apart, neither waits for
// the other); the detectors' reports are read as they come.
#include "processing/ad_breaks.h"
#include "processing/job.h"

#include <QTemporaryDir>

#include <memory>

namespace snipel {

struct AdBreakSearchRequest {
    QString ffmpeg;
    QString ffprobe;         // tells where the film's clock starts and whether it has sound
    QString film;            // an absolute path
    double frameSeconds = 0; // a frame's length, where the player knows it
};

// The passes over `film`: its first picture track, its first sound track.
// The threads the picture's pass decodes with on a machine of `cores`
// (0: as many as ffmpeg chooses). ffmpeg takes one more than there are
// cores; with its frames filtered on a thread of its own and the sound's
// pass beside it, its decoding threads then fall out of step and the pass
// takes up to four times as long: on a larger machine some cores are left.
int SearchDecodeThreads(int cores);

// `threads`: those the picture is decoded with (0: ffmpeg's choice).
QStringList BlackPassArguments(const QString& film, int threads = 0);
QStringList SilencePassArguments(const QString& film);

class AdBreakSearchJob : public Job {
    Q_OBJECT
public:
    explicit AdBreakSearchJob(AdBreakSearchRequest request, QObject* parent = nullptr);

    const AdBreakSearchRequest& request() const { return request_; }
    // What the detectors reported so far; complete once the job succeeded.
    const DetectorReader& reader() const { return reader_; }

    JobPlan prepare(const StopFlag& stop) override;
    double probeDuration(const StopFlag& stop) override;

Q_SIGNALS:
    // A black or silent stretch has been found.
    void found();

private:
    const AdBreakSearchRequest request_;
    DetectorReader reader_;
};

// The same with comskip, the ad detector, where it is installed: it knows
// a channel's logo and more than black and silence. It writes a Kodi edit
// list into a private folder of the job's; nothing beside the film.
struct ComskipRequest {
    QString comskip;
    QString film;          // an absolute path
    QString privateFolder; // where the job's own folder is made
};

class ComskipSearchJob : public Job {
    Q_OBJECT
public:
    explicit ComskipSearchJob(ComskipRequest request, QObject* parent = nullptr);

    JobPlan prepare(const StopFlag& stop) override;
    // The edit list comskip wrote; empty before it ended, or when it found
    // nothing.
    QByteArray editList() const;
    // comskip's own words on how far it is ("… 44%"), over its two passes.
    static int ComskipPercent(const QString& line, int& pass, int& last);

private:
    const ComskipRequest request_;
    std::unique_ptr<QTemporaryDir> folder_;
    int pass_ = 0;
    int last_ = 0;
};

} // namespace snipel
