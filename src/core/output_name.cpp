#include "core/output_name.h"

#include "base/title_names.h"
#include "processing/output_naming.h"

#include <QDir>

namespace snipel {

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
    }
    return FirstFreeName(name, QStringLiteral(".mp4"));
}

} // namespace snipel
