/*
 * Turns one cut or one join into an ffmpeg command line and gives the user texts that go with it.
 * BuildCutCommand picks the arguments from the mode and the two positions; for a video it asks
 * VideoStreams which tracks to map. That choice and the notice in SubtitlesLeftOut both rest on
 * TakesSubtitle, so what is mapped and what is reported as dropped agree. JoinCommand then copies
 * finished parts together. Nothing here runs ffmpeg or keeps changing state; an empty command
 * means the mode has no single call here.
 */
#include "processing/segment_command.h"

#include "base/media_time.h"
#include "base/title_names.h"

namespace snipel {

QString VideoModeExplanation(int videoMode) {
    switch (videoMode) {
    case Schnell:
        return QStringLiteral("Kopie ohne Verlust, sehr schnell; jede Szene beginnt am "
                              "Schlüsselbild vor der Marke.");
    case Genau:
        return QStringLiteral("Bildgenau; das ganze Bild wird neu kodiert: langsam, etwas "
                              "Qualitätsverlust.");
    case Hybrid:
        return QStringLiteral("Wie genau, mit schnellerer Kodierung.");
    case Exakt:
        return QStringLiteral("Bildgenau und fast so schnell wie schnell: nur die Bilder bis "
                              "zum nächsten Schlüsselbild werden neu kodiert.");
    default:
        return {};
    }
}

// An empty value drops the name too; a bare "-ss" would make ffmpeg take the next argument as its
// value.
QStringList OptionArg(const QString& name, const QString& value) {
    if (value.isEmpty())
        return {};
    return {name, value};
}

// Rounded to three decimals, so a cut is placed to the millisecond: 12.3456 s becomes "12.346".
QString FfmpegSeconds(qint64 position) {
    // QString::asprintf formats in the C locale: always a point.
    return QString::asprintf("%.3f", SecondsFromMediaTime(position));
}

namespace {

bool targetIs(const QString& target, const char* ext) {
    return target.endsWith(QLatin1String(ext), Qt::CaseInsensitive);
}

} // namespace

bool TakesSubtitles(const QString& target) {
    return targetIs(target, ".mkv");
}

namespace {

// ".m2ts" and ".mts" need their own tests, since neither ends in ".ts" with its dot.
bool transportStream(const QString& target) {
    return targetIs(target, ".ts") || targetIs(target, ".m2ts") || targetIs(target, ".mts");
}

} // namespace

bool TakesSubtitle(const QString& target, const QString& kind) {
    if (TakesSubtitles(target))
        return kind != QLatin1String("dvb_teletext"); // Matroska has no teletext
    if (transportStream(target))
        return kind == QLatin1String("dvb_subtitle") || kind == QLatin1String("dvb_teletext");
    return false;
}

// The result holds positions among the subtitle tracks, counted from 0, not stream numbers of the
// file. For an .mkv, {"dvb_teletext", "dvb_subtitle"} gives {1}.
QList<int> SubtitleTracksKept(const QString& target, const QStringList& kinds) {
    QList<int> kept;
    for (int i = 0; i < kinds.size(); ++i)
        if (TakesSubtitle(target, kinds.at(i)))
            kept.append(i);
    return kept;
}

namespace {

// A kind of subtitles as users know it.
QString kindName(const QString& kind) {
    static const std::pair<const char*, const char*> names[] = {
        {"dvb_teletext", "Videotext"},
        {"dvb_subtitle", "DVB-Untertitel"},
        {"hdmv_pgs_subtitle", "Blu-ray-Untertitel"},
        {"dvd_subtitle", "DVD-Untertitel"},
        {"subrip", "SRT"},
        {"ass", "ASS"},
        {"ssa", "SSA"},
        {"mov_text", "MP4-Text"},
        {"webvtt", "WebVTT"}};
    for (const auto& [codec, name] : names)
        if (kind == QLatin1String(codec))
            return QString::fromUtf8(name);
    // An unlisted kind keeps ffmpeg's codec name, so the notice can still name it.
    return kind;
}

} // namespace

// With libvpx-vp9, "-crf" means constant quality only together with "-b:v 0"; otherwise a bitrate
// limits it. Only the low byte of the mode is compared, as in BuildCutCommand.
QStringList Vp9Options(int videoMode) {
    const bool fast = (videoMode & 0xFF) == Hybrid;
    return {QStringLiteral("-c:v"),      QStringLiteral("libvpx-vp9"),
            QStringLiteral("-crf"),      QStringLiteral("32"),
            QStringLiteral("-b:v"),      QStringLiteral("0"),
            QStringLiteral("-row-mt"),   QStringLiteral("1"),
            QStringLiteral("-deadline"), fast ? QStringLiteral("realtime") : QStringLiteral("good"),
            QStringLiteral("-cpu-used"), fast ? QStringLiteral("8") : QStringLiteral("4")};
}

// Empty when every track is kept. Tracks are counted singly but their kinds are named once:
// {"subrip", "subrip", "dvb_teletext"} into a .ts counts 2 tracks and names just "SRT".
QString SubtitlesLeftOut(const QString& target, const QStringList& kinds) {
    QStringList left;
    for (const QString& kind : kinds)
        if (!TakesSubtitle(target, kind) && !left.contains(kindName(kind)))
            left.append(kindName(kind));
    const qsizetype tracks = kinds.size() - SubtitleTracksKept(target, kinds).size();
    if (tracks == 0)
        return {};
    const QString ext = FileExtension(target);
    const QString what = tracks == 1 ? QStringLiteral("die Untertitelspur")
                                     : QStringLiteral("%1 Untertitelspuren").arg(tracks);
    if (!TakesSubtitles(target) && !transportStream(target))
        return what + QStringLiteral(" (das Format %1 nimmt keine auf)").arg(ext);
    // The arg call belongs to the chosen text in the parentheses, not to the whole sum, so the
    // "%1" there receives the kinds and "%2" the format.
    return what + (left.size() == 1
                       ? QStringLiteral(" (%1: das Format %2 nimmt diese Art nicht auf)")
                       : QStringLiteral(" (%1: das Format %2 nimmt diese Arten nicht auf)"))
                      .arg(left.join(QStringLiteral(", ")), ext);
}

// The "?" lets a film without sound through, while a missing picture makes ffmpeg fail. No value
// for the kinds means they were not read; an empty list means they were read and there are none,
// so even Matroska gets no subtitle map.
CommandPart VideoStreams(const QString& target, const std::optional<QStringList>& subtitleKinds) {
    // Every sound track (each keeps its language); the subtitles the
    // container takes.
    QString maps = QStringLiteral("-map 0:v:0 -map 0:a?");
    if (!subtitleKinds) {
        if (TakesSubtitles(target))
            maps += QStringLiteral(" -map 0:s?");
    } else {
        // These maps have no "?", so the kinds must be in the file's order and belong to this very
        // source; a track that does not exist would stop ffmpeg.
        for (const int track : SubtitleTracksKept(target, *subtitleKinds))
            maps += QStringLiteral(" -map 0:s:%1").arg(track);
    }
    return Opt(maps);
}

FfmpegCommand BuildCutCommand(const QString& source, const QString& target, qint64 start,
                              qint64 stop, bool audioOnly, int audioMode, int bitrate,
                              int videoMode, const std::optional<QStringList>& subtitleKinds) {
    // A start of 0 or less leaves out "-ss". The length is given, not the stop: 10 s to 25 s
    // becomes "-ss 10.000" and "-t 15.000". A stop not after the start leaves out "-t", and the
    // cut runs to the end of the film.
    const QString ss = start > 0 ? FfmpegSeconds(start) : QString();
    const QString t = stop > start && start >= 0 ? FfmpegSeconds(stop - start) : QString();
    const QStringList ssArg = OptionArg(QStringLiteral("-ss"), ss);
    const QStringList tArg = OptionArg(QStringLiteral("-t"), t);
    // ffmpeg overwrites an existing target without asking, so the target must never be the source.
    const CommandPart y = Opt(QStringLiteral("-y"));
    const CommandPart in = Opt(QStringLiteral("-i"));
    if (!audioOnly) {
        switch (videoMode & 0xFF) {
        case Schnell:
            // "-ss" before "-i" jumps in the input instead of reading up to the start; a copied
            // picture can then only begin at a keyframe. make_zero shifts the timestamps so that
            // the result starts at 0.
            return AssembleCommand(
                {y, Opt(ssArg), in, Quoted(source), Opt(tArg), VideoStreams(target, subtitleKinds),
                 Opt(QStringLiteral("-c copy -avoid_negative_ts make_zero")), Quoted(target)});
        case Genau:
        case Hybrid: {
            // The picture is made anew, the rest is kept as it is. WebM takes
            // no H.264: its picture becomes VP9.
            const bool genau = (videoMode & 0xFF) == Genau;
            const QString picture =
                targetIs(target, ".webm")
                    ? Vp9Options(videoMode).join(u' ')
                    : (genau ? QStringLiteral("-c:v libx264 -crf 23")
                             : QStringLiteral("-c:v libx264 -preset fast -crf 23"));
            // Each frame keeps its time: a film whose rate changes would
            // otherwise be forced to one rate, with frames dropped and doubled.
            const QString timing = QStringLiteral("-fps_mode passthrough -enc_time_base -1");
            // Here "-ss" stands after "-i": ffmpeg decodes from the beginning and discards
            // everything before the start. That hits the frame, but takes longer the later the
            // scene lies.
            return AssembleCommand({y, in, Quoted(source), Opt(ssArg), Opt(tArg),
                                    VideoStreams(target, subtitleKinds), Opt(picture), Opt(timing),
                                    Opt(QStringLiteral("-c:a copy -c:s copy")), Quoted(target)});
        }
        // Exakt lands here as well as unknown modes, and the caller gets an empty command.
        default:
            return {};
        }
    }
    // Without a "?", a film that has no sound makes the call fail instead of leaving an empty
    // file.
    const CommandPart firstSound = Opt(QStringLiteral("-map 0:a:0 -vn"));
    switch (audioMode) {
    case 0:
        return AssembleCommand({y, Opt(ssArg), in, Quoted(source), Opt(tArg), firstSound,
                                Opt(QStringLiteral("-c:a copy -avoid_negative_ts make_zero")),
                                Quoted(target)});
    // The bitrate is in kbit/s, 192 giving "-b:a 192k"; the other two sound modes ignore it.
    case 1:
        return AssembleCommand({y, Opt(ssArg), in, Quoted(source), Opt(tArg), firstSound,
                                Opt(QStringLiteral("-c:a libmp3lame -b:a %1k").arg(bitrate)),
                                Quoted(target)});
    case 2: {
        const CommandPart vbr = Opt(QStringLiteral("-c:a libmp3lame -q:a 0"));
        if (!ss.isEmpty() && !t.isEmpty())
            return AssembleCommand(
                {y, in, Quoted(source), Opt(ssArg), firstSound, Opt(QStringLiteral("-af")),
                 Quoted(QStringLiteral("atrim=start=0:duration=%1,asetpts=N/SR/TB").arg(t)), vbr,
                 Quoted(target)});
        if (!ss.isEmpty())
            return AssembleCommand(
                {y, in, Quoted(source), Opt(ssArg), firstSound, vbr, Quoted(target)});
        if (!t.isEmpty()) // from the start, but only up to the stop
            return AssembleCommand(
                {y, in, Quoted(source), Opt(tArg), firstSound, vbr, Quoted(target)});
        return AssembleCommand({y, in, Quoted(source), firstSound, vbr, Quoted(target)});
    }
    default:
        return {};
    }
}

// "-safe 0" lets the list name absolute paths, which the concat reader otherwise refuses. Without
// "-map 0" ffmpeg would pick one stream of each type and lose further sound tracks. As nothing is
// encoded again, the parts must match in streams and codecs.
FfmpegCommand JoinCommand(const QString& listFile, const QString& target) {
    // Every stream of the parts: they hold only what the cut kept.
    return AssembleCommand({Opt(QStringLiteral("-y -f concat -safe 0 -i")), Quoted(listFile),
                            Opt(QStringLiteral("-map 0 -c copy")), Quoted(target)});
}

// Progress goes to standard output as key=value lines, and "-nostats" silences the usual status
// line. The options go in front because ffmpeg ignores options that trail the last output file.
QStringList WithProgress(const QStringList& arguments) {
    return QStringList{QStringLiteral("-nostats"), QStringLiteral("-progress"),
                       QStringLiteral("pipe:1")} +
           arguments;
}

} // namespace snipel
