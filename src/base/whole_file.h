#pragma once
// Writing a file as a whole: into a new file beside it, renamed over the old
// one only once every byte is on disk. A failure (a full disk, a file too
// large) leaves the old file as it was.
#include <QByteArray>
#include <QString>

namespace snipel {

// True when `path` now holds `content`.
bool WriteWholeFile(const QString& path, const QByteArray& content);

} // namespace snipel
