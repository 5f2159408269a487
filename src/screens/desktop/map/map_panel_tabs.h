#pragma once
// The side panel's Tracks / Survey Areas tabs: a tab bar whose current tab shows the focus ring
// while the bar has the keyboard focus (the style's own dotted frame is too faint to see). To
// screen readers its tabs are page tabs, the current one selected, and focused only while the
// bar has the focus; the bar coming into focus hands it on to its current tab.
#include <QColor>
#include <QTabBar>

class MapPanelTabs : public QTabBar {
    Q_OBJECT
public:
    explicit MapPanelTabs(QWidget *parent = nullptr);
    void setFocusColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QColor focus_{0x41, 0x5F, 0x91};
};
