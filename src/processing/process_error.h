#pragma once
#include <QString>
#include <stdexcept>

namespace snipel {

// An error that ends a command; its text is shown to the user as it stands.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

} // namespace snipel
