#pragma once
// "exakt": a kept range cut at its own frames at nearly the speed of a copy.
// Only the frames from the range's first frame to the first keyframe at or
// after it, and from the last keyframe before its end to its end, are made
// anew; the whole groups of pictures between are copied as they are.
#include "cutlist/cut_types.h"

#include <QList>

namespace snipel {

struct ExactPiece {
    enum class Kind { Encode, Copy };
    Kind kind = Kind::Encode;
    qint64 start = 0; // media time, the first frame's
    qint64 stop = 0;  // media time, after the last frame
    bool operator==(const ExactPiece&) const = default;
};

// The pieces of `range`, in order, joined without a gap. `keyframes`: the
// film's keyframes (when they are shown, in order); `filmEnd`: its
// duration; `frame`: one frame's duration, within half of which a bound
// counts as on a keyframe. A range without a whole group of pictures inside
// is made anew as one piece; a range reaching the film's end copies to it.
QList<ExactPiece> ExactPiecesOf(const TNoCut& range, const QList<qint64>& keyframes, qint64 filmEnd,
                                qint64 frame);

} // namespace snipel
