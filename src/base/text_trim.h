#pragma once
#include <QString>

namespace snipel {

// Removes leading and trailing characters with codes up to 32 (blanks and
// control characters), the way paths and folder settings are cleaned.
QString TrimBlanks(const QString& s);

} // namespace snipel
