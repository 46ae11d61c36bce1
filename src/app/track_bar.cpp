#include "app/track_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace snipel {

void TTrackBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QSlider::mousePressEvent(e);
        return;
    }
    if (!acceptsPress())
        return;
    QSlider::mousePressEvent(e); // focus, and a drag when the press is on the handle
    Q_EMIT leftPressed(static_cast<int>(e->position().x()));
}

void TTrackBar::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        Q_EMIT leftReleased();
    QSlider::mouseReleaseEvent(e);
}

void TTrackBar::focusInEvent(QFocusEvent* e) {
    QSlider::focusInEvent(e);
    Q_EMIT entered();
}

void TTrackBar::focusOutEvent(QFocusEvent* e) {
    QSlider::focusOutEvent(e);
    Q_EMIT exited();
}

void TTrackBar::keyPressEvent(QKeyEvent* e) {
    // The window decides what keys do here; the slider's own stepping stays off.
    Q_EMIT keyDown(e);
    e->accept();
}

void TTrackBar::keyReleaseEvent(QKeyEvent* e) {
    Q_EMIT keyUp(e);
    e->accept();
}

} // namespace snipel
