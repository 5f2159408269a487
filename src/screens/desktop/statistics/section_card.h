#pragma once
// The flat card the statistics blocks stand on: a rounded fill with a thin border, no shadow
// (a graphics effect would re-render every chart through an offscreen pixmap at each paint).
// While the chart or table on it has the keyboard focus, the border is a 2 px ring in the focus
// colour.
#include <QColor>
#include <QFrame>

class SectionCard : public QFrame {
    Q_OBJECT
public:
    explicit SectionCard(QWidget *parent = nullptr, int radius = 16);
    void setColors(const QColor &fill, const QColor &border, const QColor &focus = QColor());
    QColor fillColor() const { return fill_; }
    void setFocusShown(bool shown);
    bool focusShown() const { return focusShown_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill_{Qt::white};
    QColor border_{0xE0, 0xE0, 0xE0};
    QColor focus_{Qt::blue};
    bool focusShown_ = false;
    int radius_;
};
