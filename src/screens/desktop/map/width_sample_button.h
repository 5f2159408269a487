#pragma once
// One line width of the track style dialog: a 52 x 40 box with a bar as high as the width (held
// between 1.5 and 7 px), named by the width's number ("6.5").
#include <QAbstractButton>
#include <QColor>

class WidthSampleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit WidthSampleButton(double width, QWidget *parent = nullptr);
    double lineWidth() const { return width_; }
    void setSelected(bool on);
    bool isSelected() const { return selected_; }
    void setColors(const QColor &bar, const QColor &primary);
    // The bar's height in pixels.
    double barHeight() const;
    QSize sizeHint() const override { return {52, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double width_;
    bool selected_ = false;
    QColor bar_;
    QColor primary_;
};
