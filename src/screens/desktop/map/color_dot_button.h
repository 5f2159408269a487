#pragma once
// The colour dot at the front of a track or area row: a 16 px circle in the row's colour with a
// white border, a soft shadow and a tiny pencil; its tooltip is also its accessible name.
#include <QAbstractButton>
#include <QColor>

class ColorDotButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColorDotButton(QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QColor color() const { return color_; }
    // Tooltip and accessible name at once.
    void setHint(const QString &text);
    void setFocusColor(const QColor &color);
    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor color_;
    QColor focus_{0x41, 0x5F, 0x91};
};
