/*
 * The whole text stays in full_ and each resize shortens it anew, so widening the label brings
 * letters back.
 */
#include "app/elided_label.h"

namespace snipel {

void MiddleElidedLabel::setFullText(const QString& text) {
    full_ = text;
    setToolTip(text);
    elide();
}

QSize MiddleElidedLabel::minimumSizeHint() const {
    // Any width will do: the text gives way.
    return {0, QLabel::minimumSizeHint().height()};
}

void MiddleElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void MiddleElidedLabel::elide() {
    // A contents width of 200 without margin leaves 196 pixels.
    const int room = contentsRect().width() - 2 * margin() - 4;
    setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(room, 0)));
}

} // namespace snipel
