/*
 * Shows one progress bar and a cancel button for a job that may run several passes. follow() makes
 * the row visible and listens to the job: `prepared` supplies the weight of each stage, then
 * `progress` updates one stage's percentage and the bar shows the weighted mean.
 */
#include "app/search_display.h"

#include "processing/job.h"

#include <QHBoxLayout>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

namespace snipel {

SearchDisplay::SearchDisplay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_Werbesuche"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 2, 2);
    row->setSpacing(2);
    pb_Werbesuche = new QProgressBar(this);
    pb_Werbesuche->setObjectName(QStringLiteral("pb_Werbesuche"));
    pb_Werbesuche->setRange(0, 100);
    pb_Werbesuche->setFormat(QStringLiteral("Werbung suchen %p %"));
    pb_Werbesuche->setAccessibleName(QStringLiteral("Werbung suchen"));
    pb_Werbesuche->setFixedWidth(170);
    btn_WerbesucheAbbrechen = new QPushButton(QStringLiteral("X"), this);
    btn_WerbesucheAbbrechen->setObjectName(QStringLiteral("btn_WerbesucheAbbrechen"));
    btn_WerbesucheAbbrechen->setAccessibleName(QStringLiteral("Werbesuche abbrechen"));
    btn_WerbesucheAbbrechen->setToolTip(QStringLiteral("Werbesuche abbrechen"));
    btn_WerbesucheAbbrechen->setFixedWidth(24);
    row->addWidget(pb_Werbesuche);
    row->addWidget(btn_WerbesucheAbbrechen);
    hide();
}

void SearchDisplay::follow(Job* job) {
    pb_Werbesuche->setValue(0);
    show();
    // The gauge shows the passes together, each by its share of the work.
    struct Pass {
        double share = 1;
        int percent = 0;
    };
    // Both handlers share this map and keep it alive after follow() returns; another call starts
    // with a map of its own.
    auto passes = std::make_shared<QMap<int, Pass>>();
    connect(job, &Job::prepared, this, [job, passes] {
        const QList<const JobStage*> stages = job->plan().stages();
        for (qsizetype i = 0; i < stages.size(); ++i)
            passes->insert(static_cast<int>(i), {stages[i]->gaugeShare, 0});
    });
    // A pass that `prepared` has not entered is added here with share 1.
    connect(job, &Job::progress, this, [this, passes](int index, int percent) {
        (*passes)[index].percent = percent;
        // Shares 1 and 3 at 100 and 20 percent give (100 + 60) / 4 = 40.
        double done = 0;
        double all = 0;
        for (const Pass& p : std::as_const(*passes)) {
            done += p.share * p.percent;
            all += p.share;
        }
        // The cast drops the fraction, so 99.9 shows as 99; shares adding up to 0 show 0 instead
        // of dividing by zero.
        pb_Werbesuche->setValue(all > 0 ? static_cast<int>(done / all) : 0);
    });
}

} // namespace snipel
