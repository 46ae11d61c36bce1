#include "app/form_on_top.h"

#include <QWidget>

namespace snipel {

void SetFormOnTop(QWidget* form, bool onTop) {
    if (!form || form->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool visible = form->isVisible();
    const QRect geometry = form->geometry();
    const bool noActivate = form->testAttribute(Qt::WA_ShowWithoutActivating);
    form->setWindowFlag(Qt::WindowStaysOnTopHint, onTop); // hides the window
    if (visible) {
        form->setAttribute(Qt::WA_ShowWithoutActivating, true);
        form->setGeometry(geometry);
        form->show();
        form->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
    }
}

} // namespace snipel
