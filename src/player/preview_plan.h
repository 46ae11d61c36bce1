#pragma once
// A preview plays only some ranges of a film, back to back: where playing
// goes on from a position, and where each range ends.
#include <QList>
#include <QtGlobal>

namespace snipel {

// A part of the film in media time (100 ns), played from start to stop.
struct PlayRange {
    qint64 start = 0;
    qint64 stop = 0;
    bool operator==(const PlayRange&) const = default;
};

struct PreviewPlace {
    int range = -1;      // the range played there; -1: past the last one
    qint64 position = 0; // where playing goes on
    bool operator==(const PreviewPlace&) const = default;
};

// Where a preview of `ranges` (in order, not overlapping) goes on from
// `position`: inside a range there; in a gap at the next range's start, or,
// going `backward`, at the last frame of the range before (`frame` is one
// frame's time); before the first range at its start; after the last one
// nowhere (range -1, the position kept), or, going backward, at the last
// range's last frame. A range ends where PreviewRangeEnd says.
PreviewPlace PreviewPlaceOf(const QList<PlayRange>& ranges, qint64 position, qint64 frame,
                            bool backward = false);

// Where the player stops for range `r`: half a frame before its stop, so
// the frame at the stop, the first one left out, is not shown.
qint64 PreviewRangeEnd(const PlayRange& r, qint64 frame);

} // namespace snipel
