#pragma once
// A compact on/off switch of a track or area row: a checkable button painted as a track with a
// thumb, so Space, a click and the accessibility press all toggle it. The focus ring takes the
// "on" colour (the theme's primary), parted from an "on" track by a line of the ground colour.
#include <QAbstractButton>
#include <QColor>

class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    void setColors(const QColor &on, const QColor &off, const QColor &thumb, const QColor &ground);
    QSize sizeHint() const override { return {36, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor on_{0x41, 0x5F, 0x91};
    QColor off_{0xBD, 0xBD, 0xBD};
    QColor thumb_{Qt::white};
    QColor ground_{Qt::white};
};
