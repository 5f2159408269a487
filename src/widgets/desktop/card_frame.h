#pragma once
// A rounded card with a soft shadow that deepens while the pointer is over it; optionally clickable
// (mouse, Enter, Space) with clicked(). Children go into its layout as in any QFrame.
#include <QColor>
#include <QFrame>

class QGraphicsDropShadowEffect;

class CardFrame : public QFrame {
    Q_OBJECT
public:
    explicit CardFrame(QWidget *parent = nullptr, int radius = 12);

    void setRadius(int radius);
    int radius() const { return radius_; }
    // Fill and border; an invalid border colour draws none. Unset fill follows the palette's Base.
    void setColors(const QColor &fill, const QColor &border = QColor());
    QColor fillColor() const;
    void setHoverShadow(bool on) { hoverShadow_ = on; }
    void setClickable(bool on);
    bool isClickable() const { return clickable_; }
    bool isHovered() const { return hovered_; }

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

    QGraphicsDropShadowEffect *shadow_;
    QColor fill_;
    QColor border_;
    int radius_;
    bool hoverShadow_ = true;
    bool clickable_ = false;
    bool hovered_ = false;
};
