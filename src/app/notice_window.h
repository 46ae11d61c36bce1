#pragma once
// "Verarbeitung läuft": a small tool window above the main window that says
// what ffmpeg is making and from what, how far it is, and lets the user stop it.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace snipel {

class MiddleElidedLabel;

class TfrmMyMessageBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMyMessageBox(QWidget* owner);

    void setLines(const QString& from, const QString& to);
    void setHint(const QString& hint);
    // Labels get at least the width given; the window is as wide as they need.
    void setLabelWidth(int width);
    // 0..100; below 0: no progress known.
    void setProgress(int percent);
    // Which part of how many is being made ("2 / 5"), shown with the percentage.
    void setPart(int part, int count);
    // Centres the window on the owner.
    void centreOnOwner();

Q_SIGNALS:
    void abortRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void fitLines();

    QLabel* Label1 = nullptr;
    MiddleElidedLabel* lbl_convert_from = nullptr;
    QLabel* Label2 = nullptr;
    MiddleElidedLabel* lbl_convert_to = nullptr;
    QLabel* lbl_Hinweis = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* btn_abbrechen = nullptr;
    int labelWidth_ = 0;
};

} // namespace snipel
