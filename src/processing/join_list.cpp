/*
 * Builds the text of an ffmpeg concat list, escaping quotes in paths and adding lengths where
 * known.
 */
#include "processing/join_list.h"

namespace snipel {

QByteArray JoinListText(const QStringList& files) {
    return JoinListText(files, {});
}

QByteArray JoinListText(const QStringList& files, const QList<double>& durations) {
    QByteArray text;
    for (qsizetype i = 0; i < files.size(); ++i) {
        QString path = files.at(i);
        path.replace(u'\'', QStringLiteral("'\\''"));
        text += "file '" + path.toUtf8() + "'\r\n";
        // value() gives 0 past the list's end, so a short or empty list is fine.
        if (durations.value(i) > 0)
            text += "duration " + QByteArray::number(durations.at(i), 'f', 6) + "\r\n";
    }
    return text;
}

} // namespace snipel
