// Moving through the video: seeks, steps, the playback timer, the single
// click, the keys of the position slider and the video, and the remembered
// positions.
#include "app/window/form_play_win.h"

#include "app/cut_panel.h"
#include "app/status_bar.h"
#include "app/transport.h"
#include "base/title_names.h"
#include "core/core.h"
#include "playback/navigation_rules.h"

#include <QAction>
#include <QKeyEvent>
#include <QTimer>

namespace snipel {

// Shows the target on the slider at once instead of waiting for the next timer tick. With `play`
// false the player's state is left alone, so callers that want a standstill pause it themselves.
void TFormPlayWin::gotoPosition(qint64 posi, bool play) {
    if (!graphActive())
        return; // nothing to seek in: the file was released
    posi = ClampToDuration(posi, core_.session().Dauer());
    core_.player().seek(posi);
    transport_->showPosition(posi);
    if (play) {
        // A pending single click would toggle playback off again, and an old stop at a cut's end
        // would pause it in DSBarTimerTimer; both are cleared before playing.
        ResetPlaybackFlags();
        core_.player().play();
    }
}

// `step` counts only when both flags are false. Such a relative move starts from the player's
// stepBase() and goes through stepTo(); the jumps to start or end start from position() and seek
// through gotoPosition.
void TFormPlayWin::setPosition(bool anfang, bool ende, qint64 step) {
    if (!graphActive())
        return;
    MpvPlayer& player = core_.player();
    const qint64 dauer = core_.session().Dauer();
    const bool relative = !anfang && !ende;
    const qint64 from = relative ? player.stepBase() : player.position();
    const qint64 target = ClampToDuration(StepTarget(from, dauer, anfang, ende, step), dauer);
    if (relative) {
        player.stepTo(target); // the frame nearest to the time asked for
        transport_->showPosition(target);
    } else {
        gotoPosition(target, false);
    }
    player.pause();
    showStoppedAt(target);
}

void TFormPlayWin::showStoppedAt(qint64 target) {
    if (pnl_bottom->isVisible()) {
        // The picture redraws by itself when mpv has the new frame.
        pnl_bottom->showStartFields(TimeOfDayFields(target));
        statusBarPanels->setPanelText(0, TimeText(target, core_.session().Dauer()));
    }
}

// Only gotoPosition checks for an active graph; the pause and the display follow regardless, so
// jumpToKeyframe checks before it calls this.
void TFormPlayWin::pauseAt(qint64 position) {
    gotoPosition(position, false);
    core_.player().pause();
    showStoppedAt(position);
}

void TFormPlayWin::jumpToKeyframe(bool forward) {
    if (!graphActive())
        return;
    MpvPlayer& player = core_.player();
    // Within half a frame the position is on the keyframe: the next one counts.
    const qint64 tolerance = std::max<qint64>(player.frameTime() / 2, 10'000);
    const std::optional<qint64> keyframe =
        NeighbourKeyframe(core_.keyframes().index(), player.position(), forward, tolerance);
    if (!keyframe)
        return; // not read yet, or none there
    pauseAt(*keyframe);
}

void TFormPlayWin::ac_vorigesSchluesselbildExecute() {
    jumpToKeyframe(false);
}

void TFormPlayWin::ac_naechstesSchluesselbildExecute() {
    jumpToKeyframe(true);
}

// One command both starts and ends the preview, decided by what the player is doing.
void TFormPlayWin::ac_VorschauOhneSzenenExecute() {
    // The action's check follows the preview, not the click.
    if (core_.player().previewing()) {
        core_.scenes().endPreview();
        showPreviewEnded();
        return;
    }
    const bool started = core_.scenes().startPreview();
    // A start that was refused takes the check back.
    ac_VorschauOhneSzenen->setChecked(started);
    if (!started)
        return;
    // Esc leaves the preview too, while it runs.
    ac_VorschauOhneSzenen->setShortcuts({QKeySequence(Qt::Key_V), QKeySequence(Qt::Key_Escape)});
    statusBarPanels->setPanelText(2, QStringLiteral("Vorschau ohne markierte Szenen – ") +
                                         FilePart(core_.session().FVideoFileName()));
}

void TFormPlayWin::showPreviewEnded() {
    ac_VorschauOhneSzenen->setChecked(false);
    // Setting the single shortcut replaces the whole list, which releases Esc again.
    ac_VorschauOhneSzenen->setShortcut(QKeySequence(Qt::Key_V));
    if (core_.session().FVideoLoaded())
        statusBarPanels->setPanelText(2, FilePart(core_.session().FVideoFileName()));
}

// The command states are refreshed before the graph check, so they stay current without a video
// too.
void TFormPlayWin::DSBarTimerTimer() {
    ActionList1Update();
    if (!graphActive())
        return;
    MpvPlayer& player = core_.player();
    const qint64 p = player.position();
    const qint64 dauer = core_.session().Dauer();
    transport_->showPlayState(player.state() == PlayState::Playing, p >= dauer);
    // The end of a cut is noticed only here, so playback stops at the first tick that finds it
    // reached.
    if (core_.editor().reachedCutEnd(p))
        player.pause();
    // At position 0 the time and the slider keep what they showed last.
    if (p != 0) {
        statusBarPanels->setPanelText(0, TimeText(p, dauer));
        transport_->showPosition(p);
    }
}

void TFormPlayWin::tmr1xClickTimer() {
    tmr1xClick->stop();
    core_.session().togglePlayback(false);
}

// Playback toggles only when the timer fires. Until then a double click, through switchFullscreen,
// or the release after a window drag can stop the timer and so cancel the toggle.
void TFormPlayWin::VideoWindowClick() {
    if (view_.takeClickAfterPopup())
        return; // the click that closed the menu
    tmr1xClick->start();
}

void TFormPlayWin::VideoWindowKeyDown(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space)
        core_.session().togglePlayback(false);
    else if (e->key() == Qt::Key_F)
        VideoWindowDblClick();
}

// The arrows step only outside full screen; F and Space work in both.
void TFormPlayWin::DSTrackBarKeyDown(QKeyEvent* e) {
    if (!graphActive())
        return;
    const qint64 step = ArrowKeyStepMs(core_.session().FVideoFileName());
    if (!view_.fullScreen() && e->key() == Qt::Key_Left)
        setPosition(false, false, -step);
    else if (!view_.fullScreen() && e->key() == Qt::Key_Right)
        setPosition(false, false, step);
    if (e->key() == Qt::Key_F)
        VideoWindowDblClick();
    else if (e->key() == Qt::Key_Space)
        core_.session().togglePlayback(true);
}

void TFormPlayWin::DSTrackBarKeyUp(QKeyEvent* e) {
    // Auto-repeat releases are skipped, so a held arrow key pauses once, when it is really let go.
    if (e->isAutoRepeat() || view_.fullScreen())
        return;
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)
        core_.player().pause();
}

void TFormPlayWin::ac_storeCurrentVideoPositionExecute() {
    core_.session().store_position(ColCurrentPosition, core_.player().position());
}

void TFormPlayWin::ac_gotosavedPositionExecute() {
    // Reads the slot that ac_storeCurrentVideoPositionExecute writes; gotoPosition fits the value
    // to the current duration and playback starts there.
    gotoPosition(core_.session().load_position(ColCurrentPosition), true);
}

void TFormPlayWin::ac_gotoPosAtPrgEndExecute() {
    gotoPosition(core_.session().load_position(ColLatestPosition), true);
}

} // namespace snipel
