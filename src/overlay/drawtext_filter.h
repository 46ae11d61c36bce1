#pragma once
// The text overlay's ffmpeg command: one drawtext filter that reads the text
// from a file, and the re-encode of the whole film through it.
#include "processing/command_parts.h"

#include <QString>

namespace snipel {

// Line breaks as LF (also a typed "\n"), none at the end.
QString NormalizeOverlayText(const QString& Text);

// A path as a quoted value of a filter option ('…' around it): every
// character stays itself at both levels of ffmpeg's filter syntax, whatever
// the path holds.
QString EscapeFilterPath(const QString& Path);

// Where the text stands: x and y as drawtext expressions, by the position's
// index (0 "oben links" … 6 "unten rechts"; any other: the middle).
struct OverlayPlace {
    QString x;
    QString y;
    bool operator==(const OverlayPlace&) const = default;
};
OverlayPlace OverlayPosition(int textpos);

struct DrawTextSpec {
    QString fontFile;
    QString textFile;
    QString fontColour;  // lower case
    QString boxColour;   // lower case
    QString alphaSuffix; // "@1.0"
    QString textbox;     // "0" or "1"
    QString borderWidth; // the box's border in pixels, as stored
    int fontSize = 54;
    OverlayPlace place;
    int start = 0; // seconds; both 0: the whole film
    int end = 0;
};

QString BuildDrawTextFilter(const DrawTextSpec& spec);

// " -movflags +faststart" unless the target is Matroska.
QString MovieFlags(const QString& target);

// The re-encode of `input` with `filter` into `target`; the sound is taken
// along when there is one.
FfmpegCommand BuildOverlayCommand(const QString& input, const QString& filter,
                                  const QString& target);

} // namespace snipel
