#pragma once
// Draws the player's picture straight into a native window of its own,
// embedded in the main window with QWidget::createWindowContainer: mpv's
// frames go to the screen without another composing pass. Only renders: the
// player owns mpv; this window owns the GL context and the render context,
// made before any file is opened. The window takes no focus; pointer events
// go on to another object (the widget that holds it), so the main window
// handles them as for any widget.
#include <QOpenGLContext>
#include <QPointer>
#include <QWindow>

#include <memory>

struct mpv_render_context;

namespace snipel {

class MpvPlayer;

class MpvVideoWindow : public QWindow {
    Q_OBJECT
public:
    explicit MpvVideoWindow(MpvPlayer& player);
    ~MpvVideoWindow() override;

    // The object pointer events are handed to.
    void setEventTarget(QObject* target) { target_ = target; }

    // True once the render context exists.
    bool ready() const { return render_ != nullptr; }
    // Makes the render context now.
    void ensureReady();
    // Counts frames drawn (tests and benchmarks watch it).
    quint64 framesDrawn() const { return frames_; }

Q_SIGNALS:
    void frameDrawn();
    // The render context exists: files may be opened now.
    void renderReady();

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

private:
    void frameReady();
    void draw();
    void passFrameUnseen();
    void releaseRender();

    MpvPlayer& player_;
    QPointer<QObject> target_;
    std::unique_ptr<QOpenGLContext> gl_;
    mpv_render_context* render_ = nullptr;
    quint64 frames_ = 0;
    bool confirmAfterDraw_ = false;
};

} // namespace snipel
