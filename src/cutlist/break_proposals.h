#pragma once
// Proposed ad breaks: candidates a search found, shown beside the cut list
// but never part of it until the user takes one over. Pure rules for
// moving between their bounds and finding the one at a position.
#include "cutlist/cut_types.h"

#include <QList>

#include <optional>

namespace snipel {

// The nearest bound (a proposal's start or stop) after `position`, or
// before it when not `forward`; a bound within `tolerance` of the position
// is where it stands, not one to go to. Nothing when there is none.
std::optional<qint64> NextProposalBound(const QList<TNoCut>& proposals, qint64 position,
                                        bool forward, qint64 tolerance);

// The proposal the position lies in, its bounds included (within
// `tolerance`); nothing when none.
std::optional<qsizetype> ProposalAt(const QList<TNoCut>& proposals, qint64 position,
                                    qint64 tolerance);

// A proposal that overlaps a stored cut, or nothing.
std::optional<TCutItem> CutOverlapping(const TNoCut& proposal, const QList<TCutItem>& cuts);

} // namespace snipel
