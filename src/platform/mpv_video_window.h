#pragma once
// Draws the player's picture straight into a native window of its own,
// embedded in the main window with QWidget::createWindowContainer: mpv's
// frames go to the screen without another composing pass. The drawing runs
// on a thread of this window's own, where its GL context and mpv's render
// context live; mpv's update callback wakes that thread, so the UI thread
// only handles events, however long a frame takes to draw. The player owns
// mpv; the render context is made before any file is opened. The window takes
// no focus; pointer events go on to another object (the widget that holds
// it), so the main window handles them as for any widget.
#include <QPointer>
#include <QThread>
#include <QWindow>

#include <memory>

namespace snipel {

class MpvPlayer;
class MpvRenderer;

class MpvVideoWindow : public QWindow {
    Q_OBJECT
public:
    explicit MpvVideoWindow(MpvPlayer& player);
    ~MpvVideoWindow() override;

    // The object pointer events are handed to.
    void setEventTarget(QObject* target) { target_ = target; }

    // True once the render context exists.
    bool ready() const { return ready_; }
    // Makes the render context now (once; waits for the render thread the
    // first time only).
    void ensureReady();
    // Frames drawn so far (tests and benchmarks watch it).
    quint64 framesDrawn() const;

Q_SIGNALS:
    // A frame is on the window (told on the UI thread).
    void frameDrawn();
    // The render context exists: files may be opened now.
    void renderReady();

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void publishGeometry();
    void requestDraw();

    MpvPlayer& player_;
    QPointer<QObject> target_;
    QThread thread_;
    std::unique_ptr<MpvRenderer> renderer_;
    bool ready_ = false;
    bool initTried_ = false;
};

} // namespace snipel
