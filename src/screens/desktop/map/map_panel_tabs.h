#pragma once
// The side panel's Tracks / Survey Areas tabs: a tab bar whose current tab shows the focus ring
// while the bar has the keyboard focus (the style's own dotted frame is too faint to see).
#include <QColor>
#include <QTabBar>

class MapPanelTabs : public QTabBar {
    Q_OBJECT
public:
    explicit MapPanelTabs(QWidget *parent = nullptr);
    void setFocusColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor focus_{0x41, 0x5F, 0x91};
};
