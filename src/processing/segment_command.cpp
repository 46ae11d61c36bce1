#include "processing/segment_command.h"

#include "base/media_time.h"

namespace snipel {

QStringList OptionArg(const QString& name, const QString& value) {
    if (value.isEmpty())
        return {};
    return {name, value};
}

QString FfmpegSeconds(qint64 position) {
    // QString::asprintf formats in the C locale: always a point.
    return QString::asprintf("%.3f", SecondsFromMediaTime(position));
}

FfmpegCommand BuildCutCommand(const QString& source, const QString& target, qint64 start,
                              qint64 stop, bool audioOnly, int audioMode, int bitrate,
                              int videoMode) {
    const QString ss = start > 0 ? FfmpegSeconds(start) : QString();
    const QString t = stop > start && start >= 0 ? FfmpegSeconds(stop - start) : QString();
    const QStringList ssArg = OptionArg(QStringLiteral("-ss"), ss);
    const QStringList tArg = OptionArg(QStringLiteral("-t"), t);
    const CommandPart y = Opt(QStringLiteral("-y"));
    const CommandPart in = Opt(QStringLiteral("-i"));
    if (!audioOnly) {
        switch (videoMode & 0xFF) {
        case Schnell:
            return AssembleCommand({y, Opt(ssArg), in, Quoted(source), Opt(tArg),
                                    Opt(QStringLiteral("-c copy -avoid_negative_ts make_zero")),
                                    Quoted(target)});
        case Genau:
            return AssembleCommand({y, in, Quoted(source), Opt(ssArg), Opt(tArg),
                                    Opt(QStringLiteral("-c:v libx264 -crf 23")), Quoted(target)});
        case Hybrid:
            return AssembleCommand({y, in, Quoted(source), Opt(ssArg), Opt(tArg),
                                    Opt(QStringLiteral("-c:v libx264 -preset fast -crf 23")),
                                    Quoted(target)});
        default:
            return {};
        }
    }
    const CommandPart firstSound = Opt(QStringLiteral("-map 0:a:0 -vn"));
    switch (audioMode) {
    case 0:
        return AssembleCommand({y, Opt(ssArg), in, Quoted(source), Opt(tArg), firstSound,
                                Opt(QStringLiteral("-c:a copy -avoid_negative_ts make_zero")),
                                Quoted(target)});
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

FfmpegCommand JoinCommand(const QString& listFile, const QString& target) {
    return AssembleCommand({Opt(QStringLiteral("-y -f concat -safe 0 -i")), Quoted(listFile),
                            Opt(QStringLiteral("-c copy")), Quoted(target)});
}

QStringList WithProgress(const QStringList& arguments) {
    return QStringList{QStringLiteral("-nostats"), QStringLiteral("-progress"),
                       QStringLiteral("pipe:1")} +
           arguments;
}

} // namespace snipel
