#include "app/cut_strip.h"

#include "base/media_time.h"
#include "cutlist/strip_geometry.h"
#include "media/keyframe_scanner.h"
#include "playback/title_session.h"
#include "processing/keyframe_copy.h"

#include <QMouseEvent>
#include <QPainter>

namespace snipel {

CutStrip::CutStrip(const TitleSession& session, const KeyframeScanner& keyframes, QWidget* parent)
    : QWidget(parent), session_(session), keyframes_(keyframes) {
    setAutoFillBackground(true);
    // The ticks come once the whole film has been read.
    connect(&keyframes_, &KeyframeScanner::completed, this, qOverload<>(&QWidget::update));
}

void CutStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pbPaint(painter);
}

void CutStrip::mousePressEvent(QMouseEvent* event) {
    Q_EMIT pressed(event->button(), static_cast<int>(event->position().x()));
}

void CutStrip::contextMenuEvent(QContextMenuEvent* event) {
    event->accept(); // no context menu over the strip
}

void CutStrip::pbPaint(QPainter& p) {
    if (stripBlank_) {
        p.fillRect(rect(), HGF);
        return;
    }
    p.fillRect(rect(), QColor(192, 192, 192));
    if (!isVisible() || !session_.FVideoLoaded())
        return;
    const CutEditor& editor = session_.editor();
    drawKeyframes(p);
    drawProposals(p);
    SchnitteZeichnen(p);
    drawCopyCuts(p);
    if (editor.FCutStartSet())
        DrawCutMarker(p, Qt::red, editor.FCutstart());
    if (editor.FCutStopSet())
        DrawCutMarker(p, Qt::blue, editor.FCutstop());
}

void CutStrip::SchnitteZeichnen(QPainter& p) {
    const qint64 dauer = session_.Dauer();
    if (!session_.FVideoLoaded() || dauer <= 0)
        return;
    const int W = width();
    const int H = height();
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    const QFontMetrics fm(f);
    for (const TCutItem& c : session_.editor().FCutList()) {
        if (c.CutStop <= c.CutStart)
            continue;
        const int x1 = StripPixelOf(c.CutStart, dauer, W);
        const int x2 = StripPixelOf(c.CutStop, dauer, W);
        p.fillRect(QRect(QPoint(x1, 1), QPoint(x2 - 1, H - 2)), Qt::black);
        const QString label = QString::number(c.CutNr);
        const int tw = fm.horizontalAdvance(label);
        const QRect textRect((x1 + x2 - tw) / 2, (H - fm.height()) / 2, tw, fm.height());
        p.fillRect(textRect, Qt::black);
        p.setPen(Qt::white);
        p.drawText(textRect, Qt::AlignCenter, label);
    }
}

void CutStrip::DrawCutMarker(QPainter& p, const QColor& colour, qint64 position) {
    const int W = width();
    const qint64 dauer = session_.Dauer();
    if (!session_.FVideoLoaded() || dauer <= 0 || StripScaleWidth(W) < 1)
        return;
    const int x = StripMarkPixelOf(position, dauer, W);
    p.setPen(QPen(colour, 1));
    p.drawLine(x, 0, x, height() - 2);
}

void CutStrip::setSchnellCutsShown(bool shown) {
    if (schnellCuts_ == shown)
        return;
    schnellCuts_ = shown;
    update();
}

void CutStrip::drawCopyCuts(QPainter& p) {
    const KeyframeIndex& index = keyframes_.index();
    const qint64 dauer = session_.Dauer();
    if (!schnellCuts_ || !index.complete() || dauer <= 0)
        return;
    const KeyframeBefore before = KeyframesIn(index);
    const CutEditor& editor = session_.editor();
    QList<qint64> marks;
    for (const TCutItem& c : editor.FCutList())
        if (c.CutStop > c.CutStart)
            marks << c.CutStart << c.CutStop;
    if (editor.FCutStartSet())
        marks << editor.FCutstart();
    if (editor.FCutStopSet())
        marks << editor.FCutstop();
    // From the keyframe to the mark, a band along the top, and a line
    // where the copy really cuts.
    const QColor cut(230, 120, 0);
    for (const qint64 mark : marks) {
        const qint64 shift = SchnellShift(mark, before);
        if (shift <= 0)
            continue;
        const int x1 = StripMarkPixelOf(mark - shift, dauer, width());
        const int x2 = StripMarkPixelOf(mark, dauer, width());
        p.fillRect(QRect(QPoint(x1, 1), QPoint(std::max(x1, x2 - 1), 4)), cut);
        p.setPen(QPen(cut, 1));
        p.drawLine(x1, 0, x1, height() - 2);
    }
}

void CutStrip::setProposals(const QList<TNoCut>& proposals) {
    if (proposals_ == proposals)
        return;
    proposals_ = proposals;
    update();
}

void CutStrip::drawProposals(QPainter& p) {
    const qint64 dauer = session_.Dauer();
    if (dauer <= 0 || StripScaleWidth(width()) < 1)
        return;
    // At least a column wide, so a short break on a long film still shows.
    for (const TNoCut& b : proposals_) {
        const int x1 = StripMarkPixelOf(b.start, dauer, width());
        const int x2 = std::max(x1 + 1, StripMarkPixelOf(b.stop, dauer, width()));
        p.fillRect(QRect(QPoint(x1, 1), QPoint(x2 - 1, height() - 2)), ProposalColour);
    }
}

void CutStrip::PaintBox_löschen() {
    stripBlank_ = true;
    update();
}

void CutStrip::unblank() {
    stripBlank_ = false;
    update();
}

void CutStrip::drawKeyframes(QPainter& p) {
    const KeyframeIndex& index = keyframes_.index();
    const qint64 dauer = session_.Dauer();
    if (!index.complete() || dauer <= 0)
        return;
    // A thin tick in the lower third for each keyframe, one per column.
    p.setPen(QColor(96, 96, 96));
    const int top = height() * 2 / 3;
    int last = -1;
    for (const double k : index.keyframes()) {
        const qint64 at = MediaTimeFromSeconds(k - index.startTime());
        if (at < 0 || at > dauer)
            continue;
        const int x = StripMarkPixelOf(at, dauer, width());
        if (x == last)
            continue;
        last = x;
        p.drawLine(x, top, x, height() - 1);
    }
}

} // namespace snipel
