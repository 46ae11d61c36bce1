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

// The detectors' settings, both on microsecond ticks. The picture: every
// fourth line of its middle (half its width and height: no channel logo or
// bars beside a narrower picture there), looked at where the decoder left
// it, never scaled or copied, so that the pass costs hardly more than the
// decoding; a frame is black where 98 % of that is below a tenth of full
// brightness, and each black frame is told with its exact tick. The sound:
// one channel in pieces of 10 ms, silent below -50 dB for 0.1 s, each
// report with the tick of its piece: the times the detector prints itself
// have six digits, too few on a long film.
QString BlackDetectorFilter();
QString SilenceDetectorFilter();

// Reads ffmpeg's log of such a pass, line by line: each black frame
// ("[Parsed_blackframe_3 @ …] frame:375 pblack:100 pts:15010022 …"; frames
// that follow each other are one stretch), the piece of sound a silence
// report hangs on ("frame:1511 pts:15110000 …"), then the report
// ("lavfi.silence_start=…"). Other lines change nothing.
class DetectorReader {
public:
    // True when the line closed a stretch.
    bool take(const QString& line);
    // What was found so far.
    const DetectorFindings& findings() const { return findings_; }
    // Everything found, stretches still open closed (a silence at the
    // film's end, a black one after its last frame).
    DetectorFindings finished(double filmSeconds) const;
    void setSound(bool sound) { findings_.sound = sound; }
    // A frame's length, for a black stretch of one frame (0: the frames
    // tell, else 25 per second).
    void setFrameSeconds(double seconds) { frameSeconds_ = seconds; }
    // Where the film's clock starts: the passes tell the ticks as the file
    // has them, the findings count from there.
    void setStart(double seconds) { start_ = seconds; }

private:
    bool takeBlackFrame(qint64 frame, double at);
    // The length of the last black frame: as its stretch's frames follow
    // each other, else as the film's frames do.
    double frameStep() const;

    DetectorFindings findings_;
    double frameSeconds_ = 0;
    double start_ = 0;
    double audioAt_ = -1;
    double blackFrom_ = -1;
    double blackLast_ = -1;
    qint64 blackFrame_ = -1;
    double blackStep_ = 0;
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
