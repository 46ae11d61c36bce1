/*
 * Cuts paths at their last "/" and names at their last "." by text search alone, without asking
 * the disk.
 */
#include "base/title_names.h"

namespace snipel {

QString FolderOf(const QString& path) {
    // Without a "/" lastIndexOf() gives -1, so left(0) returns the empty folder.
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString WithSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString FilePart(const QString& path) {
    const QString folder = FolderOf(path);
    if (folder.isEmpty())
        return path;
    QString s = path;
    return s.remove(folder, Qt::CaseSensitive);
}

QString FileExtension(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    // For ".profile" the dot stands at 0: the whole name is the extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString InputFileName(const QString& path) {
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const QString ext = FileExtension(path);
    if (!ext.isEmpty())
        name.remove(ext, Qt::CaseSensitive);
    return name;
}

} // namespace snipel
