#pragma once
// Mapping between media positions and pixel columns of the cut strip. The
// scale runs from x = 12 to x = width - 12 and covers 0 .. duration.
#include <QtGlobal>

#include <optional>

namespace snipel {

inline constexpr int StripMargin = 12;

// Usable scale width w = stripWidth - 24.
inline int StripScaleWidth(int stripWidth) {
    return stripWidth - 2 * StripMargin;
}

// x = round(p * w / duration) + 12 (ties to even). duration must be > 0.
int StripPixelOf(qint64 position, qint64 duration, int stripWidth);

// Like StripPixelOf, clamped into 12 .. width - 12: where a mark is drawn.
int StripMarkPixelOf(qint64 position, qint64 duration, int stripWidth);

// The media position under pixel column x: round(clamp(x - 12, 0, w) * (duration / w)).
// w must be > 0.
qint64 StripPositionOf(int x, qint64 duration, int stripWidth);

// The part of the film the strip shows when zoomed: from `start`, `span`
// long (both media time); the whole film is {0, duration}.
struct StripView {
    qint64 start = 0;
    qint64 span = 0;
    bool operator==(const StripView&) const = default;
    qint64 end() const { return start + span; }
};

// The whole film.
inline StripView WholeFilm(qint64 duration) {
    return {0, duration};
}

// As StripPixelOf and StripMarkPixelOf, within `view` (span > 0).
int StripViewPixelOf(qint64 position, const StripView& view, int stripWidth);
int StripViewMarkPixelOf(qint64 position, const StripView& view, int stripWidth);
// As StripPositionOf, within `view`.
qint64 StripViewPositionOf(int x, const StripView& view, int stripWidth);

// The view `factor` times as long (below 1: zoomed in), the position under
// `x` staying under it; never shorter than `shortest`, never beyond the film.
StripView ZoomedAt(const StripView& view, int x, double factor, qint64 duration, qint64 shortest,
                   int stripWidth);
// The view moved by `delta` media time, kept within the film.
StripView PannedBy(const StripView& view, qint64 delta, qint64 duration);
// The view that shows `position`: the same one where it does, else the one
// of the same span that begins at it (the page after, as playback goes on),
// or ends at it going back.
StripView Showing(const StripView& view, qint64 position, qint64 duration);

// The picture shown under the pointer: the frame at `at` (media time).
struct StripPicture {
    qint64 at = 0;
    bool exact = false; // that very frame, not the keyframe before it
    bool operator==(const StripPicture&) const = default;
};

// What the pointer at `position` shows, where a column of the strip spans
// `columnSpan`: at coarse zoom (a column a second or more) the keyframe at
// or before it where it is known, the picture a decoder reaches at once;
// finer, the frame shown at `position`, on the grid of `frameTime` (when
// known), so that the pointer within one frame asks for one picture.
StripPicture StripPictureAt(qint64 position, qint64 columnSpan,
                            std::optional<qint64> keyframeBefore, qint64 frameTime);

} // namespace snipel
