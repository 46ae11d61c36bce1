/*
 * Shows a modal form for an overlay text and its look, previews the choices in the editor itself,
 * and writes them out when OK is pressed. The constructor builds the widgets once; every show
 * event then runs FormShow, which fills them from the settings and the stored text file. The
 * preview has three independent layers on one editor: the font from cb_fontsClick, the text colour
 * from paintText and the background from cb_boxfarbeClick. textColour_ carries the text colour
 * from loading or choosing through to saving. btn_okClick checks the times first, then stores the
 * settings, then writes the text file, and closes the dialog if that succeeded.
 */
#include "app/text_options_dialog.h"

#include "app/dialog_parts.h"

#include "base/whole_file.h"
#include "config/settings.h"
#include "core/user_dialogs.h"
#include "overlay/drawtext_filter.h"
#include "overlay/font_file.h"
#include "overlay/overlay_lists.h"
#include "overlay/overlay_options.h"
#include "overlay/rich_text.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace snipel {

namespace {

// Takes red from the third byte, green from the second and blue from the lowest: 0xFF8000 gives
// 255, 128, 0. Anything above the lower 24 bits is ignored.
QColor colourOf(quint32 rgb) {
    return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// An index outside the list is pulled to the nearest end, so the -1 of a combo box without a
// selection gives the first colour.
QColor colourAt(int index) {
    const QList<OverlayColour>& colours = OverlayColours();
    return colourOf(colours.value(std::clamp<int>(index, 0, colours.size() - 1)).rgb);
}

// The form in which the times are compared and stored: 01:02:03 becomes 3600 + 120 + 3 = 3723.
int secondsOf(const QTime& t) {
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

// The way back from secondsOf, for the number kept as text in the settings. A value of a day or
// more wraps, so "90061" leaves 3661 and shows 01:01:01; text that is no number shows midnight.
QTime timeOf(const QString& stored) {
    bool ok = false;
    const int s = stored.trimmed().toInt(&ok);
    return QTime(0, 0).addSecs(ok ? s % 86400 : 0);
}

} // namespace

Tfrm_textoptionen::Tfrm_textoptionen(Settings& settings, UserDialogs& dialogs, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frm_textoptionen"));
    setWindowTitle(QStringLiteral("Text-Optionen"));
    setModal(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(16);
    setFont(f);

    mem_videotext = new QTextEdit(this);
    mem_videotext->setObjectName(QStringLiteral("mem_videotext"));
    mem_videotext->setAccessibleName(QStringLiteral("Text"));
    mem_videotext->setAcceptRichText(false); // one look for the whole text
    mem_videotext->setLineWrapMode(QTextEdit::NoWrap);
    mem_videotext->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mem_videotext->setMinimumSize(460, 140);

    auto* positions = radioGroup(this, QStringLiteral("Text-Position"), "rg_textpos",
                                 {QStringLiteral(" oben links"), QStringLiteral(" oben Mitte"),
                                  QStringLiteral(" oben rechts"), QStringLiteral(" Bildmitte"),
                                  QStringLiteral(" unten links"), QStringLiteral(" unten Mitte"),
                                  QStringLiteral(" unten rechts")},
                                 1, rg_textpos);
    auto* boxChoice = radioGroup(this, QStringLiteral("Text-Hintergrundbox"), "rg_textbox",
                                 {QStringLiteral("nein"), QStringLiteral("ja")}, 2, rg_textbox);

    cb_fonts = new QComboBox(this);
    cb_fonts->setObjectName(QStringLiteral("cb_fonts"));
    // The settings keep the index of the font, not its name, so the order of this list decides
    // what a stored choice means.
    cb_fonts->addItems(OverlayFonts());
    ed_textgroesse = new QLineEdit(QStringLiteral("18"), this);
    ed_textgroesse->setObjectName(QStringLiteral("ed_textgröße"));
    // The key presses of this field pass through eventFilter before the field sees them.
    ed_textgroesse->installEventFilter(this);
    tp_textTimeStart = new QTimeEdit(this);
    tp_textTimeStart->setObjectName(QStringLiteral("tp_textTimeStart"));
    tp_textTimeEnd = new QTimeEdit(this);
    tp_textTimeEnd->setObjectName(QStringLiteral("tp_textTimeEnd"));
    for (QTimeEdit* t : {tp_textTimeStart, tp_textTimeEnd})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    cb_textfarbe = new QComboBox(this);
    cb_textfarbe->setObjectName(QStringLiteral("cb_textfarbe"));
    cb_boxfarbe = new QComboBox(this);
    cb_boxfarbe->setObjectName(QStringLiteral("cb_boxfarbe"));
    cb_transparenz = new QComboBox(this);
    cb_transparenz->setObjectName(QStringLiteral("cb_transparenz"));
    // Eleven items from 0 to 100. What is stored is the index, a tenth of the percentage: 30 % is
    // index 3.
    for (int p = 0; p <= 100; p += 10)
        cb_transparenz->addItem(QString::number(p));
    for (QComboBox* c : {cb_textfarbe, cb_boxfarbe, cb_transparenz})
        c->setMaxVisibleItems(10);
    ed_abstand = new QLineEdit(QStringLiteral("10"), this);
    ed_abstand->setObjectName(QStringLiteral("ed_abstand"));
    // Pixels: a whole number, or nothing (taken as 0).
    ed_abstand->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,4}")), ed_abstand));
    btn_ok = new QPushButton(QStringLiteral("OK"), this);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    btn_ok->setDefault(true);

    auto* fields = new QGridLayout;
    int row = 0;
    // Puts one caption and its field into the next grid row; row is captured by reference and
    // moves on with each call, so the order of the calls below is the order on screen.
    const auto add = [&](const QString& caption, QWidget* w, const QString& hint = {}) {
        fields->addWidget(label(this, caption, w), row, 0);
        fields->addWidget(w, row, 1);
        if (!hint.isEmpty())
            fields->addWidget(new QLabel(hint, this), row, 2);
        // Screen readers get the caption without its colon: "Zeit von:" is announced as "Zeit
        // von", while "Fonts" stays whole.
        w->setAccessibleName(caption.chopped(caption.endsWith(u':') ? 1 : 0));
        ++row;
    };
    add(QStringLiteral("Fonts"), cb_fonts);
    add(QStringLiteral("Textgröße:"), ed_textgroesse);
    add(QStringLiteral("Zeit von:"), tp_textTimeStart, QStringLiteral("(hh:mm:ss)"));
    add(QStringLiteral("Zeit bis:"), tp_textTimeEnd, QStringLiteral("(hh:mm:ss)"));
    add(QStringLiteral("Textfabe"), cb_textfarbe);
    add(QStringLiteral("Farbe der Hintergrundbox"), cb_boxfarbe);
    add(QStringLiteral("Transparenz %"), cb_transparenz);
    add(QStringLiteral("Abstand zum Bildrand in px:"), ed_abstand);

    auto* right = new QVBoxLayout;
    right->addWidget(positions);
    right->addWidget(boxChoice);
    right->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addLayout(fields);
    middle->addLayout(right);
    auto* all = new QVBoxLayout(this);
    all->addWidget(mem_videotext);
    all->addLayout(middle);
    all->addWidget(btn_ok, 0, Qt::AlignRight);

    // Filling the colour boxes moves their index from -1 to 0. This comes before the connects, so
    // no handler runs on a form that has not been loaded yet.
    FormCreate();
    connect(btn_ok, &QPushButton::clicked, this, &Tfrm_textoptionen::btn_okClick);
    connect(cb_fonts, &QComboBox::currentIndexChanged, this, &Tfrm_textoptionen::cb_fontsClick);
    connect(ed_textgroesse, &QLineEdit::editingFinished, this, &Tfrm_textoptionen::cb_fontsClick);
    // activated comes from a choice by the user, not from setCurrentIndex. With
    // currentIndexChanged, the selection made in FormShow would replace the colour just loaded
    // with the text.
    connect(cb_textfarbe, &QComboBox::activated, this, &Tfrm_textoptionen::cb_textfarbeClick);
    connect(cb_boxfarbe, &QComboBox::currentIndexChanged, this,
            &Tfrm_textoptionen::cb_boxfarbeClick);
}

// The item's index equals the colour's index in OverlayColours, which colourAt and the settings
// rely on. Clearing first lets a box be filled again without doubles.
void Tfrm_textoptionen::FillColorBox(QComboBox* Box) {
    Box->clear();
    for (int i = 0; i < OverlayColours().size(); ++i) {
        QPixmap swatch(16, 16);
        swatch.fill(colourAt(i));
        // With a one pixel pen, a rectangle of width 15 touches pixels 0 to 15 and so frames the
        // whole swatch. The painter is a temporary and has ended before the pixmap goes into the
        // icon.
        QPainter(&swatch).drawRect(0, 0, 15, 15);
        Box->addItem(QIcon(swatch), OverlayColours().at(i).name);
    }
}

void Tfrm_textoptionen::FormCreate() {
    FillColorBox(cb_boxfarbe);
    FillColorBox(cb_textfarbe);
}

// Loading comes before the base class handles the event. The dialog is then centred on its owner's
// frame, if it has an owner.
void Tfrm_textoptionen::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - rect().center());
}

// The order matters: the text is loaded before the font preview, which picks its font file by the
// text, and the colour box is set before its entry can stand in for a missing text colour. The two
// blockers keep the preview handlers from running halfway through; both are called once at the end
// instead.
void Tfrm_textoptionen::FormShow() {
    const QSignalBlocker fonts(cb_fonts);
    const QSignalBlocker boxes(cb_boxfarbe);
    // A stored number without a button of that id leaves the present choice standing.
    if (QAbstractButton* b = rg_textpos->button(settings_.textpos()))
        b->setChecked(true);
    bool colourStored = false;
    if (const std::optional<RichText> stored =
            ReadRtfFile(settings_.SettingsDir() + VideotextFileName)) {
        mem_videotext->setPlainText(stored->text);
        // A text stored without a colour leaves textColour_ alone here; the fallback further down
        // then sets it from the colour box.
        if (stored->colour)
            textColour_ = colourOf(*stored->colour);
        colourStored = stored->colour.has_value();
        paintText(textColour_);
    }
    ed_textgroesse->setText(settings_.textgroesse());
    tp_textTimeStart->setTime(timeOf(settings_.zeitvon()));
    tp_textTimeEnd->setTime(timeOf(settings_.zeitbis()));
    bool ok = false;
    const int box = settings_.textbox().trimmed().toInt(&ok);
    // Text that is no number counts as 1. A number without a matching button changes nothing.
    if (QAbstractButton* b = rg_textbox->button(ok ? box : 1))
        b->setChecked(true);
    ed_abstand->setText(settings_.abstand());
    // A stored index outside its list shows the first item.
    const auto choose = [](QComboBox* c, int index) {
        c->setCurrentIndex(index >= 0 && index < c->count() ? index : 0);
    };
    choose(cb_transparenz, settings_.transparenz());
    choose(cb_textfarbe, settings_.fontcolor());
    choose(cb_boxfarbe, settings_.boxfarbe());
    choose(cb_fonts, settings_.fontname());
    // No colour kept with the text (a new user): the text shows in the
    // colour it will be burnt in, readable on its box.
    if (!colourStored) {
        textColour_ = colourAt(cb_textfarbe->currentIndex());
        paintText(textColour_);
    }
    // Called by hand because the blockers above held back the signals; this also gives the newly
    // loaded text its font and size.
    cb_fontsClick();
    cb_boxfarbeClick();
    setResult(QDialog::Rejected);
}

// One refused character rejects the whole input: "5" and "%" pass, "a" does not, and a backspace
// passes because it is not printable.
bool Tfrm_textoptionen::ed_textgroesseKeyPress(const QString& typed) const {
    if (typed.isEmpty())
        return true; // moving, deleting: no character typed
    // Only what would be typed into the field is filtered: Delete and the
    // other editing keys come as control characters.
    for (const QChar c : typed)
        if (c.isPrint() && !c.isDigit() && c != u'$' && c != u'%' && c != u'\'' && c != u',')
            return false;
    return true;
}

bool Tfrm_textoptionen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ed_textgroesse && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A shortcut (Strg+A, Strg+V …) types nothing.
        const bool shortcut =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // Returning true swallows the key, so the field never sees it.
        if (!shortcut && !ed_textgroesseKeyPress(key->text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Works through a cursor of its own, so the user's selection and typing position stay put. Merging
// a format that holds just the foreground leaves the font set by cb_fontsClick intact.
void Tfrm_textoptionen::paintText(const QColor& colour) {
    QTextCursor all(mem_videotext->document());
    all.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setForeground(colour);
    all.mergeCharFormat(f);
    mem_videotext->setTextColor(colour); // also what is typed next
    // A click into an empty editor takes the cursor's format back to the
    // document's: its text colour is the palette's.
    QPalette p = mem_videotext->palette();
    p.setColor(QPalette::Text, colour);
    mem_videotext->setPalette(p);
}

// "18" gives 18 and "500" is held at 200; "0", an empty field or "$20" give 12. btn_okClick writes
// this number into the text file, while the setting keeps the field as typed.
int Tfrm_textoptionen::previewSize() const {
    bool ok = false;
    const int size = ed_textgroesse->text().trimmed().toInt(&ok);
    return ok && size > 0 ? std::min(size, 200) : 12;
}

QString Tfrm_textoptionen::previewFamily(const QString& name) {
    // Qt would pick a font for the name by its own rules; the preview shows
    // what the overlay burns, whose file is chosen for the text.
    const QString file = FindFontFile(name, NormalizeOverlayText(mem_videotext->toPlainText()));
    if (file.isEmpty())
        return name;
    // Qt is asked to load a font file once per path. If loading fails, the list of families is
    // empty and the plain name is remembered for that path instead.
    auto known = familyOfFile_.constFind(file);
    if (known == familyOfFile_.constEnd()) {
        const int id = QFontDatabase::addApplicationFont(file);
        known =
            familyOfFile_.insert(file, QFontDatabase::applicationFontFamilies(id).value(0, name));
    }
    return *known;
}

// Serves a new font, a finished size entry and the end of FormShow alike.
void Tfrm_textoptionen::cb_fontsClick() {
    QFont preview(previewFamily(cb_fonts->currentText()));
    preview.setPointSize(previewSize());
    QTextCursor all(mem_videotext->document());
    all.select(QTextCursor::Document);
    QTextCharFormat f;
    // Merges just what was set on the font, its family and size; the text colour and other formats
    // stay.
    f.setFont(preview, QTextCharFormat::FontPropertiesSpecifiedOnly);
    all.mergeCharFormat(f);
    mem_videotext->setCurrentFont(preview);
    mem_videotext->document()->setDefaultFont(preview); // for an empty editor too
}

void Tfrm_textoptionen::cb_textfarbeClick() {
    textColour_ = colourAt(cb_textfarbe->currentIndex());
    paintText(textColour_);
}

// Changes the Base role on a copy of the current palette, so the Text role set by paintText
// survives, and the other way round.
void Tfrm_textoptionen::cb_boxfarbeClick() {
    QPalette p = mem_videotext->palette();
    p.setColor(QPalette::Base, colourAt(cb_boxfarbe->currentIndex()));
    mem_videotext->setPalette(p);
}

void Tfrm_textoptionen::btn_okClick() {
    const int start = secondsOf(tp_textTimeStart->time());
    const int end = secondsOf(tp_textTimeEnd->time());
    // Checked before anything is stored: a dialog then closed without OK
    // leaves every stored choice as it was.
    if (end < start) {
        dialogs_.message(QStringLiteral("Zeit von ist größer als Zeit bis"));
        return;
    }
    // checkedId is -1 while no button is checked; 5 is stored then.
    settings_.setTextpos(rg_textpos->checkedId() < 0 ? 5 : rg_textpos->checkedId());
    settings_.setTextgroesse(ed_textgroesse->text());
    // Seconds as text, as timeOf reads them: 00:01:30 is stored as "90".
    settings_.setZeitvon(QString::number(start));
    settings_.setZeitbis(QString::number(end));
    settings_.setTextbox(rg_textbox->checkedId() < 0 ? 1 : rg_textbox->checkedId());
    settings_.setTransparenz(cb_transparenz->currentIndex());
    settings_.setFontcolor(cb_textfarbe->currentIndex());
    settings_.setBoxfarbe(cb_boxfarbe->currentIndex());
    settings_.setFontname(cb_fonts->currentIndex());
    const QString abstand = ed_abstand->text();
    settings_.setAbstand(abstand.trimmed().isEmpty() ? QStringLiteral("0") : abstand);
    // The colour comes from textColour_, not from the colour box, so a loaded colour survives OK
    // even if the box has no such entry. The mask drops the alpha byte that rgb() carries.
    const RichText content{mem_videotext->toPlainText(), cb_fonts->currentText(), previewSize(),
                           static_cast<quint32>(textColour_.rgb() & 0xFFFFFF)};
    // After a failed write the dialog stays open, so the typed text is still there for another OK.
    if (!WriteWholeFile(settings_.SettingsDir() + VideotextFileName, WriteRtf(content))) {
        dialogs_.error(QStringLiteral("Der Text konnte nicht gespeichert werden: ") +
                       settings_.SettingsDir() + VideotextFileName);
        return;
    }
    accept();
}

} // namespace snipel
