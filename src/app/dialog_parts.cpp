/*
 * Small builders for dialogs; what they make belongs to the parent passed in, which deletes it.
 */
#include "app/dialog_parts.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace snipel {

QGroupBox* radioGroup(QWidget* parent, const QString& title, const char* name,
                      const QStringList& items, int columns, QButtonGroup*& group) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromUtf8(name));
    auto* grid = new QGridLayout(box);
    group = new QButtonGroup(box);
    // Rounds up, and the grid fills column by column: 5 items in 2 columns give (5 + 1) / 2 = 3
    // rows, so item 3 lands in row 0, column 1. `columns` must not be 0.
    const int rows = static_cast<int>((items.size() + columns - 1) / columns);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items.at(i), box);
        r->setObjectName(QStringLiteral("%1_%2").arg(QString::fromUtf8(name)).arg(i));
        r->setAccessibleName(items.at(i).trimmed());
        group->addButton(r, i);
        grid->addWidget(r, i % rows, i / rows);
    }
    return box;
}

QLabel* label(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace snipel
