#pragma once
// "schnell" copies the streams as they are, and a copied picture can only
// begin at a keyframe: each range starts at the keyframe at or before its
// start, so the picture is there from its first frame and the sound begins
// with it. Ranges that are joined must not hold a frame twice.
#include "cutlist/cut_types.h"
#include "media/keyframe_index.h"
#include "processing/command_parts.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace snipel {

// A keyframe, in media time from the film's start: when it is shown, and
// when it is decoded (earlier where later pictures refer to earlier ones).
struct Keyframe {
    qint64 at = 0;
    qint64 decoded = 0;
};

// The keyframe at or before a position; the position itself (both times)
// when none is known.
using KeyframeBefore = std::function<Keyframe(qint64)>;

// Where a copy that ends before `stop` can end cleanly: the decoding time
// of the first packet it leaves out, having shown every picture before the
// last one it shows and none after it (media time from the film's start);
// none where the index knows no such end before `stop`.
using CopyEndBefore = std::function<std::optional<qint64>(qint64 stop)>;

// The lookup over a read index (a copy of it).
KeyframeBefore KeyframesOf(const KeyframeIndex& index);
// The clean ends an index read with its copy ends knows (a copy of them).
CopyEndBefore CopyEndsOf(const KeyframeIndex& index);
// The same lookup in `index` itself, which must outlive it: for a look that
// ends at once, such as a paint, without copying the index.
KeyframeBefore KeyframesIn(const KeyframeIndex& index);

// A range copied from a keyframe: shown from `start` (the keyframe) to
// `stop`, read from the keyframe's decode time (before the film's start
// where the first keyframe is decoded before it is shown).
struct CopyRange {
    qint64 start = 0;
    qint64 stop = 0;
    qint64 decoded = 0;
    // Where its reading ends: before the packet decoded then. Negative: as
    // much before `stop` as the keyframe is decoded before it is shown.
    qint64 decodedEnd = -1;
    bool operator==(const CopyRange&) const = default;
};

struct KeyframeCopy {
    // What is copied, in order and disjoint: each range from a keyframe.
    QList<CopyRange> ranges;
    // What stays of the gaps between the ranges given (the scenes a removal
    // takes out) because a copy had to begin earlier.
    QList<TNoCut> staying;
};

// How much earlier than `mark` a copy really cuts: back to the keyframe at
// or before it; 0 on a keyframe or where none is known.
qint64 SchnellShift(qint64 mark, const KeyframeBefore& keyframeBefore);

// What "schnell" makes of a scene marked from `start` to `stop`, for the user
// before a command runs ("Schnitt beginnt 3,2 s früher (Schlüsselbild)");
// empty where both bounds lie on keyframes. A negative bound is not set.
QString SchnellWarning(qint64 start, qint64 stop, const KeyframeBefore& keyframeBefore);

// `ranges` (in order of their starts) as copies from keyframes. A copy that
// would begin inside the range before it joins that range instead; with
// `repeats` (a new film, which shows an overlap twice), a range that itself
// begins inside the one before is copied again on its own. With
// `copyEnds`, a copy with a stop ends cleanly before it: a copy that ends
// by decoding times alone may show a picture after its stop (one that the
// pictures before it refer to), which a join would show after the next
// range has begun.
KeyframeCopy CopyFromKeyframes(const QList<TNoCut>& ranges, const KeyframeBefore& keyframeBefore,
                               const CopyEndBefore& copyEnds = {}, bool repeats = false);

// The copy of `range` of `source` into `target` (stop not after start: to
// the end). The file is entered shortly before and read on to just before
// the keyframe is decoded, which is exact in every container, also where a
// seek lands anywhere (MPEG-TS): the first frame written is the keyframe,
// the sound begins with its decoding.
FfmpegCommand
BuildKeyframeCopyCommand(const QString& source, const QString& target, const CopyRange& range,
                         const std::optional<QStringList>& subtitleKinds = std::nullopt);

// Whether `ranges` can be copied in one pass: in order and disjoint.
bool CopiesInOnePass(const QList<CopyRange>& ranges);

// All `ranges` of `source` (CopiesInOnePass) into `target` in one pass over
// the film: each stream keeps the packets the copy of each range on its own
// would keep, and each range follows the one before where it ends, sound and
// picture moved alike.
FfmpegCommand
BuildRangesCopyCommand(const QString& source, const QString& target, const QList<CopyRange>& ranges,
                       const std::optional<QStringList>& subtitleKinds = std::nullopt);

// The media time the copied ranges take in the result, a range to the end
// running to `filmEnd`.
QList<double> CopiedSeconds(const QList<CopyRange>& ranges, qint64 filmEnd);

} // namespace snipel
