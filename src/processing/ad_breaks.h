#pragma once
// Where a recording's ad breaks are likely: from one decoding pass of
// ffmpeg's black-frame and silence detectors. A break is framed by moments
// both black and silent; such moments close to each other are one break
// (the spots of a block), a programme part lies between breaks. Pure
// logic: the lines come in, the proposals go out.
#include "cutlist/cut_types.h"

#include <QList>
#include <QString>

namespace snipel {

// Seconds from the film's start, `end` exclusive.
struct Stretch {
    double start = 0;
    double end = 0;
    bool operator==(const Stretch&) const = default;
};

struct DetectorFindings {
    QList<Stretch> black;
    QList<Stretch> silence;
    double openSilence = -1; // a silence that began and has not ended yet
};

// Takes one line of ffmpeg's log: blackdetect's "black_start:… black_end:…"
// and silencedetect's "silence_start: …" and "silence_end: …"; other lines
// change nothing. The words may follow a progress line's text.
void TakeDetectorLine(const QString& line, DetectorFindings& into);

// Closes a silence still open at the film's end.
void FinishFindings(DetectorFindings& findings, double filmSeconds);

struct BreakRules {
    double minBreak = 20;    // a break is at least this long
    double maxBreak = 600;   // and at most this
    double maxSpot = 120;    // framing moments this close belong to one break
    double minOverlap = 0.1; // black and silence together at least this long
    double darkSlack = 0.5;  // black this far past the silence is the programme's
};

// The proposed breaks, in order: from the first black frame of the first
// framing moment to the end of the black of the last (in media time,
// [start, stop) as the cut list keeps scenes), so that nothing of the break
// stays and the programme's first frame after it is kept. Where the black
// goes on well past the silence, into a dark programme scene with sound,
// the bound is where the silence ends (or begins).
QList<TNoCut> ProposedBreaks(const DetectorFindings& findings, const BreakRules& rules = {});

} // namespace snipel
