#pragma once
// Drives the main window as a user does: finds its controls and commands by
// their names, answers its dialogs from a script, and waits for what the
// player reports.
#include "app/window/form_play_win.h"
#include "playback/title_session.h"

#include "scripted_dialogs.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <cstdlib>

namespace snipel::test {

template <typename T = QWidget> T* control(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("the window has no %s", name);
    return found;
}

inline QAction* action(const QObject& window, const char* name) {
    return control<QAction>(window, name);
}

// Waits until the activation `settled` watches has settled; true when the
// file loaded.
inline bool waitForActivation(QSignalSpy& settled) {
    if (settled.isEmpty() && !settled.wait(10000))
        return false;
    return settled.first().first().toBool();
}

// "Datei laden", the dialog answered with `path`; waits for the player.
inline bool openFile(TFormPlayWin& w, ScriptedDialogs& dialogs, const QString& path) {
    QSignalSpy settled(&w.titleSession(), &TitleSession::activationSettled);
    dialogs.fileAnswers.push_back(path);
    action(w, "ac_open")->trigger();
    const bool loaded = waitForActivation(settled);
    if (!loaded) // say why, for the failing test's output
        qWarning() << "not opened:" << path << dialogs.texts(QStringLiteral("error"))
                   << dialogs.fileAnswers.size() << dialogs.openDialogs;
    return loaded;
}

// Seeks the player to `position` and waits until it is there.
inline void seekTo(TFormPlayWin& w, qint64 position) {
    QSignalSpy settled(&w.player(), &MpvPlayer::seekSettled);
    w.player().seek(position);
    settled.wait(3000);
    // A settling told late for an earlier seek must not end the wait: the
    // position itself has to be there (within about a frame). When it never
    // comes, the caller's own checks of the position say so.
    static_cast<void>(QTest::qWaitFor(
        [&] { return std::abs(w.player().position() - position) < 600'000; }, 10000));
}

} // namespace snipel::test
