#pragma once
// Where a source will not cut as asked, said before a cut (in the cut
// panel) and in the end report: stretches without a keyframe a cut can
// begin at, keyframes that are no entry point, and places where the kind
// of picture changes. Pure functions of what the keyframe reading learnt.
#include "processing/exact_job.h"

#include <QList>
#include <QString>

namespace snipel {

struct SourceCaution {
    QString brief;  // a few words, for the cut panel
    QString detail; // a sentence, for its tooltip and the end report
    bool operator==(const SourceCaution&) const = default;
};

// `facts` as read up to `readUpTo` (media time; the film's length once the
// whole film was read). Stretches without an entry point count from a
// minute on. `fromAnyKeyframe`: "schnell", which begins a copy at any
// keyframe, open groups included.
QList<SourceCaution> SourceCautions(const ExactFacts& facts, qint64 readUpTo,
                                    bool fromAnyKeyframe = false);

// The cautions as the end report lists them; empty when there are none.
QString SourceCautionLines(const QList<SourceCaution>& cautions);

} // namespace snipel
