#pragma once
// The flat card the statistics blocks stand on: a rounded fill with a thin border, no shadow
// (a graphics effect would re-render every chart through an offscreen pixmap at each paint).
#include <QColor>
#include <QFrame>

class SectionCard : public QFrame {
    Q_OBJECT
public:
    explicit SectionCard(QWidget *parent = nullptr, int radius = 16);
    void setColors(const QColor &fill, const QColor &border);
    QColor fillColor() const { return fill_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill_{Qt::white};
    QColor border_{0xE0, 0xE0, 0xE0};
    int radius_;
};
