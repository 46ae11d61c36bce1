#include "processing/segment_command.h"

namespace snipel {

namespace {

// One part of a command: an option with its value, or a path or filter that
// the display form quotes.
struct Part {
    QStringList tokens;
    bool quoted = false;
};

Part opt(const QString& text) {
    return {text.split(u' ', Qt::SkipEmptyParts), false};
}
Part opt(const QStringList& tokens) {
    return {tokens, false};
}
Part quoted(const QString& text) {
    return {{text}, true};
}

FfmpegCommand assemble(const QList<Part>& parts) {
    FfmpegCommand c;
    QStringList shown;
    for (const Part& p : parts) {
        c.arguments += p.tokens;
        shown.append(p.quoted ? u'"' + p.tokens.value(0) + u'"' : p.tokens.join(u' '));
    }
    // Only the ends are trimmed: a double blank inside stays where an empty
    // option stood.
    c.display = shown.join(u' ').trimmed();
    return c;
}

} // namespace

QStringList OptionArg(const QString& name, const QString& value) {
    if (value.isEmpty())
        return {};
    return {name, value};
}

QString FfmpegSeconds(qint64 position) {
    // QString::asprintf formats in the C locale: always a point.
    return QString::asprintf("%.3f", static_cast<double>(position) / 10000.0 / 1000.0);
}

FfmpegCommand BuildCutCommand(const QString& source, const QString& target, qint64 start,
                              qint64 stop, bool audioOnly, int audioMode, int bitrate,
                              int videoMode) {
    const QString ss = start > 0 ? FfmpegSeconds(start) : QString();
    const QString t = stop > start && start >= 0 ? FfmpegSeconds(stop - start) : QString();
    const QStringList ssArg = OptionArg(QStringLiteral("-ss"), ss);
    const QStringList tArg = OptionArg(QStringLiteral("-t"), t);
    const Part y = opt(QStringLiteral("-y"));
    const Part in = opt(QStringLiteral("-i"));
    if (!audioOnly) {
        switch (videoMode & 0xFF) {
        case Schnell:
            return assemble({y, opt(ssArg), in, quoted(source), opt(tArg),
                             opt(QStringLiteral("-c copy -avoid_negative_ts make_zero")),
                             quoted(target)});
        case Genau:
            return assemble({y, in, quoted(source), opt(ssArg), opt(tArg),
                             opt(QStringLiteral("-c:v libx264 -crf 23")), quoted(target)});
        case Hybrid:
            return assemble({y, in, quoted(source), opt(ssArg), opt(tArg),
                             opt(QStringLiteral("-c:v libx264 -preset fast -crf 23")),
                             quoted(target)});
        default:
            return {};
        }
    }
    const Part firstSound = opt(QStringLiteral("-map 0:a:0 -vn"));
    switch (audioMode) {
    case 0:
        return assemble({y, opt(ssArg), in, quoted(source), opt(tArg), firstSound,
                         opt(QStringLiteral("-c:a copy -avoid_negative_ts make_zero")),
                         quoted(target)});
    case 1:
        return assemble({y, opt(ssArg), in, quoted(source), opt(tArg), firstSound,
                         opt(QStringLiteral("-c:a libmp3lame -b:a %1k").arg(bitrate)),
                         quoted(target)});
    case 2: {
        const Part vbr = opt(QStringLiteral("-c:a libmp3lame -q:a 0"));
        if (!ss.isEmpty() && !t.isEmpty())
            return assemble(
                {y, in, quoted(source), opt(ssArg), firstSound, opt(QStringLiteral("-af")),
                 quoted(QStringLiteral("atrim=start=0:duration=%1,asetpts=N/SR/TB").arg(t)), vbr,
                 quoted(target)});
        if (!ss.isEmpty())
            return assemble({y, in, quoted(source), opt(ssArg), firstSound, vbr, quoted(target)});
        if (!t.isEmpty()) // from the start, but only up to the stop
            return assemble({y, in, quoted(source), opt(tArg), firstSound, vbr, quoted(target)});
        return assemble({y, in, quoted(source), firstSound, vbr, quoted(target)});
    }
    default:
        return {};
    }
}

FfmpegCommand JoinCommand(const QString& listFile, const QString& target) {
    return assemble({opt(QStringLiteral("-y -f concat -safe 0 -i")), quoted(listFile),
                     opt(QStringLiteral("-c copy")), quoted(target)});
}

QStringList WithProgress(const QStringList& arguments) {
    return QStringList{QStringLiteral("-nostats"), QStringLiteral("-progress"),
                       QStringLiteral("pipe:1")} +
           arguments;
}

} // namespace snipel
