#pragma once
// Cut lists of other programs: what recorders, ad detectors and media
// centres write about a recording's ad breaks, read as scenes; and a Kodi
// edit list written from ours, so a media centre skips the ads without a
// cut. Pure text in, scenes out: nothing here touches the cut list.
#include "cutlist/cut_types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace snipel {

enum class CutListFormat {
    KodiEdl,   // "start end action" per line, seconds (or H:MM:SS.sss, or #frame)
    Comskip,   // "FILE PROCESSING COMPLETE … FRAMES AT …", then frame pairs
    VdrMarks,  // "H:MM:SS.FF" marks; each pair is a part to keep
    CutlistIni // [General] and [CutN] sections; each cut is a part to keep
};

// The format's name as the user knows it.
QString CutListFormatName(CutListFormat format);

struct ForeignCutList {
    CutListFormat format = CutListFormat::KodiEdl;
    // Scenes in media time from the film's start, [start, stop), in the
    // order of the file; within the film.
    QList<TNoCut> scenes;
    // What was left out or moved, in German, each naming its line.
    QStringList notes;
    // Why the file cannot be taken, in German, naming its line; when set,
    // `scenes` is empty: nothing of a damaged file is taken.
    QString error;
};

// The format by the file's name and its first lines; none when it is none
// of them.
std::optional<CutListFormat> CutListFormatOf(const QString& fileName, const QByteArray& content);

// Reads a cut list found in a file called `fileName`. `fps`: the film's
// frame rate, for the formats that count frames (0: not known);
// `duration`: the film's length in media time (0: not known). Times past the
// film's end are moved to it, scenes that begin after it are left out; both
// are named in `notes`.
ForeignCutList ReadForeignCutList(const QString& fileName, const QByteArray& content, double fps,
                                  qint64 duration);

// A Kodi edit list of the scenes in order of their start: one line per
// scene, "start<TAB>end<TAB>3" (a commercial break), in seconds exact to
// the 100 ns the cut list keeps. Placeholders without bounds are left out.
QByteArray WriteKodiEdl(const QList<TCutItem>& scenes);

// The files beside `film` that other programs name as its cut list, those
// that exist, in the order they are offered.
QStringList CutListFilesBeside(const QString& film);

} // namespace snipel
