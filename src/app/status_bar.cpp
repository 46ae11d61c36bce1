/*
 * Builds a row of four panels and gives access to them by index. Even panels get a plain-text
 * label that setPanelText fills; odd ones start as empty containers for setPanelControl. The
 * methods index the arrays directly, so a panel number must lie in 0 to 3.
 */
#include "app/status_bar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace snipel {

StatusBar::StatusBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    setFixedHeight(26);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        auto* inner = new QHBoxLayout(panel);
        inner->setContentsMargins(i % 2 == 0 ? 4 : 0, 0, 0, 0);
        if (i % 2 == 0) {
            labels_[i] = new QLabel(panel);
            labels_[i]->setTextFormat(Qt::PlainText);
            inner->addWidget(labels_[i]);
        }
        panels_[i] = panel;
        // Stretch 1 gives panel 2 what the fixed panels leave: in a bar 800 wide, 800 - 150 - 50 -
        // 180 = 420.
        row->addWidget(panel, i == 2 ? 1 : 0);
    }
    setPanelWidth(0, 150);
    setPanelWidth(1, 50);
    setPanelWidth(3, 180);
    labels_[2]->setMinimumWidth(1);
    // Ignored keeps a long text from widening the window through its size hint.
    labels_[2]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString StatusBar::panelText(int panel) const {
    return labels_[panel] ? labels_[panel]->text() : QString();
}

void StatusBar::setPanelText(int panel, const QString& text) {
    // Panels 1 and 3 have no label, so text for them is dropped.
    if (labels_[panel]) {
        labels_[panel]->setText(text);
        labels_[panel]->setAccessibleName(text);
    }
}

void StatusBar::setPanelWidth(int panel, int width) {
    panels_[panel]->setFixedWidth(width);
}

int StatusBar::panelWidth(int panel) const {
    return panels_[panel]->width();
}

void StatusBar::setPanelControl(int panel, QWidget* control) {
    control->setParent(panels_[panel]);
    panels_[panel]->layout()->addWidget(control);
}

QRect StatusBar::panelRect(int panel) const {
    return panels_[panel]->geometry();
}

} // namespace snipel
