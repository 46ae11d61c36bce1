#pragma once
// The strip under the video: the stored cuts as numbered black boxes, the
// start and end just taken as red and blue lines, the film's keyframes as
// thin ticks once they have been read, and proposed ad breaks as green
// boxes behind the cuts. A press on it is told to whoever picks the cut
// under it. The wheel zooms it around the pointer, down to a few frames and
// back to the whole film; Shift with the wheel, a sideways wheel or a drag
// with the middle button moves it along the film. Zoomed in, it shows where
// the film plays and keeps that in view, unless the user moved it away.
#include "cutlist/cut_types.h"
#include "cutlist/strip_geometry.h"
#include "cutlist/waveform.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

namespace snipel {

class KeyframeScanner;
class TitleSession;

class CutStrip : public QWidget {
    Q_OBJECT
public:
    CutStrip(const TitleSession& session, const KeyframeScanner& keyframes, QWidget* parent);

    // An ended video: the strip shows its blank colour until the next one.
    void PaintBox_löschen();
    void unblank();
    bool blank() const { return stripBlank_; }
    // "schnell": each mark shows, from the keyframe before it, where the
    // copy really cuts.
    void setSchnellCutsShown(bool shown);
    // The breaks a search proposes; none: nothing proposed.
    void setProposals(const QList<TNoCut>& proposals);
    // The sound's envelope, drawn under the cuts; none: nothing drawn. The
    // strip keeps the pointer: call again (or with none) when it changes.
    // `complete`: all of it (a screen reader is told either way).
    void setWaveform(const Waveform* waveform, bool complete);
    static constexpr QColor WaveColour{150, 150, 156};
    // The colour proposals are drawn in.
    static constexpr QColor ProposalColour{40, 160, 80};

    // The part of the film shown: the whole film until zoomed.
    StripView view() const;
    bool zoomed() const;
    // The media position under pixel column x.
    qint64 positionAt(int x) const;
    // The media time one column of the scale spans.
    qint64 columnSpan() const;
    // Zooms by `factor` (below 1: in) around column x, as the wheel does.
    void zoomAt(int x, double factor);
    // The whole film again.
    void zoomOut();
    // Where the film plays: shown while zoomed, and kept in view.
    void showPosition(qint64 position);

Q_SIGNALS:
    void pressed(Qt::MouseButton button, int x);
    // Zoomed in or out, or moved along the film.
    void viewChanged();
    // The pointer is over column x (no button held), or has left the strip.
    void hovered(int x);
    void hoverLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void pbPaint(QPainter& p);
    void SchnitteZeichnen(QPainter& p);
    void DrawCutMarker(QPainter& p, const QColor& colour, qint64 position);
    void drawKeyframes(QPainter& p);
    void drawWaveform(QPainter& p);
    void drawCopyCuts(QPainter& p);
    void drawProposals(QPainter& p);
    void drawPlayhead(QPainter& p);
    void setView(const StripView& view);
    int pixelOf(qint64 position) const;
    int markPixelOf(qint64 position) const;

    const TitleSession& session_;
    const KeyframeScanner& keyframes_;
    bool stripBlank_ = false;
    bool schnellCuts_ = false;
    QList<TNoCut> proposals_;
    const Waveform* waveform_ = nullptr;
    StripView view_; // zoomed: for the film as long as viewFilm_
    qint64 viewFilm_ = 0;
    qint64 playing_ = -1; // where the film plays, once told
    bool followPlaying_ = true;
    std::optional<int> dragX_; // a drag with the middle button, from there
    // The colour the strip is blanked with.
    static constexpr QColor HGF{231, 234, 238};
};

} // namespace snipel
