#pragma once
// "Text-Optionen": the overlay text and its look. Every showing loads the
// stored choices and "videotext.txt" afresh; only OK stores them, so a
// dialog closed otherwise leaves no trace.
#include <QColor>
#include <QDialog>
#include <QHash>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimeEdit;

namespace snipel {

class Settings;
class UserDialogs;

class Tfrm_textoptionen : public QDialog {
    Q_OBJECT
public:
    Tfrm_textoptionen(Settings& settings, UserDialogs& dialogs, QWidget* owner);

    // Fills a colour box with the 138 colours, each with its swatch.
    static void FillColorBox(QComboBox* Box);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void btn_okClick();
    void cb_fontsClick();
    void cb_textfarbeClick();
    void cb_boxfarbeClick();

private:
    QHash<QString, QString> familyOfFile_; // font files loaded for the preview
    void FormCreate();
    void FormShow();
    // Lets through only digits, backspace, Enter and "$", "%", "'", ",".
    bool ed_textgroesseKeyPress(const QString& typed) const;
    void paintText(const QColor& colour);
    // The size typed, in points; 12 when it is no number.
    int previewSize() const;
    // The family of the font file the overlay would burn the text with.
    QString previewFamily(const QString& name);

    Settings& settings_;
    UserDialogs& dialogs_;
    QTextEdit* mem_videotext = nullptr;
    QButtonGroup* rg_textpos = nullptr;
    QComboBox* cb_fonts = nullptr;
    QLineEdit* ed_textgroesse = nullptr; // "ed_textgröße"
    QTimeEdit* tp_textTimeStart = nullptr;
    QTimeEdit* tp_textTimeEnd = nullptr;
    QComboBox* cb_textfarbe = nullptr;
    QComboBox* cb_boxfarbe = nullptr;
    QButtonGroup* rg_textbox = nullptr;
    QComboBox* cb_transparenz = nullptr;
    QLineEdit* ed_abstand = nullptr;
    QPushButton* btn_ok = nullptr;
    // The text's colour as it stands: the loaded file's, or the one chosen.
    QColor textColour_ = Qt::black;
};

} // namespace snipel
