#include "processing/join_list.h"

namespace snipel {

QByteArray JoinListText(const QStringList& files) {
    QByteArray text;
    for (QString path : files) {
        path.replace(u'\'', QStringLiteral("'\\''"));
        text += "file '" + path.toUtf8() + "'\r\n";
    }
    return text;
}

} // namespace snipel
