#pragma once
#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

// A 48 x 48 colour swatch; the current one has a white ring, a glow and a check (animated 200 ms).
class ColorCircle : public QAbstractButton {
    Q_OBJECT
public:
    ColorCircle(const QString &name, const QColor &color, QWidget *parent = nullptr);
    QString name() const { return name_; }
    QColor color() const { return color_; }
    void setCurrent(bool current, bool animate = true);
    bool isCurrent() const { return current_; }
    QSize sizeHint() const override { return {64, 64}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString name_;
    QColor color_;
    bool current_ = false;
    double look_ = 0.0;  // 0 plain, 1 marked
    QVariantAnimation *anim_;
};
