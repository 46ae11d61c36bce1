#pragma once
// The progress of a whole-film job in the cut panel's place: the label that
// names the result, the gauge, and the abort button. It follows the signals
// of the job it is given.
#include <QObject>
#include <QRect>

class QProgressBar;
class QPushButton;
class QWidget;

namespace snipel {

class Job;
class MiddleElidedLabel;

class JobDisplay : public QObject {
    Q_OBJECT
public:
    // The three controls are made in `panel`.
    explicit JobDisplay(QWidget* panel);

    // Shows the job's stages and progress from now on.
    void follow(Job* job);
    // Gauge, label and button together.
    void setVisible(bool visible);
    // The gauge takes the cut number group's width and place, centred in a
    // panel `panelWidth` wide; the label stands above it in the step row;
    // the button right of the gauge.
    void place(const QRect& numberGroup, const QRect& stepRow, int panelWidth);
    QPushButton* abortButton() const { return btn_abbruch; }
    // The fixed sizes grow with a tall screen.
    void scaleBy(double factor);

private:
    QProgressBar* Gauge1 = nullptr;
    MiddleElidedLabel* lbl_gauge = nullptr;
    QPushButton* btn_abbruch = nullptr;
};

} // namespace snipel
