#pragma once
// Names derived from a path: its folder, its file name, its extension.
#include <QString>

namespace snipel {

// The folder part of a path, with its trailing "/" ("" when there is none).
QString FolderOf(const QString& path);

// A folder as names are built from it: with one trailing "/".
QString WithSlash(const QString& folder);

// The extension of the path's file name, from its last "." on ("" if none).
QString FileExtension(const QString& path);

// The file name with every occurrence of its extension (exact case) removed:
// "/v/clip.mp4.mp4" gives "clip".
QString InputFileName(const QString& path);

// The path with every occurrence of its folder part removed: the file name.
QString FilePart(const QString& path);

} // namespace snipel
