#include "app/search_display.h"

#include "processing/job.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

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
    connect(job, &Job::progress, this,
            [this](int, int percent) { pb_Werbesuche->setValue(percent); });
    connect(job, &Job::finished, this, [this] { hide(); });
}

} // namespace snipel
