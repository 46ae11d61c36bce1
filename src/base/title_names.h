#pragma once
// Names derived from a video's path.
#include <QString>

namespace snipel {

// The extension of the path's file name, from its last "." on ("" if none).
QString FileExtension(const QString& path);

// The file name with every occurrence of its extension (exact case) removed:
// "/v/clip.mp4.mp4" gives "clip".
QString InputFileName(const QString& path);

// The path with every occurrence of its folder part removed: the file name.
QString FilePart(const QString& path);

} // namespace snipel
