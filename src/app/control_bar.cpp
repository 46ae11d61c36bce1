/*
 * A frameless window along a screen's bottom edge with play, pause, position and volume, built
 * around the sliders of a Transport. What it shows is pulled from Core: once by FormShow before it
 * appears, then each second by Timer1 while the player is playing. The buttons drive the player
 * directly, while the volume slider's level goes to the session when the slider is left. F and
 * Escape are not handled here but passed out as windowKey, whichever part of the bar had the
 * keyboard.
 */
#include "app/control_bar.h"

#include "app/track_bar.h"
#include "app/transport.h"
#include "app/widget_naming.h"
#include "core/core.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace snipel {

Tfrm_TrackBar::Tfrm_TrackBar(Core& core, ViewState& view, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), core_(core) {
    setObjectName(QStringLiteral("frm_TrackBar"));
    setWindowTitle(QStringLiteral("frm_TrackBar"));
    // Showing it must not take the focus from the full-screen window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    transport_ = new Transport(core, view, this);
    transport_->playButton()->setVisible(false); // the bar has two of its own
    named(transport_->positionSlider(), "tb", QStringLiteral("Position"));
    named(transport_->volumeSlider(), "sndBar", QStringLiteral("Lautstärke"));
    bt_Play =
        named(new QPushButton(QStringLiteral("▶"), this), "bt_Play", QStringLiteral("Wiedergabe"));
    bt_pause =
        named(new QPushButton(QStringLiteral("❚❚"), this), "bt_pause", QStringLiteral("Pause"));
    for (QPushButton* b : {bt_Play, bt_pause}) {
        b->setToolTip(b->accessibleName());
        b->setFixedSize(28, 28);
    }
    Image1 = named(new QLabel(this), "Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(24, 24));
    transport_->volumeSlider()->setFixedWidth(295);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(36, 8, 12, 8);
    row->addWidget(bt_Play);
    row->addWidget(bt_pause);
    row->addWidget(transport_->positionSlider(), 1);
    row->addSpacing(12);
    row->addWidget(Image1);
    row->addWidget(transport_->volumeSlider());

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);
    // Runs from construction on, also while the bar is hidden; Timer1Timer itself decides whether
    // there is something to show.
    Timer1->start();

    connect(bt_Play, &QPushButton::clicked, this, &Tfrm_TrackBar::bt_PlayClick);
    connect(bt_pause, &QPushButton::clicked, this, &Tfrm_TrackBar::bt_pauseClick);
    connect(Timer1, &QTimer::timeout, this, &Tfrm_TrackBar::Timer1Timer);
    connect(transport_->volumeSlider(), &TTrackBar::entered, this, &Tfrm_TrackBar::sndBarEnter);
    connect(transport_->volumeSlider(), &TTrackBar::exited, this, &Tfrm_TrackBar::sndBarExit);
    connect(transport_->volumeSlider(), &QSlider::valueChanged, this, &Tfrm_TrackBar::volumeChosen);
    // The sliders take every key for themselves: the window's go on from here.
    for (TTrackBar* slider : {transport_->positionSlider(), transport_->volumeSlider()})
        connect(slider, &TTrackBar::keyDown, this, [this](QKeyEvent* e) {
            if (e->key() == Qt::Key_F || e->key() == Qt::Key_Escape)
                Q_EMIT windowKey(e->key());
        });
    setFixedHeight(BarHeight);
    setVisible(false);
}

TTrackBar* Tfrm_TrackBar::positionSlider() const {
    return transport_->positionSlider();
}

TTrackBar* Tfrm_TrackBar::volumeSlider() const {
    return transport_->volumeSlider();
}

// Callable again while the bar is up: it then only moves to the given screen, without a fresh
// FormShow.
void Tfrm_TrackBar::showOn(const QRect& screen) {
    // QRect's bottom() is top + height - 1, hence the + 1: on a screen 1080 high starting at 0 it
    // is 1079, and the bar starts at 1080 - BarHeight.
    setGeometry(screen.left(), screen.bottom() + 1 - BarHeight, screen.width(), BarHeight);
    if (isVisible())
        return;
    // Filled before show(), so the bar does not appear with the values of its last showing. For a
    // paused film this is the only update, as the timer skips it.
    FormShow();
    show();
    raise();
}

// hidden goes out only when a visible bar goes away, so repeated calls do not repeat the signal.
void Tfrm_TrackBar::hideBar() {
    if (!isVisible())
        return;
    hide();
    Q_EMIT hidden();
}

void Tfrm_TrackBar::FormShow() {
    if (!core_.session().graphActive())
        return;
    transport_->showDuration(core_.session().Dauer());
    transport_->showPosition(core_.player().position());
    transport_->showLevel(core_.player().volume());
    transport_->setVolumeEnabled(true);
}

void Tfrm_TrackBar::keyPressEvent(QKeyEvent* event) {
    // What the buttons leave arrives here.
    if (event->key() == Qt::Key_F || event->key() == Qt::Key_Escape) {
        Q_EMIT windowKey(event->key());
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tfrm_TrackBar::bt_PlayClick() {
    if (core_.session().graphActive())
        core_.player().play();
    // Takes the keyboard from the button to the bar itself, so the next keys reach keyPressEvent
    // directly.
    setFocus();
}

void Tfrm_TrackBar::bt_pauseClick() {
    if (core_.session().graphActive())
        core_.player().pause();
}

void Tfrm_TrackBar::Timer1Timer() {
    if (core_.player().state() != PlayState::Playing)
        return;
    transport_->showDuration(core_.session().Dauer());
    transport_->showPosition(core_.player().position());
}

// When the stored level differs from the slider's value, setValue emits valueChanged, so
// volumeChosen follows just as if the user had moved the slider.
void Tfrm_TrackBar::sndBarEnter() {
    // The title's stored level; a title that has none keeps what plays.
    if (const std::optional<int> level = core_.session().storedLevel())
        transport_->volumeSlider()->setValue(*level);
}

// Stores the level once on leaving rather than at each step of a drag, and through runCommand.
// With no active graph nothing is stored.
void Tfrm_TrackBar::sndBarExit() {
    if (!core_.session().graphActive())
        return;
    core_.runCommand(
        [this] { core_.session().store_audiolevel(transport_->volumeSlider()->value()); });
}

} // namespace snipel
