#pragma once
// Gives a test its own HOME and XDG folders in a fresh temporary folder, so no
// test reads or writes a real user's files. The previous values come back
// when the object goes.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <optional>

namespace snipel::test {

class IsolatedHome {
public:
    IsolatedHome();
    ~IsolatedHome();
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;

    QString root() const { return dir_.path(); }
    QString home() const { return root() + QStringLiteral("/home"); }
    QString configHome() const { return home() + QStringLiteral("/.config"); }
    QString runtimeDir() const { return root() + QStringLiteral("/runtime"); }
    // The settings folder the program uses under this HOME, with trailing "/".
    QString settingsDir() const { return configHome() + QStringLiteral("/Nibnib/"); }

private:
    void set(const char* name, const QString& value);
    QTemporaryDir dir_;
    std::map<QByteArray, std::optional<QByteArray>> saved_;
};

} // namespace snipel::test
