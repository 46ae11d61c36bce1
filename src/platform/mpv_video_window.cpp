#include "platform/mpv_video_window.h"

#include "platform/mpv_player.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>

#include <mpv/render_gl.h>

namespace snipel {
namespace {

void* procAddress(void*, const char* name) {
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    return ctx ? reinterpret_cast<void*>(ctx->getProcAddress(name)) : nullptr;
}

} // namespace

MpvVideoWindow::MpvVideoWindow(MpvPlayer& player) : player_(player) {
    setSurfaceType(QSurface::OpenGLSurface);
    // Keys stay with the main window, which hands them to the focused
    // widget as always (and keeps its shortcuts).
    setFlag(Qt::WindowDoesNotAcceptFocus);
    // The frames a forward step passes over were not drawn: draw the one it
    // ended on, then tell the player it is on screen.
    connect(&player_, &MpvPlayer::forwardStepLanded, this, [this] {
        confirmAfterDraw_ = true;
        draw();
        if (confirmAfterDraw_) { // nothing to draw on (hidden): done all the same
            confirmAfterDraw_ = false;
            player_.confirmStepShown();
        }
    });
}

MpvVideoWindow::~MpvVideoWindow() {
    releaseRender();
}

void MpvVideoWindow::releaseRender() {
    if (!render_)
        return;
    gl_->makeCurrent(this);
    mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    mpv_render_context_free(render_);
    render_ = nullptr;
    gl_->doneCurrent();
}

void MpvVideoWindow::ensureReady() {
    if (render_)
        return;
    create();
    if (!gl_) {
        gl_ = std::make_unique<QOpenGLContext>();
        gl_->setFormat(requestedFormat());
        if (!gl_->create()) {
            gl_.reset();
            return;
        }
    }
    if (!gl_->makeCurrent(this))
        return;
    mpv_opengl_init_params init{procAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
        {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&render_, player_.handle(), params) < 0)
        render_ = nullptr;
    gl_->doneCurrent();
    if (!render_)
        return;
    // Called on mpv's thread: only hand the work to ours.
    mpv_render_context_set_update_callback(
        render_,
        [](void* self) {
            QMetaObject::invokeMethod(static_cast<MpvVideoWindow*>(self),
                                      &MpvVideoWindow::frameReady, Qt::QueuedConnection);
        },
        this);
    Q_EMIT renderReady();
}

void MpvVideoWindow::exposeEvent(QExposeEvent*) {
    if (isExposed()) {
        ensureReady();
        draw();
    }
}

void MpvVideoWindow::frameReady() {
    // Frames passed over by a step, or for a window nobody sees, are handed
    // back at once: mpv waits for each frame it gave out.
    if (player_.passingFrames() || !isExposed())
        passFrameUnseen();
    else
        draw();
}

void MpvVideoWindow::passFrameUnseen() {
    if (!render_ || !gl_->makeCurrent(this))
        return;
    if (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) {
        mpv_opengl_fbo fbo{static_cast<int>(gl_->defaultFramebufferObject()), 1, 1, 0};
        int skip = 1;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(render_, params);
    }
    gl_->doneCurrent();
}

void MpvVideoWindow::draw() {
    if (!render_ || !isExposed() || !gl_->makeCurrent(this))
        return;
    mpv_render_context_update(render_);
    const qreal dpr = devicePixelRatio();
    mpv_opengl_fbo fbo{static_cast<int>(gl_->defaultFramebufferObject()),
                       static_cast<int>(width() * dpr), static_cast<int>(height() * dpr), 0};
    int flipY = 1; // a window's framebuffer starts at the bottom
    mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                 {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(render_, params);
    gl_->swapBuffers(this);
    ++frames_;
    Q_EMIT frameDrawn();
    if (confirmAfterDraw_) {
        confirmAfterDraw_ = false;
        player_.confirmStepShown();
    }
}

bool MpvVideoWindow::event(QEvent* e) {
    // The window takes no focus, so keys never come here: only the pointer.
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        break;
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
