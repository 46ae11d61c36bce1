#include "cutlist/kept_ranges.h"

#include <algorithm>

namespace snipel {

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
