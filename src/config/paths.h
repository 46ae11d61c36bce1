#pragma once
// Folders of this platform that stand in for the original's fixed places.
#include <QString>

namespace snipel::paths {

// Folder of the running executable, with a trailing "/".
QString executableDir();

// Per-user folder of the settings file and the database:
// $XDG_CONFIG_HOME/Nibnib/ (default ~/.config/Nibnib/).
QString userSettingsDir();

// A folder only this user can enter, for the single-instance socket and
// other private runtime files: $XDG_RUNTIME_DIR/snipel/, or a 0700 folder
// under the user's cache folder when that variable is unset. Created on
// demand; empty when it cannot be made private.
QString privateRuntimeDir();

// True when `dir` is a folder of this user's that nobody else can enter, as
// a session's runtime folder must be.
bool isPrivateFolder(const QString& dir);

// The user's home folder with a trailing "/".
QString homeDir();

} // namespace snipel::paths
