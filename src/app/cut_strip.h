#pragma once
// The strip under the video: the stored cuts as numbered black boxes, the
// start and end just taken as red and blue lines, the film's keyframes as
// thin ticks once they have been read, and proposed ad breaks as green
// boxes behind the cuts. A press on it is told to whoever picks the cut
// under it.
#include "cutlist/cut_types.h"

#include <QColor>
#include <QList>
#include <QWidget>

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
    // The colour proposals are drawn in.
    static constexpr QColor ProposalColour{40, 160, 80};

Q_SIGNALS:
    void pressed(Qt::MouseButton button, int x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void pbPaint(QPainter& p);
    void SchnitteZeichnen(QPainter& p);
    void DrawCutMarker(QPainter& p, const QColor& colour, qint64 position);
    void drawKeyframes(QPainter& p);
    void drawCopyCuts(QPainter& p);
    void drawProposals(QPainter& p);

    const TitleSession& session_;
    const KeyframeScanner& keyframes_;
    bool stripBlank_ = false;
    bool schnellCuts_ = false;
    QList<TNoCut> proposals_;
    // The colour the strip is blanked with.
    static constexpr QColor HGF{231, 234, 238};
};

} // namespace snipel
