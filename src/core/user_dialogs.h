#pragma once
// Every dialog that waits for the user goes through this interface, so the
// commands can run headless with scripted answers. The real dialogs stand
// over the main window.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace snipel {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // Information box with one "OK" button, centred on the window.
    virtual void information(const QString& text) = 0;
    // Message box without an icon, "OK" only.
    virtual void message(const QString& text) = 0;
    // Warning box with one "OK" button.
    virtual void warning(const QString& text) = 0;
    // The box for an error that ended a command.
    virtual void error(const QString& text) = 0;
    // Question with "Ja" and "Nein"; true for "Ja".
    virtual bool confirm(const QString& text, bool defaultYes) = 0;
    // Question with the buttons given (the last one also answers Esc); the
    // index of the one chosen.
    virtual int choose(const QString& text, const QStringList& buttons, int defaultIndex) = 0;
    // Open dialog; the chosen path, or empty on cancel.
    virtual QString openFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    // Save dialog preset with `path`; the chosen path, or empty on cancel.
    virtual QString saveFileName(const QString& caption, const QString& path) = 0;
    // Folder chooser; the chosen folder, or empty on cancel.
    virtual QString existingFolder(const QString& caption, const QString& start) = 0;
    // Opens a document or address with the desktop's program for it.
    virtual bool openUrl(const QUrl& url) = 0;
};

} // namespace snipel
