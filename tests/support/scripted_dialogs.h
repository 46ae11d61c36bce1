#pragma once
// Dialogs that answer from a script and record what they were shown, so
// commands run without a modal box stopping them.
#include "core/user_dialogs.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>

namespace snipel::test {

class ScriptedDialogs final : public UserDialogs {
public:
    struct Shown {
        QString kind; // "information", "message", "error", "confirm", "choose"
        QString text;
    };

    QList<Shown> shown;
    QList<QUrl> openedUrls;
    std::deque<bool> confirmAnswers;   // next answers to confirm(); default "Nein"
    std::deque<int> chooseAnswers;     // next answers to choose(); default the last button
    std::deque<QString> fileAnswers;   // next answers to openFileName(); default cancel
    std::deque<QString> folderAnswers; // next answers to existingFolder(); default cancel
    std::deque<QString> saveAnswers;   // next answers to saveFileName(); default cancel
    QStringList savePresets;           // what the save dialog was preset with
    QStringList folderStarts;          // where the folder chooser started
    bool openUrlResult = true;
    int openDialogs = 0; // how often the open dialog was shown

    // Runs while a box is shown, as the events a real box lets through.
    std::function<void()> whileShown;

    void information(const QString& text) override {
        shown.append({QStringLiteral("information"), text});
        if (whileShown)
            whileShown();
    }
    void message(const QString& text) override { shown.append({QStringLiteral("message"), text}); }
    void warning(const QString& text) override { shown.append({QStringLiteral("warning"), text}); }
    void error(const QString& text) override { shown.append({QStringLiteral("error"), text}); }
    bool confirm(const QString& text, bool) override {
        shown.append({QStringLiteral("confirm"), text});
        return pop(confirmAnswers, false);
    }
    int choose(const QString& text, const QStringList& buttons, int) override {
        shown.append({QStringLiteral("choose"), text});
        return pop(chooseAnswers, static_cast<int>(buttons.size()) - 1);
    }
    QString openFileName(const QString&, const QString&, const QString&) override {
        ++openDialogs;
        return pop(fileAnswers, QString());
    }
    QString saveFileName(const QString&, const QString& path) override {
        savePresets.append(path);
        return pop(saveAnswers, QString());
    }
    QString existingFolder(const QString&, const QString& start) override {
        folderStarts.append(start);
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
