#pragma once
// The proof of a cut result: the frames on both sides of every join, and
// the result's first and last frame, decoded small from the result and
// from the source; each result frame must be nearer to the source frame it
// stands for than to that frame's neighbours. Lossy new frames pass, a
// frame too many, too few or from elsewhere does not. Pure functions: the
// job runner starts the decoding and hands back what it wrote.
#include "processing/job_plan.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace snipel {

// One cut of the result: where it lies there and which source frames meet
// at it.
struct ProofCut {
    // The result's media time, from its first frame: of the first frame
    // after the cut; for the cut at the result's end, of its end.
    qint64 result = 0;
    // The result's media time of the last frame before the cut, where
    // frames keep times of their own; none: one frame before `result`.
    std::optional<qint64> resultBefore;
    // The source's media time of the last frame before the cut (none at
    // the result's start) and of the first after it (none at its end).
    std::optional<qint64> before;
    std::optional<qint64> after;
    // Where ffmpeg enters the source to decode them, and the result to
    // decode its frames at the cut.
    qint64 enterBefore = 0;
    qint64 enterAfter = 0;
    qint64 enterResult = 0;
    // The source's frames before and after the cut, where a stage makes them.
    MadeWindow madeBefore;
    MadeWindow madeAfter;
};

struct JoinProof {
    QString source;
    double sourceStart = 0; // the source's first timestamp, seconds
    qint64 frame = 0;       // one frame's length
    // The result's start, its joins in order, its end (unless it is the
    // source's: the film's length need not end on a frame).
    QList<ProofCut> cuts;
    int joins() const {
        return static_cast<int>(std::count_if(
            cuts.begin(), cuts.end(), [](const ProofCut& c) { return c.before && c.after; }));
    }
};

// The frames are compared this small, in grey: small enough to cost
// nothing beside the decoding, large enough that a moving picture differs
// from one frame to the next.
inline constexpr int ProofThumbWidth = 128;
inline constexpr int ProofThumbHeight = 72;

// Decoding tries at most this often, each from further before the frames.
inline constexpr int ProofAttempts = 3;

// The result's cuts for `ranges` (source media time, framed, in join order)
// joined back to back. `enterSource` and `enterResult` say where the source
// and the result are entered to decode from a time on.
template <typename EnterSource, typename EnterResult>
QList<ProofCut> ProofCutsOf(const QList<std::pair<qint64, qint64>>& ranges, qint64 frame,
                            EnterSource enterSource, EnterResult enterResult) {
    QList<ProofCut> cuts;
    qint64 at = 0;
    for (qsizetype i = 0; i <= ranges.size(); ++i) {
        ProofCut c;
        c.result = at;
        // From two frames before the cut, where there is one.
        c.enterResult = i > 0 ? enterResult(std::max<qint64>(0, at - 2 * frame)) : 0;
        if (i > 0) {
            c.before = ranges.at(i - 1).second - frame;
            c.enterBefore = enterSource(*c.before - 2 * frame);
        }
        if (i < ranges.size()) {
            c.after = ranges.at(i).first;
            c.enterAfter = enterSource(*c.after - 2 * frame);
            at += ranges.at(i).second - ranges.at(i).first;
        }
        cuts.append(c);
    }
    return cuts;
}

// One cut's decoding, tried from further before the frames on each
// `attempt` (0, 1, …).
struct ProofTry {
    int cut = 0;
    int attempt = 0;
};

// The name of a cut's window: "r" (the result), "b" (the source before
// the cut) or "a" (after it), followed by the cut's number.
QString ProofWindowName(QChar side, int cut);

// ffmpeg's arguments that decode the frames of the cuts `tries` from
// `result` (its first frame at `resultStart` seconds) and the source, each
// window into a raw file named `stem` + its name, but for the windows
// `inHand` (made on the way). The frames come out one by one as lines of
// its error output.
QStringList ProofArguments(const JoinProof& proof, const QList<ProofTry>& tries,
                           const QString& result, double resultStart, const QString& stem,
                           const QSet<QString>& inHand = {});

// An output for a stage that decodes the source (entered with `-copyts`,
// its first timestamp `sourceStart` seconds) across `t`: it writes the
// frames of the source window around `t` as the proof wants them.
QStringList MadeWindowOutput(qint64 frame, double sourceStart, qint64 t, const MadeWindow& window);

// What one window's decoding gave: each frame's timestamp and its pixels
// (small, grey, one after the other).
struct ProofFrames {
    QList<double> times;
    QList<QSize> sizes; // each frame's own, before it was made small
    QByteArray pixels;
    // The time base of the frames' timestamps, once ffmpeg said it.
    qint64 baseNum = 0;
    qint64 baseDen = 0;
};
using ProofWindows = QHash<QString, ProofFrames>;

// Takes one line of ffmpeg's output: a decoded frame is added to its window.
// Windows are named by a letter and a number.
void TakeProofLine(const QString& line, ProofWindows& windows);

struct ProofVerdict {
    enum class Kind { Passed, TryEarlier, Failed, Unchecked };
    Kind kind = Kind::Passed;
    QString text; // why it failed or could not be checked, in German
};

// Judges a cut from the frames its try decoded.
ProofVerdict JudgeCut(const JoinProof& proof, ProofTry tried, const ProofWindows& windows,
                      double resultStart);

// The line of the end report for proofs of `files` results with `joins`
// joins in all; `single`: each result is one scene of its own.
QString ProofReport(int files, int joins, bool single);

} // namespace snipel
