// The white panel of cut controls and the navigation row, laid out at their
// design places, and the cut panel's own layout.
#include "app/window/form_play_win.h"

#include "app/status_bar.h"
#include "app/up_down.h"
#include "app/widget_naming.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <array>

namespace snipel {

namespace {

// Builds the cut panel from fixed pixel places, keeps it centred under the strip and connects its
// buttons to the window's commands. createCutControls fills the member pointers, so it has to run
// before connectCutControls and the two resize methods, which use them unchecked. The small
// helpers above it give the widgets their names, captions and geometry. During a job FormResize
// lays the gauge, its label and the abort button over the places of the number group and the
// navigation row.
constexpr int CutCtrlsWidth = 838;
constexpr int CutCtrlsHeight = 124;

QLineEdit* timeField(QWidget* parent, const char* name, int x, int y, const QString& accessible) {
    auto* e = named(new QLineEdit(parent), name, accessible);
    // The mask admits digits only, but does not limit the value: 99 can be typed for minutes or
    // seconds as well.
    e->setInputMask(QStringLiteral("99;_"));
    e->setMaxLength(2);
    e->setText(QStringLiteral("00"));
    e->setAlignment(Qt::AlignCenter);
    e->setGeometry(x, y, 24, 24);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& r,
                    const QString& hint = {}) {
    // A hint also becomes the name for screen readers, since a caption such as "[" tells a
    // listener nothing; without a hint the caption serves.
    auto* b = named(new QPushButton(caption, parent), name, hint.isEmpty() ? caption : hint);
    b->setGeometry(r);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    // A mouse click leaves the keyboard focus where it was, while the Tab key still reaches the
    // button.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r) {
    auto* l = named(new QLabel(text, parent), name);
    l->setGeometry(r);
    return l;
}

} // namespace

void TFormPlayWin::createCutControls() {
    pnl_allCutCtrls = named(new QWidget(pnl_bottom), "pnl_allCutCtrls");
    pnl_allCutCtrls->setFixedSize(CutCtrlsWidth, CutCtrlsHeight);
    // A child widget does not paint its own background by default; without this the white set
    // below would not show.
    pnl_allCutCtrls->setAutoFillBackground(true);
    QPalette white = pnl_allCutCtrls->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnl_allCutCtrls->setPalette(white);

    // Both groups read hours : minutes : seconds, left to right (and so in
    // the order a screen reader goes), a colon between the fields.
    const auto timeGroup = [](QWidget* group, const QString& what, int x,
                              std::array<std::pair<QLineEdit**, const char*>, 3> fields) {
        const QString parts[3] = {QStringLiteral(" Stunden"), QStringLiteral(" Minuten"),
                                  QStringLiteral(" Sekunden")};
        // The caller passes the addresses of the window's members, and the loop stores the new
        // fields through them. With x = 34 the fields stand at 34, 62 and 90 and the colons at 56
        // and 84; the last field ends at 112, inside the 120 pixels of the group.
        for (int i = 0; i < 3; ++i) {
            QLineEdit* f = timeField(group, fields[i].second, x + i * 28, 4, what + parts[i]);
            // Two pixels narrower than timeField makes it: 22 for the field and 6 for the colon
            // fill the step of 28.
            f->setFixedWidth(22);
            *fields[i].first = f;
            if (i < 2) {
                auto* colon = label(group, "lbl_colon", QStringLiteral(":"),
                                    QRect(x + i * 28 + 22, 4, 6, 24));
                colon->setAlignment(Qt::AlignCenter);
            }
        }
    };

    auto* left = named(new QWidget(pnl_allCutCtrls), "pnl_leftctrl");
    left->setGeometry(19, 13, 120, 75);
    label(left, "lbl_von", QStringLiteral("von"), QRect(4, 4, 28, 24));
    timeGroup(left, QStringLiteral("Anfang"), 34,
              {{{&ed_hhVon, "ed_hhVon"}, {&ed_mmVon, "ed_mmVon"}, {&ed_ssVon, "ed_ssVon"}}});
    btn_schnittstart = button(left, "btn_schnittstart", QStringLiteral("["), QRect(90, 36, 24, 30),
                              QStringLiteral("Schnittanfang setzen"));

    auto* right = named(new QWidget(pnl_allCutCtrls), "pnl_rightCtrl");
    right->setGeometry(700, 13, 120, 75);
    label(right, "lbl_bis", QStringLiteral("bis"), QRect(4, 4, 28, 24));
    timeGroup(right, QStringLiteral("Ende"), 34,
              {{{&ed_hhBis, "ed_hhBis"}, {&ed_mmBis, "ed_mmBis"}, {&ed_ssBis, "ed_ssBis"}}});
    btn_schnittstop = button(right, "btn_schnittstop", QStringLiteral("]"), QRect(34, 36, 24, 30),
                             QStringLiteral("Schnittende setzen"));

    pnl_ctrl = named(new QWidget(pnl_allCutCtrls), "pnl_ctrl");
    pnl_ctrl->setGeometry(194, 8, 453, 34);
    // The order of the rows is the order on screen, and each row names the member that receives
    // its button. An empty hint means no tooltip, and the caption is announced instead.
    const struct {
        QPushButton* TFormPlayWin::*member;
        const char* name;
        const char* caption;
        const char* hint;
    } nav[] = {{&TFormPlayWin::btn_FilmStart, "btn_FilmStart", "|◀", "an Anfang setzen"},
               {&TFormPlayWin::btn_3L, "btn_3L", "-1m", ""},
               {&TFormPlayWin::btn_2L, "btn_2L", "-1s", ""},
               {&TFormPlayWin::btn_1L, "btn_1L", "-0,1s", ""},
               {&TFormPlayWin::btn_1R, "btn_1R", "+0,1s", ""},
               {&TFormPlayWin::btn_2R, "btn_2R", "+1s", ""},
               {&TFormPlayWin::btn_3R, "btn_3R", "+1m", ""},
               {&TFormPlayWin::btn_FilmEnde, "btn_FilmEnde", "▶|", "ans Ende"}};
    // Buttons 54 wide in steps of 56 leave gaps of 2: the eighth starts at 2 + 7 * 56 = 394 and
    // ends at 448, within the 453 of pnl_ctrl. Another button would need a wider panel or smaller
    // steps.
    int x = 2;
    for (const auto& n : nav) {
        // Read as UTF-8 because the arrow captions lie outside Latin-1.
        this->*n.member = button(pnl_ctrl, n.name, QString::fromUtf8(n.caption),
                                 QRect(x, 2, 54, 30), QString::fromUtf8(n.hint));
        x += 56;
    }

    pnl_schnittnr = named(new QWidget(pnl_allCutCtrls), "pnl_schnittnr");
    // Same left edge and width as pnl_ctrl above it; FormResize takes the place and width of the
    // progress display from this group.
    pnl_schnittnr->setGeometry(194, 48, 453, 75);
    label(pnl_schnittnr, "Label4", QStringLiteral("Schnitt-Nr:"), QRect(2, 4, 72, 30));
    // The caption stays empty until showCutNr writes the number, so the hint has to supply the
    // announced name.
    btn_cutnr = button(pnl_schnittnr, "btn_cutnr", QString(), QRect(76, 4, 30, 30),
                       QStringLiteral("gehe zu Schnitt Nr"));
    UpDown = named(new TUpDown(pnl_schnittnr), "UpDown", QStringLiteral("Schnitt wählen"));
    // Sits flush against the number button, which ends at 76 + 30 = 106, so the two look like one
    // control.
    UpDown->setGeometry(106, 4, 17, 30);
    UpDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Only a starting range: UpdateCutNrRange sets the upper end to the count of cuts once a list
    // is shown.
    UpDown->setRange(0, 10);
    // Hides the spinner's own digits, as the number is shown on btn_cutnr.
    UpDown->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; }"));
    btn_neuerSchnitt = button(pnl_schnittnr, "btn_neuerSchnitt", QStringLiteral("neuer Schnitt"),
                              QRect(132, 4, 143, 26));
    btn_schnittSpeichern = button(pnl_schnittnr, "btn_schnittSpeichern",
                                  QStringLiteral("Schnitt speichern"), QRect(132, 34, 143, 26));
    btn_schnittLoeschen = button(pnl_schnittnr, "btn_schnittLoeschen",
                                 QStringLiteral("Schnitt löschen"), QRect(280, 4, 143, 26));
    btn_deleteAllCuts = button(pnl_schnittnr, "btn_deleteAllCuts",
                               QStringLiteral("Alle Schnitte löschen"), QRect(280, 34, 143, 26));
    btn_sortCuts = button(pnl_allCutCtrls, "btn_sortCuts", QStringLiteral("Schnitte sortieren"),
                          QRect(700, 92, 121, 26));
}

void TFormPlayWin::pnl_bottomResize() {
    const int w = pnl_bottom->width();
    pb->setGeometry(0, 0, w, stripHeight_);
    // In a window narrower than the panel the offset turns negative and both sides are cut off
    // alike: a width of 800 gives (800 - 838) / 2 = -19.
    pnl_allCutCtrls->move((w - pnl_allCutCtrls->width()) / 2, stripHeight_);
    pb->update();
}

void TFormPlayWin::FormResize() {
    // Panel 2, which carries the job messages, is given no width here.
    statusBarPanels->setPanelWidth(0, 150);
    statusBarPanels->setPanelWidth(1, 50);
    statusBarPanels->setPanelWidth(3, 180);
    ShowProgressControls(view_.jobRunning());
    if (pnl_bottom->isVisible()) {
        // The progress display takes the place of the cut number group.
        const QRect group(pnl_allCutCtrls->pos() + pnl_schnittnr->pos(), pnl_schnittnr->size());
        // The two positions are added because the gauge is placed in the coordinates of
        // pnl_bottom, while the group's own position counts from pnl_allCutCtrls. At a width of
        // 1000 the gauge starts at (1000 - 453) / 2 = 273 and the abort button at 273 + 453 + 5 =
        // 731.
        const int gaugeW = group.width();
        Gauge1->setGeometry((pnl_bottom->width() - gaugeW) / 2, group.top(), gaugeW, 24);
        // Takes the height of the navigation row, so the target's name stands above the gauge.
        lbl_gauge->setGeometry(Gauge1->x(), pnl_allCutCtrls->y() + pnl_ctrl->y(), gaugeW, 24);
        btn_abbruch->move(Gauge1->x() + Gauge1->width() + 5, Gauge1->y());
    }
}

void TFormPlayWin::connectCutControls() {
    const auto on = [this](QPushButton* b, void (TFormPlayWin::*handler)()) {
        connectCommand(b, &QPushButton::clicked, handler);
    };
    on(btn_schnittstart, &TFormPlayWin::btn_schnittstartClick);
    on(btn_schnittstop, &TFormPlayWin::btn_schnittstopClick);
    on(btn_schnittSpeichern, &TFormPlayWin::btn_schnittSpeichernClick);
    on(btn_neuerSchnitt, &TFormPlayWin::btn_neuerSchnittClick);
    on(btn_schnittLoeschen, &TFormPlayWin::btn_schnittLoeschenClick);
    on(btn_deleteAllCuts, &TFormPlayWin::btn_deleteAllCutsClick);
    on(btn_sortCuts, &TFormPlayWin::btn_sortCutsClick);
    on(btn_cutnr, &TFormPlayWin::btn_cutnrClick);
    // The arrows, and a number typed into the spinner.
    connect(UpDown, &TUpDown::changing, this,
            [this](int v) { runCommand([this, v] { UpDownChangingEx(v); }); });
    // This signal also comes when code sets the value or a shrinking range moves it.
    // UpdateCutNrRange and pbMouseDown therefore block the spinner's signals, or the player would
    // jump without the user asking.
    connect(UpDown, &QSpinBox::valueChanged, this,
            [this](int v) { runCommand([this, v] { UpDownChangingEx(v); }); });
    // clicked() comes for the left button only, so the right press that btn_cutnrMouseDown looks
    // for has to be caught as a raw event.
    btn_cutnr->installEventFilter(this);
    pb->installEventFilter(this);
}

} // namespace snipel
