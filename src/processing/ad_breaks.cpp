#include "processing/ad_breaks.h"

#include "base/media_time.h"

#include <QRegularExpression>

#include <algorithm>

namespace snipel {

void TakeDetectorLine(const QString& line, DetectorFindings& into) {
    static const QRegularExpression black(
        QStringLiteral("black_start:\\s*(-?[0-9.]+)\\s+black_end:\\s*(-?[0-9.]+)"));
    static const QRegularExpression silenceStart(QStringLiteral("silence_start:\\s*(-?[0-9.]+)"));
    static const QRegularExpression silenceEnd(QStringLiteral("silence_end:\\s*(-?[0-9.]+)"));
    if (const QRegularExpressionMatch m = black.match(line); m.hasMatch()) {
        into.black.append({std::max(0.0, m.captured(1).toDouble()), m.captured(2).toDouble()});
        return;
    }
    if (const QRegularExpressionMatch m = silenceStart.match(line); m.hasMatch()) {
        into.openSilence = std::max(0.0, m.captured(1).toDouble());
        return;
    }
    if (const QRegularExpressionMatch m = silenceEnd.match(line);
        m.hasMatch() && into.openSilence >= 0) {
        into.silence.append({into.openSilence, m.captured(1).toDouble()});
        into.openSilence = -1;
    }
}

void FinishFindings(DetectorFindings& findings, double filmSeconds) {
    if (findings.openSilence >= 0 && filmSeconds > findings.openSilence)
        findings.silence.append({findings.openSilence, filmSeconds});
    findings.openSilence = -1;
}

QList<TNoCut> ProposedBreaks(const DetectorFindings& findings, const BreakRules& rules) {
    // The framing moments: black stretches with silence over enough of them.
    // Where the black runs on well past the silence (a dark programme scene
    // with sound right after the break, or before it), the moment ends (or
    // begins) with the silence: those frames are the programme's.
    QList<Stretch> moments;
    for (const Stretch& b : findings.black) {
        double together = 0;
        double quietFrom = b.end;
        double quietTo = b.start;
        for (const Stretch& s : findings.silence) {
            const double overlap = std::min(b.end, s.end) - std::max(b.start, s.start);
            if (overlap <= 0)
                continue;
            together += overlap;
            quietFrom = std::min(quietFrom, std::max(b.start, s.start));
            quietTo = std::max(quietTo, std::min(b.end, s.end));
        }
        if (together <= 0 || together < std::min(rules.minOverlap, b.end - b.start))
            continue;
        moments.append({quietFrom - b.start > rules.darkSlack ? quietFrom : b.start,
                        b.end - quietTo > rules.darkSlack ? quietTo : b.end});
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

} // namespace snipel
