#pragma once
#include "app/user_dialogs.h"

namespace snipel {

// The real dialogs: Qt's message boxes with German buttons, the desktop's
// file chooser and URL handler.
class QtUserDialogs final : public UserDialogs {
public:
    void information(QWidget* parent, const QString& text) override;
    void message(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text, bool defaultYes) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& path) override;
    QString existingFolder(QWidget* parent, const QString& caption, const QString& start) override;
    bool openUrl(const QUrl& url) override;
};

} // namespace snipel
