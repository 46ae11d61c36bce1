#pragma once
#include <QString>

namespace snipel {

inline const QString HelpFileName = QStringLiteral("Kurz-Anleitung.pdf");

// The user guide beside the executable; an installed program keeps it in
// share/snipel/ next to its bin/ folder.
QString HelpFilePath(const QString& programDir);

} // namespace snipel
