#pragma once
#include "core/user_dialogs.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace snipel {

// The real dialogs: Qt's message boxes with German buttons, the desktop's
// file chooser and URL handler, standing over the main window once it is
// there.
class QtUserDialogs final : public UserDialogs {
public:
    void setOwner(QWidget* owner) { owner_ = owner; }
    // The system asks the program to end: from now on no box waits for a
    // click that will never come. What a box would have said goes to `log`;
    // questions get their safe answer (no, or the last button).
    void endQuietly(std::function<void(const QString&)> log);

    void information(const QString& text) override;
    void message(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text, bool defaultYes) override;
    int choose(const QString& text, const QStringList& buttons, int defaultIndex) override;
    QString openFileName(const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& path) override;
    QString existingFolder(const QString& caption, const QString& start) override;
    bool openUrl(const QUrl& url) override;

private:
    // True when no box may be shown; the text is logged then.
    bool quiet(const QString& text) const;
    // True, and said, when a file dialog would run out of file handles.
    bool noRoomForFileDialog();

    QPointer<QWidget> owner_;
    std::function<void(const QString&)> quietLog_;
};

} // namespace snipel
