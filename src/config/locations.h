#pragma once
// Where the program finds and keeps things. Made once at start and handed to
// whoever needs them; where ffmpeg is, the settings tell.
#include <QString>

namespace snipel {

inline const QString IniFileName = QStringLiteral("Snipel.ini");
inline const QString CutTableName = QStringLiteral("cutlist");

struct Locations {
    QString ProgramDir;  // folder of the executable, trailing "/"
    QString SettingsDir; // per-user folder of the settings file and the database, trailing "/"

    // This program's folder and this user's settings folder (made when
    // missing: a failure shows later as defaults and lost writes).
    static Locations forThisUser();
    // The same with another program folder (an installed copy, a test).
    static Locations forThisUser(const QString& programDir);
};

} // namespace snipel
