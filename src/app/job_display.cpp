/*
 * Builds three controls in a given panel and lets a job's signals move them. The panel is their Qt
 * parent and this object's, so it deletes them all. Clicks on the button are not handled here;
 * abortButton() hands it out for that.
 */
#include "app/job_display.h"

#include "app/elided_label.h"
#include "app/widget_naming.h"
#include "processing/job.h"
#include "view/layout_scaling.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace snipel {

JobDisplay::JobDisplay(QWidget* panel) : QObject(panel) {
    lbl_gauge = named(new MiddleElidedLabel(panel), "lbl_gauge");
    lbl_gauge->setAlignment(Qt::AlignCenter);
    Gauge1 = named(new QProgressBar(panel), "Gauge1", QStringLiteral("Fortschritt"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    btn_abbruch = named(new QPushButton(QStringLiteral("X"), panel), "btn_abbruch",
                        QStringLiteral("Prozess abbrechen"));
    btn_abbruch->setToolTip(QStringLiteral("Prozess abbrechen"));
    btn_abbruch->setFixedSize(24, 24);
}

// The connections end with the job, so a new job needs its own call; a second call for the same
// job would connect it twice.
void JobDisplay::follow(Job* job) {
    Gauge1->setValue(0);
    connect(job, &Job::stageStarted, lbl_gauge, [this](int, int, const JobStage& stage) {
        lbl_gauge->setFullText(QStringLiteral("Ziel: ") + stage.target);
    });
    connect(job, &Job::progress, Gauge1, [this](int, int percent) { Gauge1->setValue(percent); });
}

void JobDisplay::setVisible(bool visible) {
    lbl_gauge->setVisible(visible);
    Gauge1->setVisible(visible);
    btn_abbruch->setVisible(visible);
}

void JobDisplay::place(const QRect& numberGroup, const QRect& stepRow, int panelWidth) {
    const int gaugeW = numberGroup.width();
    // Must come first, as label and button read the gauge's new place: panel 1000, group 300 gives
    // x 350, button at 655.
    Gauge1->setGeometry((panelWidth - gaugeW) / 2, numberGroup.top(), gaugeW, 24);
    lbl_gauge->setGeometry(Gauge1->x(), stepRow.top(), gaugeW, 24);
    btn_abbruch->move(Gauge1->x() + Gauge1->width() + 5, Gauge1->y());
}

// Multiplies the present size, so calls add up: 24 times 1.5 is 36, a second call makes 54.
void JobDisplay::scaleBy(double factor) {
    btn_abbruch->setFixedSize(RoundHalfEven(btn_abbruch->width() * factor),
                              RoundHalfEven(btn_abbruch->height() * factor));
}

} // namespace snipel
