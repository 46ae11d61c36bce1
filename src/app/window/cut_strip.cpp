// The strip under the video: the stored cuts as numbered black boxes, the
// start and end just taken as red and blue lines; a click picks a cut.
#include "app/window/form_play_win.h"

#include "app/up_down.h"
#include "cutlist/strip_geometry.h"

#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

namespace snipel {

// Paints the strip in layers and turns a click on it into a jump to a cut. The grey ground comes
// first, then the boxes of the stored cuts, then the two marker lines, so that the markers stay
// visible over a box. Drawing and clicking both work from the film's duration and the width of pb,
// which keeps the picture and the hit test in step.
void TFormPlayWin::pbPaint(QPainter& p) {
    if (stripBlank_) {
        p.fillRect(pb->rect(), HGF);
        return;
    }
    p.fillRect(pb->rect(), QColor(192, 192, 192));
    if (!pnl_bottom->isVisible() || !session_.FVideoLoaded())
        return;
    SchnitteZeichnen(p);
    if (editor_.FCutStartSet())
        DrawCutMarker(p, Qt::red, editor_.FCutstart());
    if (editor_.FCutStopSet())
        DrawCutMarker(p, Qt::blue, editor_.FCutstop());
}

void TFormPlayWin::SchnitteZeichnen(QPainter& p) {
    const qint64 dauer = session_.Dauer();
    // The duration is the scale for the pixel places, so without a positive one nothing can be
    // drawn.
    if (!session_.FVideoLoaded() || dauer <= 0)
        return;
    const int W = pb->width();
    const int H = pb->height();
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    const QFontMetrics fm(f);
    for (const TCutItem& c : editor_.FCutList()) {
        // A cut whose end is not after its start has no width to draw.
        if (c.CutStop <= c.CutStart)
            continue;
        const int x1 = StripPixelOf(c.CutStart, dauer, W);
        const int x2 = StripPixelOf(c.CutStop, dauer, W);
        // QRect counts both corner points as inside, hence the -1: a cut from pixel 10 to 20 fills
        // 10 to 19, and one starting at 20 joins it without overlap.
        p.fillRect(QRect(QPoint(x1, 1), QPoint(x2 - 1, H - 2)), Qt::black);
        const QString label = QString::number(c.CutNr);
        const int tw = fm.horizontalAdvance(label);
        // The number may be wider than its box: 14 pixels over a box from 10 to 20 start at 8. The
        // black ground painted behind it keeps the white digits readable there.
        const QRect textRect((x1 + x2 - tw) / 2, (H - fm.height()) / 2, tw, fm.height());
        p.fillRect(textRect, Qt::black);
        p.setPen(Qt::white);
        p.drawText(textRect, Qt::AlignCenter, label);
    }
}

void TFormPlayWin::DrawCutMarker(QPainter& p, const QColor& colour, qint64 position) {
    const int W = pb->width();
    const qint64 dauer = session_.Dauer();
    if (!session_.FVideoLoaded() || dauer <= 0 || StripScaleWidth(W) < 1)
        return;
    const int x = StripMarkPixelOf(position, dauer, W);
    p.setPen(QPen(colour, 1));
    p.drawLine(x, 0, x, pb->height() - 2);
}

void TFormPlayWin::PaintBox_löschen() {
    // update() only schedules the painting, so the flag has to stay set for pbPaint to find it
    // later.
    stripBlank_ = true;
    pb->update();
}

void TFormPlayWin::pbMouseDown(Qt::MouseButton button, int x) {
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    const int v = editor_.CutNrAtPosition(session_.FVideoFileName(), session_.FVideoLoaded(), x,
                                          session_.Dauer(), pb->width());
    if (v < 0)
        return;
    editor_.showNr(v);
    showCutNr();
    {
        const QSignalBlocker quiet(UpDown); // a programmatic move is no user change
        UpDown->setValue(v);
    }
    // The spinner was moved with its signals blocked, so the jump has to be made here; the right
    // button goes to the end of the cut.
    goToDisplayedCut(button == Qt::RightButton);
}

} // namespace snipel
