#pragma once
// The expand/collapse button of a root tile: the icon "expand_more", turned half a turn while
// expanded, the turn animated over 200 ms. Its tooltips are the fixed Czech "Sbalit" (expanded)
// and "Rozbalit" (collapsed) in every language.
#include <QColor>
#include <QToolButton>

class QVariantAnimation;

class ExpandToggleButton : public QToolButton {
    Q_OBJECT
public:
    explicit ExpandToggleButton(QWidget *parent = nullptr);

    void setExpanded(bool expanded, bool animate);
    bool isExpanded() const { return expanded_; }
    // Degrees the icon is turned: 0 collapsed, 180 expanded, between while it turns.
    qreal turn() const { return turn_; }
    void setIconColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *animation_;
    QColor color_;
    qreal turn_ = 180.0;
    bool expanded_ = true;
};
