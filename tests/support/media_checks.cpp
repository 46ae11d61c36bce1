/*
 * Reads facts about finished films by running ffmpeg and ffprobe and parsing what they print, then
 * compares a source film with a result that keeps some of its frames. runTool starts the programs,
 * and the readers turn the output into lists. readFilm gathers several of them into one
 * FilmReading; beepShifts works from two such readings, and the subtitle comparison also reads the
 * packets from the stored paths. Frames, beeps and subtitles can be compared because their times
 * are brought onto one clock. A tool that fails shows as empty or missing values, not as an
 * exception.
 */
#include "media_checks.h"

#include "test_videos.h"

#include <QFile>
#include <QHash>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <optional>

namespace snipel::test {

namespace {

QString ffmpeg() {
    return toolPath(QStringLiteral("ffmpeg"));
}

// ffmpeg counts time from the first timestamp of the streams it reads:
// pictures and sound read together share one clock, whose 0 is where a
// player's is (the sound of a recording begins a little before its picture).
const QStringList OnOneClock{QStringLiteral("-map"), QStringLiteral("0:v:0?"),
                             QStringLiteral("-map"), QStringLiteral("0:a?")};

// One entry of the first picture track as ffprobe reads it.
QString videoEntry(const QString& file, const char* entry) {
    QByteArray out;
    // "csv=p=0" leaves out the section name, so the first field of the first line is the value
    // itself. A file without a picture track gives an empty string.
    runTool(toolPath(QStringLiteral("ffprobe")),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             QStringLiteral("v:0"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=") + QString::fromLatin1(entry), QStringLiteral("-of"),
             QStringLiteral("csv=p=0"), file},
            &out);
    // A transport stream names its streams twice: in its program and alone;
    // an MPEG-2 picture adds its side data after a comma.
    return QString::fromUtf8(out).trimmed().section(u'\n', 0, 0).section(u',', 0, 0).trimmed();
}

// For each beep, the frame shown nearest it and how far the beep lies
// after that frame (seconds).
QList<std::pair<qsizetype, double>> beepFrames(const QList<ShownFrame>& frames,
                                               const QList<double>& beeps) {
    QList<std::pair<qsizetype, double>> out;
    // The search below starts from frame 0, which has to exist.
    if (frames.isEmpty())
        return out;
    for (const double beep : beeps) {
        // With frames at 0.00 and 0.04, a beep at 0.05 gives frame 1 and +0.01, one at 0.03 gives
        // frame 1 and -0.01. Between two equally near frames the earlier one stays, as the
        // comparison is strict.
        qsizetype nearest = 0;
        for (qsizetype i = 1; i < frames.size(); ++i)
            if (std::abs(frames.at(i).time - beep) < std::abs(frames.at(nearest).time - beep))
                nearest = i;
        out.append({nearest, beep - frames.at(nearest).time});
    }
    return out;
}

} // namespace

// The exit code is not passed on: callers judge by the texts alone. A program that cannot be
// started leaves both empty.
QString runTool(const QString& program, const QStringList& args, QByteArray* out) {
    QProcess p;
    p.start(program, args);
    // QProcess collects both channels while it waits, so a long output does not block the program.
    // After two minutes the wait ends with whatever has arrived, and the destructor of p kills a
    // program still running.
    p.waitForFinished(120000);
    if (out)
        *out = p.readAllStandardOutput();
    return QString::fromUtf8(p.readAllStandardError()).trimmed();
}

QList<int> levels(const QString& file, bool fields) {
    QByteArray raw;
    // "passthrough" keeps ffmpeg from repeating or dropping pictures to even out the rate, so each
    // entry stands for one decoded picture. Area scaling averages the picture down to 8 x 8 grey
    // bytes; separatefields first splits every frame in two, which doubles the number of entries.
    runTool(ffmpeg(),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
             QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-fps_mode"),
             QStringLiteral("passthrough"), QStringLiteral("-vf"),
             QString::fromLatin1(fields ? "separatefields,scale=8:8:flags=area,format=gray"
                                        : "scale=8:8:flags=area,format=gray"),
             QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")},
            &raw);
    QList<int> out;
    // 64 bytes make one picture. An incomplete rest at the end is left out.
    for (qsizetype i = 0; i + 64 <= raw.size(); i += 64) {
        int sum = 0;
        for (int j = 0; j < 64; ++j)
            sum += static_cast<unsigned char>(raw.at(i + j));
        // Adding half the divisor rounds to the nearest level: a sum of 6431 gives 100, 6432 gives
        // 101.
        out.append((sum + 32) / 64);
    }
    return out;
}

// The metadata filter prints two lines per frame to standard output, first one with "pts_time:",
// then one with the average luma. The pictures themselves go to the null output.
QList<ShownFrame> shownFrames(const QString& file) {
    QByteArray out;
    runTool(ffmpeg(),
            QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file} +
                OnOneClock +
                QStringList{QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
                            QStringLiteral("-vf"),
                            QStringLiteral("signalstats,metadata=print:key=lavfi."
                                           "signalstats.YAVG:file=-"),
                            QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
            &out);
    QList<ShownFrame> frames;
    // Carries the time from a frame's first line to its second, where the entry is made. The
    // offsets 9 and 23 below are the lengths of the two markers.
    double shown = 0;
    for (const QByteArray& line : out.split('\n')) {
        if (const qsizetype at = line.indexOf("pts_time:"); at >= 0)
            shown = line.mid(at + 9).trimmed().toDouble();
        else if (line.startsWith("lavfi.signalstats.YAVG="))
            frames.append({shown, int(std::lround(line.mid(23).toDouble()))});
    }
    return frames;
}

QString decodeErrors(const QString& file) {
    // The null output makes ffmpeg decode without writing a file, and "-v error" silences
    // everything but errors, so the returned text is the list of errors.
    return runTool(ffmpeg(),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                    QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
}

double streamEnd(const QString& file, const QString& stream) {
    QByteArray out;
    // ffprobe reports packet times as the file states them, not moved to 0: a stream that starts
    // at 1.4 s and lasts 2 s ends at 3.4.
    runTool(toolPath(QStringLiteral("ffprobe")),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             stream, QStringLiteral("-show_entries"),
             QStringLiteral("packet=pts_time,duration_time"), QStringLiteral("-of"),
             QStringLiteral("csv=p=0"), file},
            &out);
    // Packets come in decoding order, so the last line need not be the one shown last; the maximum
    // is taken instead. It stays -1 for a stream without packets.
    double end = -1;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> f = line.split(',');
        if (f.size() >= 2)
            end = std::max(end, f.at(0).toDouble() + f.at(1).toDouble());
    }
    return end;
}

QStringList streamKinds(const QString& file) {
    QByteArray out;
    runTool(toolPath(QStringLiteral("ffprobe")),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=index,codec_type"), QStringLiteral("-of"),
             QStringLiteral("csv=p=0"), file},
            &out);
    // A transport stream names its streams twice: in its program and alone.
    QStringList kinds;
    for (const QByteArray& line : out.split('\n')) {
        bool ok = false;
        const int index = line.split(',').value(0).toInt(&ok);
        // Takes a line just when its index is the next one due. After "0,video" and "1,audio" a
        // repeated "0,video" no longer matches the size 2 and is dropped, as are blank lines,
        // whose number does not parse.
        if (ok && index == kinds.size())
            kinds.append(QString::fromUtf8(line.split(',').value(1)).trimmed());
    }
    return kinds;
}

QList<double> beepOnsets(const QString& file, int track) {
    // silencedetect reports through ffmpeg's log at its normal level, so "-v error" must not be
    // given here; the log is what runTool returns. All sound tracks are mapped, so the filter's
    // track number counts them as the source does.
    const QString log =
        runTool(ffmpeg(),
                QStringList{QStringLiteral("-i"), file} + OnOneClock +
                    QStringList{QStringLiteral("-filter:a:%1").arg(track),
                                QStringLiteral("silencedetect=n=-30dB:d=0.05"),
                                QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    QList<double> onsets;
    // A line holding "silence_end: 1.5 | silence_duration: 0.5" gives 1.5: the marker is 13
    // characters long and the number ends at the next space. Sound that the film begins with has
    // no silence before it and gives no onset.
    for (const QString& line : log.split(u'\n'))
        if (const qsizetype at = line.indexOf(QLatin1String("silence_end: ")); at >= 0)
            onsets.append(line.mid(at + 13).section(u' ', 0, 0).toDouble());
    return onsets;
}

QString sampleAspect(const QString& file) {
    return videoEntry(file, "sample_aspect_ratio");
}

QString fieldOrder(const QString& file) {
    const QString order = videoEntry(file, "field_order");
    // A stream copied from a transport stream may leave Matroska unaware of
    // a progressive picture; players take it as that.
    return order == QLatin1String("unknown") ? QStringLiteral("progressive") : order;
}

namespace {

// The time each PES packet of stream `pid` of a transport stream states
// (seconds, the clock's wraps at 2^33 undone), in the order of the file.
QList<double> statedTimes(const QString& file, int pid) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray d = f.readAll();
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(d.at(i)); };
    QList<double> times;
    qint64 last = -1, wraps = 0;
    // A transport stream is a row of 188-byte packets, read here as aligned from the first byte of
    // the file.
    for (qsizetype i = 0; i + 188 <= d.size(); i += 188) {
        // Goes on only with packets that start with the sync byte 0x47, carry the flag for the
        // start of a PES packet and have the wanted 13-bit pid.
        if (byte(i) != 0x47 || !(byte(i + 1) & 0x40) ||
            (((byte(i + 1) & 0x1F) << 8) | byte(i + 2)) != pid)
            continue;
        // The low bit says that a payload is there, the high bit that an adaptation field comes
        // before it.
        const int control = (byte(i + 3) >> 4) & 3;
        // The adaptation field is its length byte plus that many bytes: with a length of 7 the
        // payload starts at i + 4 + 1 + 7 = i + 12.
        qsizetype at = i + 4 + ((control & 2) ? 1 + byte(i + 4) : 0);
        // The room for 14 bytes is tested first, so the reads after it stay inside the packet: 9
        // bytes of PES header and 5 of time. Then come the start code 00 00 01 and the flag that a
        // presentation time is stated.
        if (!(control & 1) || at + 14 > i + 188 || byte(at) != 0 || byte(at + 1) != 0 ||
            byte(at + 2) != 1 || !(byte(at + 7) & 0x80))
            continue;
        at += 9;
        // The 33 bits lie in five bytes as 3, 8, 7, 8 and 7 bits with marker bits between, which
        // the shifts drop. The bytes 21 00 05 BF 21 (hex) give 65536 + 24448 + 16 = 90000, one
        // second.
        qint64 pts = (qint64((byte(at) >> 1) & 7) << 30) | (qint64(byte(at + 1)) << 22) |
                     (qint64(byte(at + 2) >> 1) << 15) | (qint64(byte(at + 3)) << 7) |
                     (byte(at + 4) >> 1);
        // Only a fall by more than half the range counts as a wrap. Pictures stored out of their
        // showing order step back far less. `last` keeps the raw value, before the wraps are
        // added, so the next comparison is between like values.
        if (last >= 0 && pts + (qint64(1) << 32) < last)
            ++wraps;
        last = pts;
        pts += wraps << 33;
        times.append(pts / 90000.0);
    }
    return times;
}

} // namespace

namespace {

// The first picture packet's time in framemd5's lines, on their clock.
std::optional<double> firstPictureIn(const QByteArray& lines) {
    // Stream 0 is the picture because OnOneClock maps it first. With "#tb 0: 1/90000" and a line
    // "0, 0, 3600, ..." the third field, the presentation time, gives 0.04 s. The header lines
    // come before the packets, so the tick is known by then.
    double tick = 0;
    for (const QByteArray& bytes : lines.split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith(QLatin1String("#tb 0:"))) {
            const QString rate = line.section(u':', 1).trimmed();
            tick = rate.section(u'/', 0, 0).toDouble() / rate.section(u'/', 1, 1).toDouble();
        } else if (line.startsWith(QLatin1String("0,"))) {
            return line.section(u',', 2, 2).trimmed().toDouble() * tick;
        }
    }
    return std::nullopt;
}

// Copying instead of decoding gives one line per stored packet, with a hash of its coded bytes.
// `maps` goes after OnOneClock so that the picture stays stream 0.
QByteArray packetLines(const QString& file, const QStringList& maps) {
    QByteArray out;
    runTool(ffmpeg(),
            QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file} +
                OnOneClock + maps +
                QStringList{QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
                            QStringLiteral("framemd5"), QStringLiteral("-")},
            &out);
    return out;
}

} // namespace

QList<SubtitlePacket> subtitlePackets(const QString& file) {
    const QByteArray out = packetLines(file, {QStringLiteral("-map"), QStringLiteral("0:s?")});
    // Read with the subtitles ffmpeg counts from their first packet too: the
    // times moved onto the clock of the frames' by the first picture.
    const std::optional<double> own = firstPictureIn(out);
    // The second run leaves the subtitles out and so counts as shownFrames does. If the first
    // picture is at 0.9 s with them and at 0.4 s without, every subtitle time moves by -0.5 s.
    const std::optional<double> frames = firstPictureIn(packetLines(file, {}));
    const double moved = own && frames ? *frames - *own : 0;
    // "#tb 3: 1/90000", "#media_type 3: subtitle", "#codec_id 3: dvb_teletext",
    // then "3, dts, pts, duration, size, hash" per packet.
    QHash<int, double> tick;
    // From the stream's number in the output to its place among the subtitle tracks: with picture
    // 0 and sound 1, streams 2 and 3 become tracks 0 and 1.
    QHash<int, int> trackOf;
    QList<int> teletext;
    // Per stream, the positions of its packets in `packets`, so that the teletext times can be
    // replaced at the end.
    QHash<int, QList<qsizetype>> packetsOf;
    QList<SubtitlePacket> packets;
    for (const QByteArray& bytes : out.split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        const auto stream = [&](const char* key) {
            return line.mid(qstrlen(key)).section(u':', 0, 0).trimmed().toInt();
        };
        if (line.startsWith(QLatin1String("#tb "))) {
            const QString rate = line.section(u':', 1).trimmed();
            tick.insert(stream("#tb "),
                        rate.section(u'/', 0, 0).toDouble() / rate.section(u'/', 1, 1).toDouble());
        } else if (line.startsWith(QLatin1String("#media_type ")) &&
                   line.endsWith(QLatin1String("subtitle"))) {
            trackOf.insert(stream("#media_type "), int(trackOf.size()));
        } else if (line.startsWith(QLatin1String("#codec_id ")) &&
                   line.endsWith(QLatin1String("dvb_teletext"))) {
            teletext.append(stream("#codec_id "));
        } else if (!line.startsWith(u'#')) {
            // Blank lines have too few fields, and picture and sound packets have no entry in
            // trackOf; both are passed over.
            const QStringList f = line.split(u',');
            const int index = f.value(0).trimmed().toInt();
            if (f.size() < 6 || !trackOf.contains(index))
                continue;
            packetsOf[index].append(packets.size());
            packets.append(
                {trackOf.value(index), f.at(2).trimmed().toDouble() * tick.value(index) + moved,
                 f.at(3).trimmed().toDouble() * tick.value(index), f.at(5).trimmed().toLatin1()});
        }
    }
    // ffmpeg reads a transport stream's teletext by when it arrives, not by
    // the time it states, which players show it at: the stated time, on the
    // clock of the first picture's.
    if (teletext.isEmpty() || !frames || !file.endsWith(QLatin1String(".ts")))
        return packets;
    QByteArray ids;
    runTool(toolPath(QStringLiteral("ffprobe")),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=index,id"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
             file},
            &ids);
    // Base 0 lets toInt follow the "0x" prefix: "0x100" becomes 256. These indexes are the file's,
    // those in `teletext` the output's, so the lookups rely on a file that has its picture first,
    // then its sound, then its subtitles.
    QHash<int, int> pidOf;
    for (const QByteArray& line : ids.split('\n'))
        if (const QList<QByteArray> f = line.trimmed().split(','); f.size() == 2)
            pidOf.insert(f.at(0).toInt(), f.at(1).toInt(nullptr, 0));
    const QList<double> pictures = statedTimes(file, pidOf.value(0));
    if (pictures.isEmpty())
        return packets;
    // The distance from the stated clock to that of the frames: a first picture stated at 1.48 and
    // shown at 0.08 gives -1.4, so teletext stated at 2.0 lands at 0.6.
    const double clock = *frames - pictures.first();
    for (const int index : teletext) {
        const QList<double> stated = statedTimes(file, pidOf.value(index));
        const QList<qsizetype> of = packetsOf.value(index);
        // Pairs the packets with the stated times by their order. Where one list is shorter, the
        // packets left over keep ffmpeg's time.
        for (qsizetype k = 0; k < of.size() && k < stated.size(); ++k)
            packets[of.at(k)].time = stated.at(k) + clock;
    }
    return packets;
}

QStringList subtitleTracks(const QString& file) {
    QByteArray out;
    runTool(toolPath(QStringLiteral("ffprobe")),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             QStringLiteral("s"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=index,codec_name:stream_tags=language"), QStringLiteral("-of"),
             QStringLiteral("csv=p=0"), file},
            &out);
    // A transport stream names its streams twice: in its program and alone.
    QStringList tracks;
    QList<int> seen;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(',');
        // The index tells a repeated stream from a second one of the same kind and language, which
        // must stay in the list.
        if (f.size() < 2 || seen.contains(f.at(0).toInt()))
            continue;
        seen.append(f.at(0).toInt());
        // "2,dvb_teletext,deu" becomes "dvb_teletext deu"; without a language the trailing space
        // is trimmed off.
        tracks.append(QString::fromUtf8(f.at(1) + ' ' + f.value(2)).trimmed());
    }
    return tracks;
}

FilmReading readFilm(const QString& path) {
    FilmReading f{path, shownFrames(path)};
    f.fieldOrder = fieldOrder(path);
    // Reading the fields takes another full decode, so it is left out for a progressive film,
    // whose `fields` stays empty.
    if (f.fieldOrder != QLatin1String("progressive"))
        f.fields = levels(path, true);
    // Has to come before the beeps: the number of sound tracks is counted from it.
    f.streams = streamKinds(path);
    for (int track = 0; track < f.streams.count(QStringLiteral("audio")); ++track)
        f.beeps.append(beepOnsets(path, track));
    return f;
}

QList<double> beepShifts(const FilmReading& source, const FilmReading& result,
                         const QList<int>& kept) {
    // One entry per track that both films have, so a track missing in the result shows as a
    // shorter list.
    QList<double> worst;
    for (qsizetype track = 0; track < source.beeps.size() && track < result.beeps.size(); ++track) {
        // From the source frame to how far its beep lies after it. Of two beeps nearest the same
        // frame the later one stays.
        QHash<qsizetype, double> own;
        for (const auto& [frame, after] : beepFrames(source.frames, source.beeps.at(track)))
            own.insert(frame, after);
        // Each beep of a kept frame where the result shows that frame, and
        // the result's beep nearest to it: one moved onto another frame
        // counts as far as it moved.
        const QList<double>& heard = result.beeps.at(track);
        double shift = -1;
        for (qsizetype i = 0; i < kept.size() && i < result.frames.size(); ++i) {
            if (!own.contains(kept.at(i)))
                continue;
            // If source frame 50 has its beep 0.01 s after it and the result shows that frame at
            // 0.40, the beep is due at 0.41; one heard at 0.43 counts as a shift of 0.02.
            const double want = result.frames.at(i).time + own.value(kept.at(i));
            // One the result begins with follows no silence: it is no onset.
            if (want < result.frames.first().time + 0.1)
                continue;
            double nearest = 1.0; // no beep at all: a second off
            for (const double t : heard)
                nearest = std::min(nearest, std::abs(t - want));
            shift = std::max(shift, nearest);
        }
        worst.append(shift);
    }
    return worst;
}

QStringList subtitlesOffTheirFrames(const FilmReading& source, const FilmReading& result,
                                    const QList<int>& kept, bool strays) {
    // The frame a packet comes with: the last one shown at or before it.
    const auto frameAt = [](const QList<ShownFrame>& frames, double t) {
        qsizetype at = -1;
        // Needs the frames in rising time. The half millisecond absorbs rounding in the printed
        // times, so a packet at its frame's own time is not given to the frame before. A time
        // before the first frame gives -1.
        while (at + 1 < frames.size() && frames.at(at + 1).time <= t + 0.0005)
            ++at;
        return at;
    };
    // From the source frame to its place in the result. A frame listed twice in `kept` counts at
    // its last place.
    QHash<int, qsizetype> placeOf;
    for (qsizetype i = 0; i < kept.size(); ++i)
        placeOf.insert(kept.at(i), i);
    const QList<SubtitlePacket> from = subtitlePackets(source.path);
    QList<SubtitlePacket> left = subtitlePackets(result.path);
    QStringList off;
    for (const SubtitlePacket& p : from) {
        const qsizetype frame = frameAt(source.frames, p.time);
        if (frame < 0 || !placeOf.contains(int(frame)))
            continue;
        const qsizetype place = placeOf.value(int(frame));
        if (place >= result.frames.size())
            continue;
        // The packet keeps its distance to its frame: 0.015 s after a source frame that the result
        // shows at 0.400 means 0.415.
        const double want = result.frames.at(place).time + p.time - source.frames.at(frame).time;
        const auto found = std::find_if(left.begin(), left.end(), [&](const SubtitlePacket& q) {
            return q.track == p.track && q.hash == p.hash && std::abs(q.time - want) <= 0.001;
        });
        // A packet that was found is taken out of `left`, so it cannot answer for a second one:
        // equal packets must occur as often in the result as in the kept parts of the source.
        if (found == left.end())
            off.append(QStringLiteral("track %1: the packet at %2 s (frame %3) is not at %4 s")
                           .arg(p.track)
                           .arg(p.time)
                           .arg(frame)
                           .arg(want));
        else
            left.erase(found);
    }
    // `left` now holds what no source packet claimed. Packets with a duration are passed over. A
    // moved packet without one can give two lines, as missing above and as a stray here.
    if (strays)
        for (const SubtitlePacket& q : left)
            if (q.duration <= 0)
                off.append(QStringLiteral("track %1: a packet at %2 s that no kept frame brought")
                               .arg(q.track)
                               .arg(q.time));
    return off;
}

} // namespace snipel::test
