/*
 * Runs Qt's folder chooser modally. The longer overload builds the dialog, works out where it
 * stands from the owner and the screen, and changes `directory` only after a confirmed choice; the
 * shorter one calls it with placement 0.
 */
#include "app/select_directory.h"

#include "view/view_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace snipel {

bool SelectDirectoryEx(QWidget* owner, const QString& caption, const QString& root,
                       QString& directory, QFileDialog::Options options, int placement, int x,
                       int y) {
    // Qt's own dialog: a desktop portal's chooser cannot be placed.
    QFileDialog dialog(owner, caption, directory.isEmpty() ? root : directory);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(options | QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // The size has to be settled first, as the placement below is worked out from it.
    dialog.adjustSize();
    QWidget* window = owner ? owner->window() : nullptr;
    const QScreen* screen =
        window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    std::optional<QRect> ownerRect;
    if (window)
        ownerRect = window->frameGeometry();
    // Without a position from DialogPlacement() the dialog is not moved.
    if (const auto at = DialogPlacement(placement, ownerRect, screen ? screen->geometry() : QRect(),
                                        QPoint(x, y), dialog.size()))
        dialog.move(*at);
    // Cancelling, or an empty selection, leaves the caller's `directory` as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    directory = dialog.selectedFiles().constFirst();
    return true;
}

bool SelectDirectoryEx(QWidget* owner, const QString& caption, const QString& root,
                       QString& directory, QFileDialog::Options options) {
    return SelectDirectoryEx(owner, caption, root, directory, options, 0, 0, 0);
}

} // namespace snipel
