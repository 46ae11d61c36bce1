#pragma once
// The loaded film's waveform for the strip: taken from the cut list's file
// when it was made for the file as it is now, else made by a job on the
// centre (at a low priority; it grows while it is made) and kept there.
// Another film, the end of the video or the setting turned off let it go.
#include "config/settings.h"
#include "cutlist/cut_store.h"
#include "cutlist/waveform.h"
#include "playback/title_session.h"
#include "processing/job_centre.h"

#include <QObject>
#include <QPointer>

namespace snipel {

class StripWaveform : public QObject {
    Q_OBJECT
public:
    StripWaveform(Settings& settings, TitleSession& session, CutStore& store, JobCentre& jobs,
                  QObject* parent = nullptr);

    // The film's envelope so far; empty when there is none.
    const Waveform& waveform() const { return waveform_; }
    // Being made: it grows.
    bool making() const { return !job_.isNull(); }
    // Complete, and the film's.
    bool complete() const { return complete_; }

Q_SIGNALS:
    // More of it, all of it, or none any more.
    void changed();

private:
    void filmOpened();
    void forgetFilm();
    void finished(const JobOutcome& outcome, const FileStamp& film);

    Settings& settings_;
    TitleSession& session_;
    CutStore& store_;
    JobCentre& jobs_;
    QPointer<Job> job_;
    Waveform waveform_;
    bool complete_ = false;
};

} // namespace snipel
