/*
 * Derives the names that results and work files get, and tells whether two paths mean one file.
 * The two-argument FirstFreeName asks the disk, the other asks whatever predicate the caller hands
 * in; WorkFileFor goes through FreeNameThatFits, which ends there too. Names are picked, not
 * reserved: nothing is created here.
 */
#include "processing/output_naming.h"

#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace snipel {

QString PathWithoutExtension(const QString& path) {
    return FolderOf(path) + InputFileName(path);
}

QString SceneOutputName(const QString& base, int nr, const QString& ext) {
    return base + QStringLiteral("-cut") + QString::number(nr) + ext;
}

QString FirstFreeName(const QString& stem, const QString& ext,
                      const std::function<bool(const QString&)>& exists) {
    QString name = stem + ext;
    for (int n = 1; exists(name); ++n)
        name = stem + u'-' + QString::number(n) + ext;
    return name;
}

QString FirstFreeName(const QString& stem, const QString& ext) {
    // A dangling link counts as taken: writing through it would land elsewhere.
    return FirstFreeName(stem, ext, [](const QString& p) {
        const QFileInfo fi(p);
        return fi.exists() || fi.isSymLink();
    });
}

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    const QByteArray pa = QFile::encodeName(a), pb = QFile::encodeName(b);
    // Device and inode settle it when both files exist. Otherwise the folders are resolved and the
    // file names compared, so a target not yet written is still matched through a linked folder.
    if (::stat(pa.constData(), &sa) == 0 && ::stat(pb.constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    const auto place = [](const QString& p) {
        const QFileInfo fi(p);
        const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
        return (folder.isEmpty() ? fi.absolutePath() : folder) + u'/' + fi.fileName();
    };
    return place(a) == place(b);
}

bool WritesOnto(const QStringList& targets, const QString& source) {
    return std::any_of(targets.cbegin(), targets.cend(),
                       [&](const QString& target) { return SameFile(target, source); });
}

QString FreeNameThatFits(const QString& stem, const QString& ext, const QString& shortStem) {
    // Room for a number ("-99") the name may still get.
    constexpr int Room = 3;
    // Counted in encoded bytes, not characters: an umlaut takes two in UTF-8. With its extension
    // the name may take up to 252 bytes, as 252 + 3 = 255.
    const bool fits = QFile::encodeName(QFileInfo(stem + ext).fileName()).size() + Room <= NameMax;
    return FirstFreeName(fits ? stem : FolderOf(stem) + shortStem, ext);
}

QString WorkFileFor(const QString& target) {
    // The extension stays last: it tells ffmpeg the container.
    return FreeNameThatFits(FolderOf(target) + u'.' + InputFileName(target) +
                                QStringLiteral(".teil"),
                            FileExtension(target), QStringLiteral(".snipel.teil"));
}

} // namespace snipel
