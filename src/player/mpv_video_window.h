#pragma once
// Draws the player's picture straight into a native window of its own,
// embedded in the main window with QWidget::createWindowContainer: mpv's
// frames go to the screen without another composing pass. The drawing runs
// on a thread of this window's own, where its GL context and mpv's render
// context live; mpv's update callback wakes that thread, so the UI thread
// only handles events, however long a frame takes to draw.
//
// Making the GL context loads the GL driver, which takes a while: it starts
// on the render thread as soon as this window exists, while the main window
// is being built; the render context is made on it before the first file.
// The window takes no focus; pointer events go on to another object (the
// widget that holds it), so the main window handles them as for any widget.
#include <QList>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QWindow>

#include <memory>

class QOffscreenSurface;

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
    // Makes the render context now; waits for the GL context the first time.
    void ensureReady();
    // Frames drawn so far (tests and benchmarks watch it).
    quint64 framesDrawn() const;

Q_SIGNALS:
    // A frame is on the window (told on the UI thread).
    void frameDrawn();
    // The render context exists: files may be opened now.
    void renderReady();
    // No GL context or render context could be made: no pictures.
    void renderFailed();
    // Files were dropped on the picture.
    void urlsDropped(const QList<QUrl>& urls);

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
    // Where the render context is made and freed, apart from the window.
    std::unique_ptr<QOffscreenSurface> offscreen_;
    bool ready_ = false;
    bool initTried_ = false;
};

} // namespace snipel
