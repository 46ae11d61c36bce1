#include "app/settings_dialog.h"

#include "app/dialog_parts.h"
#include "app/widget_naming.h"
#include "base/title_names.h"
#include "config/ffmpeg_locator.h"
#include "config/settings.h"
#include "core/user_dialogs.h"
#include "processing/segment_command.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStackedLayout>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace snipel {

namespace {

// The dialog's design height: on a taller screen it grows with it.
constexpr double DesignScreenHeight = 900.0;

// The slider starts disabled, and ReadStreamProperties() enables it once there is something to
// adjust. With a maximum of 0 it can hold no position but 0 until a real range arrives.
QSlider* makeSlider(QWidget* parent, const char* name, const QString& caption, int maximum,
                    int position) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setAccessibleName(caption);
    s->setRange(0, maximum);
    s->setValue(position);
    s->setTickPosition(QSlider::NoTicks);
    s->setEnabled(false);
    s->setMinimumWidth(260);
    return s;
}

// Packs the slider's present state into the form the conversion helper takes; the counterpart of
// setScale().
SliderScale scaleOf(const QSlider* slider) {
    return {slider->minimum(), slider->maximum(), slider->value(), slider->tickInterval(),
            slider->isEnabled()};
}

void setScale(QSlider* slider, const SliderScale& s) {
    // The range goes first because a slider clamps its value to the range it has: position 50 set
    // while the range is still 0 to 0 would end up as 0.
    slider->setRange(s.minimum, s.maximum);
    slider->setValue(s.position);
    slider->setTickInterval(s.tickFrequency);
    // Arrow keys and page keys move by whole steps of the renderer.
    slider->setSingleStep(std::max(1, s.tickFrequency));
    // A tick interval of 5 gives arrow steps of 5 and page steps of 50. The lower bound of 1 keeps
    // the keys working when the interval is 0.
    slider->setPageStep(std::max(1, s.tickFrequency) * 10);
    slider->setEnabled(s.enabled);
}

} // namespace

// This emits valueChanged when the position moves, so ReadStreamProperties() calls it under the
// update lock.
void SetSliderFromProcAmp(QSlider* slider, float value) {
    slider->setValue(SliderPositionFor(scaleOf(slider), value));
}

// A position off the ticks makes the slider emit valueChanged a second time, from inside this
// call; pictureSliderChanged() counts on that.
void SnapSliderToTicks(QSlider* slider) {
    slider->setValue(SnapToTicks(slider->value(), slider->minimum(), slider->tickInterval()));
}

Tfrm_Einstellungen::Tfrm_Einstellungen(Settings& settings, UserDialogs& dialogs,
                                       PictureAdjustment& picture, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings), dialogs_(dialogs), picture_(picture) {
    setObjectName(QStringLiteral("frm_Einstellungen"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setModal(true);

    tb_Brightness = makeSlider(this, "tb_Brightness", QStringLiteral("Helligkeit"), 0, 0);
    tb_Contrast = makeSlider(this, "tb_Contrast", QStringLiteral("Kontrast"), 0, 0);
    tb_Hue = makeSlider(this, "tb_Hue", QStringLiteral("Farbton"), 0, 0);
    tb_Saturation = makeSlider(this, "tb_Saturation", QStringLiteral("Sättigung"), 0, 0);
    tb_PositionX = makeSlider(this, "tb_PositionX", QStringLiteral("Position X"), 100, 0);
    tb_PositionY = makeSlider(this, "tb_PositionY", QStringLiteral("Position Y"), 100, 0);
    tb_SizeX = makeSlider(this, "tb_SizeX", QStringLiteral("Size X"), 100, 100);
    tb_SizeY = makeSlider(this, "tb_SizeY", QStringLiteral("Size Y"), 100, 100);

    auto* picture_box = new QGroupBox(QStringLiteral("Bild"), this);
    auto* pictureGrid = new QGridLayout(picture_box);
    int row = 0;
    for (QSlider* s : {tb_Brightness, tb_Contrast, tb_Hue, tb_Saturation}) {
        pictureGrid->addWidget(label(this, s->accessibleName(), s), row, 0);
        pictureGrid->addWidget(s, row++, 1);
    }
    auto* place = new QGroupBox(QStringLiteral("Lage und Größe des Bildes"), this);
    auto* placeGrid = new QGridLayout(place);
    row = 0;
    for (QSlider* s : {tb_PositionX, tb_PositionY, tb_SizeX, tb_SizeY}) {
        placeGrid->addWidget(label(this, s->accessibleName(), s), row, 0);
        placeGrid->addWidget(s, row++, 1);
    }

    ed_ffmpegpath = new QLineEdit(this);
    ed_ffmpegpath->setObjectName(QStringLiteral("ed_ffmpegpath"));
    ed_ffmpegpath->setReadOnly(true);
    ed_ffmpegpath->setAccessibleName(QStringLiteral("Pfad zu ffmpeg"));
    btn_ffmpegpath = new QPushButton(QStringLiteral("---"), this);
    btn_ffmpegpath->setObjectName(QStringLiteral("btn_ffmpegpath"));
    btn_ffmpegpath->setAccessibleName(QStringLiteral("Ordner von ffmpeg wählen"));
    btn_ffmpegpath->setToolTip(btn_ffmpegpath->accessibleName());

    rb_inFolgendemOrdnerSpeichern =
        new QRadioButton(QStringLiteral("Alle Dateien in folgendem Ordner abspeichern:"), this);
    rb_inFolgendemOrdnerSpeichern->setObjectName(QStringLiteral("rb_inFolgendemOrdnerSpeichern"));
    ed_speicherortFix = new QLineEdit(this);
    ed_speicherortFix->setObjectName(QStringLiteral("ed_speicherortFix"));
    ed_speicherortFix->setReadOnly(true);
    ed_speicherortFix->setCursor(Qt::ArrowCursor);
    ed_speicherortFix->setAccessibleName(QStringLiteral("Ordner für alle Dateien"));
    btn_speicherort = new QPushButton(QStringLiteral("---"), this);
    btn_speicherort->setObjectName(QStringLiteral("btn_speicherort"));
    btn_speicherort->setAccessibleName(QStringLiteral("Ordner für alle Dateien wählen"));
    btn_speicherort->setToolTip(btn_speicherort->accessibleName());
    rb_speicherortNachfragen = new QRadioButton(
        QStringLiteral("Jedes Mal nachfragen, wo eine Datei gespeichert werden soll"), this);
    rb_speicherortNachfragen->setObjectName(QStringLiteral("rb_speicherortNachfragen"));

    cb_FitVideoForm = new QCheckBox(QStringLiteral("Video an Fenstergröße anpassen"), this);
    cb_FitVideoForm->setObjectName(QStringLiteral("cb_FitVideoForm"));
    cb_FitVideoForm->setChecked(true);

    auto* videoModes =
        radioGroup(this, QStringLiteral("Konvertierungsmode Video"), "rgVideoKonvMode",
                   {QStringLiteral("schnell"), QStringLiteral("genau"), QStringLiteral("hybrid"),
                    QStringLiteral("exakt")},
                   1, rgVideoKonvMode);
    QStringList explained;
    for (const QString& name : {QStringLiteral("schnell"), QStringLiteral("genau"),
                                QStringLiteral("hybrid"), QStringLiteral("exakt")})
        explained.append(name + QStringLiteral(": ") +
                         VideoModeExplanation(static_cast<int>(explained.size())));
    videoModes->setToolTip(explained.join(u'\n'));
    // The chosen mode in one line, beneath the choice.
    lb_VideoKonvModeHinweis = new QLabel(this);
    lb_VideoKonvModeHinweis->setObjectName(QStringLiteral("lb_VideoKonvModeHinweis"));
    lb_VideoKonvModeHinweis->setWordWrap(true);
    // Beneath it, never shown, each mode's line: a stack is as tall as its
    // tallest page at any width, so the dialog keeps its size, and its
    // buttons their place, whichever mode is chosen.
    auto* hint = new QWidget(this);
    auto* hintPages = new QStackedLayout(hint);
    hintPages->addWidget(lb_VideoKonvModeHinweis);
    for (int mode = Schnell; mode <= Exakt; ++mode) {
        auto* room = new QLabel(VideoModeExplanation(mode), hint);
        room->setWordWrap(true);
        hintPages->addWidget(room);
    }
    hintPages->setCurrentWidget(lb_VideoKonvModeHinweis);
    // Only the frame-exact modes are proven: "schnell" begins at keyframes.
    cb_SchnittePruefen =
        new QCheckBox(QStringLiteral("Übergänge nach dem Schneiden bildgenau prüfen"), this);
    cb_SchnittePruefen->setObjectName(QStringLiteral("cb_SchnittePruefen"));
    cb_SchnittePruefen->setToolTip(
        QStringLiteral("Die Bilder an jedem Übergang des Ergebnisses werden mit denen des "
                       "Originals verglichen; ein Ergebnis, das abweicht, gilt nicht als "
                       "gespeichert. Bei sehr vielen Szenen kostet das Zeit."));
    cb_SchnittePruefen->setChecked(true);
    connect(rgVideoKonvMode, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on)
            return;
        lb_VideoKonvModeHinweis->setText(VideoModeExplanation(id));
        cb_SchnittePruefen->setEnabled(id != 0);
    });
    // Beside the modes, where the dialog has room: it grows no taller.
    auto* extras = new QGroupBox(QStringLiteral("Schnitte und Werbung"), this);
    extras->setObjectName(QStringLiteral("gb_SchnitteUndWerbung"));
    const auto choice = [extras](const QString& text, const char* name, const QString& tip) {
        auto* box = named(new QCheckBox(text, extras), name);
        box->setToolTip(tip);
        return box;
    };
    cb_Kapitelmarken = choice(
        QStringLiteral("Kapitelmarken an den Übergängen"), "cb_Kapitelmarken",
        QStringLiteral("„markierte Szenen entfernen“ gibt dem Ergebnis ein Kapitel je Teil, so "
                       "dass ein Player von Übergang zu Übergang springen kann (MP4, MOV, MKV "
                       "und WebM; andere Formate nehmen keine Kapitel auf)."));
    // comskip knows logos and more than black and silence; where it is not
    // installed the choice is shown but cannot be made.
    cb_WerbungMitComskip = choice(
        QStringLiteral("Werbung mit comskip suchen"), "cb_WerbungMitComskip",
        ComskipExe().isEmpty()
            ? QStringLiteral("comskip ist nicht installiert (Debian-Paket „comskip“); gesucht "
                             "wird mit ffmpeg nach schwarzen, stillen Stellen.")
            : QStringLiteral("comskip erkennt auch Senderlogos. Ohne comskip sucht Snipel mit "
                             "ffmpeg nach Stellen, an denen das Bild schwarz und der Ton still "
                             "ist."));
    cb_Wellenform = choice(
        QStringLiteral("Wellenform im Schnittstreifen"), "cb_Wellenform",
        QStringLiteral("Der Schnittstreifen zeigt den Ton als Wellenform: Stille, mit der "
                       "Werbepausen oft beginnen, ist dann zu sehen. Sie wird je Film einmal im "
                       "Hintergrund berechnet und in der Schnittliste aufbewahrt."));
    auto* extrasColumn = new QVBoxLayout(extras);
    extrasColumn->addWidget(cb_Kapitelmarken);
    extrasColumn->addWidget(cb_WerbungMitComskip);
    extrasColumn->addWidget(cb_Wellenform);
    extrasColumn->addStretch();
    auto* audioModes =
        radioGroup(this, QStringLiteral("Konvertierungsmode Audio"), "rgAudioKonvMode",
                   {QStringLiteral("amCopy"), QStringLiteral("amCBR"), QStringLiteral("amVBR")}, 1,
                   rgAudioKonvMode);
    rgVideoKonvMode->button(1)->setChecked(true);
    rgAudioKonvMode->button(0)->setChecked(true);

    btn_texteinblendung = new QPushButton(QStringLiteral("Optionen Texteinblendungen"), this);
    btn_texteinblendung->setObjectName(QStringLiteral("btn_texteinblendung"));
    btn_OK = new QPushButton(QStringLiteral("OK"), this);
    btn_OK->setObjectName(QStringLiteral("btn_OK"));
    btn_OK->setDefault(true);
    btn_Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btn_Abbrechen->setObjectName(QStringLiteral("btn_Abbrechen"));

    auto* folders = new QGridLayout;
    folders->addWidget(label(this, QStringLiteral("Pfad zu ffmpeg:"), ed_ffmpegpath), 0, 0, 1, 2);
    folders->addWidget(ed_ffmpegpath, 1, 0);
    folders->addWidget(btn_ffmpegpath, 1, 1);
    folders->addWidget(rb_inFolgendemOrdnerSpeichern, 2, 0, 1, 2);
    folders->addWidget(ed_speicherortFix, 3, 0);
    folders->addWidget(btn_speicherort, 3, 1);
    folders->addWidget(rb_speicherortNachfragen, 4, 0, 1, 2);
    folders->addWidget(cb_FitVideoForm, 5, 0, 1, 2);
    for (QPushButton* b : {btn_ffmpegpath, btn_speicherort})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("-----")) + 16);

    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(picture_box);
    sliderRow->addWidget(place);
    auto* modes = new QHBoxLayout;
    modes->addWidget(videoModes);
    modes->addWidget(audioModes);
    modes->addWidget(extras);
    modes->addStretch();
    auto* modesAndHint = new QVBoxLayout;
    modesAndHint->addLayout(modes);
    modesAndHint->addWidget(hint);
    modesAndHint->addWidget(cb_SchnittePruefen);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btn_texteinblendung);
    buttons->addStretch();
    buttons->addWidget(btn_OK);
    buttons->addWidget(btn_Abbrechen);
    auto* all = new QVBoxLayout(this);
    all->addLayout(sliderRow);
    all->addLayout(folders);
    all->addLayout(modesAndHint);
    all->addLayout(buttons);
    all->setSizeConstraint(QLayout::SetFixedSize);

    FormCreate();

    connect(btn_OK, &QPushButton::clicked, this, &Tfrm_Einstellungen::btn_OKClick);
    connect(btn_Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_ffmpegpath, &QPushButton::clicked, this, &Tfrm_Einstellungen::btn_ffmpegpathClick);
    connect(btn_speicherort, &QPushButton::clicked, this,
            &Tfrm_Einstellungen::btn_speicherortClick);
    connect(rb_inFolgendemOrdnerSpeichern, &QRadioButton::clicked, this,
            &Tfrm_Einstellungen::rb_inFolgendemOrdnerSpeichernClick);
    connect(rb_speicherortNachfragen, &QRadioButton::clicked, this,
            &Tfrm_Einstellungen::rb_speicherortNachfragenClick);
    connect(tb_Brightness, &QSlider::valueChanged, this, &Tfrm_Einstellungen::tb_BrightnessChange);
    connect(tb_Contrast, &QSlider::valueChanged, this, &Tfrm_Einstellungen::tb_ContrastChange);
    connect(tb_Hue, &QSlider::valueChanged, this, &Tfrm_Einstellungen::tb_HueChange);
    connect(tb_Saturation, &QSlider::valueChanged, this, &Tfrm_Einstellungen::tb_SaturationChange);
    for (QSlider* s : {tb_PositionX, tb_PositionY, tb_SizeX, tb_SizeY})
        connect(s, &QSlider::valueChanged, this, &Tfrm_Einstellungen::tb_PositionXChange);
    connect(btn_texteinblendung, &QPushButton::clicked, this,
            &Tfrm_Einstellungen::btn_texteinblendungClick);

    // The value under the pointer while a slider is dragged, at its right.
    const QLocale german(QLocale::German, QLocale::Germany);
    int index = 0;
    for (QSlider* s : sliders()) {
        const bool percent = index++ >= 4; // the place, in percent
        connect(s, &QSlider::sliderMoved, this, [s, percent, german](int position) {
            const QString text = percent ? QStringLiteral("%1 %").arg(position)
                                         : german.toString(position / 100.0, 'f', 2);
            QToolTip::showText(s->mapToGlobal(QPoint(s->width(), 0)), text, s);
        });
    }
}

// Scales fonts and minimum widths by the primary screen's height over the design height. A height
// of 1080 gives 1.2: text of 17 pixels (16.8 rounded), labels of 19, sliders 312 wide and the path
// field 576. Lower screens, or none, keep the design sizes, as the factor never counts as less
// than 1.
void Tfrm_Einstellungen::FormCreate() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double factor = screen ? screen->geometry().height() / DesignScreenHeight : 1.0;
    QFont f = font();
    f.setFamily(QStringLiteral("Tahoma"));
    f.setPixelSize(static_cast<int>(std::lround(14 * std::max(1.0, factor))));
    setFont(f);
    // Labels get a font of their own, which overrides the one they inherit from the dialog. The
    // search also reaches the hidden pages of the hint stack; they need the visible line's font
    // for their heights to fit it.
    QFont labels = f;
    labels.setPixelSize(static_cast<int>(std::lround(16 * std::max(1.0, factor))));
    for (QLabel* l : findChildren<QLabel*>())
        l->setFont(labels);
    for (QSlider* s : findChildren<QSlider*>())
        s->setMinimumWidth(static_cast<int>(std::lround(260 * std::max(1.0, factor))));
    ed_ffmpegpath->setMinimumWidth(static_cast<int>(std::lround(480 * std::max(1.0, factor))));
}

void Tfrm_Einstellungen::BeginUpdateUI() {
    ++FUpdateLock;
}

// The count stops at 0. If a surplus end took it to -1, the next begin would only bring it back to
// 0 and lock nothing.
void Tfrm_Einstellungen::EndUpdateUI() {
    if (FUpdateLock >= 1)
        --FUpdateLock;
}

// Runs under the lock, so showing the values does not send them to the picture again. A disabled
// slider keeps its position, and a value beyond a slider's range is clamped to it.
void Tfrm_Einstellungen::ApplyProcAmpVals(const TProcAmpVals& V) {
    BeginUpdateUI();
    for (const ProcAmpFlag p :
         {ProcAmp_Contrast, ProcAmp_Brightness, ProcAmp_Hue, ProcAmp_Saturation}) {
        QSlider* s = sliderOf(p);
        if (s->isEnabled())
            s->setValue(HundredthsOf(ValueOf(V, p)));
    }
    EndUpdateUI();
}

void Tfrm_Einstellungen::ReadStreamProperties() {
    // Setting the ranges moves the positions: that is no user's change.
    BeginUpdateUI();
    for (const ProcAmpFlag p :
         {ProcAmp_Contrast, ProcAmp_Brightness, ProcAmp_Hue, ProcAmp_Saturation}) {
        ProcAmpRange range;
        // A property whose range cannot be had gets a default scale, which replaces whatever an
        // earlier video left on the slider.
        setScale(sliderOf(p),
                 picture_.GetProcAmpRange(p, range) ? SliderScaleFor(range) : SliderScale{});
    }
    // The current values come after the ranges, because their conversion reads the slider's bounds
    // and ticks, and only enabled sliders take one.
    TProcAmpVals current;
    if (picture_.GetProcAmp(current))
        for (const ProcAmpFlag p : ProcAmpProperties)
            if (sliderOf(p)->isEnabled())
                SetSliderFromProcAmp(sliderOf(p), ValueOf(current, p));
    EndUpdateUI();
    // Only the answer counts here: the rectangle itself is not used, and the place sliders keep
    // their positions.
    OutputRect rect;
    const bool placeable = picture_.GetOutputRect(rect);
    for (QSlider* s : {tb_PositionX, tb_PositionY, tb_SizeX, tb_SizeY})
        s->setEnabled(placeable);
}

// Brightness is the default branch, so any flag not listed also yields a slider and callers need
// no null check.
QSlider* Tfrm_Einstellungen::sliderOf(ProcAmpFlag property) const {
    switch (property) {
    case ProcAmp_Contrast:
        return tb_Contrast;
    case ProcAmp_Hue:
        return tb_Hue;
    case ProcAmp_Saturation:
        return tb_Saturation;
    default:
        return tb_Brightness;
    }
}

// The controls are filled before the base class handles the event. Loading on show, not once in
// the constructor, drops the edits that a cancelled earlier showing left in the fields.
void Tfrm_Einstellungen::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void Tfrm_Einstellungen::FormShow() {
    ed_ffmpegpath->setText(settings_.ffmpegpath());
    ed_speicherortFix->setText(settings_.speicherortDefOr(QString()));
    outputFolderPickedNow_ = false;
    const bool fixed = settings_.speicherortfest();
    rb_inFolgendemOrdnerSpeichern->setChecked(fixed);
    rb_speicherortNachfragen->setChecked(!fixed);
    if (fixed)
        rb_inFolgendemOrdnerSpeichernClick();
    else
        rb_speicherortNachfragenClick();
    // A mode this dialog does not know is shown as none and kept.
    const auto choose = [](QButtonGroup* group, int index) {
        if (QAbstractButton* b = group->button(index)) {
            b->setChecked(true);
            return;
        }
        group->setExclusive(false);
        for (QAbstractButton* b : group->buttons())
            b->setChecked(false);
        group->setExclusive(true);
    };
    choose(rgVideoKonvMode, settings_.VideoKonvertierungsmode());
    lb_VideoKonvModeHinweis->setText(VideoModeExplanation(rgVideoKonvMode->checkedId()));
    choose(rgAudioKonvMode, settings_.AudioKonvertierungsmode());
    cb_FitVideoForm->setChecked(settings_.fitVideoForm());
    cb_SchnittePruefen->setChecked(settings_.SchnittePruefen());
    cb_SchnittePruefen->setEnabled(rgVideoKonvMode->checkedId() != 0);
    cb_Kapitelmarken->setChecked(settings_.Kapitelmarken());
    const bool comskip = !ComskipExe().isEmpty();
    cb_WerbungMitComskip->setEnabled(comskip);
    cb_WerbungMitComskip->setChecked(comskip && settings_.WerbungMitComskip());
    cb_Wellenform->setChecked(settings_.Wellenform());
    shown_ = remember();
    btn_OK->setFocus();
}

// Positions and enabled states are stored in the order of sliders(), the same order in which
// putBack() reads them.
Tfrm_Einstellungen::Shown Tfrm_Einstellungen::remember() const {
    Shown s;
    s.picture = picture_.state();
    int i = 0;
    for (const QSlider* slider : sliders()) {
        s.positions[i] = slider->value();
        s.enabled[i++] = slider->isEnabled();
    }
    return s;
}

void Tfrm_Einstellungen::putBack(const Shown& shown) {
    int i = 0;
    for (QSlider* slider : sliders()) {
        // Without the blocker each restored position would go to the picture as a change of its
        // own. The picture gets its old state in one step after the loop.
        const QSignalBlocker quiet(slider);
        // A video opened meanwhile brought its own ranges: those stay.
        if (slider->isEnabled() == shown.enabled[i])
            slider->setValue(shown.positions[i]);
        // Counts skipped sliders too, or the later ones would take a neighbour's position.
        ++i;
    }
    picture_.restore(shown.picture);
}

// OK, "Abbrechen", Escape and the window's close button all end here, so this one place covers
// each way of closing. The picture is put back before the base class hides the dialog and reports
// the result.
void Tfrm_Einstellungen::done(int result) {
    if (result != QDialog::Accepted)
        putBack(shown_);
    QDialog::done(result);
}

void Tfrm_Einstellungen::btn_OKClick() {
    // Checked before anything is stored: a refused OK leaves all as it was.
    if (rb_inFolgendemOrdnerSpeichern->isChecked()) {
        const QString folder = ed_speicherortFix->text();
        if (folder.trimmed().isEmpty()) {
            dialogs_.information(QStringLiteral("Bitte einen Ordner wählen, in dem alle Dateien "
                                                "gespeichert werden sollen."));
            return;
        }
        if (!QFileInfo(folder).isDir()) {
            dialogs_.information(QStringLiteral("Der Ordner ") + folder +
                                 (QFileInfo::exists(folder)
                                      ? QStringLiteral(" ist eine Datei, kein Ordner.")
                                      : QStringLiteral(" existiert nicht.")) +
                                 QStringLiteral("\nBitte einen vorhandenen Ordner wählen."));
            return;
        }
    }
    // A folder without ffmpeg makes every command fail later with a less
    // telling word; a folder kept on purpose is not asked about again.
    const QString ffmpegFolder = ed_ffmpegpath->text().trimmed();
    if (!ffmpegFolder.isEmpty() && ffmpegFolder != settings_.ffmpegpath() &&
        !IsRunnableFile(FFmpegDirFrom(ffmpegFolder) + FFmpegFileName) &&
        !dialogs_.confirm(QStringLiteral("Im Ordner ") + ffmpegFolder +
                              QStringLiteral(" liegt kein ausführbares ffmpeg.\nOhne ffmpeg "
                                             "kann Snipel weder schneiden noch umwandeln.\n\n"
                                             "Den Ordner trotzdem übernehmen?"),
                          false))
        return;
    settings_.setFFmpegPath(ed_ffmpegpath->text().trimmed());
    settings_.setSpeicherortDef(ed_speicherortFix->text());
    settings_.setSpeicherortfest(rb_inFolgendemOrdnerSpeichern->isChecked());
    if (rgVideoKonvMode->checkedId() >= 0)
        settings_.setVideoKonvertierungsmode(rgVideoKonvMode->checkedId());
    if (rgAudioKonvMode->checkedId() >= 0)
        settings_.setAudioKonvertierungsmode(rgAudioKonvMode->checkedId());
    settings_.setFitVideoForm(cb_FitVideoForm->isChecked());
    settings_.setSchnittePruefen(cb_SchnittePruefen->isChecked());
    settings_.setKapitelmarken(cb_Kapitelmarken->isChecked());
    if (cb_WerbungMitComskip->isEnabled())
        settings_.setWerbungMitComskip(cb_WerbungMitComskip->isChecked());
    if (cb_Wellenform->isChecked() != settings_.Wellenform())
        settings_.setWellenform(cb_Wellenform->isChecked());
    picture_.SaveProcAmpToSettings(); // nothing without a video
    if (outputFolderPickedNow_)
        Q_EMIT outputFolderPicked(pickedOutputFolder_);
    accept();
}

// The chooser starts at the stored ffmpeg folder, even if another was picked since the dialog
// opened. The pick only changes the field; OK stores it.
void Tfrm_Einstellungen::btn_ffmpegpathClick() {
    const QString chosen =
        dialogs_.existingFolder(QStringLiteral("savedirectory"), settings_.FFmpegDir());
    // An empty answer means that no folder was chosen, and the field keeps its text.
    if (chosen.isEmpty())
        return;
    // cleanPath() drops a trailing slash, so the slash is added after it.
    ed_ffmpegpath->setText(WithSlash(QDir::cleanPath(chosen)));
}

// The chooser starts at the folder last picked here, even if that pick was then cancelled, and
// otherwise at the one in the field.
void Tfrm_Einstellungen::btn_speicherortClick() {
    const QString start =
        !pickedOutputFolder_.isEmpty() ? pickedOutputFolder_ : ed_speicherortFix->text();
    const QString chosen = dialogs_.existingFolder(QStringLiteral("savedirectory"), start);
    if (chosen.isEmpty())
        return;
    pickedOutputFolder_ = WithSlash(QDir::cleanPath(chosen));
    // Set only after a real pick; btn_OKClick() reads it to decide whether to emit
    // outputFolderPicked().
    outputFolderPickedNow_ = true;
    ed_speicherortFix->setText(pickedOutputFolder_);
}

// Runs on a click and from FormShow(), so the field and its button match the choice in both cases.
void Tfrm_Einstellungen::rb_inFolgendemOrdnerSpeichernClick() {
    ed_speicherortFix->setEnabled(true);
    btn_speicherort->setEnabled(true);
    rb_speicherortNachfragen->setChecked(false);
}

// The folder's text stays in the disabled field, so switching back brings it up again.
void Tfrm_Einstellungen::rb_speicherortNachfragenClick() {
    ed_speicherortFix->setEnabled(false);
    btn_speicherort->setEnabled(false);
    rb_inFolgendemOrdnerSpeichern->setChecked(false);
}

// Brings a moved slider onto a tick and applies its value once. With ticks every 5 from 0, a move
// to 52 is snapped to 50; that setValue() calls this method again, the inner call finds 50
// unchanged and applies 0.5, and the outer call then sees 50 instead of 52 and returns. Without
// that return the value would be applied twice.
void Tfrm_Einstellungen::pictureSliderChanged(QSlider* slider, ProcAmpFlag property) {
    if (IsUpdatingUI())
        return;
    const int before = slider->value();
    SnapSliderToTicks(slider);
    if (slider->value() != before)
        return; // its change came back here, on the tick, and was applied
    // Slider positions are hundredths of the property's value, so -30 is applied as -0.3.
    picture_.applySingle(property, static_cast<float>(slider->value()) / 100.0f);
}

// This slot and the three after it only pair a slider with its property, which the signal does not
// carry. The pairs must match those in sliderOf(), or loading and changing would act on different
// properties.
void Tfrm_Einstellungen::tb_BrightnessChange() {
    pictureSliderChanged(tb_Brightness, ProcAmp_Brightness);
}

void Tfrm_Einstellungen::tb_ContrastChange() {
    pictureSliderChanged(tb_Contrast, ProcAmp_Contrast);
}

void Tfrm_Einstellungen::tb_HueChange() {
    pictureSliderChanged(tb_Hue, ProcAmp_Hue);
}

void Tfrm_Einstellungen::tb_SaturationChange() {
    pictureSliderChanged(tb_Saturation, ProcAmp_Saturation);
}

// Takes changes from all four place sliders and reads all of them each time. It does not look at
// the update lock, so code that moves these sliders without touching the picture has to block
// their signals, as putBack() does.
void Tfrm_Einstellungen::tb_PositionXChange() {
    picture_.setOutputRect(OutputRectFromSliders(tb_PositionX->value(), tb_PositionY->value(),
                                                 tb_SizeX->value(), tb_SizeY->value()));
}

// Only passes the wish on: nothing is stored and the dialog is not closed here, so pending changes
// still wait for OK or a cancel.
void Tfrm_Einstellungen::btn_texteinblendungClick() {
    Q_EMIT textOptionsWanted();
}

} // namespace snipel
