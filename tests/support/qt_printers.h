/*
 * Puts single strings in quotes, so that empty text and blanks at either end show in a failed
 * test's message; lists are joined with bars instead.
 */
#pragma once
// Lets GoogleTest print Qt strings in its messages.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s;
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"' << b.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << l.join(QStringLiteral("|"));
}
