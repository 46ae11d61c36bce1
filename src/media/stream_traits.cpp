/*
 * Turns two ffprobe reports in JSON into one StreamTraits: the first describes the streams and the
 * container, the second the opening sound packets. The streams are parsed first, because packets
 * are matched to sound tracks by stream index and converted to samples with the track's rate.
 * ProbeStreamTraits runs ffprobe for both reports in turn and hands the text to ParseStreamTraits,
 * which starts no process itself. Values that ffprobe leaves out end as 0, empty or false.
 */
#include "media/stream_traits.h"

#include "media/probing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cmath>
#include <map>
#include <span>

namespace snipel {

namespace {

// Splits ffprobe's fractions: "30000/1001" gives 30000 and 1001, a bare "25" gives 25 and 1. Text
// that is no number counts as 0, so empty text gives 0 and 1, while "0/0" keeps a denominator of
// 0: check it before dividing.
void rational(const QString& text, int& num, int& den) {
    const QStringList parts = text.split(u'/');
    num = parts.value(0).toInt();
    den = parts.size() > 1 ? parts.value(1).toInt() : 1;
}

// Broken JSON, a missing key or a value that is no array all end as an empty array, so the loops
// over it simply do not run.
QJsonArray arrayOf(const QByteArray& json, const char* key) {
    return QJsonDocument::fromJson(json).object().value(QLatin1String(key)).toArray();
}

} // namespace

StreamTraits ParseStreamTraits(const QByteArray& streamsJson, const QByteArray& packetsJson) {
    StreamTraits t;
    const QJsonObject root = QJsonDocument::fromJson(streamsJson).object();
    t.start = ProbeNumber(root.value(QLatin1String("format"))
                              .toObject()
                              .value(QLatin1String("start_time"))
                              .toString());
    const QString format = root.value(QLatin1String("format"))
                               .toObject()
                               .value(QLatin1String("format_name"))
                               .toString();
    // format_name is a comma-separated list such as "mov,mp4,m4a,3gp,3g2,mj2", so whole names are
    // compared. An unknown format counts as not exact.
    t.seeksExactly = !format.isEmpty() && !format.split(u',').contains(QLatin1String("mpegts")) &&
                     !format.split(u',').contains(QLatin1String("mpeg"));
    bool picture = false;
    // From ffprobe's stream index to the position in t.sounds. With the picture as stream 0 and
    // sound as streams 1 and 2, it holds 1 to 0 and 2 to 1.
    std::map<int, qsizetype> soundByStream;
    for (const QJsonValue& v : arrayOf(streamsJson, "streams")) {
        const QJsonObject s = v.toObject();
        const QString type = s.value(QLatin1String("codec_type")).toString();
        // Cover pictures are no film.
        const bool attached = s.value(QLatin1String("disposition"))
                                  .toObject()
                                  .value(QLatin1String("attached_pic"))
                                  .toInt() != 0;
        // The first video stream that is no cover fills the picture's fields; later ones are
        // passed over.
        if (type == QLatin1String("video") && !picture && !attached) {
            picture = true;
            t.codec = s.value(QLatin1String("codec_name")).toString();
            t.profile = s.value(QLatin1String("profile")).toString();
            t.level = s.value(QLatin1String("level")).toInt();
            t.pixelFormat = s.value(QLatin1String("pix_fmt")).toString();
            t.width = s.value(QLatin1String("width")).toInt();
            t.height = s.value(QLatin1String("height")).toInt();
            rational(s.value(QLatin1String("r_frame_rate")).toString(), t.rateNum, t.rateDen);
            rational(s.value(QLatin1String("avg_frame_rate")).toString(), t.avgNum, t.avgDen);
            t.reorder = s.value(QLatin1String("has_b_frames")).toInt();
            t.fieldOrder = s.value(QLatin1String("field_order")).toString();
            for (const QJsonValue& d : s.value(QLatin1String("side_data_list")).toArray())
                if (const QJsonValue r = d.toObject().value(QLatin1String("rotation"));
                    r.isDouble())
                    t.rotation = r.toInt();
        } else if (type == QLatin1String("audio")) {
            // Taken before the append below, when the list's size is still the position this track
            // will get.
            soundByStream[s.value(QLatin1String("index")).toInt()] = t.sounds.size();
            SoundTrack sound;
            sound.codec = s.value(QLatin1String("codec_name")).toString();
            // ffprobe writes sample_rate and bit_rate as JSON strings but channels as a number,
            // hence the detour through toString here.
            sound.sampleRate = s.value(QLatin1String("sample_rate")).toString().toInt();
            sound.channels = s.value(QLatin1String("channels")).toInt();
            sound.bitRate = s.value(QLatin1String("bit_rate")).toString().toInt();
            sound.language = s.value(QLatin1String("tags"))
                                 .toObject()
                                 .value(QLatin1String("language"))
                                 .toString();
            t.sounds.append(sound);
        }
    }
    // Each track's first packet, and its length in samples: one of the
    // fixed frame sizes of the usual codecs (containers that count in
    // milliseconds tell the length only roughly).
    // (Matroska may leave the first packet's length out: the first told counts.)
    // Opus chooses its packets' length as it encodes: all those read must
    // agree before one counts.
    std::map<int, bool> found;
    // Kept apart from found, since a packet may tell its time but not its length: the start is
    // then settled while the length waits for a later packet.
    std::map<int, bool> measured;
    for (const QJsonValue& v : arrayOf(packetsJson, "packets")) {
        const QJsonObject p = v.toObject();
        const int stream = p.value(QLatin1String("stream_index")).toInt();
        const auto track = soundByStream.find(stream);
        if (track == soundByStream.end())
            continue;
        SoundTrack& sound = t.sounds[track->second];
        const bool opus = sound.codec == QLatin1String("opus");
        // Other codecs are done after one told length. Opus goes on until a 0 shows that its
        // length is unknown or varies, which no later packet can undo.
        if (measured[stream] && (!opus || sound.packetSamples == 0))
            continue;
        if (!found[stream]) {
            sound.firstPacket =
                ProbeNumber(p.value(QLatin1String("pts_time")).toString()) - t.start;
            found[stream] = true;
        }
        const QString told = p.value(QLatin1String("duration_time")).toString();
        if (told.isEmpty() || told == QLatin1String("N/A"))
            continue;
        // A length rounded to milliseconds still finds its size: 0.021 s at 48000 Hz is 1008
        // samples, 16 away from 1024 and within the 2 % (20.48) allowed. The ranges around the
        // sizes do not overlap, so at most one fits; with none, size stays 0.
        const double samples = ProbeNumber(told) * sound.sampleRate;
        static constexpr std::array OpusSizes{120, 240, 480, 960, 1920, 2880};
        static constexpr std::array FixedSizes{1024, 1152, 1536, 2048};
        int size = 0;
        for (const int fixed :
             opus ? std::span<const int>(OpusSizes) : std::span<const int>(FixedSizes))
            if (std::abs(samples - fixed) < fixed * 0.02)
                size = fixed;
        // The first told length sets the size, later Opus packets can only confirm or clear it:
        // 960, 960, 480 ends as 0.
        if (!measured[stream])
            sound.packetSamples = size;
        else if (size != sound.packetSamples)
            sound.packetSamples = 0;
        measured[stream] = true;
    }
    return t;
}

// The entries asked for here must cover what ParseStreamTraits reads; a field missing from the
// list would silently take its default there.
StreamTraits ProbeStreamTraits(const QString& ffprobe, const QString& media, const StopFlag* stop) {
    const QString streams = RunAndCapture(
        ffprobe,
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
         QStringLiteral(
             "stream=index,codec_type,codec_name,profile,level,pix_fmt,width,height,"
             "r_frame_rate,avg_frame_rate,has_b_frames,field_order,sample_rate,channels,bit_rate:"
             "stream_tags=language:stream_side_data=rotation:stream_disposition=attached_pic:"
             "format=start_time,"
             "format_name"),
         QStringLiteral("-of"), QStringLiteral("json"), media},
        stop);
    // "%+#64" ends the reading after 64 packets from the start, so the film is not read through.
    // Selecting the sound streams does not renumber them: stream_index still matches the index of
    // the first report.
    const QString packets = RunAndCapture(
        ffprobe,
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
         QStringLiteral("a"), QStringLiteral("-read_intervals"), QStringLiteral("%+#64"),
         QStringLiteral("-show_entries"),
         QStringLiteral("packet=stream_index,pts_time,duration_time"), QStringLiteral("-of"),
         QStringLiteral("json"), media},
        stop);
    return ParseStreamTraits(streams.toUtf8(), packets.toUtf8());
}

} // namespace snipel
