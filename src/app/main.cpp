// Program entry: one Snipel per user; a second start hands its file over.
#include "app/app_style.h"
#include "app/command_line.h"
#include "app/qt_user_dialogs.h"
#include "app/quit_on_signal.h"
#include "app/window/form_play_win.h"
#include "base/text_trim.h"
#include "base/version_string.h"
#include "config/help_file.h"
#include "config/paths.h"
#include "core/core.h"
#include "core/single_instance.h"
#include "process/file_handles.h"
#include "process/heap_arenas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>
#include <cstdio>

using namespace snipel;

int main(int argc, char** argv) {
    LimitHeapArenas();
    RaiseFileHandleLimit();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    const CommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.ask == CommandLine::Ask::Help) {
        std::fputs(CommandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (commandLine.ask == CommandLine::Ask::Version) {
        std::printf("Snipel %s\n", qPrintable(GetVersionString(false, true, true, true, false)));
        return 0;
    }
    const QString argument = commandLine.file;

    const InstancePaths instance = InstancePaths::forUser();
    std::unique_ptr<InstanceLock> lock;
    if (instance.valid()) {
        lock = InstanceLock::tryAcquire(instance.lockFile);
        if (!lock) {
            // Another Snipel runs: hand the file over (if any) and end.
            if (TrimBlanks(argument).isEmpty())
                return 0;
            QCoreApplication app(argc, argv);
            HandOffToRunningInstance(instance.socket, HandOffPath(argument, QDir::currentPath()));
            return 0;
        }
    }

    // Without a runtime folder it can use, Qt would make one in the shared
    // temp folder: give it ours.
    if (!paths::isPrivateFolder(qEnvironmentVariable("XDG_RUNTIME_DIR")) && instance.valid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QFileInfo(instance.socket).absolutePath()));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Snipel"));
    QApplication::setStyle(new SnipelStyle); // the application takes ownership
    // The desktop matches the window to the menu entry and shows its icon.
    QGuiApplication::setDesktopFileName(AppId);
    QIcon icon;
    for (const QString& file : AppIconFiles(QCoreApplication::applicationDirPath() + u'/'))
        icon.addFile(file);
    QApplication::setWindowIcon(icon);
    std::setlocale(LC_NUMERIC, "C"); // the media library needs C number formats

    QTranslator qtGerman;
    if (qtGerman.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);

    QtUserDialogs dialogs;
    Core core(dialogs);
    TFormPlayWin window(core, argument);
    dialogs.setOwner(&window);
    const QuitOnSignal quitOnSignal([&] {
        // Nobody is there to click a box: what one would say goes to the log.
        dialogs.endQuietly([&core](const QString& text) {
            qWarning("%s", qPrintable(text));
            core.jobs().log(QStringLiteral("Beim Beenden (vom System verlangt): ") + text);
        });
        window.closeWithoutAsking();
    });
    InstanceServer server;
    if (lock) {
        server.setHandler([&](const QString& path, const InstanceServer::Answer& taken) {
            core.runCommand([&] { window.WndParams(path, taken); });
        });
        // Without a server a later start would find the lock and hand its
        // file to nobody: it had better run on its own.
        if (!server.listen(instance.socket))
            lock.reset();
    }
    window.show();
    return QApplication::exec();
}
