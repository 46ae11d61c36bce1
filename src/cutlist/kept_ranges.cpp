/*
 * Turns marked cuts into ranges in two separate ways, holding no state between calls.
 * UsableScenesOf judges and trims each cut on its own in one pass, so overlaps survive it.
 * FillNoCutList sorts a copy by start and sweeps one position forward, collecting the gaps between
 * cuts.
 */
#include "cutlist/kept_ranges.h"

#include <algorithm>

namespace snipel {

UsableScenes UsableScenesOf(const QList<TCutItem>& cuts, qint64 duration, bool numbered) {
    UsableScenes u;
    const bool known = duration > 0;
    for (TCutItem c : cuts) {
        if (numbered && c.CutNr <= 0) {
            u.skipped.append({c, QStringLiteral("ohne gültige Nummer")});
            continue;
        }
        if (c.CutStart == 0 && c.CutStop == 0) {
            u.skipped.append({c, QStringLiteral("ohne Anfang und Ende")});
            continue;
        }
        if (known && c.CutStart >= duration) {
            u.skipped.append({c, QStringLiteral("liegt hinter dem Filmende")});
            continue;
        }
        // Both tests are needed: start 5 with stop 0 is a missing stop, which must reach the next
        // step, while -9 to -2 lies wholly before the film.
        if (c.CutStop <= 0 && c.CutStop > c.CutStart) {
            u.skipped.append({c, QStringLiteral("liegt vor dem Filmanfang")});
            continue;
        }
        if (c.CutStop <= c.CutStart) // no stop of its own: up to the end
            c.CutStop = known ? duration : 0;
        c.CutStart = std::max<qint64>(c.CutStart, 0);
        if (known)
            c.CutStop = std::min(c.CutStop, duration);
        u.scenes.append(c);
    }
    return u;
}

QList<TCutItem> SortedByStart(QList<TCutItem> cuts) {
    std::stable_sort(cuts.begin(), cuts.end(),
                     [](const TCutItem& a, const TCutItem& b) { return a.CutStart < b.CutStart; });
    return cuts;
}

QList<TNoCut> FillNoCutList(const QList<TCutItem>& cuts, qint64 duration) {
    QList<TNoCut> kept;
    if (cuts.isEmpty() || duration <= 0)
        return kept;
    qint64 pos = 0;
    for (const TCutItem& cut : SortedByStart(cuts)) {
        if (cut.CutStart > pos) {
            const qint64 end = std::min(cut.CutStart, duration);
            if (end > pos)
                kept.append({pos, end});
        }
        // pos never moves back, so nested cuts merge: with duration 100, cuts 10-50 and 20-30
        // leave pos at 50 and keep 0-10 and 50-100.
        if (cut.CutStop > pos)
            pos = std::min(cut.CutStop, duration);
        if (pos >= duration)
            break;
    }
    if (pos < duration)
        kept.append({pos, duration});
    return kept;
}

} // namespace snipel
