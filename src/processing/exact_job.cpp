#include "processing/exact_job.h"

#include "base/media_time.h"
#include "processing/command_parts.h"
#include "processing/exact_plan.h"
#include "processing/join_list.h"
#include "processing/join_proof.h"
#include "processing/output_naming.h"
#include "processing/segment_command.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace snipel {

namespace {

// How far before a copy's keyframe the file is entered: more than a seek
// into a transport stream may overshoot.
constexpr qint64 EnterBeforeMs = 5000;
// How far before a range a subtitle line shown into it may begin.
constexpr qint64 SubtitlesBeforeMs = 60000;
constexpr qint64 PerMs = UnitsPerSecond / 1000;
// How far past a keyframe a seek that must land on it asks: more than
// ffmpeg takes off a seek where the container seeks by decoding time
// (3/23 s).
constexpr qint64 SeekPastMs = 200;
// How far before a keyframe a transport stream is entered to decode from
// it: its seek lands a little before the time asked, or after it (then a
// try again from further before).
constexpr qint64 NearSeekMs = 500;

QString seconds(qint64 t) {
    return QString::asprintf("%.6f", SecondsFromMediaTime(t));
}

// "1:23,4" for the notes.
QString clock(qint64 t) {
    const qint64 tenths = std::llround(SecondsFromMediaTime(t) * 10);
    return QStringLiteral("%1:%2,%3")
        .arg(tenths / 600)
        .arg(tenths / 10 % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

// A media time in the file's own timestamps, as `-copyts` has them.
QString fileSeconds(const ExactFacts& facts, qint64 t) {
    return QString::asprintf("%.6f", facts.traits.start + SecondsFromMediaTime(t));
}

qint64 snapped(qint64 t, const ExactFacts& facts, qint64 frame) {
    if (!facts.known || frame <= 0)
        return t;
    const double steps = std::round(double(t - facts.anchor) / double(frame));
    return facts.anchor + static_cast<qint64>(std::llround(steps * double(frame)));
}

JobStage pieceStage(const ExactInput& in, const QString& file, QStringList arguments,
                    qint64 length) {
    JobStage stage;
    stage.program = in.ffmpeg;
    stage.outputFile = file;
    const FfmpegCommand c = AssembleCommand({Opt(arguments)});
    stage.arguments = WithProgress(arguments);
    stage.display = c.display;
    stage.durationSec = SecondsFromMediaTime(length);
    stage.mustHold = JobStage::MustHold::Picture;
    stage.probe = in.ffprobe;
    stage.countedByWriter = true; // the join reads it at once
    return stage;
}

// Where ffmpeg enters the file to make new frames from `start` on: a seek
// lands on the last keyframe at or before the time asked, so it asks a
// little past the keyframe before `start` — never as far as the next one,
// which would lose frames; asked exactly at it, a rounding lands a whole
// group of pictures earlier, decoded for nothing. The trim filter, not the
// seek, decides the first frame. The keyframes are known to 3 s past each
// range. A transport stream's seek lands anywhere near the time asked and
// decoding begins at the next keyframe: it is entered well before the
// keyframe before `start`.
// The last keyframe a decoder can begin at, at or before `t`.
std::optional<qint64> entryBefore(const ExactFacts& facts, qint64 t) {
    const auto after = std::upper_bound(facts.entries.begin(), facts.entries.end(), t);
    if (after == facts.entries.begin())
        return std::nullopt;
    return *(after - 1);
}

qint64 encodeEntry(const ExactFacts& facts, qint64 start) {
    const std::optional<qint64> before = entryBefore(facts, start);
    if (!before)
        return std::max<qint64>(0, start - EnterBeforeMs * PerMs);
    const qint64 k = *before;
    if (!facts.traits.seeksExactly)
        return std::max<qint64>(0, k - EnterBeforeMs * PerMs);
    const auto next = std::upper_bound(facts.seekable.begin(), facts.seekable.end(), k);
    const qint64 room = next != facts.seekable.end() ? (*next - k) / 2 : SeekPastMs * PerMs;
    return std::max<qint64>(0, k + std::min(SeekPastMs * PerMs, room));
}

// Where a transport stream is entered first to make new frames from
// `start` on: just before the keyframe, not five seconds before, which with
// short groups of pictures decodes a dozen of them for nothing. None where
// that gains nothing.
std::optional<qint64> nearEntry(const ExactFacts& facts, qint64 start) {
    const std::optional<qint64> before = entryBefore(facts, start);
    if (facts.traits.seeksExactly || !before)
        return std::nullopt;
    const qint64 near = *before - NearSeekMs * PerMs;
    if (near <= encodeEntry(facts, start))
        return std::nullopt;
    return near;
}

// Whether new frames made from `start` on are decoded from at or before
// `from`, where the source is entered for them.
bool decodesFrom(const ExactFacts& facts, qint64 start, qint64 from) {
    if (encodeEntry(facts, start) == 0)
        return true;
    const std::optional<qint64> before = entryBefore(facts, start);
    return before && *before <= from;
}

} // namespace

ExactFacts ExactFactsOf(const KeyframeIndex& index, const StreamTraits& traits) {
    ExactFacts facts;
    facts.traits = traits;
    facts.known = true;
    for (const std::string& kind : index.subtitleKinds())
        facts.subtitleKinds.append(QString::fromStdString(kind));
    const double start = index.startTime();
    facts.pictures.reserve(qsizetype(index.pictures().size()));
    for (const double t : index.pictures())
        facts.pictures.append(MediaTimeFromSeconds(t - start));
    const std::vector<double>& all = index.keyframes();
    if (!all.empty())
        facts.anchor = MediaTimeFromSeconds(all.front() - start);
    for (const double k : all) {
        facts.seekable.append(MediaTimeFromSeconds(k - start));
        if (index.isOpen(k) || !index.restartsDecoding(k))
            facts.noEntry.append(MediaTimeFromSeconds(k - start));
        // A copy is cut by decoding times: none can begin or end at a
        // keyframe whose packet told none. Nor can one begin where the
        // decoder carries on from the pictures before.
        const std::optional<double> decoded = index.decodeTimeOf(k);
        if (!decoded)
            continue;
        if (index.isOpen(k)) {
            // Decoded from there on, only the pictures shown before it
            // are amiss.
            if (index.restartsDecoding(k)) {
                facts.entries.append(MediaTimeFromSeconds(k - start));
                facts.openStarts.append(MediaTimeFromSeconds(k - start));
                facts.openDecoded.append(MediaTimeFromSeconds(*decoded - start));
            }
            continue;
        }
        facts.entries.append(MediaTimeFromSeconds(k - start));
        if (!index.restartsDecoding(k))
            continue;
        facts.keyframes.append(MediaTimeFromSeconds(k - start));
        facts.decoded.append(MediaTimeFromSeconds(*decoded - start));
    }
    for (const double k : index.parameterChanges())
        facts.changes.append(MediaTimeFromSeconds(k - start));
    for (const std::vector<SoundBreak>& track : index.soundBreaks()) {
        QList<SoundGridBreak>& breaks = facts.soundBreaks.emplace_back();
        for (const SoundBreak& b : track)
            breaks.append({b.packet, MediaTimeFromSeconds(b.time - start)});
    }
    const qint64 frame = FrameLength(traits);
    for (const KeyframeIndex::CopyEnd& e : index.copyEnds()) {
        facts.ends.append(MediaTimeFromSeconds(e.lastShown - start) + frame);
        facts.endsDecoded.append(MediaTimeFromSeconds(e.decodeBefore - start));
    }
    return facts;
}

namespace {

bool isMpeg2(const StreamTraits& t) {
    return t.codec == QLatin1String("mpeg2video");
}

bool isHevc(const StreamTraits& t) {
    return t.codec == QLatin1String("hevc");
}

bool fourTwoZero(const StreamTraits& t) {
    return t.pixelFormat == QLatin1String("yuv420p") || t.pixelFormat == QLatin1String("yuvj420p");
}

enum class Fields { Progressive, TopFirst, BottomFirst };

Fields fieldsOf(const StreamTraits& t) {
    const QString& order = t.fieldOrder;
    if (order == QLatin1String("tt") || order == QLatin1String("tb"))
        return Fields::TopFirst;
    if (order == QLatin1String("bb") || order == QLatin1String("bt"))
        return Fields::BottomFirst;
    return Fields::Progressive;
}

// x264 coding field by field in the source's order, where it is interlaced.
void addX264Fields(const StreamTraits& t, QStringList& options, QStringList& x264) {
    const Fields fields = fieldsOf(t);
    if (fields == Fields::Progressive)
        return;
    options << QStringLiteral("-flags") << QStringLiteral("+ildct+ilme");
    x264 << (fields == Fields::TopFirst ? QStringLiteral("tff=1") : QStringLiteral("bff=1"));
}

// x265 matched to the source: its profile and bit depth, closed groups that
// begin with an IDR picture, the parameter sets in front of every one.
QStringList matchingHevcOptions(const StreamTraits& t) {
    const bool ten = t.profile == QLatin1String("Main 10");
    QStringList x265{QStringLiteral("log-level=error"), QStringLiteral("repeat-headers=1"),
                     QStringLiteral("open-gop=0")};
    if (t.reorder <= 0)
        x265 << QStringLiteral("bframes=0");
    return {QStringLiteral("-c:v"),
            QStringLiteral("libx265"),
            QStringLiteral("-preset"),
            QStringLiteral("ultrafast"),
            QStringLiteral("-crf"),
            QStringLiteral("18"),
            QStringLiteral("-profile:v"),
            ten ? QStringLiteral("main10") : QStringLiteral("main"),
            QStringLiteral("-pix_fmt"),
            ten ? QStringLiteral("yuv420p10le") : QStringLiteral("yuv420p"),
            QStringLiteral("-x265-params"),
            x265.join(u':')};
}

// ffmpeg's MPEG-2 encoder matched to the source: the same size, rate,
// aspect, chroma and field order come from the decoded frames and these
// options; each piece is one or more closed groups, coded near the best
// quality the format has, so that a few frames cost no visible loss.
QStringList matchingMpeg2Options(const StreamTraits& t) {
    QStringList o{QStringLiteral("-c:v"),     QStringLiteral("mpeg2video"),
                  QStringLiteral("-q:v"),     QStringLiteral("2"),
                  QStringLiteral("-g"),       QStringLiteral("12"),
                  QStringLiteral("-bf"),      QString::fromLatin1(t.reorder > 0 ? "2" : "0"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    const Fields fields = fieldsOf(t);
    // Closed groups only where no scene change starts one.
    o << QStringLiteral("-sc_threshold") << QStringLiteral("1000000000") << QStringLiteral("-flags")
      << QString::fromLatin1(fields == Fields::Progressive ? "+cgop" : "+cgop+ildct+ilme");
    if (fields != Fields::Progressive)
        o << QStringLiteral("-top") << QString::fromLatin1(fields == Fields::TopFirst ? "1" : "0");
    return o;
}

// In a transport stream a piece of a single new MPEG-2 frame carries no
// decoding time, and so no start the join could count from.
int fewestNewFrames(const ExactFacts& facts) {
    return isMpeg2(facts.traits) ? 2 : 1;
}

} // namespace

QString ExactUnfitReason(const StreamTraits& t) {
    if (isMpeg2(t)) {
        if (!fourTwoZero(t))
            return QStringLiteral("Pixelformat %1").arg(t.pixelFormat);
        return FramedUnfitReason(t);
    }
    if (isHevc(t)) {
        if (t.profile != QLatin1String("Main") && t.profile != QLatin1String("Main 10"))
            return QStringLiteral("HEVC-Profil %1").arg(t.profile);
        if (!fourTwoZero(t) && t.pixelFormat != QLatin1String("yuv420p10le"))
            return QStringLiteral("Pixelformat %1").arg(t.pixelFormat);
        if (fieldsOf(t) != Fields::Progressive)
            return QStringLiteral("HEVC im Zeilensprung");
        return FramedUnfitReason(t);
    }
    if (t.codec != QLatin1String("h264"))
        return QStringLiteral("das Bild ist weder H.264, HEVC noch MPEG-2, sondern %1")
            .arg(t.codec.isEmpty() ? QStringLiteral("unbekannt") : t.codec);
    static const QStringList profiles{QStringLiteral("High"), QStringLiteral("Main"),
                                      QStringLiteral("Constrained Baseline"),
                                      QStringLiteral("Baseline")};
    if (!profiles.contains(t.profile))
        return QStringLiteral("H.264-Profil %1").arg(t.profile);
    if (!fourTwoZero(t))
        return QStringLiteral("Pixelformat %1").arg(t.pixelFormat);
    return FramedUnfitReason(t);
}

bool HasFrameGrid(const StreamTraits& t) {
    const double rate = t.rateDen > 0 ? double(t.rateNum) / t.rateDen : 0;
    const double average = t.avgDen > 0 ? double(t.avgNum) / t.avgDen : 0;
    return rate > 0 && rate <= 240 && average > 0 && std::abs(average - rate) <= rate * 0.005;
}

QString FramedUnfitReason(const StreamTraits& t) {
    if (!HasFrameGrid(t))
        return QStringLiteral("wechselnde Bildrate");
    for (const SoundTrack& s : t.sounds)
        if (s.packetSamples <= 0)
            return QStringLiteral("Tonformat %1 ohne feste Paketlänge").arg(s.codec);
    return {};
}

QStringList MatchingEncoderOptions(const StreamTraits& t) {
    if (isMpeg2(t))
        return matchingMpeg2Options(t);
    if (isHevc(t))
        return matchingHevcOptions(t);
    // The fastest preset, with the deblocking it leaves out: a few seconds
    // of frames, made quickly and without visible blocks.
    QStringList o{QStringLiteral("-c:v"),      QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("ultrafast"), QStringLiteral("-crf"),    QStringLiteral("17")};
    const QString profile = t.profile == QLatin1String("High")   ? QStringLiteral("high")
                            : t.profile == QLatin1String("Main") ? QStringLiteral("main")
                                                                 : QStringLiteral("baseline");
    o << QStringLiteral("-profile:v") << profile;
    if (t.level > 0)
        o << QStringLiteral("-level:v") << QString::number(t.level / 10.0, 'f', 1);
    o << QStringLiteral("-pix_fmt")
      << (t.pixelFormat.isEmpty() ? QStringLiteral("yuv420p") : t.pixelFormat);
    QStringList x264{QStringLiteral("deblock=0,0")};
    // New frames coded as the copied ones are, field by field where the
    // source is interlaced, so that the fields stay in their order across a join.
    addX264Fields(t, o, x264);
    // The decoder holds back as many pictures as the source makes it: no
    // B-frames, B-frames without, or with a pyramid.
    if (t.reorder <= 0 || profile == QLatin1String("baseline")) {
        o << QStringLiteral("-bf") << QStringLiteral("0");
    } else {
        o << QStringLiteral("-bf") << QStringLiteral("3");
        if (t.reorder == 1)
            x264 << QStringLiteral("b-pyramid=none");
    }
    o << QStringLiteral("-x264-params") << x264.join(u':');
    return o;
}

QStringList ReencodeOptions(const StreamTraits& t, int videoMode, const QString& target) {
    // WebM takes no H.264: its picture becomes VP9.
    if (target.endsWith(QLatin1String(".webm"), Qt::CaseInsensitive))
        return Vp9Options(videoMode);
    QStringList o{QStringLiteral("-c:v"), QStringLiteral("libx264")};
    if (videoMode == Hybrid)
        o << QStringLiteral("-preset") << QStringLiteral("fast");
    o << QStringLiteral("-crf") << QStringLiteral("23");
    QStringList x264;
    // Fields stay fields, in their order: a frame of two fused fields
    // flagged as progressive combs on every motion.
    addX264Fields(t, o, x264);
    // A program stream stamps only some of its packets; a reader guesses
    // the others' decoding times, which a pyramid of B-frames defeats.
    static const QStringList programStreams{QStringLiteral(".mpg"), QStringLiteral(".mpeg"),
                                            QStringLiteral(".vob")};
    for (const QString& ext : programStreams)
        if (target.endsWith(ext, Qt::CaseInsensitive))
            x264 << QStringLiteral("b-pyramid=none");
    if (!x264.isEmpty())
        o << QStringLiteral("-x264-params") << x264.join(u':');
    return o;
}

qint64 FrameLength(const StreamTraits& t) {
    if (t.rateNum <= 0 || t.rateDen <= 0)
        return UnitsPerSecond / 25;
    return std::llround(double(UnitsPerSecond) * t.rateDen / t.rateNum);
}

QList<TNoCut> FramedRanges(const QList<TNoCut>& ranges, const ExactFacts& facts, qint64 filmEnd,
                           bool repeats) {
    const qint64 frame = FrameLength(facts.traits);
    QList<TNoCut> framed;
    for (const TNoCut& r : ranges) {
        // Not before the film's first frame: its first keyframe.
        const qint64 first = facts.known ? facts.anchor : 0;
        const qint64 start = std::max(first, snapped(std::max<qint64>(0, r.start), facts, frame));
        qint64 stop = r.stop > r.start ? r.stop : filmEnd;
        stop = stop >= filmEnd - frame / 2 ? filmEnd : snapped(stop, facts, frame);
        if (stop <= start)
            continue;
        if (!framed.isEmpty() && start <= framed.last().stop && start >= framed.last().start &&
            (!repeats || start == framed.last().stop)) {
            framed.last().stop = std::max(framed.last().stop, stop);
            continue;
        }
        framed.append({start, stop});
    }
    return framed;
}

QList<QList<TNoCut>> ForwardRuns(const QList<TNoCut>& ranges) {
    QList<QList<TNoCut>> runs{QList<TNoCut>{}};
    for (const TNoCut& r : ranges) {
        if (!runs.last().isEmpty() && r.start < runs.last().last().stop)
            runs.append(QList<TNoCut>{});
        runs.last().append(r);
    }
    return runs;
}

namespace {

// A sound track's packets on their clock.
class PacketClock {
public:
    PacketClock(QList<SoundGridBreak> breaks, double packet)
        : breaks_(std::move(breaks)), packet_(packet) {}
    // When packet `n` begins.
    double timeOf(qint64 n) const {
        auto b = std::upper_bound(breaks_.begin(), breaks_.end(), n,
                                  [](qint64 v, const SoundGridBreak& x) { return v < x.packet; });
        if (b != breaks_.begin())
            --b;
        return double(b->time) + double(n - b->packet) * packet_;
    }
    // The boundary between packets at `t`, as the number of the packet
    // after it (with its fraction); in a gap, the packet after the gap.
    double placeOf(double t) const {
        auto b = std::upper_bound(breaks_.begin(), breaks_.end(), t,
                                  [](double v, const SoundGridBreak& x) { return v < x.time; });
        if (b != breaks_.begin())
            --b;
        const double place = double(b->packet) + (t - double(b->time)) / packet_;
        const auto next = b + 1;
        return next != breaks_.end() ? std::min(place, double(next->packet)) : place;
    }
    // The first packet that begins at or after `t` (a rounding's breadth
    // before it counting as at it).
    qint64 firstFrom(double t) const { return qint64(std::ceil(placeOf(t) - 1e-6)); }
    // The breaks inside (from, to): where a range's sound is met again.
    QList<qint64> breaksIn(qint64 from, qint64 to) const {
        QList<qint64> inside;
        for (const SoundGridBreak& b : breaks_)
            if (b.time > from && b.time < to)
                inside.append(b.time);
        return inside;
    }

private:
    QList<SoundGridBreak> breaks_; // in the packets' order, the first among them
    double packet_;
};

// Where a track's packets leave their step, as read; a track read without
// them steps evenly from its first packet.
QList<SoundGridBreak> stepsOf(const SoundTrack& track, const QList<SoundGridBreak>& breaks) {
    if (!breaks.isEmpty())
        return breaks;
    return {{0, MediaTimeFromSeconds(track.firstPacket)}};
}

} // namespace

SoundPackets SoundPacketsFor(const QList<TNoCut>& ranges, const SoundTrack& track,
                             const QList<SoundGridBreak>& breaks) {
    return SoundPacketsFor(QList<QList<TNoCut>>{ranges}, track, breaks).value(0);
}

QList<SoundPackets> SoundPacketsFor(const QList<QList<TNoCut>>& runs, const SoundTrack& track,
                                    const QList<SoundGridBreak>& breaks) {
    QList<SoundPackets> all(runs.size());
    const double packet = track.packetSeconds() * UnitsPerSecond;
    if (packet <= 0 || runs.isEmpty() || runs.first().isEmpty())
        return all;
    const PacketClock clock(stepsOf(track, breaks), packet);
    // Before the first packet at or after the first picture, silence: the
    // result then begins in step, as a beginning has no sound before it to
    // meet. A sound that starts later in the source starts as late.
    const double begin = double(runs.first().first().start);
    const qint64 firstTaken = std::max<qint64>(0, clock.firstFrom(begin));
    const qint64 lead = std::llround(clock.timeOf(firstTaken) - begin);
    double picture = 0; // written so far, media time
    double sound = double(lead);
    qint64 next = firstTaken; // the first packet not yet taken in this run
    for (qsizetype run = 0; run < runs.size(); ++run) {
        SoundPackets& out = all[run];
        QList<PacketWindow>& windows = out.windows;
        out.lead = run == 0 ? lead : std::llround(sound);
        // A run goes back in the film: its packets are taken anew.
        if (run > 0)
            next = 0;
        for (const TNoCut& r : runs.at(run)) {
            // Where the packets leave their step inside a range, a gap stays as
            // it is in the source; where they overlap, the range goes on as if
            // joined there.
            QList<qint64> bounds = clock.breaksIn(r.start, r.stop);
            bounds.prepend(r.start);
            bounds.append(r.stop);
            for (qsizetype k = 0; k + 1 < bounds.size(); ++k) {
                const double length = double(bounds.at(k + 1) - bounds.at(k));
                double at = sound; // where this part's sound lands
                // Where this part's sound should begin in the source, so that
                // it meets its picture when both are joined back to back.
                qint64 from = std::max(
                    next, std::llround(clock.placeOf(double(bounds.at(k)) + sound - picture)));
                if (k > 0) {
                    // After a gap the packets play where the source plays them.
                    const qint64 after = std::max(next, clock.firstFrom(double(bounds.at(k))));
                    const double exact = picture + clock.timeOf(after) - double(bounds.at(k));
                    if (exact > sound) {
                        from = after;
                        at = exact;
                    }
                }
                qint64 count = std::llround((picture + length - at) / packet);
                // Not past the break that ends this part: the packets after it
                // are the next part's.
                if (k + 2 < bounds.size())
                    count = std::min(count,
                                     std::llround(clock.placeOf(double(bounds.at(k + 1)))) - from);
                picture += length;
                if (count < 1)
                    continue;
                if (!windows.isEmpty() && windows.last().last + 1 == from && at == sound) {
                    windows.last().last = from + count - 1;
                } else {
                    windows.append({from, from + count - 1});
                    out.starts.append(std::llround(at));
                }
                sound = at + double(count) * packet;
                next = from + count;
            }
        }
    }
    return all;
}

QString PacketsPlaced(const SoundPackets& packets, const SoundTrack& track) {
    const qint64 rate = track.sampleRate;
    const qint64 each = track.packetSamples;
    // Each window's first packet in samples, less the packets before it.
    QList<qint64> offsets;
    QList<qint64> before; // packets written before each window
    const auto samples = [&](qint64 t) {
        return std::llround(double(t) * double(rate) / UnitsPerSecond);
    };
    qint64 written = 0;
    for (qsizetype w = 0; w < packets.windows.size(); ++w) {
        const qint64 at = samples(packets.starts.at(w));
        offsets.append(at - written * each);
        before.append(written);
        written += packets.windows.at(w).last - packets.windows.at(w).first + 1;
    }
    const QString step = QStringLiteral("+N*") + QString::number(each);
    // Back to back after the first (within a sample's rounding), but for a
    // gap the source has.
    if (std::all_of(offsets.begin(), offsets.end(),
                    [&](qint64 o) { return std::abs(o - offsets.value(0)) <= 1; }))
        return QString::number(offsets.value(0, samples(packets.lead))) + step;
    const QString comma = QStringLiteral("\\,");
    return WindowSearch(
               offsets.size(), QStringLiteral("N"),
               [&](qsizetype i) { return QString::number(before.at(i)); },
               [&](qsizetype i) { return QString::number(offsets.at(i)); }, comma) +
           step;
}

QString PacketsKept(const QList<PacketWindow>& windows, const QString& number) {
    if (windows.isEmpty())
        return QStringLiteral("0");
    const QString n = number.isEmpty() ? QStringLiteral("n") : number;
    // A search on the packet number: a sum of one term per window is
    // refused by ffmpeg from a hundred terms on, and would be tried term by
    // term for every packet of a long film.
    const QString comma = QStringLiteral("\\,");
    return WindowSearch(
        windows.size(), n, [&](qsizetype i) { return QString::number(windows.at(i).first); },
        [&](qsizetype i) {
            return QStringLiteral("between(") + n + comma + QString::number(windows.at(i).first) +
                   comma + QString::number(windows.at(i).last) + u')';
        },
        comma);
}

SoundReading SoundReadingFor(const QList<QList<SoundPackets>>& tracks,
                             const QList<SoundTrack>& sounds,
                             const QList<QList<SoundGridBreak>>& breaks) {
    // A seek lands near the time asked, a transport stream's a little
    // before or after it: entered well before the first packet, and the
    // clock must run evenly from well before the entry.
    constexpr qint64 Before = EnterBeforeMs * PerMs;
    constexpr qint64 EvenFor = 2 * Before;
    struct Taken {
        qint64 first = -1, last = -1;
        QList<SoundGridBreak> clock;
        double packet = 0;
        int rate = 0, samples = 0;
    };
    QList<Taken> taken;
    std::optional<qint64> from;
    qint64 until = 0;
    bool forward = true;
    for (qsizetype t = 0; t < tracks.size(); ++t) {
        Taken k;
        k.packet = sounds.value(t).packetSeconds() * UnitsPerSecond;
        k.rate = sounds.value(t).sampleRate;
        k.samples = sounds.value(t).packetSamples;
        k.clock = stepsOf(sounds.value(t), breaks.value(t));
        for (const SoundPackets& run : tracks.at(t))
            for (const PacketWindow& w : run.windows) {
                k.first = k.first < 0 ? w.first : std::min(k.first, w.first);
                k.last = std::max(k.last, w.last);
            }
        const PacketClock clock(k.clock, k.packet);
        if (k.first >= 0) {
            const qint64 at = std::llround(clock.timeOf(k.first)) - Before;
            from = from ? std::min(*from, at) : at;
            until = std::max(until, std::llround(clock.timeOf(k.last) + k.packet) + Before);
        }
        for (qsizetype b = 1; b < k.clock.size(); ++b)
            forward = forward &&
                      double(k.clock.at(b).time) >=
                          double(k.clock.at(b - 1).time) +
                              double(k.clock.at(b).packet - k.clock.at(b - 1).packet) * k.packet -
                              2.0 * PerMs;
        taken.append(k);
    }
    SoundReading reading;
    if (!from)
        return reading;
    if (forward)
        reading.until = until;
    if (*from <= EvenFor)
        return reading;
    QStringList numbers;
    for (const Taken& k : taken) {
        // The stretch of even steps the entry lies in, and how long before it.
        auto b = std::upper_bound(k.clock.begin(), k.clock.end(), *from - EvenFor,
                                  [](qint64 v, const SoundGridBreak& x) { return v < x.time; });
        if (b == k.clock.begin() || k.packet <= 0)
            return reading;
        --b;
        const auto next = b + 1;
        if (next != k.clock.end() && next->time <= *from + Before)
            return reading;
        // ffmpeg counts the times it reads from the entry: the first packet's
        // time from there in packets (its timestamp over a packet's length,
        // both in the units the filter is given, which need not be the
        // stream's), and the entry's from the break by samples over the
        // rate, exactly: a rounded length would miscount two hours on.
        numbers.append(QStringLiteral("(n+%1+round(startpts/d+(%2-%3)*%4/%5))")
                           .arg(b->packet)
                           .arg(seconds(*from), seconds(b->time))
                           .arg(k.rate)
                           .arg(k.samples));
    }
    reading.from = *from;
    reading.numbers = numbers;
    return reading;
}

namespace {

// Where each of `ranges` begins in a result of them joined back to back.
QList<qint64> landingsOf(const QList<TNoCut>& ranges) {
    QList<qint64> at;
    qint64 made = 0;
    for (const TNoCut& r : ranges) {
        at.append(made);
        made += r.stop - r.start;
    }
    return at;
}

} // namespace

QString SubtitlePackets(const QList<TNoCut>& ranges, qint64 filmEnd, double origin,
                        qint64 landing) {
    if (ranges.isEmpty())
        return QStringLiteral("noise=drop=1");
    const QString comma = QStringLiteral("\\,");
    const qsizetype count = ranges.size();
    // A packet belongs to the range it is shown in or, shown in what is left
    // out before it, to the range it runs into; one without a length (DVB
    // subtitles, teletext) to the range of the frame it comes with, so that
    // half a millisecond before a bound counts as on it. Searched, as the
    // sound's windows are: ffmpeg refuses a sum of a hundred terms.
    constexpr qint64 HalfMs = UnitsPerSecond / 2000;
    const QString shift = origin == 0 ? QString() : u'-' + QString::number(origin, 'f', 6);
    const QString at = QStringLiteral("(pts*tb") + shift + u')';
    const QString At = QStringLiteral("(PTS*TB") + shift + u')';
    const auto from = [&](qsizetype i) { return seconds(ranges.at(i - 1).stop); };
    const auto open = [&](qsizetype i) { return i == count - 1 && ranges.at(i).stop >= filmEnd; };
    const auto search = [&](const QString& value, const std::function<QString(qsizetype)>& leaf) {
        return WindowSearch(count, value, from, leaf, comma);
    };
    const QString keep = search(at, [&](qsizetype i) {
        const TNoCut& r = ranges.at(i);
        QString term = QStringLiteral("gt(gte(") + at + comma + seconds(r.start - HalfMs) +
                       QStringLiteral(")+gt(") + at + QStringLiteral("+duration*tb") + comma +
                       seconds(r.start) + QStringLiteral(")") + comma + QStringLiteral("0)");
        if (!open(i))
            term += QStringLiteral("*lt(") + at + comma + seconds(r.stop - HalfMs) + u')';
        return term;
    });
    const QList<qint64> madeAt = landingsOf(ranges);
    const auto shown = [&](qsizetype i) {
        return QStringLiteral("max(") + At + comma + seconds(ranges.at(i).start) + u')';
    };
    const QString pts = search(At, [&](qsizetype i) {
        return u'(' + shown(i) + u'-' + seconds(ranges.at(i).start - madeAt.at(i) - landing) + u')';
    });
    const QString duration = search(At, [&](qsizetype i) {
        const QString end = At + QStringLiteral("+DURATION*TB");
        const QString until =
            open(i) ? end
                    : QStringLiteral("min(") + end + comma + seconds(ranges.at(i).stop) + u')';
        return u'(' + until + u'-' + shown(i) + u')';
    });
    return QStringLiteral(
               "noise=drop='not(%1)',setts=pts='(%2)/TB':dts='(%2)/TB':duration='(%3)/TB'")
        .arg(keep, pts, duration);
}

namespace {

// The options that tell players of a result to turn its picture as the
// source's (a transport stream piece carries no such word).
QStringList turnedAsTheSource(const StreamTraits& t) {
    if (t.rotation % 360 == 0)
        return {};
    return {QStringLiteral("-metadata:s:v:0"),
            QStringLiteral("rotate=%1").arg(((t.rotation % 360) + 360) % 360)};
}

// The encoder of a sound track made anew: the track's own where ffmpeg has
// one, at its bit rate; else the one its container takes.
QStringList soundEncoder(const SoundTrack& track, const QString& target) {
    static const QHash<QString, QString> encoders{
        {QStringLiteral("aac"), QStringLiteral("aac")},
        {QStringLiteral("mp3"), QStringLiteral("libmp3lame")},
        {QStringLiteral("mp2"), QStringLiteral("mp2")},
        {QStringLiteral("ac3"), QStringLiteral("ac3")},
        {QStringLiteral("eac3"), QStringLiteral("eac3")},
        {QStringLiteral("vorbis"), QStringLiteral("libvorbis")},
        {QStringLiteral("opus"), QStringLiteral("libopus")},
        {QStringLiteral("flac"), QStringLiteral("flac")},
        {QStringLiteral("pcm_s16le"), QStringLiteral("pcm_s16le")},
    };
    const bool webm = target.endsWith(QLatin1String(".webm"), Qt::CaseInsensitive);
    QString encoder = encoders.value(track.codec);
    if (encoder.isEmpty())
        encoder = webm ? QStringLiteral("libopus") : QStringLiteral("aac");
    QStringList o{encoder};
    // A lossless track keeps no bit rate; the others keep theirs, at least
    // one that does not lose more than the copy would have.
    const bool lossless =
        encoder == QLatin1String("flac") || encoder.startsWith(QLatin1String("pcm_"));
    if (track.bitRate > 0 && !lossless)
        o << QString::number(std::max(track.bitRate, 96000));
    return o;
}

} // namespace

QStringList ReencodeJoinCommand(const QString& video, const QString& target,
                                const QList<TNoCut>& ranges, qint64 filmEnd,
                                const ExactFacts& facts, int videoMode) {
    const bool grid = HasFrameGrid(facts.traits);
    // A picture's bound half a frame early on the grid, half a millisecond
    // off it: its first frame lies at the bound, rounded to the millisecond.
    const qint64 early = grid ? FrameLength(facts.traits) / 2 : PerMs / 2;
    const qsizetype count = ranges.size();
    const QList<qint64> madeAt = landingsOf(ranges);
    const auto toEnd = [&](qsizetype i) { return i == count - 1 && ranges.at(i).stop >= filmEnd; };
    // Where each range keeps (its bounds `early`), and how far what it
    // keeps moves back; `t` and `T` name the time in the two filters.
    const auto kept = [&](qint64 shiftBy) {
        const auto from = [&](qsizetype i) { return seconds(ranges.at(i - 1).stop - shiftBy); };
        const QString keep = WindowSearch(count, QStringLiteral("t"), from, [&](qsizetype i) {
            QString term = QStringLiteral("gte(t,%1)").arg(seconds(ranges.at(i).start - shiftBy));
            if (!toEnd(i))
                term += QStringLiteral("*lt(t,%1)").arg(seconds(ranges.at(i).stop - shiftBy));
            return term;
        });
        const QString shift = WindowSearch(count, QStringLiteral("T"), from, [&](qsizetype i) {
            return seconds(ranges.at(i).start - madeAt.at(i));
        });
        return std::pair{keep, shift};
    };
    // Reading ends after the last range: a new film of a scene early in a
    // long film does not decode the rest.
    const auto endAt = [&](const QString& filter, qint64 shiftBy) {
        return toEnd(count - 1) ? QString()
                                : QStringLiteral("%1=end=%2,")
                                      .arg(filter, seconds(ranges.last().stop - shiftBy));
    };
    // Each stream filtered on its own: so a stream keeps what its source
    // tells beside its frames (the turn a player gives the picture).
    const auto [pictures, movedBack] = kept(early);
    QStringList a{QStringLiteral("-y"),
                  QStringLiteral("-noautorotate"),
                  QStringLiteral("-i"),
                  video,
                  QStringLiteral("-map"),
                  QStringLiteral("0:v:0"),
                  QStringLiteral("-filter:v:0"),
                  endAt(QStringLiteral("trim"), early) +
                      QStringLiteral("select='%1',setpts='PTS-(%2)/TB'").arg(pictures, movedBack)};
    // Each frame keeps its time: off the grid in the source's own time base
    // (the encoder's would round it to the nominal rate).
    a << ReencodeOptions(facts.traits, videoMode, target) << QStringLiteral("-fps_mode")
      << QStringLiteral("passthrough");
    if (!grid)
        a << QStringLiteral("-enc_time_base") << QStringLiteral("-1");
    for (int k = 0; k < facts.traits.sounds.size(); ++k) {
        const SoundTrack& track = facts.traits.sounds.at(k);
        // The sound in millisecond steps, each kept where its range keeps
        // it; the few samples a step lies off are evened out, so the sound
        // stays where the picture is at every join.
        const int step = std::max(1, track.sampleRate / 1000);
        const auto [samples, soundBack] = kept(0);
        const QStringList encoder = soundEncoder(track, target);
        a << QStringLiteral("-map") << QStringLiteral("0:a:%1").arg(k)
          << QStringLiteral("-filter:a:%1").arg(k)
          << endAt(QStringLiteral("atrim"), 0) +
                 QStringLiteral("asetnsamples=n=%1:p=0,aselect='%2',asetpts='PTS-(%3)/TB',"
                                "aresample=async=1:min_hard_comp=0.001")
                     .arg(step)
                     .arg(samples, soundBack)
          << QStringLiteral("-c:a:%1").arg(k) << encoder.first();
        if (encoder.size() > 1)
            a << QStringLiteral("-b:a:%1").arg(k) << encoder.at(1);
    }
    if (const QList<int> kept = SubtitleTracksKept(target, facts.subtitleKinds); !kept.isEmpty()) {
        for (const int track : kept)
            a << QStringLiteral("-map") << QStringLiteral("0:s:%1").arg(track);
        a << QStringLiteral("-c:s") << QStringLiteral("copy") << QStringLiteral("-bsf:s")
          << SubtitlePackets(ranges, filmEnd);
    }
    a << target;
    return a;
}

namespace {

// The longest group of pictures the encoders of new frames make (x264's
// and x265's keyint).
constexpr int LongestNewGroup = 250;

// Where a transport stream is entered to decode from its keyframe `k` on,
// its keyframes being `keys` (ascending). Its seek lands a little before
// the time asked, inside the group before; an HEVC decoder makes pictures
// there without their references and gives them the times of later ones,
// so for HEVC it is entered before that group's keyframe.
qint64 enteredFor(const QList<qint64>& keys, qint64 k, const StreamTraits& traits) {
    qint64 from = k - NearSeekMs * PerMs;
    if (traits.codec == QLatin1String("hevc")) {
        const auto after = std::upper_bound(keys.begin(), keys.end(), from);
        from = after == keys.begin() ? 0 : *(after - 1) - NearSeekMs * PerMs;
    }
    return std::max<qint64>(0, from);
}

// Where the source is entered to decode its frames from `t` on, for a proof.
qint64 proofEntry(const ExactFacts& facts, qint64 t) {
    if (facts.traits.seeksExactly)
        return encodeEntry(facts, t);
    const auto after = std::upper_bound(facts.seekable.begin(), facts.seekable.end(), t);
    const qint64 k = after == facts.seekable.begin() ? t : *(after - 1);
    return enteredFor(facts.seekable, k, facts.traits);
}

// The usual length of a frame among `pictures` (ascending): where frames
// keep times of their own, how far apart they mostly are.
qint64 usualFrame(const QList<qint64>& pictures) {
    std::vector<qint64> apart;
    for (qsizetype i = 1; i < pictures.size() && apart.size() < 2000; ++i)
        if (pictures.at(i) > pictures.at(i - 1))
            apart.push_back(pictures.at(i) - pictures.at(i - 1));
    if (apart.empty())
        return UnitsPerSecond / 25;
    std::nth_element(apart.begin(), apart.begin() + std::ptrdiff_t(apart.size() / 2), apart.end());
    return apart.at(apart.size() / 2);
}

// The cuts of a result whose frames keep their own times, found among the
// `pictures` read (ascending): as the one pass keeps them, each range holds
// the pictures shown from half a millisecond before its start to half a
// millisecond before its stop, moved back by what is left out before it.
// None where the reading did not reach a cut's frames.
template <typename EnterSource, typename EnterResult>
QList<ProofCut> ownTimeCuts(const QList<qint64>& pictures, const QList<TNoCut>& ranges,
                            qint64 filmEnd, qint64 frame, EnterSource enterSource,
                            EnterResult enterResult) {
    const qint64 early = PerMs / 2;
    if (pictures.isEmpty() || ranges.isEmpty())
        return {};
    const QList<qint64> madeAt = landingsOf(ranges);
    const auto shift = [&](qsizetype i) { return ranges.at(i).start - madeAt.at(i); };
    QList<ProofCut> cuts;
    for (qsizetype i = 0; i <= ranges.size(); ++i) {
        ProofCut c;
        // A result that ends where its source does has no frame to compare there.
        if (i == ranges.size() && ranges.last().stop >= filmEnd) {
            cuts.append(c);
            break;
        }
        if (i > 0) {
            const qint64 stop = ranges.at(i - 1).stop - early;
            const auto at = std::lower_bound(pictures.begin(), pictures.end(), stop);
            if (at == pictures.begin() || at == pictures.end())
                return {}; // not read that far
            c.before = *(at - 1);
            c.resultBefore = *c.before - shift(i - 1);
            c.enterBefore = enterSource(*c.before - 2 * frame);
        }
        if (i < ranges.size()) {
            const TNoCut& r = ranges.at(i);
            const auto at = std::lower_bound(pictures.begin(), pictures.end(), r.start - early);
            if (at == pictures.end() || *at >= r.stop - early)
                return {};
            c.after = *at;
            c.result = *c.after - shift(i);
            c.enterAfter = enterSource(*c.after - 2 * frame);
        } else {
            c.result = *c.resultBefore + frame;
        }
        cuts.append(c);
    }
    // Counted from the result's first frame.
    const qint64 first = cuts.first().result;
    for (ProofCut& c : cuts) {
        if (!c.before && !c.after)
            continue;
        c.result -= first;
        if (c.resultBefore)
            *c.resultBefore -= first;
        if (c.before)
            c.enterResult = enterResult(std::max<qint64>(0, *c.resultBefore - frame));
    }
    return cuts;
}

// The proof of a result made of `pieces` (each range's, in join order).
std::shared_ptr<const JoinProof> proofOf(const ExactInput& in, const ExactFacts& facts,
                                         const QList<TNoCut>& ranges,
                                         const QList<QList<ExactPiece>>& pieces,
                                         const QHash<int, MadeWindow>& madeBefore,
                                         const QHash<int, MadeWindow>& madeAfter) {
    auto proof = std::make_shared<JoinProof>();
    proof->source = in.video;
    proof->sourceStart = facts.traits.start;
    const qint64 frame = FrameLength(facts.traits);
    proof->frame = frame;
    // The result's keyframes as its pieces place them: each piece begins
    // with one, a copy holds the source's; in new frames the encoder puts
    // one at least every LongestNewGroup frames.
    QList<qint64> keys;
    QList<TNoCut> encoded; // result time
    qint64 at = 0;
    for (const QList<ExactPiece>& ofRange : pieces) {
        for (const ExactPiece& piece : ofRange) {
            keys.append(at);
            if (piece.kind == ExactPiece::Kind::Encode)
                encoded.append({at, at + piece.stop - piece.start});
            else
                for (const qint64 k : facts.seekable)
                    if (k > piece.start && k < piece.stop)
                        keys.append(at + k - piece.start);
            at += piece.stop - piece.start;
        }
    }
    std::sort(keys.begin(), keys.end());
    const auto enterResult = [&](qint64 t) -> qint64 {
        // The result is of the source's kind: where a seek lands on the
        // keyframe at or before the time asked, it is asked just before.
        if (facts.traits.seeksExactly)
            return std::max<qint64>(0, t - UnitsPerSecond / 10);
        const auto after = std::upper_bound(keys.begin(), keys.end(), t);
        qint64 k = after == keys.begin() ? 0 : *(after - 1);
        for (const TNoCut& e : encoded)
            if (t >= e.start && t < e.stop)
                k = std::max(k, std::max(e.start, t - LongestNewGroup * frame));
        return enteredFor(keys, k, facts.traits);
    };
    QList<std::pair<qint64, qint64>> spans;
    for (const TNoCut& r : ranges)
        spans.append({r.start, r.stop});
    const auto enterSource = [&facts](qint64 t) {
        return proofEntry(facts, std::max<qint64>(0, t));
    };
    if (HasFrameGrid(facts.traits)) {
        proof->cuts = ProofCutsOf(spans, frame, enterSource, enterResult);
    } else {
        proof->frame = usualFrame(facts.pictures);
        proof->cuts =
            ownTimeCuts(facts.pictures, ranges, in.filmEnd, proof->frame, enterSource, enterResult);
        if (proof->cuts.isEmpty())
            return nullptr;
    }
    for (int i = 0; i < proof->cuts.size(); ++i) {
        proof->cuts[i].madeBefore = madeBefore.value(i);
        proof->cuts[i].madeAfter = madeAfter.value(i);
    }
    if (ranges.last().stop >= in.filmEnd) {
        proof->cuts.last().before.reset();
        proof->cuts.last().madeBefore = {};
    }
    return proof;
}

} // namespace

std::shared_ptr<const JoinProof> NewFramesProof(const QString& video, qint64 filmEnd,
                                                const ExactFacts& facts,
                                                const QList<TNoCut>& ranges) {
    ExactInput in;
    in.video = video;
    in.filmEnd = filmEnd;
    QList<QList<ExactPiece>> pieces;
    for (const TNoCut& r : ranges)
        pieces.append({ExactPiece{ExactPiece::Kind::Encode, r.start, r.stop}});
    return proofOf(in, facts, ranges, pieces, {}, {});
}

ExactStages ExactStagesFor(const ExactInput& in, const ExactFacts& facts,
                           const QList<TNoCut>& ranges, const QString& target,
                           const QString& workStem) {
    ExactStages out;
    const qint64 frame = FrameLength(facts.traits);
    const QStringList encoder =
        in.encoder.isEmpty() ? MatchingEncoderOptions(facts.traits) : in.encoder;
    const auto taken = [&out](const QString& name) {
        return out.intermediates.contains(name) || QFileInfo::exists(name);
    };
    QList<double> durations;
    qint64 total = 0;
    const QList<qint64> copyable = facts.known && in.copies ? facts.keyframes : QList<qint64>{};
    QList<QList<ExactPiece>> piecesOf;
    // Pieces are transport streams, which carry every picture a copy meets
    // with what its decoder needs; WebM's VP9, only ever made anew, goes
    // into Matroska.
    const bool matroska = target.endsWith(QLatin1String(".webm"), Qt::CaseInsensitive);
    const QString pieceExt = matroska ? QStringLiteral(".mkv") : QStringLiteral(".ts");
    // The source's frames at the cuts, written by the stages that make the
    // new frames there from them: cut i lies before range i.
    QHash<int, MadeWindow> madeBefore;
    QHash<int, MadeWindow> madeAfter;
    const bool proving = in.prove && facts.known;
    for (int i = 0; i < ranges.size(); ++i) {
        const TNoCut& range = ranges.at(i);
        total += range.stop - range.start;
        const QList<ExactPiece> pieces =
            ExactPiecesOf(range, copyable, in.filmEnd, frame, facts.ends, fewestNewFrames(facts),
                          facts.known && in.copies ? facts.openStarts : QList<qint64>{});
        piecesOf.append(pieces);
        if (facts.known && in.copies && pieces.size() == 1 &&
            pieces.first().kind == ExactPiece::Kind::Encode)
            out.notes.append(QStringLiteral("%1 bis %2: kein Schlüsselbild, an dem eine Kopie "
                                            "beginnen kann, ganz neu kodiert")
                                 .arg(clock(range.start), clock(range.stop)));
        for (int j = 0; j < pieces.size(); ++j) {
            const ExactPiece& p = pieces.at(j);
            const QString file = FirstFreeName(
                workStem + QString::number(i + 1) + u'-' + QString::number(j + 1), pieceExt, taken);
            out.intermediates.append(file);
            const bool toEnd = p.stop >= in.filmEnd;
            QStringList a{QStringLiteral("-y")};
            qsizetype enteredAt = -1; // where new frames' entry stands in `a`
            if (p.kind == ExactPiece::Kind::Encode) {
                // The frames shown from half a frame before the first to
                // half a frame before the next piece's first, by the file's
                // own timestamps (ffmpeg may count from another start than
                // the player); the file is entered well before, as a seek
                // into a transport stream may land after the place asked for.
                QString trim =
                    QStringLiteral("trim=start=") + fileSeconds(facts, p.start - frame / 2);
                if (!toEnd)
                    trim += QStringLiteral(":end=") + fileSeconds(facts, p.stop - frame / 2);
                const qint64 enter = encodeEntry(facts, p.start);
                // New frames stored as the copied ones are, unturned; the
                // result keeps the turn the source tells its players.
                a << QStringLiteral("-noautorotate") << QStringLiteral("-copyts");
                if (enter > 0 && facts.traits.seeksExactly)
                    a << QStringLiteral("-noaccurate_seek");
                if (enter > 0) {
                    a << QStringLiteral("-ss");
                    enteredAt = a.size();
                    a << seconds(enter);
                }
                a << QStringLiteral("-i") << in.video << QStringLiteral("-vf")
                  << trim + QStringLiteral(",setpts=PTS-STARTPTS");
                a << QStringLiteral("-map") << QStringLiteral("0:v:0") << QStringLiteral("-an")
                  << QStringLiteral("-sn") << QStringLiteral("-dn") << encoder;
            } else {
                // Packets are kept by their decoding, by the file's own
                // timestamps: from just before the first keyframe is
                // decoded to just before the next piece's keyframe is.
                const qsizetype k1 = facts.keyframes.indexOf(p.start);
                const qsizetype open = k1 < 0 ? facts.openStarts.indexOf(p.start) : -1;
                const qint64 d1 =
                    open >= 0 ? facts.openDecoded.at(open) : facts.decoded.value(k1, p.start);
                // It ends before the next keyframe, or inside a group.
                std::optional<qint64> d2;
                if (const qsizetype k2 = facts.keyframes.indexOf(p.stop); k2 >= 0)
                    d2 = facts.decoded.at(k2);
                else if (const qsizetype e = facts.ends.indexOf(p.stop); e >= 0)
                    d2 = facts.endsDecoded.at(e);
                const qint64 enter = std::max<qint64>(0, d1 - EnterBeforeMs * PerMs);
                a << QStringLiteral("-fflags") << QStringLiteral("+genpts")
                  << QStringLiteral("-copyts");
                if (enter > 0)
                    a << QStringLiteral("-ss") << seconds(enter);
                a << QStringLiteral("-i") << in.video << QStringLiteral("-ss")
                  << fileSeconds(facts, d1 - PerMs / 2);
                if (!toEnd && d2)
                    a << QStringLiteral("-t") << seconds(*d2 - d1);
                a << QStringLiteral("-map") << QStringLiteral("0:v:0") << QStringLiteral("-an")
                  << QStringLiteral("-sn") << QStringLiteral("-dn") << QStringLiteral("-c:v")
                  << QStringLiteral("copy") << QStringLiteral("-avoid_negative_ts")
                  << QStringLiteral("make_zero");
                // An open group's first packet is its keyframe: the pictures
                // shown before it refer to the group before, which is not
                // there; the new frames before the copy stand in for them.
                if (open >= 0)
                    a << QStringLiteral("-bsf:v")
                      << QStringLiteral("noise=drop='lt(pts\\,startpts)'");
            }
            if (!matroska && p.kind == ExactPiece::Kind::Encode &&
                p.stop - p.start < ExactFewFrames * frame)
                a << QStringLiteral("-pat_period") << QStringLiteral("0");
            a << QStringLiteral("-f")
              << (matroska ? QStringLiteral("matroska") : QStringLiteral("mpegts")) << file;
            QList<MadeWindow> windows;
            if (proving && p.kind == ExactPiece::Kind::Encode) {
                const auto made = [&](QChar side, int cut, qint64 t) {
                    if (!decodesFrom(facts, p.start, t - 2 * frame))
                        return;
                    const MadeWindow w{ProofWindowName(side, cut),
                                       FirstFreeName(workStem + QStringLiteral("-bild-") + side +
                                                         QString::number(cut),
                                                     QStringLiteral(".grau"), taken)};
                    out.intermediates.append(w.file);
                    a << MadeWindowOutput(frame, facts.traits.start, t, w);
                    windows.append(w);
                    (side == u'a' ? madeAfter : madeBefore).insert(cut, w);
                };
                if (j == 0 && p.start == range.start)
                    made(u'a', i, p.start);
                if (j == pieces.size() - 1 && p.stop == range.stop && !toEnd)
                    made(u'b', i + 1, p.stop - frame);
            }
            JobStage stage = pieceStage(in, file, a, p.stop - p.start);
            stage.windowsMade = windows;
            if (p.kind == ExactPiece::Kind::Encode)
                stage.effort = stage.durationSec;
            stage.label = p.kind == ExactPiece::Kind::Encode ? QStringLiteral("neue Bilder")
                                                             : QStringLiteral("Kopie");
            // Entered near the keyframe first: a seek that lands after it
            // writes too few frames, and the piece is made from well before.
            if (const std::optional<qint64> near = nearEntry(facts, p.start);
                near && p.kind == ExactPiece::Kind::Encode && !toEnd && facts.known) {
                QStringList quick = a;
                if (enteredAt >= 0) {
                    quick[enteredAt] = seconds(*near);
                } else { // entered at the file's start
                    const qsizetype input = quick.indexOf(QStringLiteral("-i"));
                    quick.insert(input, seconds(*near));
                    quick.insert(input, QStringLiteral("-ss"));
                }
                JobStage first = pieceStage(in, file, quick, p.stop - p.start);
                first.windowsMade = stage.windowsMade;
                first.effort = stage.effort;
                first.label = stage.label;
                first.picturesWanted = std::llround(double(p.stop - p.start) / double(frame));
                first.orElse = std::make_shared<const JobStage>(stage);
                stage = first;
            }
            out.stages.append(stage);
            const bool last = i == ranges.size() - 1 && j == pieces.size() - 1;
            durations.append(last && toEnd ? 0.0 : SecondsFromMediaTime(p.stop - p.start));
        }
    }
    // A new film may show a part of the film twice: a run of ranges that
    // goes back in the film is copied in a pass of its own, and the passes
    // are read one after the other, each from where its run lands.
    const QList<QList<TNoCut>> runs = ForwardRuns(ranges);
    QList<qint64> runStarts; // where each run lands in the result
    for (qint64 made = 0; const QList<TNoCut>& run : runs) {
        runStarts.append(made);
        for (const TNoCut& r : run)
            made += r.stop - r.start;
    }
    const auto readOfRuns = [&](const QString& stem, const QStringList& files, JobStage& join) {
        if (files.size() == 1)
            return QStringList{QStringLiteral("-i"), files.first()};
        const QString list = FirstFreeName(stem, QStringLiteral(".txt"), taken);
        out.intermediates.append(list);
        QList<double> starts;
        for (const qint64 t : runStarts)
            starts.append(SecondsFromMediaTime(t));
        join.moreInputs.append({list, JoinListSpans(files, starts)});
        return QStringList{QStringLiteral("-f"), QStringLiteral("concat"), QStringLiteral("-safe"),
                           QStringLiteral("0"),  QStringLiteral("-i"),     list};
    };
    const auto runName = [&](const QString& stem, qsizetype run) {
        return runs.size() == 1 ? stem : stem + QString::number(run + 1);
    };
    // The sound: whole packets copied, each track with its own windows.
    QStringList soundFiles;
    qint64 soundLead = 0; // where the earliest track begins in the result
    if (!facts.traits.sounds.isEmpty()) {
        QList<QList<SoundPackets>> tracks; // each track's, run by run
        for (int t = 0; t < facts.traits.sounds.size(); ++t) {
            tracks.append(
                SoundPacketsFor(runs, facts.traits.sounds.at(t), facts.soundBreaks.value(t)));
            const qint64 lead = tracks.last().value(0).lead;
            soundLead = t == 0 ? lead : std::min(soundLead, lead);
        }
        for (qsizetype run = 0; run < runs.size(); ++run) {
            const QString sound = FirstFreeName(runName(workStem + QStringLiteral("-ton"), run),
                                                QStringLiteral(".nut"), taken);
            out.intermediates.append(sound);
            soundFiles.append(sound);
            // Each run read only where its packets are.
            QList<QList<SoundPackets>> ofRun;
            for (const QList<SoundPackets>& track : std::as_const(tracks))
                ofRun.append({track.at(run)});
            // A transport stream is read through to reach a place; other
            // files find it from their index.
            const SoundReading reading =
                facts.traits.seeksExactly
                    ? SoundReading{}
                    : SoundReadingFor(ofRun, facts.traits.sounds, facts.soundBreaks);
            QStringList a{QStringLiteral("-y")};
            if (!reading.numbers.isEmpty())
                a << QStringLiteral("-ss") << seconds(reading.from);
            if (reading.until)
                a << QStringLiteral("-t") << seconds(*reading.until - reading.from);
            a << QStringLiteral("-i") << in.video << QStringLiteral("-map") << QStringLiteral("0:a")
              << QStringLiteral("-vn") << QStringLiteral("-sn") << QStringLiteral("-dn")
              << QStringLiteral("-c:a") << QStringLiteral("copy");
            for (int t = 0; t < facts.traits.sounds.size(); ++t) {
                const SoundTrack& track = facts.traits.sounds.at(t);
                const SoundPackets& packets = tracks.at(t).at(run);
                const QString samples = QString::number(track.packetSamples);
                a << QStringLiteral("-bsf:a:%1").arg(t)
                  << QStringLiteral("noise=drop='not(%1)',setts=ts='%4':duration=%2:time_base=1/%3")
                         .arg(PacketsKept(packets.windows, reading.numbers.value(t)), samples,
                              QString::number(track.sampleRate), PacketsPlaced(packets, track));
            }
            a << QStringLiteral("-f") << QStringLiteral("nut") << sound;
            JobStage stage = pieceStage(in, sound, a, total);
            stage.mustHold = JobStage::MustHold::Sound;
            stage.label = QStringLiteral("Ton");
            out.stages.append(stage);
        }
    }
    // The subtitles, where the result's container takes them: their packets
    // moved to where their ranges land.
    QStringList subtitleFiles;
    if (const QList<int> kept = SubtitleTracksKept(target, facts.subtitleKinds); !kept.isEmpty()) {
        // Matroska's own, or NUT for teletext, which Matroska has no place
        // for; neither makes the join count their first packet as 0.
        const bool own = TakesSubtitles(target);
        for (qsizetype run = 0; run < runs.size(); ++run) {
            const QString subtitles =
                FirstFreeName(runName(workStem + QStringLiteral("-untertitel"), run),
                              own ? QStringLiteral(".mks") : QStringLiteral(".nut"), taken);
            out.intermediates.append(subtitles);
            subtitleFiles.append(subtitles);
            QStringList a{QStringLiteral("-y"), QStringLiteral("-copyts")};
            // A transport stream is read only about the run: from a minute
            // before it, for a line shown before it that runs into it.
            if (!facts.traits.seeksExactly) {
                const qint64 from = runs.at(run).first().start - SubtitlesBeforeMs * PerMs;
                if (from > 0)
                    a << QStringLiteral("-ss") << seconds(from);
                if (const qint64 stop = runs.at(run).last().stop; stop < in.filmEnd)
                    a << QStringLiteral("-t")
                      << seconds(stop + EnterBeforeMs * PerMs - std::max<qint64>(0, from));
            }
            a << QStringLiteral("-i") << in.video;
            for (const int track : kept)
                a << QStringLiteral("-map") << QStringLiteral("0:s:%1").arg(track);
            a << QStringLiteral("-c") << QStringLiteral("copy") << QStringLiteral("-bsf:s")
              << SubtitlePackets(runs.at(run), in.filmEnd, facts.traits.start, runStarts.at(run))
              << QStringLiteral("-f") << (own ? QStringLiteral("matroska") : QStringLiteral("nut"))
              << subtitles;
            JobStage stage = pieceStage(in, subtitles, a, total);
            stage.mustHold = JobStage::MustHold::Anything;
            stage.label = QStringLiteral("Untertitel");
            out.stages.append(stage);
        }
    }
    // The join: the pieces one after the other, each as long as its frames.
    QStringList pieces;
    for (const JobStage& s : std::as_const(out.stages))
        if (s.outputFile.endsWith(pieceExt))
            pieces.append(s.outputFile);
    JobStage join;
    join.program = in.ffmpeg;
    join.outputFile = target;
    join.workFile = WorkFileFor(target);
    join.inputFile = in.listFile;
    join.inputContent = JoinListText(pieces, durations);
    QStringList a{QStringLiteral("-y"),
                  QStringLiteral("-f"),
                  QStringLiteral("concat"),
                  QStringLiteral("-safe"),
                  QStringLiteral("0"),
                  QStringLiteral("-i"),
                  in.listFile};
    // ffmpeg counts each input from its first packet: the sound's begins
    // where its first track begins.
    if (!soundFiles.isEmpty())
        a << QStringLiteral("-itsoffset") << seconds(soundLead)
          << readOfRuns(workStem + QStringLiteral("-tonliste"), soundFiles, join);
    if (!subtitleFiles.isEmpty())
        a << readOfRuns(workStem + QStringLiteral("-untertitelliste"), subtitleFiles, join);
    a << QStringLiteral("-map") << QStringLiteral("0:v");
    if (!soundFiles.isEmpty())
        a << QStringLiteral("-map") << QStringLiteral("1:a");
    if (!subtitleFiles.isEmpty())
        a << QStringLiteral("-map") << QStringLiteral("%1:s").arg(soundFiles.isEmpty() ? 1 : 2);
    a << QStringLiteral("-c") << QStringLiteral("copy") << turnedAsTheSource(facts.traits);
    a << join.workFile;
    const FfmpegCommand c = AssembleCommand({Opt(a)});
    join.arguments = WithProgress(a);
    join.display = c.display;
    join.label = QStringLiteral("Zusammenfügen");
    join.mustHold = JobStage::MustHold::Picture;
    join.probe = in.ffprobe;
    join.durationSec = SecondsFromMediaTime(total);
    if (in.prove && facts.known && !ranges.isEmpty())
        join.proof = proofOf(in, facts, ranges, piecesOf, madeBefore, madeAfter);
    out.stages.append(join);
    return out;
}

QList<JobStage> ExactWorkOrder(QList<JobStage> stages) {
    if (stages.size() > 1)
        std::stable_sort(stages.begin(), stages.end() - 1,
                         [](const JobStage& a, const JobStage& b) { return a.effort > b.effort; });
    return stages;
}

namespace {

// A stage, or the group of it and its surer way.
PlanNode tried(JobStage stage) {
    if (!stage.orElse)
        return stage;
    StageGroup either;
    either.policy = GroupPolicy::StopOnSuccess;
    // Shown as the first try is.
    JobStage surer = *stage.orElse;
    surer.surerWay = true;
    surer.label = stage.label;
    surer.heading = stage.heading;
    surer.target = stage.target;
    stage.orElse.reset();
    either.nodes.push_back(std::move(stage));
    either.nodes.push_back(surer);
    return either;
}

} // namespace

StageGroup ExactGroupOf(const QList<JobStage>& stages, bool copiesBeside) {
    StageGroup pieces;
    pieces.sideBySide = 2;
    StageGroup encoded;
    encoded.sideBySide = 2;
    StageGroup copied;
    for (qsizetype i = 0; i + 1 < stages.size(); ++i) {
        if (!copiesBeside)
            pieces.nodes.push_back(tried(stages.at(i)));
        else
            (stages.at(i).effort > 0 ? encoded : copied).nodes.push_back(tried(stages.at(i)));
    }
    // Side by side counts the stages running within: two of new frames
    // and a copy.
    if (copiesBeside)
        pieces.sideBySide = 3;
    for (StageGroup* part : {&encoded, &copied})
        if (!part->nodes.empty())
            pieces.nodes.push_back(std::move(*part));
    StageGroup group;
    group.nodes.push_back(std::move(pieces));
    if (!stages.isEmpty())
        group.nodes.push_back(stages.last());
    return group;
}

} // namespace snipel
