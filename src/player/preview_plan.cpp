/*
 * Scans for the first range that ends after the position, so the ranges must come sorted by start.
 */
#include "player/preview_plan.h"

#include <algorithm>

namespace snipel {

PreviewPlace PreviewPlaceOf(const QList<PlayRange>& ranges, qint64 position, qint64 frame,
                            bool backward) {
    for (int i = 0; i < ranges.size(); ++i) {
        const PlayRange& r = ranges[i];
        if (position < r.start) {
            if (backward && i > 0)
                return {i - 1, std::max(ranges[i - 1].start, ranges[i - 1].stop - frame)};
            return {i, r.start};
        }
        // The end is PreviewRangeEnd, not stop: with stop 1000 and frame 40, position 980 already
        // counts as past this range.
        if (position < PreviewRangeEnd(r, frame))
            return {i, position};
    }
    if (backward && !ranges.isEmpty())
        return {int(ranges.size()) - 1, std::max(ranges.last().start, ranges.last().stop - frame)};
    return {-1, position};
}

qint64 PreviewRangeEnd(const PlayRange& r, qint64 frame) {
    return std::max(r.start, r.stop - frame / 2);
}

} // namespace snipel
