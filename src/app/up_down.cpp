/*
 * Steps the spinner silently, then reports the value asked for: at maximum 5, one step up reports
 * 6.
 */
#include "app/up_down.h"

#include <QSignalBlocker>

namespace snipel {

void TUpDown::stepBy(int steps) {
    const int asked = value() + steps;
    {
        const QSignalBlocker quiet(this); // told once, below
        QSpinBox::stepBy(steps);
    }
    Q_EMIT changing(asked);
}

} // namespace snipel
