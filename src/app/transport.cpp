/*
 * Connects two sliders and a play button with the player and the session. A press on a slider
 * arrives as leftPressed, runs as a command and ends in trackBarLeftPressed, which turns the x
 * coordinate into a value and then seeks or sets the volume. In the other direction, the show
 * methods bring the player's state into the controls. The position slider counts in coarser units
 * than media time, so a slider value is multiplied by TrackBarScaleFaktor before seeking.
 */
#include "app/transport.h"

#include "app/track_bar.h"
#include "app/widget_naming.h"
#include "core/core.h"
#include "playback/navigation_rules.h"

#include <QPushButton>
#include <QSignalBlocker>

namespace snipel {

Transport::Transport(Core& core, ViewState& view, QObject* parent)
    : QObject(parent), core_(core), view_(view) {
    DsTrackBar = named(new TTrackBar, "DsTrackBar", QStringLiteral("Position"));
    DsTrackBar->setFixedHeight(24);
    DsTrackBar->setRange(0, 0);
    btn_startStop = named(new QPushButton(QStringLiteral("▶")), "btn_startStop",
                          QStringLiteral("Wiedergabe/Pause"));
    btn_startStop->setFlat(true);
    btn_startStop->setFocusPolicy(Qt::NoFocus);
    btn_startStop->setVisible(false);
    SoundLevel = named(new TTrackBar, "SoundLevel", QStringLiteral("Lautstärke"));
    SoundLevel->setRange(0, 10000);
    SoundLevel->setTickInterval(1000);
    // Set before valueChanged is connected, so this starting value, 30 % of the range, is not sent
    // to the player.
    SoundLevel->setValue(3000);
    SoundLevel->setToolTip(QStringLiteral("Lautstärke"));
    SoundLevel->setMaximumWidth(190);
    SoundLevel->setEnabled(false);
    ActiveTrackBar = DsTrackBar;

    connect(btn_startStop, &QPushButton::clicked, this,
            [this] { core_.runCommand([this] { btn_startStopClick(); }); });
    for (TTrackBar* bar : {DsTrackBar, SoundLevel}) {
        // Without an active graph TTrackBar drops the left press itself: the handle does not move
        // and leftPressed is not sent.
        bar->acceptsPress = [this] { return core_.session().graphActive(); };
        connect(bar, &TTrackBar::leftReleased, this, [this] { view_.dragEnded(); });
        connect(bar, &TTrackBar::leftPressed, this, [this, bar](int x) {
            core_.runCommand([=, this] { trackBarLeftPressed(bar, x); });
        });
    }
    connect(DsTrackBar, &TTrackBar::entered, this, &Transport::DsTrackBarEnter);
    connect(DsTrackBar, &TTrackBar::exited, this, &Transport::DsTrackBarExit);
    connect(DsTrackBar, &TTrackBar::keyDown, this, &Transport::positionKeyDown);
    connect(DsTrackBar, &TTrackBar::keyUp, this, &Transport::positionKeyUp);
    // Dragging the handle moves the picture along.
    connect(DsTrackBar, &QSlider::sliderMoved, this, [this](int v) {
        if (core_.session().graphActive())
            core_.player().seek(static_cast<qint64>(v) * TrackBarScaleFaktor);
    });
    // valueChanged also follows a setValue from code, which is why showLevel blocks the signals.
    connect(SoundLevel, &QSlider::valueChanged, this, &Transport::SoundLevelChange);
    connect(SoundLevel, &TTrackBar::entered, this, &Transport::SoundLevelEnter);
    connect(SoundLevel, &TTrackBar::exited, this, &Transport::SoundLevelExit);
}

void Transport::showDuration(qint64 dauer) {
    DsTrackBar->setMaximum(static_cast<int>(SliderValue(dauer, TrackBarScaleFaktor)));
}

void Transport::showPosition(qint64 position) {
    if (!DsTrackBar->isSliderDown())
        DsTrackBar->setValue(static_cast<int>(SliderValue(position, TrackBarScaleFaktor)));
}

void Transport::showPlayState(bool playing, bool atEnd) {
    // Symbol and tooltip name what a click will do, not the present state: a playing video shows
    // the pause sign.
    btn_startStop->setText(playing ? QStringLiteral("❚❚") : QStringLiteral("▶"));
    btn_startStop->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Wiedergabe"));
    btn_startStop->setVisible(!atEnd);
}

void Transport::showLevel(int level) {
    const QSignalBlocker quiet(SoundLevel); // the player has this level already
    SoundLevel->setValue(level);
}

void Transport::setVolumeEnabled(bool enabled) {
    SoundLevel->setEnabled(enabled);
}

void Transport::btn_startStopClick() {
    core_.session().togglePlayback(false);
}

void Transport::DsTrackBarEnter() {
    ActiveTrackBar = DsTrackBar;
}

void Transport::DsTrackBarExit() {
    ActiveTrackBar = SoundLevel;
}

void Transport::SoundLevelChange() {
    core_.player().setVolume(SoundLevel->value());
}

void Transport::SoundLevelEnter() {
    ActiveTrackBar = SoundLevel;
}

void Transport::SoundLevelExit() {
    ActiveTrackBar = DsTrackBar;
    Q_EMIT volumeLeft();
}

void Transport::trackBarLeftPressed(TTrackBar* bar, int x) {
    if (!core_.session().graphActive())
        return;
    ActiveTrackBar = bar;
    const qint64 dauer = core_.session().Dauer();
    // Refreshes the range first, so that a click on the position slider is measured against the
    // present duration.
    showDuration(dauer);
    // On a bar this narrow the press picks the active slider but is not turned into a value.
    if (bar->width() <= 32)
        return;
    const qint64 v = SliderValueAtClick(ActiveTrackBar->maximum(), x, bar->width());
    // v can exceed the maximum when x lies beyond the track, so the handle gets the capped value.
    ActiveTrackBar->setValue(static_cast<int>(std::min<qint64>(v, ActiveTrackBar->maximum())));
    if (ActiveTrackBar == SoundLevel) {
        core_.player().setVolume(static_cast<int>(v));
    } else {
        // A click right of the track asks for more than the video has.
        core_.player().seek(ClampToDuration(v * TrackBarScaleFaktor, core_.session().Dauer()));
    }
}

} // namespace snipel
