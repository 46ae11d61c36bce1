#pragma once
// The cut-number spinner. Every click on an arrow (or arrow key) is told with
// the value it asks for, also at the ends of the range, where the value
// itself stays; the window decides what the number becomes.
#include <QSpinBox>

namespace snipel {

class TUpDown : public QSpinBox {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr) : QSpinBox(parent) {}

    void stepBy(int steps) override;

protected:
    // Both arrows always answer.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

Q_SIGNALS:
    // Asked for `newValue` (which may lie outside the range).
    void changing(int newValue);
};

} // namespace snipel
