/*
 * Picks the path for a result, either in the fixed folder from the settings or by asking the user.
 */
#include "app/output_name.h"

#include "base/title_names.h"
#include "config/ini_store.h"
#include "config/settings_keys.h"
#include "processing/output_naming.h"

#include <QDir>

namespace snipel {

QString MakeOutputName(UserDialogs& dialogs, QWidget* parent, const QString& settingsDir,
                       const QString& source, const QString& suffix) {
    const QString folder =
        IniReadString(settingsDir, SecDirectories, key::SpeicherortDef, QDir::homePath() + u'/');
    const bool fixed = IniReadInteger(settingsDir, SecDirectories, key::Speicherortfest, 0) != 0;
    QString name;
    if (fixed) {
        // Only the source's file name is used here; the dialog below starts from its whole path.
        name = WithSlash(folder) + InputFileName(source) + suffix;
    } else {
        name = dialogs.saveFileName(parent, QStringLiteral("Speichern unter"),
                                    PathWithoutExtension(source) + suffix);
        // An empty result means the user cancelled, so callers must check for it.
        if (name.isEmpty())
            return {};
    }
    // Names from both branches pass through here, so the returned name may differ from the one
    // chosen in the dialog.
    return FirstFreeName(name, QStringLiteral(".mp4"));
}

} // namespace snipel
