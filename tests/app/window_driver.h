#pragma once
// Drives the program as a user does: the core and its window built as main
// builds them, controls and commands found by their names, dialogs answered
// from a script, and waits for what the player reports.
#include "app/window/form_play_win.h"
#include "core/core.h"

#include "scripted_dialogs.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace snipel::test {

// The core and the window over it; the window goes first.
struct Program {
    explicit Program(ScriptedDialogs& dialogs, Locations locations = Locations::forThisUser(),
                     const QString& commandLineFile = {})
        : core(std::make_unique<Core>(dialogs, std::move(locations))),
          window(std::make_unique<TFormPlayWin>(*core, commandLineFile)) {}
    ~Program() { window.reset(); }
    std::unique_ptr<Core> core;
    std::unique_ptr<TFormPlayWin> window;
    TFormPlayWin* operator->() const { return window.get(); }
    TFormPlayWin& operator*() const { return *window; }
    MpvPlayer& player() const { return core->player(); }
    TitleSession& session() const { return core->session(); }
    CutEditor& editor() const { return core->editor(); }
};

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
inline bool openFile(const Program& p, ScriptedDialogs& dialogs, const QString& path) {
    QSignalSpy settled(&p.session(), &TitleSession::activationSettled);
    dialogs.fileAnswers.push_back(path);
    action(*p, "ac_open")->trigger();
    const bool loaded = waitForActivation(settled);
    if (!loaded) // say why, for the failing test's output
        qWarning() << "not opened:" << path << dialogs.texts(QStringLiteral("error"))
                   << dialogs.fileAnswers.size() << dialogs.openDialogs;
    return loaded;
}

// Waits until mpv has told the picture's size: the window fits itself to it
// a moment after the film has opened.
inline bool waitForPictureSize(const Program& p) {
    return QTest::qWaitFor([&] { return !p.player().nativeVideoSize().isEmpty(); }, 5000);
}

// Seeks the player to `position` and waits until it is there.
inline void seekTo(const Program& p, qint64 position) {
    QSignalSpy settled(&p.player(), &MpvPlayer::seekSettled);
    p.player().seek(position);
    settled.wait(3000);
    // A settling told late for an earlier seek must not end the wait: the
    // position itself has to be there (within about a frame). When it never
    // comes, the caller's own checks of the position say so.
    static_cast<void>(QTest::qWaitFor(
        [&] { return std::abs(p.player().position() - position) < 600'000; }, 10000));
}

} // namespace snipel::test
