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
    // The passes run side by side: the gauge shows how far they are together.
    auto shares = std::make_shared<QMap<int, int>>();
    connect(job, &Job::stageStarted, this,
            [shares](int index, int, const JobStage&) { shares->insert(index, 0); });
    connect(job, &Job::progress, this, [this, shares](int index, int percent) {
        shares->insert(index, percent);
        int sum = 0;
        for (const int p : std::as_const(*shares))
            sum += p;
        pb_Werbesuche->setValue(sum / static_cast<int>(shares->size()));
    });
    connect(job, &Job::finished, this, [this] { hide(); });
}

} // namespace snipel
