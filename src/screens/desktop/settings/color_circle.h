#pragma once
#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

// A 48 x 48 colour swatch; the current one has a white ring, a glow and a check (animated 200 ms).
// The widget is wider than the circle by the whole glow, so the glow is never cut off; the
// circles stand kPitch apart (48 + 16), their widgets overlapping in the gaps.
class ColorCircle : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kRadius = 24;
    static constexpr int kGlowSpread = 2;
    static constexpr int kGlowBlur = 12;
    // Centre to the widget's edge: the blurred edge fades out within it.
    static constexpr int kReach = kRadius + kGlowSpread + kGlowBlur + 2;
    static constexpr int kSide = 2 * kReach;
    static constexpr int kPitch = 2 * kRadius + 16;

    ColorCircle(const QString &name, const QColor &color, QWidget *parent = nullptr);
    QString name() const { return name_; }
    QColor color() const { return color_; }
    void setCurrent(bool current, bool animate = true);
    bool isCurrent() const { return current_; }
    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Only the circle and a small margin: the glow overlaps the neighbours' gaps.
    bool hitButton(const QPoint &pos) const override;

private:
    QString name_;
    QColor color_;
    bool current_ = false;
    double look_ = 0.0;  // 0 plain, 1 marked
    QVariantAnimation *anim_;
};
