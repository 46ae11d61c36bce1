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

namespace {

Keyframe keyframeBefore(const KeyframeIndex& index, qint64 position) {
    const double start = index.startTime();
    const std::optional<double> k =
        index.keyframeAtOrBefore(SecondsFromMediaTime(position) + start + Slack);
    if (!k)
        return {position, position};
    const qint64 at = std::min(position, std::max<qint64>(0, MediaTimeFromSeconds(*k - start)));
    // The first keyframe may be decoded before the film's start (MP4).
    const double decoded = index.decodeTimeOf(*k).value_or(*k) - start;
    return {at, std::min(MediaTimeFromSeconds(decoded), at)};
}

} // namespace

KeyframeBefore KeyframesOf(const KeyframeIndex& index) {
    return [index](qint64 position) { return keyframeBefore(index, position); };
}

KeyframeBefore KeyframesIn(const KeyframeIndex& index) {
    return [&index](qint64 position) { return keyframeBefore(index, position); };
}

qint64 SchnellShift(qint64 mark, const KeyframeBefore& keyframeBefore) {
    if (!keyframeBefore || mark < 0)
        return 0;
    return std::max<qint64>(0, mark - keyframeBefore(mark).at);
}

QString SchnellWarning(qint64 start, qint64 stop, const KeyframeBefore& keyframeBefore) {
    // Less than a tenth of a second is shown as none: a mark a frame off a
    // keyframe is read as on it.
    const auto shown = [](qint64 shift) {
        return std::llround(SecondsFromMediaTime(shift) * 10) >= 1
                   ? QString::number(SecondsFromMediaTime(shift), 'f', 1).replace(u'.', u',')
                   : QString();
    };
    const QString early = shown(SchnellShift(start, keyframeBefore));
    const QString late = shown(SchnellShift(stop, keyframeBefore));
    if (!early.isEmpty() && !late.isEmpty())
        return QStringLiteral("Schnitt beginnt %1 s früher (Schlüsselbild); entfernt endet er "
                              "%2 s früher")
            .arg(early, late);
    if (!early.isEmpty())
        return QStringLiteral("Schnitt beginnt %1 s früher (Schlüsselbild)").arg(early);
    if (!late.isEmpty())
        return QStringLiteral("Entfernt endet der Schnitt %1 s früher (Schlüsselbild)").arg(late);
    return {};
}

KeyframeCopy CopyFromKeyframes(const QList<TNoCut>& ranges, const KeyframeBefore& keyframeBefore) {
    KeyframeCopy copy;
    for (const TNoCut& r : ranges) {
        Keyframe k = keyframeBefore(r.start);
        k.at = std::clamp<qint64>(k.at, 0, r.start);
        k.decoded = std::min(k.decoded, k.at);
        if (!copy.ranges.isEmpty() && k.at < copy.ranges.last().stop) {
            CopyRange& before = copy.ranges.last();
            if (r.start > before.stop)
                copy.staying.append({before.stop, r.start});
            before.stop = std::max(before.stop, r.stop);
            continue;
        }
        if (k.at < r.start)
            copy.staying.append({k.at, r.start});
        copy.ranges.append({k.at, r.stop, k.decoded});
    }
    return copy;
}

FfmpegCommand BuildKeyframeCopyCommand(const QString& source, const QString& target,
                                       const CopyRange& range) {
    // ffmpeg keeps a copied packet by when it is decoded: reading from one
    // whole millisecond before the keyframe's decoding makes it the first
    // packet kept, and reading on for the range's length ends where the
    // pictures up to its stop are decoded.
    constexpr qint64 PerMs = UnitsPerSecond / 1000;
    const qint64 fromMs = range.decoded / PerMs;
    const qint64 enterMs = std::max<qint64>(0, fromMs - EnterBeforeMs);
    const qint64 readOnMs = fromMs > 0 ? fromMs - enterMs - 1 : 0;
    const qint64 beginMs = enterMs + readOnMs;
    const qint64 stopMs = (range.stop - (range.start - range.decoded)) / PerMs;
    QList<CommandPart> parts{Opt(QStringLiteral("-y"))};
    if (enterMs > 0)
        parts << Opt(QStringList{QStringLiteral("-ss"), milliseconds(enterMs)});
    parts << Opt(QStringLiteral("-i")) << Quoted(source);
    if (readOnMs > 0)
        parts << Opt(QStringList{QStringLiteral("-ss"), milliseconds(readOnMs)});
    if (range.stop > range.start && stopMs > beginMs)
        parts << Opt(QStringList{QStringLiteral("-t"), milliseconds(stopMs - beginMs)});
    parts << VideoStreams(target) << Opt(QStringLiteral("-c copy -avoid_negative_ts make_zero"))
          << Quoted(target);
    return AssembleCommand(parts);
}

} // namespace snipel
