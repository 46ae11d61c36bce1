#pragma once
// Dialogs that answer from a script and record what they were shown, so
// window tests run without a modal box stopping them.
#include "app/user_dialogs.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <deque>

namespace snipel::test {

class ScriptedDialogs final : public UserDialogs {
public:
    struct Shown {
        QString kind; // "information", "message", "error", "confirm"
        QString text;
    };

    QList<Shown> shown;
    QList<QUrl> openedUrls;
    std::deque<bool> confirmAnswers;   // next answers to confirm(); default "Nein"
    std::deque<QString> fileAnswers;   // next answers to openFileName(); default cancel
    std::deque<QString> folderAnswers; // next answers to existingFolder(); default cancel
    std::deque<QString> saveAnswers;   // next answers to saveFileName(); default cancel
    QStringList savePresets;           // what the save dialog was preset with
    bool openUrlResult = true;
    int openDialogs = 0; // how often the open dialog was shown

    void information(QWidget*, const QString& text) override {
        shown.append({QStringLiteral("information"), text});
    }
    void message(QWidget*, const QString& text) override {
        shown.append({QStringLiteral("message"), text});
    }
    void warning(QWidget*, const QString& text) override {
        shown.append({QStringLiteral("warning"), text});
    }
    void error(QWidget*, const QString& text) override {
        shown.append({QStringLiteral("error"), text});
    }
    bool confirm(QWidget*, const QString& text, bool) override {
        shown.append({QStringLiteral("confirm"), text});
        return pop(confirmAnswers, false);
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        ++openDialogs;
        return pop(fileAnswers, QString());
    }
    QString saveFileName(QWidget*, const QString&, const QString& path) override {
        savePresets.append(path);
        return pop(saveAnswers, QString());
    }
    QString existingFolder(QWidget*, const QString&, const QString&) override {
        return pop(folderAnswers, QString());
    }
    bool openUrl(const QUrl& url) override {
        openedUrls.append(url);
        return openUrlResult;
    }

    QStringList texts(const QString& kind) const {
        QStringList out;
        for (const Shown& s : shown)
            if (s.kind == kind)
                out.append(s.text);
        return out;
    }

private:
    template <typename T> static T pop(std::deque<T>& q, T fallback) {
        if (q.empty())
            return fallback;
        T v = q.front();
        q.pop_front();
        return v;
    }
};

} // namespace snipel::test
