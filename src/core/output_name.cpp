#include "core/output_name.h"

#include "base/title_names.h"
#include "processing/output_naming.h"

#include <QDir>

namespace snipel {

namespace {
const QString Mp4 = QStringLiteral(".mp4");
} // namespace

QString MakeOutputName(UserDialogs& dialogs, const Settings& settings, const QString& source,
                       const QString& suffix) {
    const QString folder = settings.speicherortDef();
    const bool fixed = settings.speicherortfest();
    QString name;
    if (fixed) {
        name = WithSlash(folder) + InputFileName(source) + suffix;
    } else {
        name = dialogs.saveFileName(QStringLiteral("Speichern unter"),
                                    PathWithoutExtension(source) + suffix);
        if (name.isEmpty())
            return {};
        // A typed ".mp4" is the result's own extension, not part of its name.
        if (name.endsWith(Mp4, Qt::CaseInsensitive))
            name.chop(Mp4.size());
    }
    // The film itself is named as it is, so the command can refuse it.
    if (SameFile(name + Mp4, source))
        return name + Mp4;
    return FirstFreeName(name, Mp4);
}

} // namespace snipel
