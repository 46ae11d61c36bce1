#include "app/cut_strip.h"

#include "base/media_time.h"
#include "cutlist/strip_geometry.h"
#include "media/keyframe_scanner.h"
#include "playback/title_session.h"
#include "processing/keyframe_copy.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace snipel {

CutStrip::CutStrip(const TitleSession& session, const KeyframeScanner& keyframes, QWidget* parent)
    : QWidget(parent), session_(session), keyframes_(keyframes) {
    setAutoFillBackground(true);
    setMouseTracking(true); // the picture under the pointer
    // The ticks come once the whole film has been read.
    connect(&keyframes_, &KeyframeScanner::completed, this, qOverload<>(&QWidget::update));
}

void CutStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pbPaint(painter);
}

namespace {

// The shortest part of the film the strip shows: twenty frames at 25 per
// second, each some fifty columns wide on a strip of a thousand.
constexpr qint64 ShortestView = 8'000'000;
// One step of the wheel: in by a fifth, out by a quarter.
constexpr double WheelIn = 0.8;
constexpr double WheelOut = 1.25;

} // namespace

StripView CutStrip::view() const {
    const qint64 dauer = session_.Dauer();
    if (view_.span <= 0 || viewFilm_ != dauer)
        return WholeFilm(dauer);
    return view_;
}

bool CutStrip::zoomed() const {
    return view() != WholeFilm(session_.Dauer());
}

qint64 CutStrip::positionAt(int x) const {
    const StripView v = view();
    return v.span > 0 && StripScaleWidth(width()) > 0 ? StripViewPositionOf(x, v, width()) : 0;
}

qint64 CutStrip::columnSpan() const {
    const int w = StripScaleWidth(width());
    return w > 0 ? view().span / w : 0;
}

int CutStrip::pixelOf(qint64 position) const {
    return StripViewPixelOf(position, view(), width());
}

int CutStrip::markPixelOf(qint64 position) const {
    return StripViewMarkPixelOf(position, view(), width());
}

void CutStrip::setView(const StripView& view) {
    const StripView before = this->view();
    view_ = view;
    viewFilm_ = session_.Dauer();
    if (this->view() == before)
        return;
    update();
    Q_EMIT viewChanged();
}

void CutStrip::zoomAt(int x, double factor) {
    const qint64 dauer = session_.Dauer();
    if (!session_.FVideoLoaded() || dauer <= 0 || StripScaleWidth(width()) <= 0)
        return;
    const StripView zoomed = ZoomedAt(view(), x, factor, dauer, ShortestView, width());
    // Zoomed where it plays, the strip follows the film; zoomed elsewhere,
    // the user looks there.
    followPlaying_ = playing_ >= zoomed.start && playing_ < zoomed.end();
    setView(zoomed);
}

void CutStrip::zoomOut() {
    setView(WholeFilm(session_.Dauer()));
}

void CutStrip::showPosition(qint64 position) {
    if (position == playing_)
        return;
    playing_ = position;
    if (!zoomed())
        return;
    if (followPlaying_)
        setView(Showing(view(), position, session_.Dauer()));
    update();
}

void CutStrip::wheelEvent(QWheelEvent* event) {
    const QPoint steps = event->angleDelta();
    const bool along = steps.x() != 0 || (event->modifiers() & Qt::ShiftModifier);
    const int notches = (steps.x() != 0 ? steps.x() : steps.y()) / 120;
    if (notches == 0 || !session_.FVideoLoaded()) {
        event->ignore();
        return;
    }
    event->accept();
    if (along) {
        // A tenth of the view a step; the user looks elsewhere than where it plays.
        followPlaying_ = false;
        setView(PannedBy(view(), -notches * view().span / 10, session_.Dauer()));
        return;
    }
    const int x = static_cast<int>(event->position().x());
    for (int i = 0; i < std::abs(notches); ++i)
        zoomAt(x, notches > 0 ? WheelIn : WheelOut);
}

void CutStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        dragX_ = static_cast<int>(event->position().x());
        return;
    }
    Q_EMIT pressed(event->button(), static_cast<int>(event->position().x()));
}

void CutStrip::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) {
        if (session_.FVideoLoaded() && !stripBlank_)
            Q_EMIT hovered(static_cast<int>(event->position().x()));
        return;
    }
    if (!dragX_ || !zoomed())
        return;
    const int x = static_cast<int>(event->position().x());
    // The film follows the pointer.
    const qint64 delta = positionAt(*dragX_) - positionAt(x);
    dragX_ = x;
    followPlaying_ = false;
    setView(PannedBy(view(), delta, session_.Dauer()));
}

void CutStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton)
        dragX_.reset();
}

void CutStrip::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // The picture appearing above is told as a leave on some desktops
    // although the pointer stays: only a pointer really gone counts.
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        return;
    Q_EMIT hoverLeft();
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
    drawWaveform(p);
    drawKeyframes(p);
    drawProposals(p);
    SchnitteZeichnen(p);
    drawCopyCuts(p);
    if (editor.FCutStartSet())
        DrawCutMarker(p, Qt::red, editor.FCutstart());
    if (editor.FCutStopSet())
        DrawCutMarker(p, Qt::blue, editor.FCutstop());
    drawPlayhead(p);
}

void CutStrip::drawPlayhead(QPainter& p) {
    // Only zoomed in: the whole film has the track bar for that.
    if (!zoomed() || playing_ < 0 || StripScaleWidth(width()) < 1)
        return;
    const StripView v = view();
    if (playing_ < v.start || playing_ > v.end())
        return;
    const int x = markPixelOf(playing_);
    p.setPen(QPen(QColor(255, 255, 255), 1));
    p.drawLine(x, 0, x, height() - 1);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawLine(x + 1, 0, x + 1, height() - 1);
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
        const StripView v = view();
        if (c.CutStop < v.start || c.CutStart > v.end())
            continue;
        // Zoomed in, a cut may reach past either end of the strip.
        const int x1 = std::max(pixelOf(c.CutStart), 0);
        const int x2 = std::min(pixelOf(c.CutStop), W + 1);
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
    // Zoomed in, a mark outside the view is not drawn at its edge.
    if (zoomed() && (position < view().start || position > view().end()))
        return;
    const int x = markPixelOf(position);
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
        if (shift <= 0 || (zoomed() && (mark < view().start || mark - shift > view().end())))
            continue;
        const int x1 = markPixelOf(mark - shift);
        const int x2 = markPixelOf(mark);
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
        const int x1 = markPixelOf(b.start);
        const int x2 = std::max(x1 + 1, markPixelOf(b.stop));
        p.fillRect(QRect(QPoint(x1, 1), QPoint(x2 - 1, height() - 2)), ProposalColour);
    }
}

void CutStrip::setWaveform(const Waveform* waveform, bool complete) {
    waveform_ = waveform && !waveform->peaks.empty() ? waveform : nullptr;
    setAccessibleDescription(!waveform_ ? QString()
                             : complete ? QStringLiteral("Wellenform vollständig")
                                        : QStringLiteral("Wellenform wird berechnet"));
    update();
}

void CutStrip::drawWaveform(QPainter& p) {
    if (!waveform_ || session_.Dauer() <= 0 || StripScaleWidth(width()) < 1)
        return;
    // Full scale fills the strip but a pixel above and below; each column
    // from its lowest to its highest sample. By the square root: on a strip
    // this low, quiet speech still shows, and silence is all that stays empty.
    const int mid = height() / 2;
    const int half = std::max(1, height() / 2 - 1);
    const auto y = [&](int v) {
        const int reach = static_cast<int>(std::lround(std::sqrt(std::abs(v) / 128.0) * half));
        return v < 0 ? mid + reach : mid - reach;
    };
    p.setPen(WaveColour);
    const std::vector<WavePeak> columns = WaveColumns(*waveform_, view(), width());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int x = StripMargin + static_cast<int>(c);
        const int top = y(columns[c].high);
        const int bottom = y(columns[c].low);
        // Silence stays empty: that is where breaks begin.
        if (top >= mid && bottom <= mid)
            continue;
        p.drawLine(x, std::min(top, mid), x, std::max(bottom, mid));
    }
}

void CutStrip::PaintBox_löschen() {
    stripBlank_ = true;
    // The next film begins whole.
    view_ = {};
    playing_ = -1;
    followPlaying_ = true;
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
        if (at < 0 || at > dauer || at < view().start || at > view().end())
            continue;
        const int x = markPixelOf(at);
        if (x == last)
            continue;
        last = x;
        p.drawLine(x, top, x, height() - 1);
    }
}

} // namespace snipel
