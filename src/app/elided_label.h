#pragma once
// A one-line label for paths: a text too long for it loses its middle, so the
// beginning (a caption such as "Ziel:") and the file name stay readable; the
// whole text is shown on hovering.
#include <QLabel>

namespace snipel {

class MiddleElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full_;
};

} // namespace snipel
