#include "processing/keyframe_copy.h"

#include "base/media_time.h"
#include "processing/segment_command.h"

#include <algorithm>

namespace snipel {

namespace {

// Half a millisecond: a position taken at a keyframe may lie a hair before
// its timestamp.
constexpr double Slack = 0.0005;
// How far before a copy's start the file is entered: more than a seek into a
// transport stream may overshoot.
constexpr qint64 EnterBeforeMs = 5000;

QString milliseconds(qint64 ms) {
    return QString::asprintf("%lld.%03lld", ms / 1000, ms % 1000);
}

} // namespace

KeyframeBefore KeyframesOf(const KeyframeIndex& index) {
    return [index](qint64 position) {
        const double start = index.startTime();
        const std::optional<double> k =
            index.keyframeAtOrBefore(SecondsFromMediaTime(position) + start + Slack);
        if (!k)
            return position;
        return std::min(position, std::max<qint64>(0, MediaTimeFromSeconds(*k - start)));
    };
}

KeyframeCopy CopyFromKeyframes(const QList<TNoCut>& ranges, const KeyframeBefore& keyframeBefore) {
    KeyframeCopy copy;
    for (const TNoCut& r : ranges) {
        const qint64 from = std::min(r.start, std::max<qint64>(0, keyframeBefore(r.start)));
        if (!copy.ranges.isEmpty() && from < copy.ranges.last().stop) {
            TNoCut& before = copy.ranges.last();
            if (r.start > before.stop)
                copy.staying.append({before.stop, r.start});
            before.stop = std::max(before.stop, r.stop);
            continue;
        }
        if (from < r.start)
            copy.staying.append({from, r.start});
        copy.ranges.append({from, r.stop});
    }
    return copy;
}

FfmpegCommand BuildKeyframeCopyCommand(const QString& source, const QString& target, qint64 from,
                                       qint64 stop) {
    // Whole milliseconds, ending a millisecond before the keyframe: the
    // keyframe is the first packet at or after that time.
    const qint64 fromMs = std::max<qint64>(0, from / (UnitsPerSecond / 1000));
    const qint64 enterMs = std::max<qint64>(0, fromMs - EnterBeforeMs);
    const qint64 readOnMs = fromMs > 0 ? fromMs - enterMs - 1 : 0;
    const qint64 beginMs = enterMs + readOnMs;
    const qint64 stopMs = stop / (UnitsPerSecond / 1000);
    QList<CommandPart> parts{Opt(QStringLiteral("-y"))};
    if (enterMs > 0)
        parts << Opt(QStringList{QStringLiteral("-ss"), milliseconds(enterMs)});
    parts << Opt(QStringLiteral("-i")) << Quoted(source);
    if (readOnMs > 0)
        parts << Opt(QStringList{QStringLiteral("-ss"), milliseconds(readOnMs)});
    if (stop > from && stopMs > beginMs)
        parts << Opt(QStringList{QStringLiteral("-t"), milliseconds(stopMs - beginMs)});
    parts << VideoStreams(target) << Opt(QStringLiteral("-c copy -avoid_negative_ts make_zero"))
          << Quoted(target);
    return AssembleCommand(parts);
}

} // namespace snipel
