#include "screens/desktop/map/map_panel_tabs.h"

#include "widgets/desktop/focus_ring.h"

#include <QPainter>

MapPanelTabs::MapPanelTabs(QWidget *parent) : QTabBar(parent) {}

void MapPanelTabs::setFocusColor(const QColor &color) {
    focus_ = color;
    update();
}

void MapPanelTabs::paintEvent(QPaintEvent *event) {
    QTabBar::paintEvent(event);
    if (!hasFocus() || currentIndex() < 0)
        return;
    QPainter p(this);
    FocusRing::paint(p, QRectF(tabRect(currentIndex())), focus_, 6);
}
