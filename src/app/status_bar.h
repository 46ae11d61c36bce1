#pragma once
// The window's status bar: four panels side by side. Panel 0 and 2 hold text,
// panels 1 and 3 carry a control (the play/pause button, the volume slider).
#include <QFrame>

class QLabel;

namespace snipel {

class StatusBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int PanelCount = 4;
    explicit StatusBar(QWidget* parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    void setPanelWidth(int panel, int width);
    int panelWidth(int panel) const;
    // Places `control` into the panel, filling its rectangle.
    void setPanelControl(int panel, QWidget* control);
    QRect panelRect(int panel) const;

private:
    QWidget* panels_[PanelCount]{};
    QLabel* labels_[PanelCount]{};
};

} // namespace snipel
