#include "base/whole_file.h"

#include <QSaveFile>

namespace snipel {

bool WriteWholeFile(const QString& path, const QByteArray& content) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Qt 6.4's commit() reports success although its own last flush failed:
    // the bytes are flushed and looked at here, before anything is renamed.
    if (out.write(content) != content.size() || !out.flush() ||
        out.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace snipel
