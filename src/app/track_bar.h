#pragma once
// The window's sliders (position and volume): a click anywhere on the track
// jumps there instead of paging, and focus changes are reported.
#include <QSlider>

#include <functional>

namespace snipel {

class TTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) {}

    // Decides whether left presses are taken at all (only while a video is open).
    std::function<bool()> acceptsPress = [] { return true; };

Q_SIGNALS:
    void leftPressed(int x);
    void leftReleased();
    void entered();
    void exited();
    void keyDown(QKeyEvent* event);
    void keyUp(QKeyEvent* event);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
};

} // namespace snipel
