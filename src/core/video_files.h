#pragma once
// The video files the program offers to open: the open dialog's filter, and
// the types its desktop entry takes (which must name the same files).
#include <QString>
#include <QStringList>

namespace snipel {

// Without the dot, lower case, in the dialog's order.
QStringList VideoFileSuffixes();
// "Videodateien (*.mp4 …);;Alle Dateien (*)"
QString VideoFileFilter();

} // namespace snipel
