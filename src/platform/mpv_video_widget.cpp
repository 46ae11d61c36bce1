#include "platform/mpv_video_widget.h"

#include "platform/mpv_player.h"

#include <QOpenGLContext>

#include <mpv/render_gl.h>

namespace snipel {
namespace {

void* procAddress(void*, const char* name) {
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    return ctx ? reinterpret_cast<void*>(ctx->getProcAddress(name)) : nullptr;
}

} // namespace

MpvVideoWidget::MpvVideoWidget(MpvPlayer& player, QWidget* parent)
    : QOpenGLWidget(parent), player_(player) {
    setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
    // The frames a forward step passes over were not drawn: draw the one it
    // ended on, then tell the player it is on screen.
    connect(&player_, &MpvPlayer::forwardStepLanded, this, [this] {
        confirmAfterPaint_ = true;
        update();
    });
}

MpvVideoWidget::~MpvVideoWidget() {
    releaseRender();
}

void MpvVideoWidget::releaseRender() {
    if (!render_)
        return;
    makeCurrent();
    mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    mpv_render_context_free(render_);
    render_ = nullptr;
    doneCurrent();
}

void MpvVideoWidget::ensureReady() {
    if (!render_ && isVisible())
        grabFramebuffer(); // runs initializeGL now instead of at the next paint
}

void MpvVideoWidget::initializeGL() {
    mpv_opengl_init_params gl{procAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&render_, player_.handle(), params) < 0) {
        render_ = nullptr;
        return;
    }
    // Called on mpv's thread: only ask for a repaint on ours.
    mpv_render_context_set_update_callback(
        render_,
        [](void* self) {
            QMetaObject::invokeMethod(static_cast<MpvVideoWidget*>(self),
                                      &MpvVideoWidget::frameReady, Qt::QueuedConnection);
        },
        this);
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MpvVideoWidget::releaseRender,
            Qt::DirectConnection);
    Q_EMIT renderReady();
}

void MpvVideoWidget::frameReady() {
    if (player_.passingFrames())
        passFrameUnseen();
    else
        update();
}

void MpvVideoWidget::passFrameUnseen() {
    // Hands the frame back without drawing it (and without a repaint of the
    // window): mpv moves on to the next one at once.
    if (!render_)
        return;
    makeCurrent();
    if (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) {
        mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), 1, 1, 0};
        int skip = 1;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(render_, params);
    }
    doneCurrent();
}

void MpvVideoWidget::paintGL() {
    if (!render_)
        return;
    const qreal dpr = devicePixelRatioF();
    mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()),
                       static_cast<int>(width() * dpr), static_cast<int>(height() * dpr), 0};
    int flipY = 1;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                 {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(render_, params);
    ++frames_;
    Q_EMIT frameDrawn();
    if (confirmAfterPaint_) {
        confirmAfterPaint_ = false;
        player_.confirmStepShown();
    }
}

} // namespace snipel
