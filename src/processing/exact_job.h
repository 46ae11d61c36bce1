#pragma once
// "exakt" as ffmpeg stages: each kept range is made of pieces (new frames up
// to the first keyframe, the source's groups of pictures copied, new frames
// after the last keyframe), written as MPEG-TS so every piece carries its
// parameter sets; the sound is copied as whole packets in step with the
// picture; a last stage joins the pieces and the sound into the result.
#include "cutlist/cut_types.h"
#include "media/keyframe_index.h"
#include "media/stream_traits.h"
#include "processing/job_plan.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace snipel {

// What the job reads of the film before it plans: its streams and where a
// copy may begin and end.
// Where a sound track's packets leave the even step of their lengths (the
// first packet is one): from its packet `packet` on they play from `time`
// (media time).
struct SoundGridBreak {
    qint64 packet = 0;
    qint64 time = 0;
    bool operator==(const SoundGridBreak&) const = default;
};

struct ExactFacts {
    StreamTraits traits;
    // Keyframes that begin a closed group of pictures and restart the
    // decoder (a copy may follow new frames there): shown at (media time),
    // and when each is decoded.
    QList<qint64> keyframes;
    QList<qint64> decoded;
    // Keyframes of open groups that restart the decoder (MPEG-2's): a copy
    // may begin there without the pictures decoded after them but shown
    // before, which refer to the group before; and when each is decoded.
    QList<qint64> openStarts;
    QList<qint64> openDecoded;
    // Keyframes a decoder can begin at: those, and the other closed ones.
    QList<qint64> entries;
    // Every keyframe, open or closed: where a seek may land.
    QList<qint64> seekable;
    // Where a copy may end inside a group: the time after its last picture,
    // and when the first packet it leaves out is decoded.
    QList<qint64> ends;
    QList<qint64> endsDecoded;
    // Keyframes that are no entry point: an open group's, or one the
    // decoder carries on from the pictures before.
    QList<qint64> noEntry;
    // Keyframes where the kind of picture changes.
    QList<qint64> changes;
    // Any keyframe: the frame grid's anchor.
    qint64 anchor = 0;
    // The kind of each subtitle track, in the file's order.
    QStringList subtitleKinds;
    // When each picture read is shown (media time), ascending.
    QList<qint64> pictures;
    // Each sound track's breaks, in the order of the tracks.
    QList<QList<SoundGridBreak>> soundBreaks;
    // Read: without it (the plan shown before the job is prepared) every
    // range is one new piece.
    bool known = false;
};

ExactFacts ExactFactsOf(const KeyframeIndex& index, const StreamTraits& traits);

// Why the source's kept ranges cannot be joined on its frame grid with its
// sound copied in step (a changing frame rate, a sound without packets of
// one length), in German; empty when they can.
QString FramedUnfitReason(const StreamTraits& traits);

// Whether the picture keeps one frame rate throughout: its frames lie on a
// grid that a proof can count.
bool HasFrameGrid(const StreamTraits& traits);

// Why the source cannot be cut this way, in German; empty when it can.
QString ExactUnfitReason(const StreamTraits& traits);

// libx264's options for the frames of a mode that makes the whole picture
// anew ("genau", "hybrid") for `target`, interlaced as the source is.
QStringList ReencodeOptions(const StreamTraits& traits, int videoMode, const QString& target);

// x264's options for frames that play on with the copied ones.
QStringList MatchingEncoderOptions(const StreamTraits& traits);

// One frame's length in media time; 40 ms when the rate is unknown.
qint64 FrameLength(const StreamTraits& traits);

// `ranges` in join order with their bounds on the nearest frame, the end
// of a range that reaches the film's end at `filmEnd`; overlapping or
// touching ranges become one, so no frame comes twice. With `repeats` (a
// new film of scenes, where an overlap is shown twice) only touching ones do.
QList<TNoCut> FramedRanges(const QList<TNoCut>& ranges, const ExactFacts& facts, qint64 filmEnd,
                           bool repeats = false);

// `ranges` in runs that each go forward through the film: a run ends where
// the next range begins before the one before it ends. No ranges: one
// empty run.
QList<QList<TNoCut>> ForwardRuns(const QList<TNoCut>& ranges);

// The packets of a sound track (by their index, first and last inclusive)
// that go with `ranges` joined back to back, the track's packets played as
// `breaks` says (when empty: in even steps from its first packet, as the
// track tells). The first range's sound begins
// with the first whole packet at or after its picture, `lead` into the
// result, so that it plays exactly in step (a result of one range is never
// off); each later range's at the packet boundary nearest to where its
// picture lands, and the sound written never runs more than half a packet
// ahead of or behind the picture; where the packets leave their step inside
// a range, the sound after it is met again as at a join.
struct PacketWindow {
    qint64 first = 0;
    qint64 last = -1;
    bool operator==(const PacketWindow&) const = default;
};
struct SoundPackets {
    QList<PacketWindow> windows;
    qint64 lead = 0; // media time: where the first packet lands in the result
    // Where each window's first packet lands (media time): back to back
    // after the one before, but for a gap the source has inside a range.
    QList<qint64> starts;
};
SoundPackets SoundPacketsFor(const QList<TNoCut>& ranges, const SoundTrack& track,
                             const QList<SoundGridBreak>& breaks = {});
// The same for `runs` joined one after the other, each run's packets taken
// in a pass of its own (a later run may take a packet again): one sound
// written on, the later runs met as at a join.
QList<SoundPackets> SoundPacketsFor(const QList<QList<TNoCut>>& runs, const SoundTrack& track,
                                    const QList<SoundGridBreak>& breaks = {});

// ffmpeg's expression for the time of the written packet `N` of `packets`
// (samples of `track`), escaped for a filter's quoted option.
QString PacketsPlaced(const SoundPackets& packets, const SoundTrack& track);

// ffmpeg's expression, escaped for a filter's options, that is true for
// the packet numbers `number` (an expression; the packets' own count `n`
// when empty) inside `windows` (ascending, apart); "0" for none.
QString PacketsKept(const QList<PacketWindow>& windows, const QString& number = {});

// How the sound's packets of `tracks` (each track's, run by run, with the
// track and its `breaks`) are read: from `from` (media time; 0: the file's
// start) up to `until` (none: to the file's end), so that a long film is
// not read through for a short scene. A reading that begins inside the
// file counts its packets from the first it meets: `numbers` gives, track
// by track, each packet's number in its track as ffmpeg's expression, from
// that first packet's time, counted from the entry, on the track's clock.
// Entered only where every track's packets run in even steps from well
// before the entry; ended early only where no track's clock ever goes back.
struct SoundReading {
    qint64 from = 0;
    std::optional<qint64> until;
    QStringList numbers; // empty: counted from the file's start
};
SoundReading SoundReadingFor(const QList<QList<SoundPackets>>& tracks,
                             const QList<SoundTrack>& sounds,
                             const QList<QList<SoundGridBreak>>& breaks);

// The bitstream filters that carry the subtitles of `ranges` (framed, in
// order, the last one to the film's end when its stop is `filmEnd`) into
// a result of the ranges joined back to back: each line shown within a
// range keeps its place there, one that began before it or runs past it is
// cut to the range, and those shown only in what is left out are dropped.
// `origin`: where the times of the packets the filters see count from
// (seconds; a stage that maps the subtitles alone reads them with -copyts,
// as ffmpeg would count from their own first packet). `landing`: where
// the first range begins in the result.
QString SubtitlePackets(const QList<TNoCut>& ranges, qint64 filmEnd, double origin = 0,
                        qint64 landing = 0);

struct ExactInput {
    QString ffmpeg;
    QString ffprobe;
    QString video;
    qint64 filmEnd = 0;
    QString listFile; // where each join's list is written
    // The encoder of new frames; empty: one matched to the source, so that
    // they play on with copied ones.
    QStringList encoder;
    // The source's groups of pictures are copied between new frames; if
    // not, every range is made anew as one piece.
    bool copies = true;
    // The result's cuts are decoded and compared with the source's frames
    // before it counts as made.
    bool prove = false;
};

// The proof of a result whose `ranges` (in join order; framed on the
// film's frame grid, else as the one pass keeps a film whose frames keep
// their own times) were each made anew as a whole, from `video` (`filmEnd`
// long). None where the film's reading did not reach the frames of a cut.
std::shared_ptr<const JoinProof> NewFramesProof(const QString& video, qint64 filmEnd,
                                                const ExactFacts& facts,
                                                const QList<TNoCut>& ranges);

// One ffmpeg pass that makes `ranges` (in join order, the last one to the
// film's end when its stop is `filmEnd`) of the film anew, picture and
// every sound track, and joins them in its filter graph: each picture keeps
// its own time, moved by what is left out before it, and the sound is cut
// to the millisecond at the same times, so that no join moves the sound or
// leaves a pause, whatever the frame rate. On the frame grid the ranges are
// framed and their bounds asked half a frame early. The subtitles the
// result's format takes go with their pictures, and the picture keeps the
// turn players give it.
QStringList ReencodeJoinCommand(const QString& video, const QString& target,
                                const QList<TNoCut>& ranges, qint64 filmEnd,
                                const ExactFacts& facts, int videoMode);

struct ExactStages {
    QList<JobStage> stages; // the pieces, the sound, the join
    QStringList intermediates;
    // Ranges made anew as a whole, one line each.
    QStringList notes;
};

// The stages that make `target` from `ranges` (framed, in join order);
// pieces and sound are written next to `workStem` ("…-exakt-swap").
ExactStages ExactStagesFor(const ExactInput& in, const ExactFacts& facts,
                           const QList<TNoCut>& ranges, const QString& target,
                           const QString& workStem);

// `stages` (as ExactStagesFor made them) in the order they are best run:
// the pieces with the most new frames first, the join last.
QList<JobStage> ExactWorkOrder(QList<JobStage> stages);

// `stages` (as ExactStagesFor made them, labelled) as one group: the pieces
// and the sound side by side, two at a time — each ffmpeg already spreads
// its frames over the cores, the second fills what reading, starting and
// writing leave idle — then the join; the first failure ends it. With
// `copiesBeside`, the copies and the sound run one at a time beside the two
// pieces of new frames: they read and write more than they compute.
StageGroup ExactGroupOf(const QList<JobStage>& stages, bool copiesBeside = false);

} // namespace snipel
