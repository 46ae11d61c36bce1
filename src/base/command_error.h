#pragma once
// The one error type of the program: it ends a command, and its text is shown
// to the user as it stands.
#include <QString>

#include <stdexcept>

namespace snipel {

class CommandError : public std::runtime_error {
public:
    explicit CommandError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

} // namespace snipel
