#include "base/title_names.h"

namespace snipel {

static QString folderPart(const QString& path) {
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString FilePart(const QString& path) {
    const QString folder = folderPart(path);
    if (folder.isEmpty())
        return path;
    QString s = path;
    return s.remove(folder, Qt::CaseSensitive);
}

QString FileExtension(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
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
