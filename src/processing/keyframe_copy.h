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

namespace snipel {

// The keyframe at or before a position (both media time from the film's
// start); the position itself when none is known.
using KeyframeBefore = std::function<qint64(qint64)>;

// The lookup over a read index.
KeyframeBefore KeyframesOf(const KeyframeIndex& index);

struct KeyframeCopy {
    // What is copied, in order and disjoint: each range from a keyframe.
    QList<TNoCut> ranges;
    // What stays of the gaps between the ranges given (the scenes a removal
    // takes out) because a copy had to begin earlier.
    QList<TNoCut> staying;
};

// `ranges` (in order, disjoint) as copies from keyframes. A copy that would
// begin inside the range before it joins that range instead.
KeyframeCopy CopyFromKeyframes(const QList<TNoCut>& ranges, const KeyframeBefore& keyframeBefore);

// The copy of [from, stop] of `source` into `target`, `from` a keyframe
// (stop not after from: to the end). The file is entered shortly before and
// read on to just before `from`, which is exact in every container, also
// where a seek lands anywhere (MPEG-TS): the first frame written is the
// keyframe, and the sound begins with it.
FfmpegCommand BuildKeyframeCopyCommand(const QString& source, const QString& target, qint64 from,
                                       qint64 stop);

} // namespace snipel
