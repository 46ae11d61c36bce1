#pragma once
// The name of the one result of a whole-film job (a conversion, a text
// overlay): in the fixed folder, or where the user saves it.
#include "config/settings.h"
#include "core/user_dialogs.h"

namespace snipel {

// source's name without extension + suffix, in the fixed folder or as the
// save dialog returns it, numbered with the first free "-n" and ending in
// ".mp4" (a typed ".mp4" is not doubled). The source itself comes back as
// it is, for the caller to refuse. Empty when the user cancels the dialog.
QString MakeOutputName(UserDialogs& dialogs, const Settings& settings, const QString& source,
                       const QString& suffix);

} // namespace snipel
