#pragma once
// "Einstellungen": the ffmpeg folder, where results are saved, the cut
// modes, whether the window fits the video, the way to the text overlay
// options, and the live picture: brightness, contrast, hue and saturation,
// and the picture's place and size. Slider changes act on the picture at
// once; OK stores the settings and the four picture values. Closed
// otherwise, the dialog puts the picture back as it was and stores nothing.
#include "playback/picture_adjustment.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QLabel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace snipel {

class Settings;
class UserDialogs;

// Puts the slider on the position showing `value` (hundredths, within its
// bounds, on a tick).
void SetSliderFromProcAmp(QSlider* slider, float value);
// Puts the slider on its nearest tick above its minimum.
void SnapSliderToTicks(QSlider* slider);

class Tfrm_Einstellungen : public QDialog {
    Q_OBJECT
public:
    Tfrm_Einstellungen(Settings& settings, UserDialogs& dialogs, PictureAdjustment& picture,
                       QWidget* owner);

    // Programmatic slider changes: the picture sliders' handlers do nothing
    // while the lock is held. Nests; an end without a begin does nothing.
    void BeginUpdateUI();
    void EndUpdateUI();
    bool IsUpdatingUI() const { return FUpdateLock > 0; }
    // Shows the four values on the picture sliders that can be used.
    void ApplyProcAmpVals(const TProcAmpVals& V);
    // The renderer's ranges, its current values and whether the picture's
    // place can be set, onto the sliders.
    void ReadStreamProperties();

Q_SIGNALS:
    // The user asks for the text overlay options.
    void textOptionsWanted();
    // OK stored a folder picked with the output folder's button.
    void outputFolderPicked(const QString& folder);

protected:
    void showEvent(QShowEvent* event) override;

public Q_SLOTS:
    void done(int result) override;

private Q_SLOTS:
    void btn_OKClick();
    void btn_ffmpegpathClick();
    void btn_speicherortClick();
    void rb_inFolgendemOrdnerSpeichernClick();
    void rb_speicherortNachfragenClick();
    void tb_BrightnessChange();
    void tb_ContrastChange();
    void tb_HueChange();
    void tb_SaturationChange();
    void tb_PositionXChange();
    void btn_texteinblendungClick();

private:
    void FormCreate();
    void FormShow();
    void pictureSliderChanged(QSlider* slider, ProcAmpFlag property);
    QSlider* sliderOf(ProcAmpFlag property) const;
    // The four picture sliders, then the four of the picture's place.
    std::array<QSlider*, 8> sliders() const {
        return {tb_Brightness, tb_Contrast,  tb_Hue,   tb_Saturation,
                tb_PositionX,  tb_PositionY, tb_SizeX, tb_SizeY};
    }
    // What a closing without OK puts back.
    struct Shown {
        PictureState picture;
        int positions[8] = {};
        bool enabled[8] = {};
    };
    Shown remember() const;
    void putBack(const Shown& shown);

    Settings& settings_;
    UserDialogs& dialogs_;
    PictureAdjustment& picture_;
    int FUpdateLock = 0;
    QSlider* tb_Brightness = nullptr;
    QSlider* tb_Contrast = nullptr;
    QSlider* tb_Hue = nullptr;
    QSlider* tb_Saturation = nullptr;
    QSlider* tb_PositionX = nullptr;
    QSlider* tb_PositionY = nullptr;
    QSlider* tb_SizeX = nullptr;
    QSlider* tb_SizeY = nullptr;
    QLineEdit* ed_ffmpegpath = nullptr;
    QPushButton* btn_ffmpegpath = nullptr;
    QRadioButton* rb_inFolgendemOrdnerSpeichern = nullptr;
    QLineEdit* ed_speicherortFix = nullptr;
    QPushButton* btn_speicherort = nullptr;
    QRadioButton* rb_speicherortNachfragen = nullptr;
    QCheckBox* cb_FitVideoForm = nullptr;
    QCheckBox* cb_SchnittePruefen = nullptr;
    QCheckBox* cb_Kapitelmarken = nullptr;
    QCheckBox* cb_WerbungMitComskip = nullptr;
    QCheckBox* cb_Wellenform = nullptr;
    QButtonGroup* rgVideoKonvMode = nullptr;
    QLabel* lb_VideoKonvModeHinweis = nullptr;
    QButtonGroup* rgAudioKonvMode = nullptr;
    QPushButton* btn_texteinblendung = nullptr;
    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Abbrechen = nullptr;
    // The folder last picked with the output folder's button in this run:
    // where its chooser starts; handed on when OK stores it.
    QString pickedOutputFolder_;
    bool outputFolderPickedNow_ = false;
    Shown shown_;
};

} // namespace snipel
