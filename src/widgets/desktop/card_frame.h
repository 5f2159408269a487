#pragma once
// A rounded card with a soft shadow that deepens while the pointer is over it; optionally clickable
// (mouse, Enter, Space) with clicked(). Children go into its layout as in any QFrame.
// While hovered it can also take another border colour and width and a tinted shadow, blended in
// over a set time; the hover can come from the pointer over the card or from setHovered() (a
// card whose header alone reacts).
#include <QColor>
#include <QFrame>

class QGraphicsDropShadowEffect;
class QVariantAnimation;

class CardFrame : public QFrame {
    Q_OBJECT
public:
    explicit CardFrame(QWidget *parent = nullptr, int radius = 12);

    void setRadius(int radius);
    int radius() const { return radius_; }
    // Fill and border; an invalid border colour draws none. Unset fill follows the palette's Base.
    void setColors(const QColor &fill, const QColor &border = QColor());
    QColor fillColor() const;
    void setHoverShadow(bool on);
    // The border while hovered (invalid: the normal border) and its width.
    void setHoverBorder(const QColor &color, qreal width = 1.0);
    // The colour of the lifted shadow (its alpha included); black at 24 % unless set.
    void setHoverShadowTint(const QColor &tint);
    // Leaves the shadow to the parent, which paints shadowRect() with CardShadow under its cards
    // (cheap for long lists; a graphics effect renders each card off-screen on every paint).
    void setShadowPaintedByParent(bool on);
    bool shadowPaintedByParent() const { return shadow_ == nullptr; }
    // The current shadow in the parent's coordinates: rect (offset), blur and colour.
    QRectF shadowRect() const;
    int shadowBlur() const;
    QColor shadowColor() const;
    // Blends between the normal and the hovered look over ms (0: at once, the default).
    void setHoverDuration(int ms) { hoverDuration_ = ms; }
    // false: pointer entry and exit leave the hover alone; setHovered() drives it.
    void setHoverFollowsPointer(bool on) { followsPointer_ = on; }
    void setHovered(bool hovered);
    void setClickable(bool on);
    bool isClickable() const { return clickable_; }
    bool isHovered() const { return hovered_; }
    // 0 normal .. 1 hovered; between while the change animates.
    qreal hoverProgress() const { return progress_; }
    QColor currentBorderColor() const;
    qreal currentBorderWidth() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateShadow_();
    qreal shadowT_() const;
    void applyProgress_(qreal progress);

    QGraphicsDropShadowEffect *shadow_;
    QVariantAnimation *hoverAnimation_ = nullptr;
    QColor fill_;
    QColor border_;
    QColor hoverBorder_;
    qreal hoverBorderWidth_ = 1.0;
    QColor shadowTint_{0, 0, 0, 60};
    int radius_;
    int hoverDuration_ = 0;
    qreal progress_ = 0.0;
    bool hoverShadow_ = true;
    bool followsPointer_ = true;
    bool clickable_ = false;
    bool hovered_ = false;
};
