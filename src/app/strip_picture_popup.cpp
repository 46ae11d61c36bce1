#include "app/strip_picture_popup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace snipel {

StripPicturePopup::StripPicturePopup(QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("pnl_Vorschaubild"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(1);
    lb_Vorschaubild = new QLabel(this);
    lb_Vorschaubild->setObjectName(QStringLiteral("lb_Vorschaubild"));
    lb_Vorschaubild->setAlignment(Qt::AlignCenter);
    lb_VorschaubildZeit = new QLabel(this);
    lb_VorschaubildZeit->setObjectName(QStringLiteral("lb_VorschaubildZeit"));
    lb_VorschaubildZeit->setAlignment(Qt::AlignCenter);
    column->addWidget(lb_Vorschaubild);
    column->addWidget(lb_VorschaubildZeit);
}

void StripPicturePopup::showAt(const QPoint& stripPoint, const std::optional<QImage>& picture,
                               const QString& time) {
    anchor_ = stripPoint;
    lb_VorschaubildZeit->setText(time);
    if (picture)
        setPicture(*picture);
    else if (!isVisible())
        setPicture({});
    else
        place();
    show();
    raise();
}

void StripPicturePopup::setPicture(const QImage& picture) {
    if (picture.isNull()) {
        lb_Vorschaubild->clear();
        lb_Vorschaubild->hide();
    } else {
        lb_Vorschaubild->setPixmap(QPixmap::fromImage(picture));
        lb_Vorschaubild->show();
    }
    adjustSize();
    place();
}

bool StripPicturePopup::showsPicture() const {
    return lb_Vorschaubild->isVisible() && !lb_Vorschaubild->pixmap().isNull();
}

void StripPicturePopup::place() {
    // Above the strip, kept on the screen.
    QPoint at(anchor_.x() - width() / 2, anchor_.y() - height() - 4);
    if (const QScreen* screen = QGuiApplication::screenAt(anchor_)) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        at.setY(std::max(at.y(), room.top()));
    }
    move(at);
}

} // namespace snipel
