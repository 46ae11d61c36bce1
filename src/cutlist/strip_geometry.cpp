/*
 * Maps media time to strip columns and back, and derives new zoom views from old ones. The view
 * variants subtract or add the view's start and pass its span as the duration, so whole-film and
 * zoomed drawing share one rounding. Zooming, panning and paging send each newly computed view
 * through the same clamp, and nothing is stored between calls.
 */
#include "cutlist/strip_geometry.h"

#include <algorithm>
#include <cmath>

namespace snipel {

int StripPixelOf(qint64 position, qint64 duration, int stripWidth) {
    // Multiplied before dividing, in 64-bit integers, so only the quotient is rounded: position 50
    // of 200 on a strip 424 wide gives 50 * 400 / 200 + 12 = 112.
    const qint64 product = position * static_cast<qint64>(StripScaleWidth(stripWidth));
    const long double x = static_cast<long double>(product) / static_cast<long double>(duration);
    return static_cast<int>(std::nearbyint(x)) + StripMargin;
}

int StripMarkPixelOf(qint64 position, qint64 duration, int stripWidth) {
    // std::clamp needs ordered bounds: on a strip 20 wide the upper one would be 8, so it is
    // raised to 12.
    return std::clamp(StripPixelOf(position, duration, stripWidth), StripMargin,
                      std::max(StripMargin, stripWidth - StripMargin));
}

qint64 StripPositionOf(int x, qint64 duration, int stripWidth) {
    const int w = StripScaleWidth(stripWidth);
    const int offset = std::clamp(x - StripMargin, 0, w);
    const long double pos =
        static_cast<long double>(offset) * (static_cast<long double>(duration) / w);
    return static_cast<qint64>(std::nearbyint(pos));
}

int StripViewPixelOf(qint64 position, const StripView& view, int stripWidth) {
    return StripPixelOf(position - view.start, view.span, stripWidth);
}

int StripViewMarkPixelOf(qint64 position, const StripView& view, int stripWidth) {
    return StripMarkPixelOf(position - view.start, view.span, stripWidth);
}

qint64 StripViewPositionOf(int x, const StripView& view, int stripWidth) {
    return view.start + StripPositionOf(x, view.span, stripWidth);
}

namespace {

StripView within(StripView v, qint64 duration) {
    // The span is settled first because the start's limit depends on it: {80, 40} in a film of 100
    // becomes {60, 40}.
    v.span = std::clamp<qint64>(v.span, 1, std::max<qint64>(1, duration));
    v.start = std::clamp<qint64>(v.start, 0, std::max<qint64>(0, duration - v.span));
    return v;
}

} // namespace

StripView ZoomedAt(const StripView& view, int x, double factor, qint64 duration, qint64 shortest,
                   int stripWidth) {
    if (duration <= 0 || view.span <= 0 || StripScaleWidth(stripWidth) <= 0)
        return view;
    const qint64 anchor = StripViewPositionOf(x, view, stripWidth);
    // A film shorter than `shortest` lowers the minimum to its own duration, which keeps the
    // bounds ordered.
    const qint64 span = std::clamp<qint64>(std::llround(static_cast<double>(view.span) * factor),
                                           std::min(shortest, duration), duration);
    // The anchor keeps its share of the view before it.
    const double before = static_cast<double>(anchor - view.start) / static_cast<double>(view.span);
    // View {100, 200} with anchor 150 and factor 0.5: a quarter lies before the anchor, so the new
    // view is {125, 100}. At the film's edges the clamp wins and the anchor moves.
    return within({anchor - std::llround(before * static_cast<double>(span)), span}, duration);
}

StripView PannedBy(const StripView& view, qint64 delta, qint64 duration) {
    return within({view.start + delta, view.span}, duration);
}

StripView Showing(const StripView& view, qint64 position, qint64 duration) {
    if (position >= view.start && position < view.end())
        return view;
    // The end is exclusive, hence the + 1: going back to 80 with span 50 starts at 31 and ends at
    // 81.
    const qint64 start = position < view.start ? position - view.span + 1 : position;
    return within({start, view.span}, duration);
}

StripPicture StripPictureAt(qint64 position, qint64 columnSpan,
                            std::optional<qint64> keyframeBefore, qint64 frameTime) {
    constexpr qint64 Coarse = 10'000'000; // a second a column
    position = std::max<qint64>(0, position);
    if (columnSpan >= Coarse && keyframeBefore && *keyframeBefore <= position)
        return {std::max<qint64>(0, *keyframeBefore), false};
    // Rounds down to the grid: 1050 with a frame time of 400 gives 800.
    if (frameTime > 0)
        position -= position % frameTime;
    return {position, true};
}

} // namespace snipel
