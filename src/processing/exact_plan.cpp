#include "processing/exact_plan.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace snipel {

QList<ExactPiece> ExactPiecesOf(const TNoCut& range, const QList<qint64>& keyframes, qint64 filmEnd,
                                qint64 frame, const QList<qint64>& ends, int fewestNew,
                                const QList<qint64>& openStarts) {
    const qint64 start = std::max<qint64>(0, range.start);
    const qint64 stop = range.stop > start ? std::min(range.stop, filmEnd) : filmEnd;
    if (stop <= start)
        return {};
    const qint64 near = frame / 2;
    // The first keyframe at (or within half a frame after) the start, and
    // the last one at or before the end; to the film's end the copy runs on.
    // A bound within half a frame of a keyframe is that keyframe's frame.
    qint64 from = start;
    qint64 to = stop;
    // New frames before or after a copy: none, or at least `fewestNew`.
    const qint64 fewest = std::max(1, fewestNew) * frame - near;
    qint64 copyFrom = stop;
    for (const QList<qint64>* places : {&keyframes, &openStarts}) {
        const auto first = std::find_if(places->begin(), places->end(), [&](qint64 k) {
            return std::abs(k - start) <= near || k - start >= fewest;
        });
        if (first != places->end())
            copyFrom = std::min(copyFrom, *first);
    }
    if (std::abs(copyFrom - start) <= near)
        from = copyFrom;
    qint64 copyTo = start;
    if (stop >= filmEnd - near) {
        copyTo = stop;
    } else {
        // The last keyframe before the end, or a later place inside its
        // group where a copy can stop: fewer frames to make anew.
        std::optional<qint64> last;
        for (const QList<qint64>* places : {&keyframes, &ends})
            for (auto k = places->rbegin(); k != places->rend(); ++k)
                if (std::abs(stop - *k) <= near || stop - *k >= fewest) {
                    last = std::max(last.value_or(*k), *k);
                    break;
                }
        if (last)
            copyTo = *last;
        if (std::abs(stop - copyTo) <= near)
            to = copyTo;
    }
    if (copyTo - copyFrom < ExactFewFrames * frame) // nothing worth copying inside
        return {{ExactPiece::Kind::Encode, from, to}};
    QList<ExactPiece> pieces;
    if (copyFrom > from)
        pieces.append({ExactPiece::Kind::Encode, from, copyFrom});
    pieces.append({ExactPiece::Kind::Copy, copyFrom, copyTo});
    if (copyTo < to)
        pieces.append({ExactPiece::Kind::Encode, copyTo, to});
    return pieces;
}

} // namespace snipel
