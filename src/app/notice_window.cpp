/*
 * Shows a non-modal notice with two text lines, a hint, a progress bar and a button, and turns
 * each way of dismissing it into one signal. Button, Esc and closing the window all end in
 * abortRequested(), and nothing here hides the notice, so whoever listens has to do that. New
 * lines or a new least width go through fitLines(), which sets one common width for the five
 * labels and resizes the window. Progress and part number only change the bar.
 */
#include "app/notice_window.h"

#include "app/elided_label.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace snipel {

namespace {

// Label may be any class with QLabel's interface and a (text, parent) constructor; the pointer
// keeps that type, so setFullText() stays reachable for the eliding ones.
template <typename Label = QLabel>
Label* noticeLabel(QWidget* parent, const char* name, const QString& text, const QColor& colour,
                   bool bold) {
    auto* l = new Label(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setTextFormat(Qt::PlainText); // file names are never markup
    QFont f = l->font();
    f.setPixelSize(16);
    f.setBold(bold);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    // Measured after the font is set, since the height follows from it.
    l->setFixedHeight(l->fontMetrics().height() + 2);
    return l;
}

} // namespace

TfrmMyMessageBox::TfrmMyMessageBox(QWidget* owner)
    // A tool window of the main window: it stays above it, not above other programs.
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmMyMessageBox"));
    setWindowTitle(QStringLiteral("Verarbeitung läuft"));
    setModal(false);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(16);
    setFont(f);

    const QColor fuchsia(255, 0, 255);
    Label1 = noticeLabel(this, "Label1", QStringLiteral("konvertiere"), fuchsia, false);
    // The text is only a filler until setLines() is called, yet the first fitLines() already
    // measures it.
    lbl_convert_from = noticeLabel<MiddleElidedLabel>(
        this, "lbl_convert_from", QStringLiteral("lbl_convert_from"), Qt::black, false);
    Label2 = noticeLabel(this, "Label2", QStringLiteral("nach"), fuchsia, false);
    lbl_convert_to = noticeLabel<MiddleElidedLabel>(
        this, "lbl_convert_to", QStringLiteral("lbl_convert_to"), Qt::black, false);
    lbl_Hinweis = noticeLabel(
        this, "lbl_Hinweis", QStringLiteral("Dies kann einige Minuten dauern..."), Qt::black, true);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("pb_fortschritt"));
    progress_->setAccessibleName(QStringLiteral("Fortschritt"));
    progress_->setRange(0, 100);
    btn_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btn_abbrechen->setObjectName(QStringLiteral("btn_abbrechen"));
    connect(btn_abbrechen, &QPushButton::clicked, this, &TfrmMyMessageBox::abortRequested);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 6, 8, 8);
    box->setSpacing(4);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(lbl_convert_from),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(lbl_convert_to),
                       static_cast<QWidget*>(lbl_Hinweis), static_cast<QWidget*>(progress_)})
        box->addWidget(w);
    box->addWidget(btn_abbrechen, 0, Qt::AlignHCenter);
    FormCreate();
    // Comes last because fitLines() needs all five labels and the layout in place.
    setLabelWidth(465);
}

void TfrmMyMessageBox::FormCreate() {
    Label1->setText(QStringLiteral("Verarbeitung läuft"));
    Label2->setText(QStringLiteral("Ziel/Hinweis:"));
    for (QLabel* l : {Label1, Label2}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
}

// Both texts are stored before fitting, because the longer of the two decides the width.
void TfrmMyMessageBox::setLines(const QString& from, const QString& to) {
    lbl_convert_from->setFullText(from);
    lbl_convert_to->setFullText(to);
    fitLines();
}

void TfrmMyMessageBox::fitLines() {
    // The notice grows to show its lines whole, up to its owner's width; only
    // what is longer still loses its middle.
    const QFontMetrics fm = lbl_convert_from->fontMetrics();
    // The full texts are measured, not the shortened ones on show; otherwise a line once cut could
    // never make the notice wider again.
    const int needed = std::max(fm.horizontalAdvance(lbl_convert_from->fullText()),
                                fm.horizontalAdvance(lbl_convert_to->fullText())) +
                       12;
    const int room = parentWidget() ? parentWidget()->width() - 20 : needed;
    // The least width wins over the owner's. With 465 as least width and 700 needed, an owner 1000
    // wide gives 700, one 600 wide gives 580, and one 400 wide still gives 465.
    const int width = std::max(labelWidth_, std::min(needed, room));
    // Label1 stands for all five, as they are only ever given the same width. An unchanged width
    // also leaves the window where it is.
    if (width == Label1->width())
        return;
    for (QLabel* l : std::initializer_list<QLabel*>{Label1, lbl_convert_from, Label2,
                                                    lbl_convert_to, lbl_Hinweis})
        l->setFixedWidth(width);
    // Set again because the texts were last handed over at the old width.
    lbl_convert_from->setFullText(lbl_convert_from->fullText());
    lbl_convert_to->setFullText(lbl_convert_to->fullText());
    adjustSize();
    // While hidden the notice is not moved; centreOnOwner() is there for the caller to place it.
    if (isVisible())
        centreOnOwner();
}

// The hint takes no part in the measuring of fitLines(), so a long one does not widen the notice.
void TfrmMyMessageBox::setHint(const QString& hint) {
    lbl_Hinweis->setText(hint);
}

void TfrmMyMessageBox::setLabelWidth(int width) {
    labelWidth_ = width;
    fitLines();
}

void TfrmMyMessageBox::setProgress(int percent) {
    if (percent < 0)
        progress_->setRange(0, 0); // busy, no figure
    else {
        // Brings the range back after a call with a negative value; left at 0..0 the bar would
        // stay in its busy state.
        progress_->setRange(0, 100);
        progress_->setValue(percent);
    }
}

void TfrmMyMessageBox::setPart(int part, int count) {
    // arg() fills only the numbered places and leaves %p to the bar: part 2 of 5 at 40 percent
    // reads "2 / 5:  40%", a single part just "40%".
    progress_->setFormat(count > 1 ? QStringLiteral("%1 / %2:  %p%").arg(part).arg(count)
                                   : QStringLiteral("%p%"));
}

void TfrmMyMessageBox::centreOnOwner() {
    if (QWidget* owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        // move() takes the top left corner, hence half the size is taken off: a centre of (599,
        // 449) and a notice of 500 x 200 give (349, 349).
        move(o.center() - QPoint(width() / 2, height() / 2));
    }
}

void TfrmMyMessageBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Esc stops the job from the moment the notice shows.
    activateWindow();
    // With the focus here the space bar presses the button too, while Esc passes on to
    // keyPressEvent().
    btn_abbrechen->setFocus(Qt::OtherFocusReason);
}

void TfrmMyMessageBox::closeEvent(QCloseEvent* event) {
    // Closing the notice would hide what still runs: it asks to stop instead.
    event->ignore();
    Q_EMIT abortRequested();
}

void TfrmMyMessageBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) { // a dialog would just hide on Esc
        Q_EMIT abortRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace snipel
