#pragma once
// The expand/collapse button of a root tile: the icon "expand_more", turned half a turn while
// expanded, the turn animated over 200 ms. Its tooltip and name say what a press does: collapse
// while expanded, expand while collapsed.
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
    void setTexts(const QString &collapse, const QString &expand);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateTip_();

    QVariantAnimation *animation_;
    QString collapseText_;
    QString expandText_;
    QColor color_;
    qreal turn_ = 180.0;
    bool expanded_ = true;
};
