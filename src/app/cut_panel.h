#pragma once
// The cut panel below the video (pnl_bottom): the strip of cuts and the white
// panel of cut controls, laid out at their design places: the start and end
// fields with their buttons, the step buttons, the cut number with its
// spinner, and the buttons that save, add, delete and sort cuts. Its
// handlers read the controls, call the cut editor and show what it holds.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace snipel {

class Core;
class CutStrip;
class StripPicturePopup;
class TUpDown;
struct TimeFields;

class CutPanel : public QWidget {
    Q_OBJECT
public:
    explicit CutPanel(Core& core, QWidget* parent = nullptr);

    CutStrip* strip() const { return pb; }
    // The panel of all cut controls (enabled while a video is loaded).
    QWidget* controls() const { return pnl_allCutCtrls; }
    // Where the cut number group and the step row stand in the panel: the
    // job display takes their places.
    QRect numberGroupRect() const;
    QRect stepRowRect() const;

    void showStartFields(const TimeFields& f);
    void showStopFields(const TimeFields& f);
    // The number display shows the editor's number.
    void showCutNr();
    // Reloads the title's cuts and shows them.
    void reloadCutList();
    // Shows the editor's cuts: the spinner's range, the strip.
    void showCutList();
    // The controls placed by hand grow with a tall screen by `factor`.
    void scaleBy(double factor);
    // "Rückgängig" (`back`) and "Wiederherstellen": a step through the
    // changes to the cuts, then all of them shown as they stand.
    void stepThroughChanges(bool back);

public Q_SLOTS:
    void btn_schnittstartClick();
    void btn_schnittstopClick();
    void btn_schnittSpeichernClick();
    void btn_neuerSchnittClick();
    void btn_schnittLoeschenClick();
    void btn_deleteAllCutsClick();
    void btn_sortCutsClick();
    void btn_cutnrClick();
    void btn_cutnrMouseDown(Qt::MouseButton button);
    void UpDownChangingEx(int newValue);
    void pbMouseDown(Qt::MouseButton button, int x);

Q_SIGNALS:
    // A step button: to the start, to the end, or by `step` milliseconds.
    void stepRequested(bool anfang, bool ende, qint64 step);
    // The player was sent to a cut's start or end.
    void positionChosen(qint64 position);
    // The cut list shown has changed.
    void cutListShown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectControls();
    void pnl_bottomResize();
    void updateKeyframeHint();
    void deleteAllCuts();
    // The picture under the pointer at column x of the strip.
    void showPictureAt(int x);
    // Takes the position shown as the edited cut's start (or end).
    void takeCutBound(bool start);
    void UpdateCutNrRange();
    // Goes to the start (or end) of the cut the display names.
    void goToDisplayedCut(bool toEnd);

    Core& core_;
    int stripHeight_ = 20; // the strip's, scaled on tall screens
    CutStrip* pb = nullptr;
    StripPicturePopup* picture_ = nullptr;
    QWidget* pnl_allCutCtrls = nullptr;
    QWidget* pnl_ctrl = nullptr;
    QWidget* pnl_schnittnr = nullptr;
    QPushButton* btn_FilmStart = nullptr;
    QPushButton* btn_3L = nullptr;
    QPushButton* btn_2L = nullptr;
    QPushButton* btn_1L = nullptr;
    QPushButton* btn_1R = nullptr;
    QPushButton* btn_2R = nullptr;
    QPushButton* btn_3R = nullptr;
    QPushButton* btn_FilmEnde = nullptr;
    QLineEdit* ed_hhVon = nullptr;
    QLineEdit* ed_mmVon = nullptr;
    QLineEdit* ed_ssVon = nullptr;
    QLineEdit* ed_hhBis = nullptr;
    QLineEdit* ed_mmBis = nullptr;
    QLineEdit* ed_ssBis = nullptr;
    QPushButton* btn_schnittstart = nullptr;
    QPushButton* btn_schnittstop = nullptr;
    QPushButton* btn_neuerSchnitt = nullptr;
    QPushButton* btn_schnittSpeichern = nullptr;
    QPushButton* btn_schnittLoeschen = nullptr;
    QPushButton* btn_deleteAllCuts = nullptr;
    QPushButton* btn_sortCuts = nullptr;
    QLabel* lbl_Schluesselbild = nullptr;
    QPushButton* btn_cutnr = nullptr;
    TUpDown* UpDown = nullptr;
};

} // namespace snipel
