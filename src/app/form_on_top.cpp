#include "app/form_on_top.h"

#include <QWidget>
#include <QWindow>

namespace snipel {

void SetFormOnTop(QWidget* form, bool onTop) {
    if (!form)
        return;
    Qt::WindowFlags flags = form->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags == form->windowFlags())
        return;
    // Told to the window system for the window as it is: made anew (as
    // QWidget::setWindowFlags would), it would lose its picture, be hidden,
    // shown and placed again.
    form->overrideWindowFlags(flags);
    if (QWindow* native = form->windowHandle())
        native->setFlags(flags);
}

} // namespace snipel
