#pragma once
// The folder chooser, standing where the caller wants it.
#include <QFileDialog>
#include <QString>

class QWidget;

namespace snipel {

// Shows the folder chooser with `caption`, starting at `directory` (or at
// `root` when that is empty). `placement` 0: centred on the owner's monitor
// (the primary one without an owner); 1: centred on the owner; 2: its
// top-left corner at (x, y); else where the system puts it. True when the
// user confirmed a folder; `directory` then holds it.
bool SelectDirectoryEx(QWidget* owner, const QString& caption, const QString& root,
                       QString& directory, QFileDialog::Options options, int placement, int x,
                       int y);
// Centred on the owner's monitor.
bool SelectDirectoryEx(QWidget* owner, const QString& caption, const QString& root,
                       QString& directory, QFileDialog::Options options);

} // namespace snipel
