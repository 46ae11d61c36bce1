/*
 * Tells the user in words where a film's keyframes or changes of picture will make cuts slow,
 * early or unreliable. SourceCautions works only on facts already read and checks long stretches
 * without an entry point, keyframes that give no entry, and changes of the picture, with at most
 * one caution for each. Every caution has a short form and a detailed sentence; SourceCautionLines
 * gathers the sentences under one heading. The flag fromAnyKeyframe decides which keyframes count
 * as entries and which wording is used.
 */
#include "processing/source_check.h"

#include "base/media_time.h"

#include <algorithm>

namespace snipel {

namespace {

// In media time. The comparison is strict, so a stretch of exactly 60 s is not reported.
constexpr qint64 LongestWithoutEntry = 60 * UnitsPerSecond;
constexpr qsizetype PlacesNamed = 3;

// Negative times are shown as 0, so no text names a moment before the film's start.
QString at(qint64 t) {
    return ElapsedClock(std::max<qint64>(0, t) / 10'000);
}

// "a, b und c", or the first few "und N weitere".
QString places(const QStringList& all, const QString& more) {
    // Five places become "a, b, c und 2 weitere Stellen": three are named, the count is appended
    // as a fourth item, and the last item is joined with "und". The list must not be empty, since
    // last() needs an element; both callers check that first.
    QStringList named = all.mid(0, PlacesNamed);
    if (all.size() > PlacesNamed)
        named.append(QStringLiteral("%1 %2").arg(all.size() - PlacesNamed).arg(more));
    if (named.size() == 1)
        return named.first();
    return named.mid(0, named.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") +
           named.last();
}

} // namespace

QList<SourceCaution> SourceCautions(const ExactFacts& facts, qint64 readUpTo,
                                    bool fromAnyKeyframe) {
    QList<SourceCaution> out;
    // Without a reading, or with no keyframe listed at all, there is nothing to judge, so no
    // caution is given rather than a misleading one.
    if (!facts.known || facts.seekable.isEmpty())
        return out;
    // A copy begins only at a keyframe that restarts the decoder; anywhere
    // else the frames up to the next one are made anew ("schnell": copied
    // from the one before).
    QList<qint64> entries = fromAnyKeyframe ? facts.seekable : facts.keyframes + facts.openStarts;
    // Two lists may have been put one after the other, and the gap search below compares
    // neighbours, so it needs them in order of time.
    std::sort(entries.begin(), entries.end());
    // Only possible when fromAnyKeyframe is false: otherwise the entries are facts.seekable, which
    // is not empty here.
    if (entries.isEmpty()) {
        out.append({QStringLiteral("kein Einstiegspunkt im Film"),
                    QStringLiteral("Der Film hat kein Schlüsselbild, an dem ein Schnitt ansetzen "
                                   "kann: jeder Bereich wird ganz neu kodiert.")});
    } else {
        QStringList gaps;
        // The film's start and the end of the reading serve as bounds too, so a long stretch
        // before the first or after the last entry is found. Entries at 0, 20 and 95 s with a
        // reading up to 120 s give the steps 0, 20, 75 and 25 s; only 20 to 95 s is reported. An
        // entry beyond readUpTo makes the last step negative, which never counts as a gap.
        QList<qint64> bounds{0};
        bounds += entries;
        bounds.append(readUpTo);
        for (qsizetype i = 1; i < bounds.size(); ++i)
            if (bounds.at(i) - bounds.at(i - 1) > LongestWithoutEntry)
                gaps.append(
                    QStringLiteral("von %1 bis %2").arg(at(bounds.at(i - 1)), at(bounds.at(i))));
        if (!gaps.isEmpty())
            out.append({QStringLiteral("kein Einstiegspunkt ") + gaps.first(),
                        (fromAnyKeyframe
                             ? QStringLiteral("Über eine Minute ohne Schlüsselbild (%1): "
                                              "\"schnell\" beginnt Schnitte dort entsprechend "
                                              "früher.")
                             : QStringLiteral("Über eine Minute ohne Schlüsselbild, an dem ein "
                                              "Schnitt ansetzen kann (%1): Schnitte dort kodieren "
                                              "bis dahin neu, \"schnell\" beginnt entsprechend "
                                              "früher."))
                            .arg(places(gaps, QStringLiteral("weitere Stellen")))});
        // A framed cut begins a copy at an open group that restarts the
        // decoder too (one of the keyframes without entry), leaving out
        // what it shows before its keyframe.
        const qsizetype other =
            facts.noEntry.size() - (fromAnyKeyframe ? 0 : facts.openStarts.size());
        // With 12 keyframes without entry, 4 of them open starts, and 100 in all, a framed cut
        // reports "8 von 100", while a copy from any keyframe reports all 12.
        if (other > 0)
            out.append({QStringLiteral("%1 von %2 Schlüsselbildern ohne Einstieg")
                            .arg(other)
                            .arg(facts.seekable.size()),
                        (fromAnyKeyframe
                             ? QStringLiteral("%1 von %2 Schlüsselbildern sind keine "
                                              "Einstiegspunkte (offene Bildgruppen): \"schnell\" "
                                              "beginnt eine Kopie auch dort, ihre ersten Bilder "
                                              "können dann gestört sein.")
                             : QStringLiteral("%1 von %2 Schlüsselbildern sind keine "
                                              "Einstiegspunkte (offene Bildgruppen): an ihnen "
                                              "beginnt keine Kopie, Schnitte in ihrer Nähe werden "
                                              "länger neu kodiert."))
                            .arg(other)
                            .arg(facts.seekable.size())});
    }
    // Independent of the entries, so it is checked even when the film has none. The short form
    // names the first change in the list's order, the detail up to three.
    if (!facts.changes.isEmpty()) {
        QStringList where;
        for (const qint64 t : facts.changes)
            where.append(at(t));
        out.append({QStringLiteral("Bildart wechselt bei ") + where.first(),
                    QStringLiteral("Bei %1 ändert sich die Art des Bildes (Größe, "
                                   "Seitenverhältnis oder Kodierung): darüber hinweg kann ein "
                                   "bildgenauer Schnitt misslingen (sein Ergebnis wird dann "
                                   "verworfen), \"schnell\" kopiert das Bild, wie es ist.")
                        .arg(places(where, QStringLiteral("weiteren Stellen")))});
    }
    return out;
}

QString SourceCautionLines(const QList<SourceCaution>& cautions) {
    QStringList lines;
    for (const SourceCaution& c : cautions)
        lines.append(c.detail);
    // No cautions give an empty string, without the heading, so a report can tell that there is
    // nothing to add.
    return lines.isEmpty()
               ? QString()
               : QStringLiteral("Hinweise zur Quelle:\r\n") + lines.join(QStringLiteral("\r\n"));
}

} // namespace snipel
