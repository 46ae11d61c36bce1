#include "processing/ad_breaks.h"

#include "base/media_time.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace snipel {

namespace {

// The sound is looked at as one channel at this rate (what is silent below
// 8 kHz is silent), in pieces of 10 ms: the piece a report hangs on tells
// its time to 10 ms.
constexpr int SoundRate = 16000;
constexpr int SoundPiece = 160;
constexpr double PieceSeconds = double(SoundPiece) / SoundRate;
// Below this level (of 255) a pixel is black: a tenth of the way from
// video black (16) to white (235).
constexpr int BlackLevel = 38;
// Less than a frame at 50 frames per second.
constexpr double TouchSeconds = 0.019;

double clampInto(double value, double low, double high) {
    return std::clamp(value, low, high);
}

// Moves a time taken from the sound onto the nearest frame of a picture
// whose frames begin at `frame` and follow every `length` seconds.
double onFrame(double t, double frame, double length) {
    if (length <= 0)
        return t;
    return frame + std::round((t - frame) / length) * length;
}

QString pairs(const QList<Stretch>& stretches) {
    QStringList out;
    for (const Stretch& s : stretches)
        out << QString::number(s.start, 'f', 6) + u':' + QString::number(s.end, 'f', 6);
    return out.join(u',');
}

std::optional<QList<Stretch>> stretchesOf(const QString& text) {
    QList<Stretch> out;
    if (text.isEmpty())
        return out;
    for (const QString& pair : text.split(u',')) {
        const QStringList ends = pair.split(u':');
        bool startOk = false;
        bool endOk = false;
        if (ends.size() != 2)
            return std::nullopt;
        const double start = ends[0].toDouble(&startOk);
        const double end = ends[1].toDouble(&endOk);
        if (!startOk || !endOk || end < start)
            return std::nullopt;
        out.append({start, end});
    }
    return out;
}

const QString FindingsHeader = QStringLiteral("befund1");

} // namespace

QString BlackDetectorFilter() {
    // Every fourth line of the middle: both only move pointers.
    return QStringLiteral("settb=AVTB,crop=iw/2:ih/2,field=top,field=top,"
                          "blackframe=amount=98:threshold=%1")
        .arg(BlackLevel);
}

QString SilenceDetectorFilter() {
    // The ticks set after the new rate, which brings its own.
    return QStringLiteral("aformat=sample_fmts=flt:channel_layouts=mono:sample_rates=%1,"
                          "asetnsamples=n=%2,asettb=AVTB,silencedetect=n=-50dB:d=%3,"
                          "ametadata=mode=print")
        .arg(SoundRate)
        .arg(SoundPiece)
        .arg(SilenceSeconds);
}

double DetectorReader::frameStep() const {
    if (blackStep_ > 0)
        return blackStep_;
    return frameSeconds_ > 0 ? frameSeconds_ : 0.04;
}

bool DetectorReader::takeBlackFrame(qint64 frame, double at) {
    if (blackFrom_ >= 0 && frame == blackFrame_ + 1) {
        blackStep_ = at - blackLast_;
        blackLast_ = at;
        blackFrame_ = frame;
        return false;
    }
    const bool closed = blackFrom_ >= 0;
    if (closed)
        findings_.black.append({blackFrom_, blackLast_ + frameStep()});
    blackFrom_ = std::max(0.0, at);
    blackLast_ = at;
    blackFrame_ = frame;
    blackStep_ = 0;
    return closed;
}

bool DetectorReader::take(const QString& line) {
    // The ticks are microseconds (the filters' first step sets them so).
    static const QRegularExpression black(QStringLiteral(
        "\\[Parsed_blackframe_\\d+ @ [^\\]]*\\]\\s*frame:(\\d+)\\s+pblack:\\d+\\s+pts:(-?\\d+)"));
    static const QRegularExpression report(
        QStringLiteral("\\[Parsed_ametadata_\\d+ @ [^\\]]*\\]\\s*(.*)$"));
    static const QRegularExpression frame(QStringLiteral("^frame:\\s*\\d+\\s+pts:\\s*(-?\\d+)"));
    if (const QRegularExpressionMatch b = black.match(line); b.hasMatch())
        return takeBlackFrame(b.captured(1).toLongLong(),
                              b.captured(2).toLongLong() / 1e6 - start_);
    const QRegularExpressionMatch m = report.match(line);
    if (!m.hasMatch())
        return false;
    const QString what = m.captured(1).trimmed();
    if (const QRegularExpressionMatch f = frame.match(what); f.hasMatch()) {
        audioAt_ = f.captured(1).toLongLong() / 1e6 - start_;
        return false;
    }
    const qsizetype equals = what.indexOf(u'=');
    if (equals < 0)
        return false;
    const QString key = what.left(equals);
    bool valueOk = false;
    const double value = what.mid(equals + 1).toDouble(&valueOk) - start_;
    if (!valueOk)
        return false;
    // The detector's own time, to six digits, within the piece its report
    // hangs on: a start is told once the silence has lasted, an end in the
    // piece where the sound comes back.
    if (key == QLatin1String("lavfi.silence_start")) {
        const double low = audioAt_ - SilenceSeconds;
        silenceFrom_ =
            std::max(0.0, audioAt_ >= 0 ? clampInto(value, low, low + PieceSeconds) : value);
    } else if (key == QLatin1String("lavfi.silence_end") && silenceFrom_ >= 0) {
        const double end =
            audioAt_ >= 0 ? clampInto(value, audioAt_, audioAt_ + PieceSeconds) : value;
        findings_.silence.append({silenceFrom_, std::max(silenceFrom_, end)});
        silenceFrom_ = -1;
        return true;
    }
    return false;
}

DetectorFindings DetectorReader::finished(double filmSeconds) const {
    DetectorFindings all = findings_;
    if (blackFrom_ >= 0) {
        const double end = blackLast_ + frameStep();
        all.black.append({blackFrom_, filmSeconds > blackFrom_ ? std::min(end, filmSeconds) : end});
    }
    if (silenceFrom_ >= 0 && filmSeconds > silenceFrom_)
        all.silence.append({silenceFrom_, filmSeconds});
    return all;
}

QList<TNoCut> ProposedBreaks(const DetectorFindings& findings, const BreakRules& rules) {
    // The framing moments: black stretches with silence over enough of them.
    // Where the black runs on well past the silence (a dark programme scene
    // with sound right after the break, or before it), the moment ends (or
    // begins) with the silence: those frames are the programme's.
    // Each black stretch looks only at the silences it may meet (the
    // detector's never overlap): the proposals are made anew each time a
    // stretch is found while a long film is read.
    QList<Stretch> silences = findings.silence;
    std::sort(silences.begin(), silences.end(),
              [](const Stretch& a, const Stretch& b) { return a.end < b.end; });
    QList<Stretch> moments;
    for (const Stretch& b : findings.black) {
        if (!findings.sound) {
            moments.append(b);
            continue;
        }
        double together = 0;
        double quietFrom = b.end;
        double quietTo = b.start;
        const auto first = std::upper_bound(silences.cbegin(), silences.cend(), b.start,
                                            [](double at, const Stretch& s) { return at < s.end; });
        for (auto it = first; it != silences.cend() && it->start < b.end; ++it) {
            const Stretch& s = *it;
            // Stretches that merely touch (the sound fading a few
            // milliseconds into the next scene) are not together.
            const double overlap = std::min(b.end, s.end) - std::max(b.start, s.start);
            if (overlap <= TouchSeconds)
                continue;
            together += overlap;
            quietFrom = std::min(quietFrom, std::max(b.start, s.start));
            quietTo = std::max(quietTo, std::min(b.end, s.end));
        }
        if (together <= 0 || together < std::min(rules.minOverlap, b.end - b.start))
            continue;
        // The black's own bounds are frames; one taken from the sound is
        // moved onto the frame nearest it.
        const double length = rules.frameSeconds;
        moments.append(
            {quietFrom - b.start > rules.darkSlack ? onFrame(quietFrom, b.start, length) : b.start,
             b.end - quietTo > rules.darkSlack ? onFrame(quietTo, b.start, length) : b.end});
    }
    std::sort(moments.begin(), moments.end(),
              [](const Stretch& a, const Stretch& b) { return a.start < b.start; });
    QList<TNoCut> breaks;
    for (qsizetype i = 0; i < moments.size();) {
        qsizetype last = i;
        while (last + 1 < moments.size() &&
               moments[last + 1].start - moments[last].end <= rules.maxSpot)
            ++last;
        const double start = moments[i].start;
        const double end = moments[last].end;
        if (last > i && end - start >= rules.minBreak && end - start <= rules.maxBreak)
            breaks.append({MediaTimeFromSeconds(start), MediaTimeFromSeconds(end)});
        i = last + 1;
    }
    return breaks;
}

QString FindingsText(const DetectorFindings& findings) {
    return QStringList{FindingsHeader,
                       findings.sound ? QStringLiteral("ton") : QStringLiteral("stumm"),
                       pairs(findings.black), pairs(findings.silence)}
        .join(u' ');
}

std::optional<DetectorFindings> FindingsFromText(const QString& text) {
    const QStringList parts = text.split(u' ');
    if (parts.size() != 4 || parts[0] != FindingsHeader ||
        (parts[1] != QLatin1String("ton") && parts[1] != QLatin1String("stumm")))
        return std::nullopt;
    const std::optional<QList<Stretch>> black = stretchesOf(parts[2]);
    const std::optional<QList<Stretch>> silence = stretchesOf(parts[3]);
    if (!black || !silence)
        return std::nullopt;
    DetectorFindings f;
    f.sound = parts[1] == QLatin1String("ton");
    f.black = *black;
    f.silence = *silence;
    return f;
}

} // namespace snipel
