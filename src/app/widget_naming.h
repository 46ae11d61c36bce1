#pragma once
#include <QString>
#include <QWidget>

#include <type_traits>

namespace snipel {

// Gives an object its name, and a widget the name screen readers announce.
template <typename W> W* named(W* w, const char* name, const QString& accessible = {}) {
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<QWidget, W>) {
        if (!accessible.isEmpty())
            w->setAccessibleName(accessible);
    }
    return w;
}

} // namespace snipel
