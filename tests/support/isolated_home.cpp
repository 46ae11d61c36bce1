/*
 * Makes a temporary folder tree, points HOME and the XDG variables into it and puts the old values
 * back at the end. The environment belongs to the whole process, so objects that overlap must go
 * in reverse order of their making.
 */
#include "isolated_home.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace snipel::test {

IsolatedHome::IsolatedHome() : dir_(QDir::tempPath() + QStringLiteral("/isolated-XXXXXX")) {
    QDir().mkpath(home());
    QDir().mkpath(runtimeDir());
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    set("HOME", home());
    set("XDG_CONFIG_HOME", configHome());
    set("XDG_DATA_HOME", home() + QStringLiteral("/.local/share"));
    set("XDG_STATE_HOME", home() + QStringLiteral("/.local/state"));
    set("XDG_CACHE_HOME", home() + QStringLiteral("/.cache"));
    set("XDG_RUNTIME_DIR", runtimeDir());
}

IsolatedHome::~IsolatedHome() {
    for (const auto& [name, value] : saved_) {
        if (value)
            ::setenv(name.constData(), value->constData(), 1);
        else
            ::unsetenv(name.constData());
    }
}

void IsolatedHome::set(const char* name, const QString& value) {
    // Only the first value seen for a name is kept, so a second set() cannot overwrite what the
    // destructor restores; nullopt stands for a variable that was not set.
    if (!saved_.contains(name)) {
        const char* old = std::getenv(name);
        saved_[name] = old ? std::optional<QByteArray>(old) : std::nullopt;
    }
    ::setenv(name, QFile::encodeName(value).constData(), 1);
}

} // namespace snipel::test
