#pragma once
// Draws the player's picture. Only renders: the player owns mpv; this widget
// owns the render context, made in the widget's GL context before any file
// is opened.
#include <QOpenGLWidget>

struct mpv_render_context;

namespace snipel {

class MpvPlayer;

class MpvVideoWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit MpvVideoWidget(MpvPlayer& player, QWidget* parent = nullptr);
    ~MpvVideoWidget() override;

    // True once the render context exists.
    bool ready() const { return render_ != nullptr; }
    // Makes the render context now (the widget must be shown).
    void ensureReady();
    // Counts frames drawn (tests and benchmarks watch it).
    quint64 framesDrawn() const { return frames_; }

Q_SIGNALS:
    void frameDrawn();
    // The render context exists: files may be opened now.
    void renderReady();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void frameReady();
    void passFrameUnseen();
    void releaseRender();
    MpvPlayer& player_;
    mpv_render_context* render_ = nullptr;
    quint64 frames_ = 0;
    bool confirmAfterPaint_ = false;
};

} // namespace snipel
