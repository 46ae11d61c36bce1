/*
 * Puts messages, questions and file choosers on the screen as modal Qt dialogs over the owner
 * window, and can be switched to answer without showing them. The message and question methods
 * first ask quiet(): once endQuietly() has stored a log function, the text goes there and the
 * method returns at once, questions with their refusing answer. Otherwise runBox() shows the box
 * and turns the click into a button index. The file choosers also check the supply of file handles
 * before they open.
 */
#include "app/qt_user_dialogs.h"

#include "app/select_directory.h"
#include "process/file_handles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace snipel {
namespace {

// A box with the buttons given (none: "OK"); the index of the one clicked,
// the last one for Esc.
int runBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
           const QStringList& buttons = {}, int defaultIndex = 0) {
    // Texts break their lines with CR, CR LF or LF alike.
    QString shown = text;
    // The pair goes first: with single CRs turned first, "a\r\nb" would become "a\n\nb" and show
    // an empty line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QMessageBox box(icon, QStringLiteral("Snipel"), shown, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText); // paths and program output are never markup
    QFont f = box.font();
    f.setBold(true);
    f.setPointSize(12);
    box.setFont(f);
    if (buttons.isEmpty()) {
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
        return 0;
    }
    QList<QPushButton*> made;
    for (int i = 0; i < buttons.size(); ++i)
        made.append(box.addButton(buttons.at(i), i == 0 ? QMessageBox::YesRole
                                                 : i == buttons.size() - 1
                                                     ? QMessageBox::NoRole
                                                     : QMessageBox::ActionRole));
    // An index outside the list falls back to the first button.
    box.setDefaultButton(made.value(defaultIndex, made.first()));
    box.setEscapeButton(made.last());
    box.exec();
    const int chosen =
        static_cast<int>(made.indexOf(static_cast<QPushButton*>(box.clickedButton())));
    // When no listed button was clicked, indexOf gives -1, which counts as the last button: 2 of
    // three.
    return chosen < 0 ? static_cast<int>(made.size()) - 1 : chosen;
}

} // namespace

void QtUserDialogs::endQuietly(std::function<void(const QString&)> log) {
    // quiet() takes a set function as the sign to show nothing, so an empty `log` is replaced by
    // one that drops the text, and quiet mode holds without a log too.
    quietLog_ = log ? std::move(log) : [](const QString&) {};
}

bool QtUserDialogs::noRoomForFileDialog() {
    // A file dialog starts threads that the system's limit on open files
    // would end with a crash.
    const QString shortage = FileHandleShortage();
    if (shortage.isEmpty())
        return false;
    error(shortage);
    return true;
}

bool QtUserDialogs::quiet(const QString& text) const {
    if (!quietLog_)
        return false;
    quietLog_(text);
    return true;
}

void QtUserDialogs::information(const QString& text) {
    if (!quiet(text))
        runBox(owner_, QMessageBox::Information, text);
}

void QtUserDialogs::message(const QString& text) {
    if (!quiet(text))
        runBox(owner_, QMessageBox::NoIcon, text);
}

void QtUserDialogs::warning(const QString& text) {
    if (!quiet(text))
        runBox(owner_, QMessageBox::Warning, text);
}

void QtUserDialogs::error(const QString& text) {
    if (!quiet(text))
        runBox(owner_, QMessageBox::Critical, text);
}

bool QtUserDialogs::confirm(const QString& text, bool defaultYes) {
    if (quiet(text))
        return false;
    // Esc gives the last index, 1 for "Nein", so it means no even when "Ja" is the default.
    return runBox(owner_, QMessageBox::Question, text,
                  {QStringLiteral("Ja"), QStringLiteral("Nein")}, defaultYes ? 0 : 1) == 0;
}

int QtUserDialogs::choose(const QString& text, const QStringList& buttons, int defaultIndex) {
    if (quiet(text))
        return static_cast<int>(buttons.size()) - 1;
    return runBox(owner_, QMessageBox::Question, text, buttons, defaultIndex);
}

QString QtUserDialogs::openFileName(const QString& caption, const QString& folder,
                                    const QString& filter) {
    // quiet() comes first: in quiet mode the caption is logged and the handles are not checked. A
    // cancelled chooser returns a null string as well, so callers can't tell the two apart.
    if (quiet(caption) || noRoomForFileDialog())
        return {};
    return QFileDialog::getOpenFileName(owner_, caption, folder, filter);
}

QString QtUserDialogs::saveFileName(const QString& caption, const QString& path) {
    if (quiet(caption) || noRoomForFileDialog())
        return {};
    return QFileDialog::getSaveFileName(owner_, caption, path);
}

QString QtUserDialogs::existingFolder(const QString& caption, const QString& start) {
    if (quiet(caption) || noRoomForFileDialog())
        return {};
    QString folder = start;
    return SelectDirectoryEx(owner_, caption, QString(), folder, QFileDialog::ShowDirsOnly)
               ? folder
               : QString();
}

bool QtUserDialogs::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace snipel
