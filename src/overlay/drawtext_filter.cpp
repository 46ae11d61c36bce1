#include "overlay/drawtext_filter.h"

#include <QFileInfo>

namespace snipel {

QString NormalizeOverlayText(const QString& Text) {
    QString t = Text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    t.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    while (t.endsWith(u'\n'))
        t.chop(1);
    return t;
}

QString EscapeFilterPath(const QString& Path) {
    // Inside the quotes the graph level keeps everything but a quote; the
    // option level then reads backslash escapes. A quote in the path closes
    // the quotes, stands escaped for both levels, and opens them again.
    QString out;
    out.reserve(Path.size() + 8);
    for (const QChar c : Path) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u':')
            out += QStringLiteral("\\:");
        else if (c == u'\'')
            out += QStringLiteral("'\\\\\\''");
        else
            out += c;
    }
    return out;
}

OverlayPlace OverlayPosition(int textpos) {
    const QString left = QStringLiteral("10");
    const QString centre = QStringLiteral("(w-text_w)/2");
    const QString right = QStringLiteral("(w-text_w-10)");
    const QString top = QStringLiteral("10");
    const QString middle = QStringLiteral("(h-text_h)/2");
    const QString bottom = QStringLiteral("(h-text_h-10)");
    switch (textpos) {
    case 0:
        return {left, top};
    case 1:
        return {centre, top};
    case 2:
        return {right, top};
    case 4:
        return {left, bottom};
    case 5:
        return {centre, bottom};
    case 6:
        return {right, bottom};
    default:
        return {centre, middle};
    }
}

QString BuildDrawTextFilter(const DrawTextSpec& s) {
    QString f =
        QStringLiteral("drawtext=fontfile='") + EscapeFilterPath(s.fontFile) +
        QStringLiteral("':textfile='") + EscapeFilterPath(s.textFile) +
        QStringLiteral("':fontcolor=") + s.fontColour + QStringLiteral(":box=") + s.textbox +
        QStringLiteral(":boxborderw=") + s.borderWidth + QStringLiteral(":boxcolor=") +
        s.boxColour + s.alphaSuffix + QStringLiteral(":fontsize=") + QString::number(s.fontSize) +
        QStringLiteral(":line_spacing=-10:x=") + s.place.x + QStringLiteral(":y=") + s.place.y;
    // The text is drawn as it stands: with expansion a "%" in it would
    // start an expression and nothing would be drawn.
    f += QStringLiteral(":expansion=none");
    if (s.end > 0)
        f += QStringLiteral(":enable=between(t\\,%1\\,%2)").arg(s.start).arg(s.end);
    else if (s.start > 0)
        f += QStringLiteral(":enable=gte(t\\,%1)").arg(s.start);
    return f;
}

QString MovieFlags(const QString& target) {
    return QFileInfo(target).suffix().compare(QStringLiteral("mkv"), Qt::CaseInsensitive) == 0
               ? QString()
               : QStringLiteral(" -movflags +faststart");
}

FfmpegCommand BuildOverlayCommand(const QString& input, const QString& filter,
                                  const QString& target) {
    // "0:a?": a film without sound is no error.
    return AssembleCommand({Opt(QStringLiteral("-y -i")), Quoted(input), Opt(QStringLiteral("-vf")),
                            Quoted(filter),
                            Opt(QStringLiteral("-map 0:v -map 0:a? -c:v libx264 -crf 23 -preset "
                                               "veryfast -pix_fmt yuv420p -c:a aac "
                                               "-b:a 192k") +
                                MovieFlags(target)),
                            Quoted(target)});
}

} // namespace snipel
