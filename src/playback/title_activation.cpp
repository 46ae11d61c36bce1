// Making a file the current title.
#include "app/form_play_win.h"

#include "app/globals.h"
#include "app/ini_store.h"
#include "app/settings_keys.h"
#include "app/status_bar.h"
#include "playback/title_names.h"

#include <QCoreApplication>
#include <QPushButton>

namespace snipel {

void TFormPlayWin::ActionAfterLoadedTitle() {
    FVideoLoaded = false;
    IniWriteString(SettingsDir, SecSettings, key::Zuletztgesehen, FVideoFileName);
    btn_cutnr->setText(QStringLiteral("0"));
    SetTitleNames(FVideoFileName);
    QCoreApplication::processEvents(); // the new name shows at once
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

void TFormPlayWin::SetTitleNames(const QString& path) {
    input_file = InputFileName(path);
    statusBarPanels->setPanelText(2, FilePart(path));
}

} // namespace snipel
