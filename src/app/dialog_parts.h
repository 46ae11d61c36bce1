#pragma once
// Pieces the dialogs share.
#include <QString>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QWidget;

namespace snipel {

// A titled box of radio buttons in `columns` columns, named `name` and its
// buttons `name`_0, _1, …; `group` gets them with their index as id.
QGroupBox* radioGroup(QWidget* parent, const QString& title, const char* name,
                      const QStringList& items, int columns, QButtonGroup*& group);
// A label for `buddy`.
QLabel* label(QWidget* parent, const QString& text, QWidget* buddy);

} // namespace snipel
