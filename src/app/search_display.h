#pragma once
// The progress of "Werbung suchen" in the status bar: a small gauge and a
// button that stops the search. The cut strip stays in view meanwhile, so
// the proposals can be seen as they are found.
#include <QWidget>

class QProgressBar;
class QPushButton;

namespace snipel {

class Job;

class SearchDisplay : public QWidget {
    Q_OBJECT
public:
    explicit SearchDisplay(QWidget* parent = nullptr);

    // Shows the job's progress (hidden again by whoever learns the search ended).
    void follow(Job* job);
    QPushButton* abortButton() const { return btn_WerbesucheAbbrechen; }

private:
    QProgressBar* pb_Werbesuche = nullptr;
    QPushButton* btn_WerbesucheAbbrechen = nullptr;
};

} // namespace snipel
