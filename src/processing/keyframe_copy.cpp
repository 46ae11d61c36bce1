#include "processing/keyframe_copy.h"

#include "base/media_time.h"
#include "processing/segment_command.h"

#include <algorithm>
#include <vector>

namespace snipel {

namespace {

// Half a millisecond: a position taken at a keyframe may lie a hair before
// its timestamp.
constexpr double Slack = 0.0005;
// How far before a copy's start the file is entered: more than a seek into a
// transport stream may overshoot.
constexpr qint64 EnterBeforeMs = 5000;
QString milliseconds(qint64 ms) {
    const qint64 m = ms < 0 ? -ms : ms;
    return QString::asprintf("%s%lld.%03lld", ms < 0 ? "-" : "", m / 1000, m % 1000);
}

bool toTheEnd(const CopyRange& r) {
    return r.stop <= r.start;
}

// Where a range's reading ends: at its clean end, or as much before its stop
// as its keyframe is decoded before it is shown.
qint64 readEnd(const CopyRange& r) {
    return r.decodedEnd >= 0 ? r.decodedEnd : r.stop - (r.start - r.decoded);
}

} // namespace

namespace {

Keyframe keyframeBefore(const KeyframeIndex& index, qint64 position) {
    const double start = index.startTime();
    const std::optional<double> k =
        index.keyframeAtOrBefore(SecondsFromMediaTime(position) + start + Slack);
    if (!k)
        return {position, position};
    const std::optional<double> told = index.decodeTimeOf(*k);
    // A file that does not tell when its pictures are decoded (Matroska):
    // ffmpeg guesses its first packets decoded before the film's start, and
    // a copy from its first keyframe's own time would leave that keyframe
    // out. Such a copy begins at the film's start, where nothing is shown
    // before the keyframe.
    if (!told && !index.keyframeAtOrBefore(*k - Slack))
        return {0, 0};
    const qint64 at = std::min(position, std::max<qint64>(0, MediaTimeFromSeconds(*k - start)));
    // The first keyframe may be decoded before the film's start (MP4).
    const double decoded = told.value_or(*k) - start;
    return {at, std::min(MediaTimeFromSeconds(decoded), at)};
}

} // namespace

KeyframeBefore KeyframesOf(const KeyframeIndex& index) {
    return [index](qint64 position) { return keyframeBefore(index, position); };
}

CopyEndBefore CopyEndsOf(const KeyframeIndex& index) {
    // Each end as the last picture it shows and the decoding it stops before.
    std::vector<std::pair<qint64, qint64>> ends;
    const double start = index.startTime();
    for (const KeyframeIndex::CopyEnd& e : index.copyEnds())
        ends.emplace_back(MediaTimeFromSeconds(e.lastShown - start),
                          MediaTimeFromSeconds(e.decodeBefore - start));
    return [ends = std::move(ends)](qint64 stop) -> std::optional<qint64> {
        // The last end whose last picture is shown before the stop.
        const auto after = std::lower_bound(
            ends.begin(), ends.end(), stop - MediaTimeFromSeconds(Slack),
            [](const std::pair<qint64, qint64>& e, qint64 t) { return e.first < t; });
        if (after == ends.begin())
            return std::nullopt;
        return std::prev(after)->second;
    };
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

KeyframeCopy CopyFromKeyframes(const QList<TNoCut>& ranges, const KeyframeBefore& keyframeBefore,
                               const CopyEndBefore& copyEnds, bool repeats) {
    KeyframeCopy copy;
    for (const TNoCut& r : ranges) {
        Keyframe k = keyframeBefore(r.start);
        k.at = std::clamp<qint64>(k.at, 0, r.start);
        k.decoded = std::min(k.decoded, k.at);
        const bool shownAgain = repeats && !copy.ranges.isEmpty() &&
                                r.start < copy.ranges.last().stop &&
                                copy.ranges.last().stop > copy.ranges.last().start;
        if (!copy.ranges.isEmpty() && k.at < copy.ranges.last().stop && !shownAgain) {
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
    if (copyEnds)
        for (CopyRange& r : copy.ranges)
            if (r.stop > r.start)
                if (const std::optional<qint64> end = copyEnds(r.stop); end && *end > r.decoded)
                    r.decodedEnd = *end;
    return copy;
}

FfmpegCommand BuildKeyframeCopyCommand(const QString& source, const QString& target,
                                       const CopyRange& range,
                                       const std::optional<QStringList>& subtitleKinds) {
    // ffmpeg keeps a copied packet by when it is decoded: reading from one
    // whole millisecond before the keyframe's decoding makes it the first
    // packet kept, and reading on for the range's length ends where the
    // pictures up to its stop are decoded.
    constexpr qint64 PerMs = UnitsPerSecond / 1000;
    const qint64 fromMs = range.decoded / PerMs;
    const qint64 enterMs = std::max<qint64>(0, fromMs - EnterBeforeMs);
    const qint64 readOnMs = fromMs > 0 ? fromMs - enterMs - 1 : 0;
    const qint64 beginMs = enterMs + readOnMs;
    const qint64 stopMs = readEnd(range) / PerMs;
    QList<CommandPart> parts{Opt(QStringLiteral("-y"))};
    if (enterMs > 0)
        parts << Opt(QStringList{QStringLiteral("-ss"), milliseconds(enterMs)});
    parts << Opt(QStringLiteral("-i")) << Quoted(source);
    if (readOnMs > 0)
        parts << Opt(QStringList{QStringLiteral("-ss"), milliseconds(readOnMs)});
    if (range.stop > range.start && stopMs > beginMs)
        parts << Opt(QStringList{QStringLiteral("-t"), milliseconds(stopMs - beginMs)});
    parts << VideoStreams(target, subtitleKinds)
          << Opt(QStringLiteral("-c copy -avoid_negative_ts make_zero")) << Quoted(target);
    return AssembleCommand(parts);
}

namespace {

QString seconds(qint64 t) {
    return QString::number(SecondsFromMediaTime(t), 'f', 6);
}

} // namespace

namespace {

// A range's packets for the one pass: decoded from `low` (none: from the
// film's start) to before `high` (none: to its end), in seconds from where
// the film is entered; each moved back by `shift` seconds.
struct Window {
    std::optional<QString> low;
    std::optional<QString> high;
    QString shift;
};

} // namespace

bool CopiesInOnePass(const QList<CopyRange>& ranges) {
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        if (toTheEnd(ranges[i]) && i + 1 < ranges.size())
            return false;
        // A pass keeps each packet once: a range shown again needs a copy of its own.
        if (i > 0 &&
            (ranges[i].decoded < ranges[i - 1].decoded || ranges[i].start < ranges[i - 1].stop))
            return false;
    }
    return !ranges.isEmpty();
}

QList<double> CopiedSeconds(const QList<CopyRange>& ranges, qint64 filmEnd) {
    QList<double> parts;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const CopyRange& r = ranges[i];
        qint64 to = toTheEnd(r) ? filmEnd - (r.start - r.decoded) : readEnd(r);
        if (i + 1 < ranges.size())
            to = std::min(to, ranges[i + 1].decoded);
        parts.append(std::max(0.0, SecondsFromMediaTime(to - r.decoded)));
    }
    return parts;
}

FfmpegCommand BuildRangesCopyCommand(const QString& source, const QString& target,
                                     const QList<CopyRange>& ranges,
                                     const std::optional<QStringList>& subtitleKinds) {
    // Every stream's packets pass two filters: the first keeps those decoded
    // within a range, each stream by its own clock and to the millisecond
    // where the copy of the range alone begins and ends; the second closes
    // the gaps. Both see the times from where the film is entered.
    constexpr qint64 PerMs = UnitsPerSecond / 1000;
    const qint64 enterMs = std::max<qint64>(0, ranges.first().decoded / PerMs - EnterBeforeMs);
    const qint64 enter = enterMs * PerMs;
    std::vector<Window> windows;
    qint64 made = 0; // where the range begins in the result
    qint64 lastToMs = -1;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const CopyRange& r = ranges[i];
        const qint64 fromMs = r.decoded / PerMs;
        // No packet twice: a range ends at the latest where the next begins.
        qint64 toMs = toTheEnd(r) ? -1 : readEnd(r) / PerMs;
        if (i + 1 < ranges.size())
            toMs = std::min(toMs, ranges[i + 1].decoded / PerMs - 1);
        Window w;
        // A range from the film's start takes all before it too: the first
        // pictures may be decoded before the film's first timestamp.
        if (fromMs > 0)
            w.low = milliseconds(fromMs - 1 - enterMs);
        if (toMs >= 0)
            w.high = milliseconds(toMs - enterMs);
        const qint64 from = r.decoded - enter;
        w.shift = seconds(from - made);
        windows.push_back(w);
        made += std::max<qint64>(0, (toMs < 0 ? 0 : toMs * PerMs - enter) - from);
        lastToMs = toMs;
    }
    // Each packet is moved by the range its decoding falls in.
    const auto start = [&](qsizetype i) {
        return windows[std::size_t(i)].low.value_or(QStringLiteral("0"));
    };
    const qsizetype count = qsizetype(windows.size());
    const QString shift = WindowSearch(count, QStringLiteral("DTS*TB"), start, [&](qsizetype i) {
        return u'(' + windows[std::size_t(i)].shift + u')';
    });
    const QString keep = WindowSearch(count, QStringLiteral("dts*tb"), start, [&](qsizetype i) {
        const Window& w = windows[std::size_t(i)];
        QStringList bounds;
        if (w.low)
            bounds.append(QStringLiteral("gte(dts*tb,%1)").arg(*w.low));
        if (w.high)
            bounds.append(QStringLiteral("lt(dts*tb,%1)").arg(*w.high));
        return bounds.isEmpty() ? QStringLiteral("1") : bounds.join(u'*');
    });
    const QString filters =
        QStringLiteral("noise=drop='not(%1)',setts=pts='PTS-%2/TB':dts='DTS-%2/TB'")
            .arg(keep, shift);
    QList<CommandPart> parts{Opt(QStringLiteral("-y"))};
    if (enterMs > 0)
        parts << Opt(QStringList{QStringLiteral("-ss"), milliseconds(enterMs)});
    // Reading ends a little after the last range: each stream stops by its own clock.
    if (lastToMs >= 0)
        parts << Opt(
            QStringList{QStringLiteral("-t"), milliseconds(lastToMs - enterMs + EnterBeforeMs)});
    parts << Opt(QStringLiteral("-i")) << Quoted(source) << VideoStreams(target, subtitleKinds)
          << Opt(QStringLiteral("-c copy -bsf")) << Quoted(filters)
          << Opt(QStringLiteral("-avoid_negative_ts make_zero")) << Quoted(target);
    return AssembleCommand(parts);
}

} // namespace snipel
