// Moving through the video: seeks, steps, the playback timer, play/pause, the
// sliders, and the remembered positions.
#include "app/window/form_play_win.h"

#include "app/status_bar.h"
#include "app/track_bar.h"
#include "playback/navigation_rules.h"
#include "player/mpv_player.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace snipel {

void TFormPlayWin::gotoPosition(qint64 posi, bool play) {
    if (!graphActive())
        return; // nothing to seek in: the file was released
    posi = ClampToDuration(posi, session_.Dauer());
    FilterGraph->seek(posi);
    DsTrackBar->setValue(static_cast<int>(SliderValue(posi, TrackBarScaleFaktor)));
    if (play) {
        ResetPlaybackFlags();
        FilterGraph->play();
    }
}

void TFormPlayWin::setPosition(bool anfang, bool ende, qint64 step) {
    if (!graphActive())
        return;
    const qint64 dauer = session_.Dauer();
    const bool relative = !anfang && !ende;
    const qint64 from = relative ? FilterGraph->stepBase() : FilterGraph->position();
    const qint64 target = ClampToDuration(StepTarget(from, dauer, anfang, ende, step), dauer);
    if (relative) {
        FilterGraph->stepTo(target); // the frame nearest to the time asked for
        DsTrackBar->setValue(static_cast<int>(SliderValue(target, TrackBarScaleFaktor)));
    } else {
        gotoPosition(target, false);
    }
    FilterGraph->pause();
    if (pnl_bottom->isVisible()) {
        // The picture redraws by itself when mpv has the new frame.
        showStartFields(TimeOfDayFields(target));
        statusBarPanels->setPanelText(0, TimeText(target, dauer));
    }
}

void TFormPlayWin::DSBarTimerTimer() {
    ActionList1Update();
    if (!graphActive())
        return;
    const bool playing = FilterGraph->state() == PlayState::Playing;
    btn_startStop->setText(playing ? QStringLiteral("❚❚") : QStringLiteral("▶"));
    btn_startStop->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Wiedergabe"));
    btn_startStop->setVisible(true);
    const qint64 p = FilterGraph->position();
    const qint64 dauer = session_.Dauer();
    if (editor_.reachedCutEnd(p))
        FilterGraph->pause();
    if (p >= dauer)
        btn_startStop->setVisible(false);
    if (p != 0) {
        statusBarPanels->setPanelText(0, TimeText(p, dauer));
        if (!DsTrackBar->isSliderDown())
            DsTrackBar->setValue(static_cast<int>(SliderValue(p, TrackBarScaleFaktor)));
    }
}

void TFormPlayWin::togglePlayback(bool orStopped) {
    switch (FilterGraph->state()) {
    case PlayState::Playing:
        FilterGraph->pause();
        break;
    case PlayState::Paused:
        FilterGraph->play();
        break;
    case PlayState::Stopped:
        if (orStopped)
            FilterGraph->play();
        break;
    }
}

void TFormPlayWin::tmr1xClickTimer() {
    tmr1xClick->stop();
    togglePlayback(false);
}

void TFormPlayWin::btn_startStopClick() {
    togglePlayback(false);
}

void TFormPlayWin::VideoWindowClick() {
    if (view_.PopupMenuOpened) {
        view_.PopupMenuOpened = false; // the click that closed the menu
        return;
    }
    tmr1xClick->start();
}

void TFormPlayWin::VideoWindowKeyDown(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space)
        togglePlayback(false);
    else if (e->key() == Qt::Key_F)
        VideoWindowDblClick();
}

void TFormPlayWin::DSTrackBarKeyDown(QKeyEvent* e) {
    if (!graphActive())
        return;
    const qint64 step = ArrowKeyStepMs(session_.FVideoFileName());
    if (!view_.fullScreen && e->key() == Qt::Key_Left)
        setPosition(false, false, -step);
    else if (!view_.fullScreen && e->key() == Qt::Key_Right)
        setPosition(false, false, step);
    if (e->key() == Qt::Key_F)
        VideoWindowDblClick();
    else if (e->key() == Qt::Key_Space)
        togglePlayback(true);
}

void TFormPlayWin::DSTrackBarKeyUp(QKeyEvent* e) {
    if (e->isAutoRepeat() || view_.fullScreen)
        return;
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)
        FilterGraph->pause();
}

void TFormPlayWin::DsTrackBarEnter() {
    ActiveTrackBar = DsTrackBar;
}

void TFormPlayWin::DsTrackBarExit() {
    ActiveTrackBar = SoundLevel;
}

void TFormPlayWin::trackBarLeftPressed(TTrackBar* bar, int x) {
    if (!graphActive())
        return;
    ActiveTrackBar = bar;
    const qint64 dauer = session_.Dauer();
    DsTrackBar->setMaximum(static_cast<int>(SliderValue(dauer, TrackBarScaleFaktor)));
    if (bar->width() <= 32)
        return;
    const qint64 v = SliderValueAtClick(ActiveTrackBar->maximum(), x, bar->width());
    ActiveTrackBar->setValue(static_cast<int>(std::min<qint64>(v, ActiveTrackBar->maximum())));
    if (ActiveTrackBar == SoundLevel) {
        FilterGraph->setVolume(static_cast<int>(v));
    } else {
        // A click right of the track asks for more than the video has.
        FilterGraph->seek(ClampToDuration(v * TrackBarScaleFaktor, dauer));
    }
}

void TFormPlayWin::ac_storeCurrentVideoPositionExecute() {
    session_.store_position(ColCurrentPosition, FilterGraph->position());
}

void TFormPlayWin::ac_gotosavedPositionExecute() {
    gotoPosition(session_.load_position(ColCurrentPosition), true);
}

void TFormPlayWin::ac_gotoPosAtPrgEndExecute() {
    gotoPosition(session_.load_position(ColLatestPosition), true);
}

void TFormPlayWin::SoundLevelChange() {
    FilterGraph->setVolume(SoundLevel->value());
}

void TFormPlayWin::SoundLevelEnter() {
    ActiveTrackBar = SoundLevel;
}

void TFormPlayWin::SoundLevelExit() {
    ActiveTrackBar = DsTrackBar;
    ResetPlaybackFlags();
    VideoWindow->setFocus();
}

} // namespace snipel
