/*
 * Turns what ffmpeg and ffprobe print into numbers and names that a test can compare. Each reading
 * goes through runTool, which hands back both outputs as they came, and is then parsed line by
 * line or byte by byte. readFilm gathers the readings of one film, and beepShifts compares two
 * such films without starting a tool again. Frame times and beep times may be subtracted from each
 * other only because shownFrames and beepOnsets both read with OnOneClock.
 */
#include "media_checks.h"

#include "test_videos.h"

#include <QHash>
#include <QProcess>

#include <algorithm>
#include <cmath>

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
    if (frames.isEmpty())
        return out;
    for (const double beep : beeps) {
        qsizetype nearest = 0;
        // The strict comparison keeps the earlier frame on a tie. With frames at 0, 0.04 and 0.08,
        // a beep at 0.05 gives frame 1 and +0.01, a beep at 0.07 gives frame 2 and -0.01: the
        // distance is negative when the beep comes before its nearest frame.
        for (qsizetype i = 1; i < frames.size(); ++i)
            if (std::abs(frames.at(i).time - beep) < std::abs(frames.at(nearest).time - beep))
                nearest = i;
        out.append({nearest, beep - frames.at(nearest).time});
    }
    return out;
}

} // namespace

QString runTool(const QString& program, const QStringList& args, QByteArray* out) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    if (out)
        *out = p.readAllStandardOutput();
    // The error output is a result here, not just a diagnosis: decodeErrors returns it as it is,
    // and beepOnsets finds its times in it.
    return QString::fromUtf8(p.readAllStandardError()).trimmed();
}

QList<int> levels(const QString& file, bool fields) {
    QByteArray raw;
    // Averaging each picture down to 8 by 8 grey pixels of one byte makes every frame exactly 64
    // bytes of raw output, which the loop below relies on. The passthrough mode keeps ffmpeg from
    // repeating or dropping frames to even out the rate, which would falsify the count.
    runTool(ffmpeg(),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
             QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-fps_mode"),
             QStringLiteral("passthrough"), QStringLiteral("-vf"),
             QString::fromLatin1(fields ? "separatefields,scale=8:8:flags=area,format=gray"
                                        : "scale=8:8:flags=area,format=gray"),
             QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")},
            &raw);
    QList<int> out;
    for (qsizetype i = 0; i + 64 <= raw.size(); i += 64) {
        int sum = 0;
        // char may be signed, and a grey of 200 would then count as -56 without the cast.
        for (int j = 0; j < 64; ++j)
            sum += static_cast<unsigned char>(raw.at(i + j));
        // Adding half the divisor rounds to the nearest level: a sum of 6432, an average of 100.5,
        // gives 6464 / 64 = 101.
        out.append((sum + 32) / 64);
    }
    return out;
}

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
    // The filter prints a line with the frame's time before the line with its average, so the time
    // is held until the level arrives. The offsets 9 and 23 are the lengths of the two texts
    // searched for.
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
    return runTool(ffmpeg(),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                    QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
}

double streamEnd(const QString& file, const QString& stream) {
    QByteArray out;
    runTool(toolPath(QStringLiteral("ffprobe")),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             stream, QStringLiteral("-show_entries"),
             QStringLiteral("packet=pts_time,duration_time"), QStringLiteral("-of"),
             QStringLiteral("csv=p=0"), file},
            &out);
    // Packets come in decoding order, so the last one need not end last: with 0.04 long packets at
    // 0, 0.12 and 0.04 the end is 0.16, not 0.08. Without a packet the result stays -1.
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
        // Splitting an empty output still yields one empty line, which would pass for stream 0 if
        // the conversion were not checked.
        bool ok = false;
        const int index = line.split(',').value(0).toInt(&ok);
        // Only the next index in turn is taken. After "0,video" and "1,audio" the list holds two
        // kinds, so a second listing of 0 and 1 no longer matches and is passed over.
        if (ok && index == kinds.size())
            kinds.append(QString::fromUtf8(line.split(',').value(1)).trimmed());
    }
    return kinds;
}

QList<double> beepOnsets(const QString& file, int track) {
    // No "-v error" here, unlike the other calls: silencedetect reports at the info level, which
    // that option would hide. The end of a silence is the start of a beep, so sound that runs from
    // the very beginning gives no onset.
    const QString log =
        runTool(ffmpeg(),
                QStringList{QStringLiteral("-i"), file} + OnOneClock +
                    QStringList{QStringLiteral("-filter:a:%1").arg(track),
                                QStringLiteral("silencedetect=n=-30dB:d=0.05"),
                                QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    QList<double> onsets;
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

FilmReading readFilm(const QString& path) {
    FilmReading f{path, shownFrames(path)};
    f.fieldOrder = fieldOrder(path);
    // Splitting a progressive picture into fields would only give each frame twice, so its list
    // stays empty.
    if (f.fieldOrder != QLatin1String("progressive"))
        f.fields = levels(path, true);
    f.streams = streamKinds(path);
    // Tracks are counted among the audio streams alone, as ffmpeg's "a:N" does, so beeps.at(1) is
    // the second sound track wherever it stands in the file.
    for (int track = 0; track < f.streams.count(QStringLiteral("audio")); ++track)
        f.beeps.append(beepOnsets(path, track));
    return f;
}

QList<double> beepShifts(const FilmReading& source, const FilmReading& result,
                         const QList<int>& kept) {
    QList<double> worst;
    for (qsizetype track = 0; track < source.beeps.size() && track < result.beeps.size(); ++track) {
        // The source's distances are looked up by frame number. If two beeps share a nearest
        // frame, the later one replaces the earlier.
        QHash<qsizetype, double> own;
        for (const auto& [frame, after] : beepFrames(source.frames, source.beeps.at(track)))
            own.insert(frame, after);
        // Starting at -1 keeps "nothing to compare" apart from a shift of 0. If a beep lies 0.010
        // after source frame 50, and 0.035 after result frame 20 with kept[20] = 50, the shift is
        // 0.025. A result frame outside `kept` maps to -1, which is never a key in `own`.
        double shift = -1;
        for (const auto& [frame, after] : beepFrames(result.frames, result.beeps.at(track)))
            if (const qsizetype from = kept.value(frame, -1); own.contains(from))
                shift = std::max(shift, std::abs(after - own.value(from)));
        worst.append(shift);
    }
    return worst;
}

} // namespace snipel::test
