#pragma once
#include <QString>
#include <QStringList>

namespace snipel {

inline const QString HelpFileName = QStringLiteral("Kurz-Anleitung.pdf");

// The user guide beside the executable; an installed program keeps it in
// share/snipel/ next to its bin/ folder.
QString HelpFilePath(const QString& programDir);

// The name the desktop knows the program by: its menu entry, its icon.
inline const QString AppId = QStringLiteral("de.nibnib.Snipel");

// The program's icons in the theme's sizes (PNG files), largest last: from
// icons/ beside the executable, else from the installed share/icons/.
// None when neither is there.
QStringList AppIconFiles(const QString& programDir);

} // namespace snipel
