#pragma once
// What stays of a film when its marked scenes are taken out.
#include "cutlist/cut_types.h"

#include <QList>
#include <QString>

namespace snipel {

// A marked scene no command can make, and why (in German).
struct SkippedScene {
    TCutItem cut;
    QString why;
    bool operator==(const SkippedScene&) const = default;
};

struct UsableScenes {
    QList<TCutItem> scenes; // in the order given, within the film
    QList<SkippedScene> skipped;
};

// The scenes a command can make of `cuts` in a film of `duration`.
// Skipped: a placeholder without bounds (as "neuer Schnitt" leaves it), a
// scene that begins at or after the film's end or ends before it begins,
// and, when `numbered`, one without a number above 0. A start before 0
// counts from 0; a stop beyond the end, or one not after the start, means
// the end (0 when the duration is not known: the command runs to the end).
UsableScenes UsableScenesOf(const QList<TCutItem>& cuts, qint64 duration, bool numbered);

// The scenes in order of their start (equal starts in any order); the list
// given is left as it is.
QList<TCutItem> SortedByStart(QList<TCutItem> cuts);

// The ranges of [0, duration] that no scene covers, in order. Overlapping and
// touching scenes merge; nothing beyond the duration is kept; no duration
// (not above 0) or no scenes: nothing.
QList<TNoCut> FillNoCutList(const QList<TCutItem>& cuts, qint64 duration);

} // namespace snipel
