/*
 * Plain searches over proposals and cuts, which need no sorting: the first looks through all
 * bounds for the nearest, the other two return the first match.
 */
#include "cutlist/break_proposals.h"

namespace snipel {

std::optional<qint64> NextProposalBound(const QList<TNoCut>& proposals, qint64 position,
                                        bool forward, qint64 tolerance) {
    std::optional<qint64> best;
    for (const TNoCut& p : proposals) {
        for (const qint64 bound : {p.start, p.stop}) {
            // The tolerance keeps a jump from sticking to the bound it stands on: from 100 with
            // tolerance 5, proposal 100–200 gives 200 going forward.
            const bool beyond =
                forward ? bound > position + tolerance : bound < position - tolerance;
            if (beyond && (!best || (forward ? bound < *best : bound > *best)))
                best = bound;
        }
    }
    return best;
}

std::optional<qsizetype> ProposalAt(const QList<TNoCut>& proposals, qint64 position,
                                    qint64 tolerance) {
    for (qsizetype i = 0; i < proposals.size(); ++i)
        if (position >= proposals[i].start - tolerance && position <= proposals[i].stop + tolerance)
            return i;
    return std::nullopt;
}

std::optional<TCutItem> CutOverlapping(const TNoCut& proposal, const QList<TCutItem>& cuts) {
    // Touching is not overlapping: 10–20 and 20–30 do not match. Cuts without a positive length
    // are passed over.
    for (const TCutItem& c : cuts)
        if (c.CutStop > c.CutStart && proposal.start < c.CutStop && c.CutStart < proposal.stop)
            return c;
    return std::nullopt;
}

} // namespace snipel
