/*
 * Lays out the cut controls under the strip and ties them to the cut editor, the player and the
 * title session, which are reached through Core. The panel keeps no cut data of its own: a click
 * runs a handler inside Core's runCommand, the handler changes the editor, and the show methods
 * then read the editor back into the fields, the number button, the spinner and the strip. The
 * step buttons differ, as they only send stepRequested. The strip and the controls must be created
 * before they are connected. Moves of the spinner made by code are kept quiet, since its signals
 * would send the player to a cut.
 */
#include "app/cut_panel.h"

#include "app/cut_strip.h"
#include "app/strip_picture_popup.h"
#include "app/up_down.h"
#include "app/widget_naming.h"
#include "base/media_time.h"
#include "base/title_names.h"
#include "config/settings.h"
#include "core/core.h"
#include "cutlist/strip_geometry.h"
#include "media/keyframe_scanner.h"
#include "playback/navigation_rules.h"
#include "processing/keyframe_copy.h"
#include "processing/segment_command.h"
#include "processing/source_check.h"
#include "view/layout_scaling.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <array>

namespace snipel {

namespace {

// Size of the white panel before scaleBy. The groups inside are placed by hand to fit it: the
// right-hand ones end at column 821, the lowest at row 123.
constexpr int CutCtrlsWidth = 838;
constexpr int CutCtrlsHeight = 124;

// Builds a field that takes exactly two digits: the mask demands a digit at both places and shows
// "_" where one is missing.
QLineEdit* timeField(QWidget* parent, const char* name, int x, int y, const QString& accessible) {
    auto* e = named(new QLineEdit(parent), name, accessible);
    e->setInputMask(QStringLiteral("99;_"));
    e->setMaxLength(2);
    e->setText(QStringLiteral("00"));
    e->setAlignment(Qt::AlignCenter);
    e->setGeometry(x, y, 24, 24);
    return e;
}

// Without a hint the caption serves as the accessible name. With one, the hint does, so that "["
// is read out as "Schnittanfang setzen".
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& r,
                    const QString& hint = {}) {
    auto* b = named(new QPushButton(caption, parent), name, hint.isEmpty() ? caption : hint);
    b->setGeometry(r);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    // The Tab key reaches the button, but a click does not move the focus to it.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r) {
    auto* l = named(new QLabel(text, parent), name);
    l->setGeometry(r);
    return l;
}

} // namespace

// The strip comes first, then the controls, then their connections, because each step uses the
// pointers set before it. The children belong to the panel through Qt's parent rule, so nothing is
// deleted by hand.
CutPanel::CutPanel(Core& core, QWidget* parent) : QWidget(parent), core_(core) {
    setObjectName(QStringLiteral("pnl_bottom"));
    setAutoFillBackground(true);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(silver);
    pb = named(new CutStrip(core.session(), core.keyframes(), this), "pb",
               QStringLiteral("Schnittleiste"));
    createControls();
    connectControls();
    // Zoomed in, the strip shows where the film plays and keeps it in view.
    auto* playing = new QTimer(this);
    // The timer is only set up here. It starts when the strip is zoomed in and stops when the
    // whole film is shown again, where no playhead is drawn.
    playing->setInterval(100);
    connect(playing, &QTimer::timeout, this, [this] {
        // PaintBox_löschen resets the strip's view without sending viewChanged, which leaves the
        // timer running, so each tick checks for a loaded film itself.
        if (core_.session().FVideoLoaded())
            pb->showPosition(core_.player().position());
    });
    connect(pb, &CutStrip::viewChanged, this, [this, playing] {
        if (pb->zoomed()) {
            // Shows the position at once instead of up to 100 ms later. If this moves the view,
            // viewChanged comes here again from within, and the strip ends that round by ignoring
            // a position it already has.
            pb->showPosition(core_.player().position());
            playing->start();
        } else {
            playing->stop();
        }
    });
    // The picture under the pointer, over the video.
    picture_ = new StripPicturePopup(this);
    connect(pb, &CutStrip::hovered, this, &CutPanel::showPictureAt);
    connect(pb, &CutStrip::hoverLeft, this, [this] {
        // The wish is dropped before the popup goes, as nobody is waiting for that picture any
        // more.
        core_.stripPictures().forgetWish();
        picture_->hide();
    });
    // Told only for the pointer's last place, while it is over the strip.
    connect(&core.stripPictures(), &StripPictures::ready, this,
            [this](const StripPicture&, const QImage& image) {
                // A picture may arrive after the pointer has left. It is then ignored and does not
                // bring the popup back.
                if (picture_->isVisible())
                    picture_->setPicture(image);
            });
    // The pointer may still rest on the strip when another title is activated, and no hoverLeft
    // comes then, so the popup is hidden from here.
    connect(&core.session(), &TitleSession::activationStarted, picture_, &QWidget::hide);
    connect(&core.keyframes(), &KeyframeScanner::completed, this, &CutPanel::updateKeyframeHint);
    connect(&core.settings(), &Settings::changed, this, [this](SettingKey key) {
        if (key == SettingKey::VideoKonvertierungsmode) {
            updateKeyframeHint();
            pb->update();
        }
    });
}

void CutPanel::createControls() {
    pnl_allCutCtrls = named(new QWidget(this), "pnl_allCutCtrls");
    pnl_allCutCtrls->setFixedSize(CutCtrlsWidth, CutCtrlsHeight);
    // A child widget does not paint its own background unless told to; the silver of the panel
    // would show instead of the white.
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
        // With x = 34 the fields start at 34, 62 and 90 and the colons at 56 and 84: a field of 22
        // and a colon of 6 fill each step of 28.
        for (int i = 0; i < 3; ++i) {
            QLineEdit* f = timeField(group, fields[i].second, x + i * 28, 4, what + parts[i]);
            // timeField made it 24 wide, which would run under the colon. The fixed width also
            // tells scaleBy to scale the limits along with the geometry.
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
    // One row for each step button, from left to right. The member pointer says which field of the
    // panel receives the button; an empty hint means no tooltip.
    const struct {
        QPushButton* CutPanel::*member;
        const char* name;
        const char* caption;
        const char* hint;
    } nav[] = {{&CutPanel::btn_FilmStart, "btn_FilmStart", "|◀", "an Anfang setzen"},
               {&CutPanel::btn_3L, "btn_3L", "-1m", ""},
               {&CutPanel::btn_2L, "btn_2L", "-1s", ""},
               {&CutPanel::btn_1L, "btn_1L", "-0,1s", ""},
               {&CutPanel::btn_1R, "btn_1R", "+0,1s", ""},
               {&CutPanel::btn_2R, "btn_2R", "+1s", ""},
               {&CutPanel::btn_3R, "btn_3R", "+1m", ""},
               {&CutPanel::btn_FilmEnde, "btn_FilmEnde", "▶|", "ans Ende"}};
    int x = 2;
    for (const auto& n : nav) {
        this->*n.member = button(pnl_ctrl, n.name, QString::fromUtf8(n.caption),
                                 QRect(x, 2, 54, 30), QString::fromUtf8(n.hint));
        // 54 for the button and 2 for the gap: the eight buttons start at 2, 58 and so on to 394,
        // and end at 448 of the group's 453.
        x += 56;
    }

    pnl_schnittnr = named(new QWidget(pnl_allCutCtrls), "pnl_schnittnr");
    pnl_schnittnr->setGeometry(194, 48, 453, 75);
    label(pnl_schnittnr, "Label4", QStringLiteral("Schnitt-Nr:"), QRect(2, 4, 72, 30));
    btn_cutnr = button(pnl_schnittnr, "btn_cutnr", QString(), QRect(76, 4, 30, 30),
                       QStringLiteral("gehe zu Schnitt Nr"));
    UpDown = named(new TUpDown(pnl_schnittnr), "UpDown", QStringLiteral("Schnitt wählen"));
    UpDown->setGeometry(106, 4, 17, 30);
    UpDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // A range for the start only; UpdateCutNrRange sets the real one from the number of cuts once
    // a film is loaded.
    UpDown->setRange(0, 10);
    // The spinner is just wide enough for its arrows. Its own digits are made invisible, and
    // btn_cutnr beside it shows the number.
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
    // Where "schnell" really cuts the scene at hand, before a command runs.
    lbl_Schluesselbild =
        label(pnl_allCutCtrls, "lbl_Schluesselbild", QString(), QRect(196, 106, 500, 17));
    QPalette warning = lbl_Schluesselbild->palette();
    warning.setColor(QPalette::WindowText, QColor(160, 70, 0));
    lbl_Schluesselbild->setPalette(warning);
}

// Must run after each change of the marks, the displayed cut, the mode or the keyframe index, as
// the label keeps no link to them. A warning about the scene at hand goes before the cautions
// about the whole film; if there is neither, text and tooltip are cleared.
void CutPanel::updateKeyframeHint() {
    // Only the low byte of the setting is compared; the bits above it do not matter here.
    const bool schnell = (core_.settings().VideoKonvertierungsmode() & 0xFF) == Schnell;
    pb->setSchnellCutsShown(schnell);
    const KeyframeIndex& index = core_.keyframes().index();
    const CutEditor& editor = core_.editor();
    QString text;
    QString tip;
    if (schnell && index.complete() && core_.session().FVideoLoaded()) {
        // The scene being marked, else the one shown.
        const bool marking = editor.FCutStartSet() || editor.FCutStopSet();
        const bool shown = editor.displayedNr().has_value();
        // -1 stands for no mark. As soon as one bound is marked, the displayed cut no longer
        // counts: with only a start taken while cut 3 is shown, start is the new mark and stop is
        // -1, not the end of cut 3.
        const qint64 start = editor.FCutStartSet() ? editor.FCutstart()
                             : !marking && shown   ? editor.cutstart()
                                                   : -1;
        const qint64 stop = editor.FCutStopSet() ? editor.FCutstop()
                            : !marking && shown  ? editor.cutstop()
                                                 : -1;
        text = SchnellWarning(start, stop, KeyframesIn(index));
        if (!text.isEmpty())
            tip = QStringLiteral("\"schnell\" kopiert ab dem Schlüsselbild vor der Marke; "
                                 "\"exakt\" und \"genau\" schneiden bildgenau.");
    }
    // Otherwise what the whole film keeps from cutting as marked.
    if (text.isEmpty() && index.complete() && core_.session().FVideoLoaded()) {
        // The label has a single line, so it gets the short forms joined by dots, and the tooltip
        // gets the details, one to a line.
        QStringList briefs;
        QStringList details;
        for (const SourceCaution& c :
             SourceCautions(ExactFactsOf(index, {}), core_.session().Dauer(), schnell)) {
            briefs.append(c.brief);
            details.append(c.detail);
        }
        if (!briefs.isEmpty()) {
            text = QStringLiteral("Quelle: ") + briefs.join(QStringLiteral(" · "));
            tip = details.join(u'\n');
        }
    }
    lbl_Schluesselbild->setText(text);
    lbl_Schluesselbild->setToolTip(tip);
}

// The group's position is relative to the white panel, so the panel's own is added to get
// coordinates of CutPanel. Unscaled and 838 wide, that gives (194, 68). The result is out of date
// after a resize or scaleBy.
QRect CutPanel::numberGroupRect() const {
    return {pnl_allCutCtrls->pos() + pnl_schnittnr->pos(), pnl_schnittnr->size()};
}

QRect CutPanel::stepRowRect() const {
    return {pnl_allCutCtrls->pos() + pnl_ctrl->pos(), pnl_ctrl->size()};
}

void CutPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    pnl_bottomResize();
}

// Keeps the strip at full width and the white panel centred below it. At a width of 1000 the panel
// starts at 81; at 800 it starts at -19 and loses the same amount on both sides.
void CutPanel::pnl_bottomResize() {
    const int w = width();
    pb->setGeometry(0, 0, w, stripHeight_);
    pnl_allCutCtrls->move((w - pnl_allCutCtrls->width()) / 2, stripHeight_);
    pb->update();
}

// Works on the present sizes, so calls add up: a factor of 1.5 turns a strip of 20 into 30, and a
// second call into 45.
void CutPanel::scaleBy(double f) {
    const auto scaled = [f](int v) { return RoundHalfEven(v * f); };
    const auto scaleFixed = [&](QWidget* w) {
        // Equal limits mean a fixed size. Qt would hold setGeometry to the old limits, so they
        // have to grow first.
        if (w->minimumWidth() == w->maximumWidth())
            w->setFixedWidth(scaled(w->minimumWidth()));
        if (w->minimumHeight() == w->maximumHeight())
            w->setFixedHeight(scaled(w->minimumHeight()));
    };
    for (QWidget* w : pnl_allCutCtrls->findChildren<QWidget*>()) {
        // Read before scaleFixed, which already resizes the widget; read afterwards, the size
        // would be scaled twice. Each geometry is relative to its parent, so nested widgets need
        // the factor just once.
        const QRect r = w->geometry();
        scaleFixed(w);
        w->setGeometry(scaled(r.x()), scaled(r.y()), scaled(r.width()), scaled(r.height()));
    }
    scaleFixed(pnl_allCutCtrls);
    stripHeight_ = scaled(stripHeight_);
    pnl_bottomResize();
}

void CutPanel::connectControls() {
    // Handlers run inside runCommand, so a CommandError thrown by one reaches that call before it
    // can reach Qt's signal code.
    const auto on = [this](QPushButton* b, void (CutPanel::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { core_.runCommand([this, handler] { (this->*handler)(); }); });
    };
    on(btn_schnittstart, &CutPanel::btn_schnittstartClick);
    on(btn_schnittstop, &CutPanel::btn_schnittstopClick);
    on(btn_schnittSpeichern, &CutPanel::btn_schnittSpeichernClick);
    on(btn_neuerSchnitt, &CutPanel::btn_neuerSchnittClick);
    on(btn_schnittLoeschen, &CutPanel::btn_schnittLoeschenClick);
    on(btn_deleteAllCuts, &CutPanel::btn_deleteAllCutsClick);
    on(btn_sortCuts, &CutPanel::btn_sortCutsClick);
    on(btn_cutnr, &CutPanel::btn_cutnrClick);
    // The arrows, and a number typed into the spinner.
    connect(UpDown, &TUpDown::changing, this,
            [this](int v) { core_.runCommand([this, v] { UpDownChangingEx(v); }); });
    // Both signals lead to the same handler. Code that moves the spinner must block its signals,
    // or the player jumps to another cut.
    connect(UpDown, &QSpinBox::valueChanged, this,
            [this](int v) { core_.runCommand([this, v] { UpDownChangingEx(v); }); });
    connect(pb, &CutStrip::pressed, this, [this](Qt::MouseButton button, int x) {
        core_.runCommand([=, this] { pbMouseDown(button, x); });
    });
    // clicked comes for the left button only; the filter catches the others.
    btn_cutnr->installEventFilter(this);

    // Steps are in milliseconds. The two outer buttons set a flag instead and leave the step at 0.
    const struct {
        QPushButton* button;
        bool anfang, ende;
        qint64 step;
    } steps[] = {{btn_FilmStart, true, false, 0}, {btn_3L, false, false, -60000},
                 {btn_2L, false, false, -1000},   {btn_1L, false, false, -100},
                 {btn_1R, false, false, 100},     {btn_2R, false, false, 1000},
                 {btn_3R, false, false, 60000},   {btn_FilmEnde, false, true, 0}};
    for (const auto& s : steps)
        connect(s.button, &QPushButton::clicked, this,
                [this, s] { Q_EMIT stepRequested(s.anfang, s.ende, s.step); });
}

// Presses of the other buttons end here and never reach the button, nor does the request for a
// context menu, so a right click only goes to the cut's end. The left button passes through and
// arrives as clicked.
bool CutPanel::eventFilter(QObject* watched, QEvent* event) {
    // The number button's other buttons: the right one goes to the cut's end.
    if (watched == btn_cutnr && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        core_.runCommand([this, button] { btn_cutnrMouseDown(button); });
        return true;
    }
    if (watched == btn_cutnr && event->type() == QEvent::ContextMenu)
        return true;
    return QWidget::eventFilter(watched, event);
}

void CutPanel::showStartFields(const TimeFields& f) {
    ed_hhVon->setText(f.hh);
    ed_mmVon->setText(f.mm);
    ed_ssVon->setText(f.ss);
    updateKeyframeHint();
}

void CutPanel::showStopFields(const TimeFields& f) {
    ed_hhBis->setText(f.hh);
    ed_mmBis->setText(f.mm);
    ed_ssBis->setText(f.ss);
    updateKeyframeHint();
}

// Leaves the button empty while the editor displays no number.
void CutPanel::showCutNr() {
    const auto nr = core_.editor().displayedNr();
    btn_cutnr->setText(nr ? QString::number(*nr) : QString());
}

void CutPanel::reloadCutList() {
    core_.editor().LoadCutList();
    showCutList();
}

// The spinner's range is touched only with a film loaded, but the hint, the strip and cutListShown
// follow in any case, so listeners also hear of a list shown without one.
void CutPanel::showCutList() {
    if (core_.session().FVideoLoaded())
        UpdateCutNrRange();
    updateKeyframeHint();
    pb->update();
    Q_EMIT cutListShown();
}

// The value 0 stays allowed below the first cut. If five cuts become three while the spinner
// stands at 5, Qt moves it to 3; unblocked, that would run UpDownChangingEx and seek the player.
void CutPanel::UpdateCutNrRange() {
    // A range that shrinks below the value moves it: no change of the user's.
    const QSignalBlocker quiet(UpDown);
    UpDown->setRange(0, static_cast<int>(core_.editor().FCutList().size()));
}

void CutPanel::btn_schnittstartClick() {
    takeCutBound(true);
}

void CutPanel::btn_schnittstopClick() {
    takeCutBound(false);
}

// Needs an active graph besides a loaded film, because the bound is the player's present position.
// The fields are filled from the editor after the take, so they show the bound it really holds.
void CutPanel::takeCutBound(bool start) {
    TitleSession& session = core_.session();
    if (!session.FVideoLoaded() || !session.graphActive())
        return;
    CutEditor& editor = core_.editor();
    const qint64 position = core_.player().position();
    if (start) {
        editor.takeStart(position);
        showStartFields(ElapsedFields(editor.FCutstart()));
    } else {
        editor.takeStop(position);
        showStopFields(ElapsedFields(editor.FCutstop()));
    }
    showCutNr();
    pb->update();
}

// Overlaps brings a warning, Refused passes without a word, and only Saved shows the list again. A
// database error goes on as a CommandError that names the cut, and the display stays as it was.
void CutPanel::btn_schnittSpeichernClick() {
    CutEditor& editor = core_.editor();
    CutEditor::SaveResult saved = CutEditor::SaveResult::Refused;
    try {
        saved = editor.save();
    } catch (const DatabaseError& e) {
        // The number shown is the cut being edited: say that it is not stored.
        throw CommandError(e.text() + QStringLiteral("\nDer Schnitt Nr. %1 wurde nicht "
                                                     "gespeichert.")
                                          .arg(editor.Fcutnr()));
    }
    if (saved == CutEditor::SaveResult::Overlaps)
        core_.dialogs().warning(QStringLiteral("Dieser Schnittbereich überschneidet sich mit "
                                               "einem vorhandenen Schnitt!"));
    if (saved == CutEditor::SaveResult::Saved)
        showCutList();
}

// undo and redo return false when there is no step to take, and the display then stays as it is.
// After a real step the bounds, the number and the list are all shown afresh, since any of them
// may have changed.
void CutPanel::stepThroughChanges(bool back) {
    if (!core_.session().FVideoLoaded())
        return;
    CutEditor& editor = core_.editor();
    try {
        if (!(back ? editor.undo() : editor.redo()))
            return;
    } catch (const DatabaseError& e) {
        throw CommandError(e.text() + (back ? QStringLiteral("\nNichts wurde rückgängig gemacht.")
                                            : QStringLiteral("\nNichts wurde wiederhergestellt.")));
    }
    showStartFields(ElapsedFields(editor.FCutstart()));
    showStopFields(ElapsedFields(editor.FCutstop()));
    showCutNr();
    showCutList();
}

void CutPanel::btn_neuerSchnittClick() {
    core_.editor().newCut();
    showCutNr();
    // The strip draws the editor's start and stop marks, so it has to be painted again when a new
    // cut begins.
    pb->update();
}

void CutPanel::btn_schnittLoeschenClick() {
    CutEditor& editor = core_.editor();
    // 0 is handed in for the case that no number is displayed; there is nothing to delete then,
    // and no question is asked.
    const int nr = editor.displayedCutNr(0);
    if (nr <= 0)
        return;
    if (!core_.dialogs().confirm(QStringLiteral("Schnitt Nr %1 löschen?").arg(nr), false))
        return;
    editor.deleteDisplayed();
    showCutNr();
    showCutList();
}

void CutPanel::btn_deleteAllCutsClick() {
    deleteAllCuts();
}

void CutPanel::deleteAllCuts() {
    CutEditor& editor = core_.editor();
    if (!core_.dialogs().confirm(QStringLiteral("Alle Schnitte von ") + FilePart(editor.titel()) +
                                     QStringLiteral(" löschen?"),
                                 false))
        return;
    editor.deleteAll();
    showCutList();
}

void CutPanel::btn_sortCutsClick() {
    if (!core_.dialogs().confirm(
            QStringLiteral("Schnittnummern in aufsteigender Reihenfolge sortieren?"), true))
        return;
    core_.editor().sortCutnr();
    // The strip paints each cut's number, so new numbers need a repaint even though no cut has
    // moved.
    showCutList();
}

void CutPanel::btn_cutnrClick() {
    goToDisplayedCut(false);
}

// The filter sends every button but the left one here; the middle one is swallowed without effect.
void CutPanel::btn_cutnrMouseDown(Qt::MouseButton button) {
    if (button == Qt::RightButton)
        goToDisplayedCut(true);
}

// The editor takes the number first, because both the display and the jump ask the editor for it,
// not the spinner.
void CutPanel::UpDownChangingEx(int newValue) {
    core_.editor().spinTo(newValue);
    showCutNr();
    goToDisplayedCut(false);
    pb->update();
}

// Without a target from the editor nothing changes. Otherwise both fields show the cut's bounds,
// even when the file is released and the player cannot move. With an active graph the position is
// announced, the player is sent there, the stop at the cut's end is armed, and playback pauses.
void CutPanel::goToDisplayedCut(bool toEnd) {
    CutEditor& editor = core_.editor();
    const auto target = editor.GotoCut(toEnd);
    if (!target)
        return;
    showStartFields(TimeOfDayFields(editor.cutstart()));
    showStopFields(TimeOfDayFields(editor.cutstop()));
    if (!core_.session().graphActive())
        return; // the file was released: nothing to show
    Q_EMIT positionChosen(*target);
    core_.player().seek(*target);
    editor.armStopAtCutEnd();
    core_.player().pause();
}

void CutPanel::pbMouseDown(Qt::MouseButton button, int x) {
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    CutEditor& editor = core_.editor();
    // positionAt gives 0 when the film has no length or the strip no width. Without this check,
    // such a click would count as one on a cut that begins at 0.
    if (core_.session().Dauer() <= 0 || StripScaleWidth(pb->width()) <= 0)
        return;
    const int v = editor.CutNrAt(pb->positionAt(x)); // at every zoom
    if (v < 0)
        return;
    editor.showNr(v);
    showCutNr();
    {
        // Unblocked, setValue would run UpDownChangingEx and go to the cut's start, even for a
        // right click that asks for its end.
        const QSignalBlocker quiet(UpDown); // a programmatic move is no user change
        UpDown->setValue(v);
    }
    goToDisplayedCut(button == Qt::RightButton);
}

// The popup opens with what want() returns; a picture that arrives later through ready replaces it
// while the popup is visible.
void CutPanel::showPictureAt(int x) {
    if (!core_.session().FVideoLoaded() || core_.session().Dauer() <= 0)
        return;
    const qint64 position = pb->positionAt(x);
    StripPictures& pictures = core_.stripPictures();
    // The film time covered by one column, which tells the picture store how exact a picture has
    // to be: the further out the zoom, the wider the span.
    const qint64 span = pb->columnSpan();
    const StripPicture shown = pictures.pictureAt(position, span);
    // The picture's own time, to the hundredth: at coarse zoom a keyframe's.
    const qint64 cs = shown.at / 100'000;
    const QString time = ElapsedClock(cs * 10) +
                         QStringLiteral(",%1").arg(static_cast<int>(cs % 100), 2, 10, QChar(u'0'));
    // The popup is placed in screen coordinates, from the top edge of the strip at the pointer's
    // column.
    picture_->showAt(pb->mapToGlobal(QPoint(x, 0)), pictures.want(position, span), time);
}

} // namespace snipel
