#pragma once
// The loaded film's waveform for the strip: taken from the cut list's file
// when it was made for the file as it is now, else read from the film (in
// this process, at a low priority; it grows while it is read) and kept
// there. Another film, the end of the video or the setting turned off let
// it go.
#include "config/settings.h"
#include "cutlist/cut_store.h"
#include "cutlist/waveform.h"
#include "playback/title_session.h"
#include "processing/job_centre.h"
#include "processing/waveform_reader.h"

#include <QObject>

namespace snipel {

class StripWaveform : public QObject {
    Q_OBJECT
public:
    StripWaveform(Settings& settings, TitleSession& session, CutStore& store, JobCentre& jobs,
                  QObject* parent = nullptr);

    // The film's envelope so far; empty when there is none.
    const Waveform& waveform() const { return complete_ ? kept_ : reader_.waveform(); }
    // Being read: it grows.
    bool making() const { return reader_.reading(); }
    // Complete, and the film's.
    bool complete() const { return complete_; }

Q_SIGNALS:
    // More of it, all of it, or none any more.
    void changed();

private:
    void filmOpened();
    void forgetFilm();
    void finished(bool whole);

    Settings& settings_;
    TitleSession& session_;
    CutStore& store_;
    JobCentre& jobs_; // its log
    WaveformReader reader_;
    FileStamp film_;
    Waveform kept_; // from the cut list, or the whole one read
    bool complete_ = false;
};

} // namespace snipel
