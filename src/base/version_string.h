#pragma once
#include <QString>

namespace snipel {

// "Version " (withPrefix) followed by the chosen parts of the program's
// version, joined by ".".
QString GetVersionString(bool withPrefix, bool major, bool minor, bool release, bool build);

} // namespace snipel
