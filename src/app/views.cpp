// The window's views: standard view, cut panel, command states.
#include "app/form_play_win.h"

#include "app/globals.h"
#include "app/ini_store.h"
#include "app/settings_keys.h"
#include "app/status_bar.h"
#include "app/view_flags.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>

namespace snipel {

void TFormPlayWin::setCommandEnabled(QAction* action, bool enabled) {
    action->setEnabled(enabled && action->property(BuiltCommand).toBool());
}

void TFormPlayWin::ac_standardansichtExecute() {
    ac_nurVideofenster->setChecked(false);
    if (isFullScreen() || isMaximized() || isMinimized())
        showNormal();
    PopupMenuOpened = false;

    // Without ffmpeg the cut panel stays hidden, whatever the setting says.
    const bool wanted =
        IniReadBool(SettingsDir, SecSettings, key::SchnittsteuerungZeigen, false) && VideoCut;
    ac_SchnittsteuerungZeigen->setChecked(wanted);

    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int screenWidth = s ? s->geometry().width() : StandardWidth;
    const int bottom = wanted ? StandardBottom - CutPanelHeight : StandardBottom;
    setFrameBounds(
        QRect(QPoint((screenWidth - StandardWidth) / 2, 50),
              QPoint((screenWidth - StandardWidth) / 2 + StandardWidth - 1, bottom - 1)));

    menuBar()->setVisible(true);
    pnl_bottom->setVisible(wanted);
    DsTrackBar->setVisible(true);
    statusBarPanels->setVisible(true);

    ShowCutPanel();
    const bool jobRunning = ac_videokonvertieren->isChecked() || ac_Texteinblendung->isChecked();
    if (jobRunning)
        pnl_bottom->setVisible(true);
    else if (!wanted)
        pnl_bottom->setVisible(false);

    setCommandEnabled(ac_nurVideofenster, true);
    if (created_)
        setVisible(true);
    enableMenuItems();
}

void TFormPlayWin::ShowCutPanel() {
    if (!ac_SchnittsteuerungZeigen->isChecked())
        return;
    pnl_bottom->setFixedHeight(CutPanelHeight);
    pnl_bottom->setVisible(true);
    setFrameBounds(frameBounds().adjusted(0, 0, 0, CutPanelHeight));
}

QRect TFormPlayWin::frameBounds() const {
    return isVisible() ? frameGeometry() : pendingFrameBounds_.value_or(frameGeometry());
}

void TFormPlayWin::setFrameBounds(const QRect& bounds) {
    // The frame's size is known only once the window shows; until then the
    // wanted bounds wait and are applied on showing.
    if (!isVisible())
        pendingFrameBounds_ = bounds;
    const int frameW = frameGeometry().width() - width();
    const int frameH = frameGeometry().height() - height();
    move(bounds.topLeft());
    resize(bounds.width() - frameW, bounds.height() - frameH);
}

void TFormPlayWin::ac_SchnittsteuerungZeigenExecute() {
    ResetPlaybackFlags();
    const bool checked = ac_SchnittsteuerungZeigen->isChecked();
    IniWriteBool(SettingsDir, SecSettings, key::SchnittsteuerungZeigen, checked);
    ShowControls(checked);
}

void TFormPlayWin::ShowControls(bool visible) {
    pnl_bottom->setVisible(visible);
    Steuerelementezeigen(visible);
}

void TFormPlayWin::Steuerelementezeigen(bool vis) {
    const bool jobRunning = ac_videokonvertieren->isChecked() || ac_Texteinblendung->isChecked();
    for (QWidget* child : pnl_bottom->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setVisible(vis && !jobRunning);
    ShowProgressControls(jobRunning);
}

void TFormPlayWin::ShowProgressControls(bool visible) {
    lbl_gauge->setVisible(visible);
    Gauge1->setVisible(visible);
    btn_abbruch->setVisible(visible);
}

void TFormPlayWin::ResetPlaybackFlags() {
    WindowDragged = false;
    PopupMenuOpened = false;
    DraggingWindow = false;
    FullscreenSwitched = false;
    StopAtCutEnd = false;
    tmr1xClick->stop();
}

void TFormPlayWin::enableMenuItems() {
    SoundLevel->setEnabled(true);
    for (QAction* a :
         {ac_Texteinblendung, ac_Vollbild, popupmen_Mauszeigerein, popupmen_Mauszeigeraus})
        setCommandEnabled(a, true);
}

void TFormPlayWin::disableMenuItems() {
    SoundLevel->setEnabled(false);
    for (QAction* a :
         {ac_Texteinblendung, ac_Vollbild, popupmen_Mauszeigerein, popupmen_Mauszeigeraus})
        setCommandEnabled(a, false);
}

} // namespace snipel
