#include "processing/join_list.h"

namespace snipel {

QByteArray JoinListText(const QStringList& files) {
    return JoinListText(files, {});
}

namespace {

QByteArray fileLine(QString path) {
    path.replace(u'\'', QStringLiteral("'\\''"));
    return "file '" + path.toUtf8() + "'\r\n";
}

} // namespace

QByteArray JoinListText(const QStringList& files, const QList<double>& durations) {
    QByteArray text;
    for (qsizetype i = 0; i < files.size(); ++i) {
        text += fileLine(files.at(i));
        if (durations.value(i) > 0)
            text += "duration " + QByteArray::number(durations.at(i), 'f', 6) + "\r\n";
    }
    return text;
}

QByteArray JoinListSpans(const QStringList& files, const QList<double>& starts) {
    // The reader moves each file's timestamps by where it begins in the
    // whole less its in-point: by nothing, as both are the same time.
    QByteArray text;
    for (qsizetype i = 0; i < files.size(); ++i) {
        text += fileLine(files.at(i));
        text += "inpoint " + QByteArray::number(starts.value(i), 'f', 6) + "\r\n";
        if (i + 1 < files.size())
            text += "outpoint " + QByteArray::number(starts.value(i + 1), 'f', 6) + "\r\n";
    }
    return text;
}

} // namespace snipel
