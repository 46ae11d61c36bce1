#pragma once
// "exakt": a kept range cut at its own frames at nearly the speed of a copy.
// Only the frames from the range's first frame to the first keyframe at or
// after it, and those after the last place before its end where a copy can
// stop, are made anew; everything between is copied as it is.
#include "cutlist/cut_types.h"

#include <QList>

namespace snipel {

// The join recognises a piece as a transport stream by at least a dozen
// of its packets; each frame is one packet at least. Shorter copies are not
// made (the range is made anew), shorter new pieces carry their tables
// before each packet.
constexpr int ExactFewFrames = 10;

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
// counts as on a keyframe; `ends`: where a copy may also end inside a group
// (the time after its last picture), ascending. A range a copy cannot begin
// and end in is made anew as one piece; one reaching the film's end copies
// to it. New frames before or after a copy are at least `fewestNew`.
// `openStarts`: keyframes of open groups where a copy may begin but not end.
QList<ExactPiece> ExactPiecesOf(const TNoCut& range, const QList<qint64>& keyframes, qint64 filmEnd,
                                qint64 frame, const QList<qint64>& ends = {}, int fewestNew = 1,
                                const QList<qint64>& openStarts = {});

} // namespace snipel
