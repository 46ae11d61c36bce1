#pragma once
// The small picture above the strip while the pointer is over it: the
// frame of that place and its time, floating over the video like a tool
// tip, never taking the keyboard. Until the picture is made it shows the
// time alone.
#include <QFrame>
#include <QImage>

#include <optional>

class QLabel;

namespace snipel {

class StripPicturePopup : public QFrame {
    Q_OBJECT
public:
    explicit StripPicturePopup(QWidget* parent);

    // Above `stripPoint` (a point of the strip in global coordinates), its
    // centre at the pointer: the picture and the time. Without a picture
    // the one shown stays until the next is there (the time alone when
    // there is none), so that the box does not jump while the pointer moves.
    void showAt(const QPoint& stripPoint, const std::optional<QImage>& picture,
                const QString& time);
    void setPicture(const QImage& picture);
    bool showsPicture() const;

private:
    void place();

    QLabel* lb_Vorschaubild = nullptr;
    QLabel* lb_VorschaubildZeit = nullptr;
    QPoint anchor_;
};

} // namespace snipel
