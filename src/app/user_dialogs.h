#pragma once
// Every dialog that waits for the user goes through this interface, so the
// window's commands can run headless with scripted answers.
#include <QString>
#include <QUrl>

class QWidget;

namespace snipel {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // Information box with one "OK" button, centred on the window.
    virtual void information(QWidget* parent, const QString& text) = 0;
    // Message box without an icon, "OK" only.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // Warning box with one "OK" button.
    virtual void warning(QWidget* parent, const QString& text) = 0;
    // The box for an error that ended a command.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // Question with "Ja" and "Nein"; true for "Ja".
    virtual bool confirm(QWidget* parent, const QString& text, bool defaultYes) = 0;
    // Open dialog; the chosen path, or empty on cancel.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    // Save dialog preset with `path`; the chosen path, or empty on cancel.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& path) = 0;
    // Folder chooser; the chosen folder, or empty on cancel.
    virtual QString existingFolder(QWidget* parent, const QString& caption,
                                   const QString& start) = 0;
    // Opens a document or address with the desktop's program for it.
    virtual bool openUrl(const QUrl& url) = 0;
};

} // namespace snipel
