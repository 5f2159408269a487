#pragma once
// A small selectable pill (the gallery's type filter). Selected: filled with its colour at 15 %
// opacity, a 1.5 px border and a bold label in its colour; unselected: no fill, a thin grey border
// and the label in the text colour at 60 %. The change of look is animated over 150 ms.
//
//   auto *pill = new FilterPill(tr("All"), colors.primary, this);
//   pill->setSelected(true);            // not checkable: a click never unselects it by itself
//   connect(pill, &QAbstractButton::clicked, ...);
//
// A QAbstractButton: Space, a click and the accessibility press all send clicked(); the accessible
// name is the label. Screen readers hear a radio button, checked while the pill is selected.
#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

class FilterPill : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 150;

    explicit FilterPill(const QString &label, const QColor &color, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setColor(const QColor &color);
    QColor color() const { return color_; }
    // The unselected label's base colour (the theme's text colour), the unselected border and
    // the ground the pill sits on (the labels keep 4.5:1 against it, tint included).
    void setTextColors(const QColor &text, const QColor &border, const QColor &ground);
    // 0 unselected .. 1 selected, as painted now.
    double selection() const { return t_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor color_;
    QColor text_{0x19, 0x1C, 0x20};
    QColor border_{0x9E, 0x9E, 0x9E};
    QColor ground_{Qt::white};
    bool selected_ = false;
    double t_ = 0;
    QVariantAnimation *animation_;
};
