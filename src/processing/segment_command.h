#pragma once
// The ffmpeg command that turns one time range of a video into one file: a
// stream copy or a re-encode for video, an MP3 or a copy for sound. Built as
// an argument list (never a shell string); its display form is what the log
// shows and what a user would type.
#include "processing/command_parts.h"

#include <QList>
#include <QtGlobal>

#include <optional>

namespace snipel {

// The video modes of "VideoKonvertierungsmode".
// "exakt" has no command of its own: its jobs are made of pieces.
enum VideoMode : int { Schnell = 0, Genau = 1, Hybrid = 2, Exakt = 3 };

// What a video mode does and costs, in one line for the user; empty for a
// mode without meaning.
QString VideoModeExplanation(int videoMode);

// Name and value, or nothing when the value is empty.
QStringList OptionArg(const QString& name, const QString& value);

// A position as ffmpeg's seconds: three decimals and a point, whatever the
// user's locale.
QString FfmpegSeconds(qint64 position);

// Whether a video command takes the subtitles into `target`: only Matroska
// takes every kind of them.
bool TakesSubtitles(const QString& target);

// Whether a result in `target` takes subtitles of `kind` (ffmpeg's codec
// name): Matroska nearly every kind, a transport stream the broadcast's own
// (DVB subtitles and teletext; others it would write as unknown data).
bool TakesSubtitle(const QString& target, const QString& kind);

// Which of a source's subtitle tracks, of `kinds` in the file's order, a
// result in `target` keeps.
QList<int> SubtitleTracksKept(const QString& target, const QStringList& kinds);

// What of the subtitle tracks of `kinds` a result in `target` leaves out,
// for the report ("die Untertitelspur (das Format .mp4 nimmt keine auf)");
// empty when it keeps them all.
QString SubtitlesLeftOut(const QString& target, const QStringList& kinds);

// The picture options where a result in WebM, which takes no H.264, is
// made anew: VP9, faster in "hybrid".
QStringList Vp9Options(int videoMode);

// The streams a video command takes into `target`: the picture, every sound
// track and the subtitle tracks it keeps. With `subtitleKinds` not known,
// Matroska takes every track and other formats none.
CommandPart VideoStreams(const QString& target,
                         const std::optional<QStringList>& subtitleKinds = std::nullopt);

// The range [start, stop] of `source` into `target`. `videoMode` is the stored
// "VideoKonvertierungsmode" (only its low byte counts); `audioMode` 0 copies
// the first sound track, 1 makes an MP3 at `bitrate` kbit/s, 2 a VBR MP3.
// Empty for a mode without meaning.
FfmpegCommand BuildCutCommand(const QString& source, const QString& target, qint64 start,
                              qint64 stop, bool audioOnly, int audioMode, int bitrate,
                              int videoMode,
                              const std::optional<QStringList>& subtitleKinds = std::nullopt);

// Joins the files named in `listFile` (ffmpeg's concat list) by stream copy.
FfmpegCommand JoinCommand(const QString& listFile, const QString& target);

// The same command reporting its progress as "key=value" lines on standard
// output instead of its status line.
QStringList WithProgress(const QStringList& arguments);

} // namespace snipel
