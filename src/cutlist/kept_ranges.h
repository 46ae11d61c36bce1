#pragma once
// What stays of a film when its marked scenes are taken out.
#include "cutlist/cut_types.h"

#include <QList>

namespace snipel {

// The scenes in order of their start (equal starts in any order); the list
// given is left as it is.
QList<TCutItem> SortedByStart(QList<TCutItem> cuts);

// The ranges of [0, duration] that no scene covers, in order. Overlapping and
// touching scenes merge; nothing beyond the duration is kept; no duration
// (not above 0) or no scenes: nothing.
QList<TNoCut> FillNoCutList(const QList<TCutItem>& cuts, qint64 duration);

} // namespace snipel
