#pragma once
// What a result holds, read with the real ffmpeg and ffprobe: its frames by
// their grey level, when each is shown, where its beeps begin, its streams
// and flags. Test films show each frame as a flat grey of its own level.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace snipel::test {

// Runs a program to its end; its error output, trimmed (`out`: its output).
QString runTool(const QString& program, const QStringList& args, QByteArray* out = nullptr);

// The level of every frame of a file, in the order it is shown; or of
// every field, in the order the file says they are shown.
QList<int> levels(const QString& file, bool fields = false);

// Every frame of the first picture track as it is shown: when (seconds
// from the first timestamp of picture and sound, where a player's 0 is)
// and its level.
struct ShownFrame {
    double time = 0;
    int level = 0;
};
QList<ShownFrame> shownFrames(const QString& file);

// What decoding the whole file says went wrong; empty when nothing did.
QString decodeErrors(const QString& file);

// How long a stream ("a:0", "v:0") plays: its last packet's end.
double streamEnd(const QString& file, const QString& stream);

// The kind of each stream ("video", "audio", "subtitle"), in the file's order.
QStringList streamKinds(const QString& file);

// Where each beep of a sound track begins (seconds, on the clock of the
// frames' times), a beep being sound after at least 50 ms of silence.
QList<double> beepOnsets(const QString& file, int track = 0);

// The picture's pixel aspect ("4:3"), and whether it is interlaced and
// which field comes first ("tt", "bb", "progressive").
QString sampleAspect(const QString& file);
QString fieldOrder(const QString& file);

// Every packet of the subtitle tracks: its track (counted among them), when
// it is shown (on the clock of the frames' times), how long (0: until the
// next) and its bytes' hash.
struct SubtitlePacket {
    int track = 0;
    double time = 0;
    double duration = 0;
    QByteArray hash;
};
QList<SubtitlePacket> subtitlePackets(const QString& file);

// Each subtitle track's kind and language ("dvb_teletext deu").
QStringList subtitleTracks(const QString& file);

// What a film shows and plays, read once.
struct FilmReading {
    QString path;
    QList<ShownFrame> frames;
    QList<int> fields; // of an interlaced film, in the order shown
    QString fieldOrder;
    QStringList streams;
    QList<QList<double>> beeps; // per sound track
};
FilmReading readFilm(const QString& path);

// How far, at worst, each sound track of `result` has moved against its
// pictures from where `source` plays it (seconds): for each beep of the
// source at a frame the result shows, how far the result's nearest beep is
// from the same distance to that frame there (a second where the result has
// none). `kept` names the source frame of each result frame; -1 for a track
// without a beep at a kept frame to compare.
QList<double> beepShifts(const FilmReading& source, const FilmReading& result,
                         const QList<int>& kept);

// Where `result`'s subtitle packets are not those of `source` with the
// frames they come with, one line each: a packet of a kept frame missing or
// moved off it by more than a millisecond, or (`strays`) a packet in the
// result that no kept frame brought (but for a text line: one running into
// a kept part begins with it). `kept` as for beepShifts.
QStringList subtitlesOffTheirFrames(const FilmReading& source, const FilmReading& result,
                                    const QList<int>& kept, bool strays = true);

} // namespace snipel::test
