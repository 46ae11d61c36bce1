// The window's controls: video area with position slider, cut panel, status bar.
#include "app/form_play_win.h"
#include "app/globals.h"
#include "app/status_bar.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <type_traits>

namespace snipel {

namespace {

// Every object gets its object name, but only widgets have an accessible one: without the
// constexpr branch the call for a QTimer would not compile. An empty accessible text leaves the
// widget's own untouched. Returning w lets a control be made, named and stored in one expression.
template <typename W> W* named(W* w, const char* name, const QString& accessible = {}) {
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<QWidget, W>) {
        if (!accessible.isEmpty())
            w->setAccessibleName(accessible);
    }
    return w;
}

} // namespace

// FormCreate calls this first, because its later steps use the pointers set here. No signals are
// connected in it, so the first ranges and values are in place before a handler of the window can
// run.
void TFormPlayWin::createControls() {
    auto* central = named(new QWidget(this), "client");
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnl_top = named(new QWidget(central), "pnl_top");
    auto* topColumn = new QVBoxLayout(pnl_top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(0);
    VideoWindow = named(new QWidget(pnl_top), "VideoWindow");
    // A plain child widget does not paint its palette's window colour by itself; this flag makes
    // the black set below show.
    VideoWindow->setAutoFillBackground(true);
    QPalette black = VideoWindow->palette();
    black.setColor(QPalette::Window, Qt::black);
    VideoWindow->setPalette(black);
    // The stretch of 1, here and on pnl_top, gives the video all the spare height: a pnl_top 500
    // high leaves it 500 - 24 = 476.
    topColumn->addWidget(VideoWindow, 1);
    DsTrackBar =
        named(new QSlider(Qt::Horizontal, pnl_top), "DsTrackBar", QStringLiteral("Position"));
    DsTrackBar->setFixedHeight(24);
    DsTrackBar->setRange(0, 0);
    topColumn->addWidget(DsTrackBar);
    column->addWidget(pnl_top, 1);

    pnl_bottom = named(new QWidget(central), "pnl_bottom");
    pnl_bottom->setAutoFillBackground(true);
    QPalette silver = pnl_bottom->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    pnl_bottom->setPalette(silver);
    // Sets the smallest and the largest height at once; applyTallScreenScaling later multiplies
    // only the largest by its factor.
    pnl_bottom->setFixedHeight(CutPanelHeight);
    auto* bottomColumn = new QVBoxLayout(pnl_bottom);
    // The side margins make the strip 24 pixels narrower than the panel: 776 of 800.
    bottomColumn->setContentsMargins(12, 4, 12, 4);
    pb = named(new QWidget(pnl_bottom), "pb");
    pb->setFixedHeight(30);
    bottomColumn->addWidget(pb);
    pnl_allCutCtrls = named(new QWidget(pnl_bottom), "pnl_allCutCtrls");
    auto* cutRow = new QHBoxLayout(pnl_allCutCtrls);
    cutRow->setContentsMargins(0, 0, 0, 0);
    btn_cutnr = named(new QPushButton(QStringLiteral("0"), pnl_allCutCtrls), "btn_cutnr",
                      QStringLiteral("Schnittnummer"));
    UpDown = named(new QSpinBox(pnl_allCutCtrls), "UpDown", QStringLiteral("Schnitt wählen"));
    // With a range of 0 to 0 the spinner cannot leave 0, the number the button starts with, until
    // a wider range is set.
    UpDown->setRange(0, 0);
    cutRow->addStretch();
    cutRow->addWidget(btn_cutnr);
    cutRow->addWidget(UpDown);
    cutRow->addStretch();
    bottomColumn->addWidget(pnl_allCutCtrls);
    auto* progressRow = new QHBoxLayout;
    lbl_gauge = named(new QLabel(pnl_bottom), "lbl_gauge");
    Gauge1 = named(new QProgressBar(pnl_bottom), "Gauge1", QStringLiteral("Fortschritt"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    btn_abbruch = named(new QPushButton(QStringLiteral("X"), pnl_bottom), "btn_abbruch",
                        QStringLiteral("Prozess abbrechen"));
    btn_abbruch->setToolTip(QStringLiteral("Prozess abbrechen"));
    progressRow->addWidget(lbl_gauge);
    progressRow->addWidget(Gauge1, 1);
    progressRow->addWidget(btn_abbruch);
    bottomColumn->addLayout(progressRow);
    column->addWidget(pnl_bottom);

    statusBarPanels = new StatusBar(central);
    btn_startStop = named(new QPushButton(QStringLiteral("▶")), "btn_startStop",
                          QStringLiteral("Wiedergabe/Pause"));
    btn_startStop->setFlat(true);
    btn_startStop->setVisible(false);
    statusBarPanels->setPanelControl(1, btn_startStop);
    SoundLevel = named(new QSlider(Qt::Horizontal), "SoundLevel", QStringLiteral("Lautstärke"));
    SoundLevel->setRange(0, 10000);
    SoundLevel->setTickInterval(1000);
    SoundLevel->setValue(3000);
    SoundLevel->setToolTip(QStringLiteral("Lautstärke"));
    SoundLevel->setMaximumWidth(190);
    SoundLevel->setEnabled(false);
    statusBarPanels->setPanelControl(3, SoundLevel);
    column->addWidget(statusBarPanels);

    setCentralWidget(central);

    tmr1xClick = named(new QTimer(this), "tmr1xClick");
    tmr1xClick->setInterval(250);
    // Fires once, 250 ms after the latest start(); a start() while it runs begins the wait anew,
    // and stop() cancels it.
    tmr1xClick->setSingleShot(true);
}

} // namespace snipel
