#include "processing/join_proof.h"

#include "base/media_time.h"

#include <QRegularExpression>

#include <cmath>
#include <tuple>

namespace snipel {

namespace {

// One grey byte per pixel, 128 × 72 = 9216 bytes a frame; this must agree with the scale and
// format that windowFilter asks for, since frames are found in the pixels by this stride.
constexpr qsizetype ThumbBytes = qsizetype(ProofThumbWidth) * ProofThumbHeight;
// A result frame further than this from its source frame (mean difference
// of grey levels) is another picture, however its neighbours look.
constexpr double FarApart = 12.0;
// Below this the eye tells no two frames apart: coding noise.
constexpr double Indistinct = 1.0;

// Where each try enters, before the first frame wanted.
constexpr qint64 LaterTries[] = {15 * UnitsPerSecond, 60 * UnitsPerSecond};

QString secs(double s) {
    return QString::asprintf("%.6f", s);
}

// "1:23,48", with hours from the first hour on.
QString clock(qint64 t) {
    // Rounding to hundredths comes before the split, so 59.996 s gives 6000 hundredths and reads
    // 1:00,00, not 0:60,00. Negative times show as zero.
    const qint64 hundredths = std::llround(SecondsFromMediaTime(std::max<qint64>(0, t)) * 100);
    const qint64 s = hundredths / 100;
    const QString rest = QStringLiteral("%1,%2")
                             .arg(s % 60, 2, 10, QLatin1Char('0'))
                             .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    if (s >= 3600)
        return QStringLiteral("%1:%2:").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')) +
               rest;
    return QStringLiteral("%1:").arg(s / 60) + rest;
}

// Try 0 uses the entry the cut carries; later tries count back from the first frame wanted. For a
// window beginning at 40 s, try 1 enters at 25 s and try 2, which would be at -20 s, at 0. Higher
// attempts stay at the 60 s step.
qint64 entered(qint64 first, qint64 firstTry, int attempt) {
    if (attempt <= 0)
        return std::max<qint64>(0, firstTry);
    return std::max<qint64>(0, first - LaterTries[std::min(attempt, 2) - 1]);
}

// The window of result frames a cut looks at: from two frames before it
// (the first only there to show that decoding began early enough) to the
// frame after it.
struct Span {
    // Both ends name frames that belong to the window; windowFilter widens them by half a frame.
    qint64 from = 0;
    qint64 to = 0; // the last frame's time
};

qint64 frameBefore(const JoinProof& p, const ProofCut& c) {
    return c.resultBefore.value_or(c.result - p.frame);
}

Span resultSpan(const JoinProof& p, const ProofCut& c) {
    if (!c.before)
        return {c.result, c.result};
    const qint64 last = c.after ? c.result : frameBefore(p, c);
    return {std::max<qint64>(0, frameBefore(p, c) - p.frame), last};
}

// Four frames: the one at t, a neighbour on each side for JudgeCut to compare with, and one more
// in front as evidence that decoding began early enough.
Span sourceSpan(qint64 frame, qint64 t) {
    return {std::max<qint64>(0, t - 2 * frame), t + frame};
}

// Where each window's input is entered on try `attempt`: 0 is the file's start.
struct Entries {
    qint64 result = 0;
    qint64 before = 0;
    qint64 after = 0;
};

// JudgeCut calls this again to learn where decoding began, so it must depend on nothing but the
// cut and the attempt. A side the cut lacks keeps entry 0.
Entries entriesOf(const JoinProof& p, const ProofCut& c, int attempt) {
    Entries e;
    e.result = entered(resultSpan(p, c).from, c.enterResult, attempt);
    if (c.before)
        e.before = entered(sourceSpan(p.frame, *c.before).from, c.enterBefore, attempt);
    if (c.after)
        e.after = entered(sourceSpan(p.frame, *c.after).from, c.enterAfter, attempt);
    return e;
}

// An input entered at `enter` (media time from its start), decoding from
// the keyframe where the seek lands: no frame is dropped before the window.
void addInput(QStringList& a, const QString& file, qint64 enter) {
    // Frames as they are stored: a picture a player turns upright is
    // compared unturned, in the result as in the source.
    a << QStringLiteral("-noautorotate") << QStringLiteral("-noaccurate_seek");
    if (enter > 0)
        a << QStringLiteral("-ss") << secs(SecondsFromMediaTime(enter));
    a << QStringLiteral("-i") << file;
}

// The half frame at each end keeps rounded timestamps from losing an edge frame. At 0.04 s a
// frame, the span 9.92 to 10.00 is trimmed from 9.90 to 10.02. The name given to showinfo is what
// TakeProofLine later sorts the lines by.
QString windowFilter(qint64 frame, double base, Span span, const QString& name) {
    const double half = SecondsFromMediaTime(frame) / 2;
    // Shown before it is made small: its own size counts too.
    return QStringLiteral("trim=start=%1:end=%2,showinfo@%5,scale=%3:%4:flags=area,format=gray")
        .arg(secs(base + SecondsFromMediaTime(span.from) - half),
             secs(base + SecondsFromMediaTime(span.to) + half), QString::number(ProofThumbWidth),
             QString::number(ProofThumbHeight), name);
}

// The frame shown nearest `t`, within `half` of it (where frames keep times
// of their own, two may lie that near).
std::optional<qsizetype> frameAt(const ProofFrames& w, double t, double half) {
    std::optional<qsizetype> nearest;
    for (qsizetype i = 0; i < w.times.size(); ++i)
        if (const double off = std::abs(w.times.at(i) - t);
            off < half && (!nearest || off < std::abs(w.times.at(*nearest) - t)))
            nearest = i;
    return nearest;
}

// The mean difference of two frames' grey levels.
double distance(const ProofFrames& a, qsizetype i, const ProofFrames& b, qsizetype j) {
    // The indexes must lie inside windows that passed complete(): there is no bounds check here.
    const auto* x = reinterpret_cast<const unsigned char*>(a.pixels.constData()) + i * ThumbBytes;
    const auto* y = reinterpret_cast<const unsigned char*>(b.pixels.constData()) + j * ThumbBytes;
    qint64 sum = 0;
    for (qsizetype k = 0; k < ThumbBytes; ++k)
        sum += std::abs(int(x[k]) - int(y[k]));
    return double(sum) / double(ThumbBytes);
}

// Each logged frame must have its full picture, or times and pixels would no longer share an
// index. An empty window passes too, which lets through the side that a start or end cut does not
// have.
bool complete(const ProofFrames& w) {
    return w.pixels.size() == w.times.size() * ThumbBytes;
}

} // namespace

// Cut 3 has the windows r3, b3 and a3. The same name serves as showinfo label, file suffix and key
// in ProofWindows, and the patterns in TakeProofLine expect this form.
QString ProofWindowName(QChar side, int cut) {
    return side + QString::number(cut);
}

// Passthrough keeps ffmpeg from repeating or dropping frames to hold a rate, so the raw file has
// one picture for each line showinfo logs.
QStringList MadeWindowOutput(qint64 frame, double sourceStart, qint64 t, const MadeWindow& w) {
    return {QStringLiteral("-map"),
            QStringLiteral("0:v:0"),
            QStringLiteral("-vf"),
            windowFilter(frame, sourceStart, sourceSpan(frame, t), w.name),
            QStringLiteral("-fps_mode"),
            QStringLiteral("passthrough"),
            QStringLiteral("-f"),
            QStringLiteral("rawvideo"),
            w.file};
}

QStringList ProofArguments(const JoinProof& p, const QList<ProofTry>& tries, const QString& result,
                           double resultStart, const QString& stem, const QSet<QString>& inHand) {
    // showinfo writes at level info, so a quieter setting would leave no lines to read. With
    // copyts the frames keep the file's own timestamps, which the trim limits are based on.
    QStringList a{QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-v"),
                  QStringLiteral("info"), QStringLiteral("-copyts")};
    // Outputs are gathered apart because all inputs must stand before them on the command line.
    QStringList outputs;
    int input = 0;
    const auto window = [&](const QString& file, double base, Span span, qint64 enter,
                            const QString& name) {
        // Leaving before the input is added keeps the input numbers in step with the -i options
        // actually written.
        if (inHand.contains(name))
            return;
        addInput(a, file, enter);
        outputs << QStringLiteral("-map") << QStringLiteral("%1:v:0").arg(input++)
                << QStringLiteral("-vf") << windowFilter(p.frame, base, span, name)
                << QStringLiteral("-fps_mode") << QStringLiteral("passthrough")
                << QStringLiteral("-f") << QStringLiteral("rawvideo") << stem + name;
    };
    for (const ProofTry& t : tries) {
        const ProofCut& c = p.cuts.at(t.cut);
        const Entries e = entriesOf(p, c, t.attempt);
        window(result, resultStart, resultSpan(p, c), e.result, ProofWindowName(u'r', t.cut));
        if (c.before)
            window(p.source, p.sourceStart, sourceSpan(p.frame, *c.before), e.before,
                   ProofWindowName(u'b', t.cut));
        if (c.after)
            window(p.source, p.sourceStart, sourceSpan(p.frame, *c.after), e.after,
                   ProofWindowName(u'a', t.cut));
    }
    // With -y, raw files left under the same names are overwritten instead of stopping the run.
    return a << QStringLiteral("-y") << outputs;
}

void TakeProofLine(const QString& line, ProofWindows& windows) {
    // showinfo's own seconds carry six digits: too few at ten hours.
    static const QRegularExpression shown(QStringLiteral(
        R"(^\[showinfo@([a-z]\d+) @ [^\]]*\] n:\s*\d+\s+pts:\s*(-?\d+)\s+pts_time:(\S+))"));
    static const QRegularExpression base(
        QStringLiteral(R"(^\[showinfo@([a-z]\d+) @ [^\]]*\] config in time_base: (\d+)/(\d+))"));
    // This line comes before the window's frames and gives the unit of their pts: with 1/90000, a
    // pts of 90090 is 1.001 s.
    if (const QRegularExpressionMatch m = base.match(line); m.hasMatch()) {
        ProofFrames& w = windows[m.captured(1)];
        w.baseNum = m.captured(2).toLongLong();
        w.baseDen = m.captured(3).toLongLong();
        return;
    }
    // A frame logged without a numeric pts does not match and adds nothing; its pixels then
    // outnumber the times, and complete() turns the window down.
    const QRegularExpressionMatch m = shown.match(line);
    if (!m.hasMatch())
        return;
    ProofFrames& w = windows[m.captured(1)];
    static const QRegularExpression size(QStringLiteral(R"( s:(\d+)x(\d+) )"));
    const QRegularExpressionMatch s = size.match(line);
    // An invalid size holds the place when none is found, so sizes stay aligned with times;
    // JudgeCut skips the size check for it.
    w.sizes.append(s.hasMatch() ? QSize(s.captured(1).toInt(), s.captured(2).toInt()) : QSize());
    bool ok = false;
    if (w.baseNum > 0 && w.baseDen > 0) {
        const qint64 pts = m.captured(2).toLongLong(&ok);
        if (ok)
            w.times.append(double(pts) * double(w.baseNum) / double(w.baseDen));
        return;
    }
    // Without a usable time base the printed seconds have to do.
    const double t = m.captured(3).toDouble(&ok);
    if (ok)
        w.times.append(t);
}

ProofVerdict JudgeCut(const JoinProof& p, ProofTry tried, const ProofWindows& windows,
                      double resultStart) {
    using Kind = ProofVerdict::Kind;
    const int index = tried.cut;
    const int attempt = tried.attempt;
    const ProofCut& c = p.cuts.at(index);
    const ProofFrames result = windows.value(ProofWindowName(u'r', index));
    const ProofFrames before = windows.value(ProofWindowName(u'b', index));
    const ProofFrames after = windows.value(ProofWindowName(u'a', index));
    const double f = SecondsFromMediaTime(p.frame);
    const double half = f / 2;
    const QString where =
        !c.before ? QStringLiteral("Anfang des Ergebnisses")
        : !c.after
            ? QStringLiteral("Ende des Ergebnisses")
            : QStringLiteral("Übergang %1 (bei %2 im Ergebnis)").arg(index).arg(clock(c.result));
    if (!complete(result) || !complete(before) || !complete(after))
        return {Kind::Unchecked, where + QStringLiteral(": die Prüfbilder sind unvollständig.")};
    // Decoding must have begun before the frames wanted, or at the file's
    // start: else try again from further before.
    const bool last = attempt + 1 >= ProofAttempts;
    const Entries e = entriesOf(p, c, attempt);
    const auto begunEarly = [half](const ProofFrames& w, double first, qint64 entry) {
        return entry == 0 || (!w.times.isEmpty() && w.times.first() < first + half);
    };
    const Span r = resultSpan(p, c);
    if (!begunEarly(result, resultStart + SecondsFromMediaTime(r.from), e.result)) {
        if (!last)
            return {Kind::TryEarlier, {}};
        return {Kind::Failed, where + QStringLiteral(": im Ergebnis fehlt das Bild bei %1, oder es "
                                                     "lässt sich nicht dekodieren.")
                                          .arg(clock(r.from))};
    }
    for (const auto& [side, t, entry] :
         {std::tuple{&before, c.before, e.before}, std::tuple{&after, c.after, e.after}}) {
        if (!t)
            continue;
        if (!begunEarly(*side, p.sourceStart + SecondsFromMediaTime(sourceSpan(p.frame, *t).from),
                        entry)) {
            if (!last)
                return {Kind::TryEarlier, {}};
            return {Kind::Unchecked,
                    where + QStringLiteral(": die Quelle lässt sich bei %1 nicht dekodieren.")
                                .arg(clock(*t))};
        }
    }
    // Each result frame beside the cut against the source frame it stands
    // for and that frame's neighbours.
    const auto check = [&](qint64 inResult, const ProofFrames& side, qint64 t,
                           const QString& which) -> std::optional<ProofVerdict> {
        const auto got = frameAt(result, resultStart + SecondsFromMediaTime(inResult), half);
        if (!got)
            return ProofVerdict{
                Kind::Failed,
                where +
                    QStringLiteral(": im Ergebnis fehlt das Bild bei %1.").arg(clock(inResult))};
        const double at = p.sourceStart + SecondsFromMediaTime(t);
        const auto want = frameAt(side, at, half);
        if (!want)
            return ProofVerdict{
                Kind::Unchecked,
                where + QStringLiteral(": die Quelle hat kein Bild bei %1.").arg(clock(t))};
        // A frame made at another size than its source frame's is not it,
        // however alike the two look when made small.
        if (const QSize made = result.sizes.value(*got), was = side.sizes.value(*want);
            made.isValid() && was.isValid() && made != was)
            return ProofVerdict{Kind::Failed,
                                where + QStringLiteral(": %1 hat %2×%3 Bildpunkte, das Bild der "
                                                       "Quelle bei %4 aber %5×%6.")
                                            .arg(which)
                                            .arg(made.width())
                                            .arg(made.height())
                                            .arg(clock(t))
                                            .arg(was.width())
                                            .arg(was.height())};
        const double own = distance(result, *got, side, *want);
        bool nearer = own <= FarApart;
        for (const double n : {at - f, at + f}) {
            const auto other = frameAt(side, n, half);
            if (!other)
                continue;
            // Nearer to a neighbour by more than coding noise, and more
            // than half of what tells the two source frames apart.
            const double apart = distance(side, *want, side, *other);
            if (own - distance(result, *got, side, *other) > std::max(apart / 2, Indistinct))
                nearer = false;
        }
        if (nearer)
            return std::nullopt;
        return ProofVerdict{
            Kind::Failed,
            where +
                QStringLiteral(": %1 ist nicht das Bild der Quelle bei %2.").arg(which, clock(t))};
    };
    if (c.before)
        if (auto v = check(frameBefore(p, c), before, *c.before,
                           c.after ? QStringLiteral("das Bild davor")
                                   : QStringLiteral("das letzte Bild")))
            return *v;
    if (c.after)
        if (auto v = check(c.result, after, *c.after,
                           c.before ? QStringLiteral("das Bild danach")
                                    : QStringLiteral("das erste Bild")))
            return *v;
    return {};
}

QString ProofReport(int files, int joins, bool single) {
    if (files <= 0)
        return {};
    // Separate scenes have no joins to speak of, so the count is ignored here and the wording
    // follows the number of files.
    if (single)
        return files == 1 ? QStringLiteral("Anfang und Ende des Videos bildgenau geprüft.")
                          : QStringLiteral("Anfang und Ende aller %1 Videos bildgenau geprüft.")
                                .arg(files);
    if (joins == 0)
        return QStringLiteral("Anfang und Ende bildgenau geprüft.");
    if (joins == 1)
        return QStringLiteral("Der Übergang ist bildgenau geprüft.");
    return QStringLiteral("Alle %1 Übergänge bildgenau geprüft.").arg(joins);
}

} // namespace snipel
