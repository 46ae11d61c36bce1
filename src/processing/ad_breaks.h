#pragma once
// Where a recording's ad breaks are likely: from one decoding pass of
// ffmpeg's black-frame and silence detectors. A break is framed by moments
// both black and silent; such moments close to each other are one break
// (the spots of a block), a programme part lies between breaks. Pure
// logic: the lines come in, the proposals go out.
#include "cutlist/cut_types.h"

#include <QList>
#include <QString>

#include <optional>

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
    // The film's sound was looked at (a film without sound has no silence
    // to frame its breaks).
    bool sound = true;
    bool operator==(const DetectorFindings&) const = default;
};

// How long the sound must be quiet to count as silence.
inline constexpr double SilenceSeconds = 0.1;

// The detectors' settings: the picture decoded small and looked at on
// microsecond ticks, black below a tenth of full brightness over 98 % of
// it; the sound in pieces of 10 ms, silent below -50 dB for 0.1 s. Each
// detector's frames are printed with their exact ticks: the times the
// detectors print themselves have six digits, too few on a long film.
QString BlackDetectorFilter();
QString SilenceDetectorFilter();

// Reads ffmpeg's log of such a pass, line by line: the frame each
// detector's report hangs on ("frame:375 pts:15010022 …"), then the report
// ("lavfi.black_start=…", "lavfi.silence_end=…"). Other lines change nothing.
class DetectorReader {
public:
    // True when the line closed a stretch.
    bool take(const QString& line);
    // What was found so far.
    const DetectorFindings& findings() const { return findings_; }
    // Everything found, a stretch still open running to the film's end.
    DetectorFindings finished(double filmSeconds) const;
    void setSound(bool sound) { findings_.sound = sound; }

private:
    DetectorFindings findings_;
    double videoAt_ = -1;
    double audioAt_ = -1;
    double blackFrom_ = -1;
    double silenceFrom_ = -1;
};

struct BreakRules {
    double minBreak = 20;    // a break is at least this long
    double maxBreak = 600;   // and at most this
    double maxSpot = 120;    // framing moments this close belong to one break
    double minOverlap = 0.1; // black and silence together at least this long
    double darkSlack = 0.5;  // black this far past the silence is the programme's
    // A frame's length: a bound taken from the sound is moved onto the
    // nearest frame (0: left where the sound puts it).
    double frameSeconds = 0;
};

// The proposed breaks, in order: from the first black frame of the first
// framing moment to the end of the black of the last (in media time,
// [start, stop) as the cut list keeps scenes), so that nothing of the break
// stays and the programme's first frame after it is kept. Where the black
// goes on well past the silence, into a dark programme scene with sound,
// the bound is where the silence ends (or begins). Without sound, black
// moments alone frame the breaks.
QList<TNoCut> ProposedBreaks(const DetectorFindings& findings, const BreakRules& rules = {});

// The findings as a line of text for the cache, and back; nothing when the
// text is not such a line.
QString FindingsText(const DetectorFindings& findings);
std::optional<DetectorFindings> FindingsFromText(const QString& text);

} // namespace snipel
