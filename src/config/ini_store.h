#pragma once
// The settings file: one INI file per user, read and written one value per call.
// Section and key names compare without regard to case; a missing file, section
// or key, or a value of the wrong form, gives the caller's default. Nothing is
// cached: every call goes to the file.
#include <QString>

namespace snipel {

// Path of the settings file inside `folder` (a "/" is added when missing).
QString IniFilePath(const QString& folder);

QString IniReadString(const QString& folder, const QString& section, const QString& key,
                      const QString& def);
void IniWriteString(const QString& folder, const QString& section, const QString& key,
                    const QString& value);
bool IniReadBool(const QString& folder, const QString& section, const QString& key, bool def);
void IniWriteBool(const QString& folder, const QString& section, const QString& key, bool value);
int IniReadInteger(const QString& folder, const QString& section, const QString& key, int def);
bool IniWriteInteger(const QString& folder, const QString& section, const QString& key, int value);
float IniReadFloat(const QString& folder, const QString& section, const QString& key, float def);
bool IniWriteFloat(const QString& folder, const QString& section, const QString& key, double value);

// A settings file that is no text (zero bytes in it) or a folder in its
// place is renamed aside (".beschädigt"), so that the program starts with the
// defaults and keeps what it writes. What was done, in German, for the user;
// empty when the file is fine or missing.
QString SetAsideDamagedIniFile(const QString& folder);

// Turns UTF-8 text that was read as 8-bit characters ("Ã¼") back into the one
// character ("ü"); applied to every string read.
QString RepairReadString(QString s);

} // namespace snipel
