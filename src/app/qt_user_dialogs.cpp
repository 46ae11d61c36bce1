#include "app/qt_user_dialogs.h"

#include "app/select_directory.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace snipel {
namespace {

int runBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, bool question,
           bool defaultYes) {
    // Texts break their lines with CR, CR LF or LF alike.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QMessageBox box(icon, QStringLiteral("Snipel"), shown, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText); // paths and program output are never markup
    QFont f = box.font();
    f.setBold(true);
    f.setPointSize(12);
    box.setFont(f);
    if (!question) {
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
        return QMessageBox::Ok;
    }
    QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
    box.setDefaultButton(defaultYes ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? QMessageBox::Yes : QMessageBox::No;
}

} // namespace

void QtUserDialogs::information(const QString& text) {
    runBox(owner_, QMessageBox::Information, text, false, false);
}

void QtUserDialogs::message(const QString& text) {
    runBox(owner_, QMessageBox::NoIcon, text, false, false);
}

void QtUserDialogs::warning(const QString& text) {
    runBox(owner_, QMessageBox::Warning, text, false, false);
}

void QtUserDialogs::error(const QString& text) {
    runBox(owner_, QMessageBox::Critical, text, false, false);
}

bool QtUserDialogs::confirm(const QString& text, bool defaultYes) {
    return runBox(owner_, QMessageBox::Question, text, true, defaultYes) == QMessageBox::Yes;
}

QString QtUserDialogs::openFileName(const QString& caption, const QString& folder,
                                    const QString& filter) {
    return QFileDialog::getOpenFileName(owner_, caption, folder, filter);
}

QString QtUserDialogs::saveFileName(const QString& caption, const QString& path) {
    return QFileDialog::getSaveFileName(owner_, caption, path);
}

QString QtUserDialogs::existingFolder(const QString& caption, const QString& start) {
    QString folder = start;
    return SelectDirectoryEx(owner_, caption, QString(), folder, QFileDialog::ShowDirsOnly)
               ? folder
               : QString();
}

bool QtUserDialogs::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace snipel
