#include "player/mpv_video_window.h"

#include "player/mpv_player.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPlatformSurfaceEvent>

#include <mpv/render_gl.h>

#include <atomic>

namespace snipel {
namespace {

void* procAddress(void*, const char* name) {
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    return ctx ? reinterpret_cast<void*>(ctx->getProcAddress(name)) : nullptr;
}

} // namespace

// Lives on the window's render thread: owns the GL context and mpv's render
// context there. The window hands it what it needs to know as atomics.
class MpvRenderer : public QObject {
public:
    MpvRenderer(MpvVideoWindow& surface, MpvPlayer& player) : surface_(surface), player_(player) {}

    std::atomic<bool> exposed{false};
    std::atomic<int> pixelWidth{0};
    std::atomic<int> pixelHeight{0};
    std::atomic<quint64> frames{0};
    std::atomic<bool> contextMade{false};

    // Render thread: makes the GL context (loads the GL driver).
    bool createContext(const QSurfaceFormat& format) {
        gl_ = std::make_unique<QOpenGLContext>();
        gl_->setFormat(format);
        if (!gl_->create())
            gl_.reset();
        return gl_ != nullptr;
    }

    // Render thread: makes mpv's render context, on a surface of its own
    // (the window need not be shown yet).
    bool init(QOffscreenSurface* offscreen) {
        offscreen_ = offscreen;
        if (!gl_ || !gl_->makeCurrent(offscreen_))
            return false;
        mpv_opengl_init_params init{procAddress, nullptr};
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&render_, player_.handle(), params) < 0)
            render_ = nullptr;
        gl_->doneCurrent();
        if (!render_)
            return false;
        // Called on mpv's threads: only wake this one, once per burst.
        mpv_render_context_set_update_callback(
            render_,
            [](void* self) {
                auto* r = static_cast<MpvRenderer*>(self);
                if (!r->updateQueued_.exchange(true))
                    QMetaObject::invokeMethod(
                        r, [r] { r->frameReady(); }, Qt::QueuedConnection);
            },
            this);
        return true;
    }

    // Render thread: before the player goes.
    void shutdown() {
        if (render_) {
            gl_->makeCurrent(offscreen_);
            mpv_render_context_set_update_callback(render_, nullptr, nullptr);
            mpv_render_context_free(render_);
            render_ = nullptr;
            gl_->doneCurrent();
        }
        gl_.reset();
    }

    // Render thread: draws the current frame; `confirmStep` tells the
    // player afterwards that the frame a forward step ended on is shown.
    void draw(bool confirmStep) {
        // Told in this order: whoever waits for the step finds its frame drawn.
        if (render(false))
            QMetaObject::invokeMethod(&surface_, &MpvVideoWindow::frameDrawn, Qt::QueuedConnection);
        if (confirmStep) // also when hidden: nothing to wait for then
            QMetaObject::invokeMethod(&player_, &MpvPlayer::confirmStepShown, Qt::QueuedConnection);
    }

private:
    void frameReady() {
        updateQueued_ = false;
        // Frames passed over by a step, or for a window nobody sees, are
        // handed back at once: mpv waits for each frame it gave out.
        if (player_.passingFrames() || !exposed)
            render(true);
        else
            draw(false);
    }

    bool render(bool unseen) {
        if (!render_)
            return false;
        // A hidden window's frames are handed back on the offscreen surface
        // (the window may not exist at all). A shown window's stays current
        // for the frames a step passes over too: switching the context's
        // surface costs more than drawing the frame the step lands on.
        QSurface* target = !exposed ? static_cast<QSurface*>(offscreen_) : &surface_;
        if (!gl_->makeCurrent(target))
            return false;
        const bool newFrame = mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME;
        if (unseen || target == offscreen_) {
            if (newFrame) {
                mpv_opengl_fbo fbo{static_cast<int>(gl_->defaultFramebufferObject()), 1, 1, 0};
                int skip = 1;
                int block = 0; // nobody sees it: no reason to wait for its time
                mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                             {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                             {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                             {MPV_RENDER_PARAM_INVALID, nullptr}};
                mpv_render_context_render(render_, params);
            }
            gl_->doneCurrent();
            return false;
        }
        mpv_opengl_fbo fbo{static_cast<int>(gl_->defaultFramebufferObject()), pixelWidth.load(),
                           pixelHeight.load(), 0};
        int flipY = 1; // a window's framebuffer starts at the bottom
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(render_, params);
        gl_->swapBuffers(&surface_);
        gl_->doneCurrent();
        ++frames;
        return true;
    }

    MpvVideoWindow& surface_;
    MpvPlayer& player_;
    std::unique_ptr<QOpenGLContext> gl_;
    QOffscreenSurface* offscreen_ = nullptr;
    mpv_render_context* render_ = nullptr;
    std::atomic<bool> updateQueued_{false};
};

MpvVideoWindow::MpvVideoWindow(MpvPlayer& player)
    : player_(player), renderer_(std::make_unique<MpvRenderer>(*this, player)) {
    setSurfaceType(QSurface::OpenGLSurface);
    // Keys stay with the main window, which hands them to the focused
    // widget as always (and keeps its shortcuts).
    setFlag(Qt::WindowDoesNotAcceptFocus);
    thread_.setObjectName(QStringLiteral("snipel-render"));
    renderer_->moveToThread(&thread_);
    thread_.start();
    // The frames a forward step passes over were not drawn: draw the one it
    // ended on, then tell the player it is on screen.
    connect(&player_, &MpvPlayer::forwardStepLanded, this, [this] {
        MpvRenderer* r = renderer_.get();
        QMetaObject::invokeMethod(
            r, [r] { r->draw(true); }, Qt::QueuedConnection);
    });
    // New picture values while paused: the same frame, drawn with them.
    connect(&player_, &MpvPlayer::pictureRedrawWanted, this, &MpvVideoWindow::requestDraw);
    // Loading the GL driver takes a while: it starts now, on the render
    // thread, as the rest of the main window is being built.
    MpvRenderer* r = renderer_.get();
    const QSurfaceFormat format = requestedFormat();
    QMetaObject::invokeMethod(
        r, [r, format] { r->contextMade = r->createContext(format); }, Qt::QueuedConnection);
}

MpvVideoWindow::~MpvVideoWindow() {
    MpvRenderer* r = renderer_.get();
    QMetaObject::invokeMethod(
        r, [r] { r->shutdown(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

quint64 MpvVideoWindow::framesDrawn() const {
    return renderer_->frames.load();
}

void MpvVideoWindow::ensureReady() {
    if (ready_ || initTried_)
        return;
    initTried_ = true;
    MpvRenderer* r = renderer_.get();
    // Waits until the render thread has made the GL context.
    QMetaObject::invokeMethod(
        r, [] {}, Qt::BlockingQueuedConnection);
    if (r->contextMade) {
        // A surface is made on the UI thread; the render thread makes mpv's
        // render context on it.
        offscreen_ = std::make_unique<QOffscreenSurface>();
        offscreen_->setFormat(requestedFormat());
        offscreen_->create();
        QOffscreenSurface* surface = offscreen_.get();
        bool made = false;
        QMetaObject::invokeMethod(
            r, [r, surface, &made] { made = r->init(surface); }, Qt::BlockingQueuedConnection);
        ready_ = made;
    }
    if (!ready_) {
        Q_EMIT renderFailed();
        return;
    }
    publishGeometry();
    Q_EMIT renderReady();
}

void MpvVideoWindow::publishGeometry() {
    const qreal dpr = devicePixelRatio();
    renderer_->pixelWidth = static_cast<int>(width() * dpr);
    renderer_->pixelHeight = static_cast<int>(height() * dpr);
    renderer_->exposed = isExposed();
}

void MpvVideoWindow::requestDraw() {
    if (!ready_)
        return;
    MpvRenderer* r = renderer_.get();
    QMetaObject::invokeMethod(
        r, [r] { r->draw(false); }, Qt::QueuedConnection);
}

void MpvVideoWindow::exposeEvent(QExposeEvent*) {
    publishGeometry();
    if (isExposed()) {
        ensureReady(); // an empty window is drawn black too
        requestDraw();
    }
}

void MpvVideoWindow::resizeEvent(QResizeEvent* e) {
    QWindow::resizeEvent(e);
    publishGeometry();
    requestDraw();
}

bool MpvVideoWindow::event(QEvent* e) {
    if (e->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
        // Changing the main window's frame makes the native window anew:
        // the render thread must be done with the old one before it goes.
        renderer_->exposed = false;
        QMetaObject::invokeMethod(
            renderer_.get(), [] {}, Qt::BlockingQueuedConnection);
    }
    // The window takes no focus, so keys never come here: only the pointer.
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        break;
    case QEvent::DragEnter: // files dropped on the picture, told by a signal
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(e);
        if (drag->mimeData() && drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(e);
        if (!drop->mimeData() || !drop->mimeData()->hasUrls())
            return true;
        drop->acceptProposedAction();
        const QList<QUrl> urls = drop->mimeData()->urls();
        // Told once the drag has ended, not inside the platform's drop.
        QMetaObject::invokeMethod(
            this, [this, urls] { Q_EMIT urlsDropped(urls); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QWindow::event(e);
    }
    if (!target_)
        return QWindow::event(e);
    const auto* press =
        e->type() == QEvent::MouseButtonPress ? static_cast<QMouseEvent*>(e) : nullptr;
    QCoreApplication::sendEvent(target_, e);
    // A native window gets no context menu event of its own: the right
    // button asks for one, as over any widget on this platform.
    if (press && press->button() == Qt::RightButton) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, press->position().toPoint(),
                               press->globalPosition().toPoint(), press->modifiers());
        QCoreApplication::sendEvent(target_, &menu);
    }
    return true;
}

} // namespace snipel
