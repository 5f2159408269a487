/*
 * Reports the extents of the nearest enclosing SectionCard, in global coordinates, while that card
 * is visible; with the card hidden or no card among the ancestors, the widget's own extents.
 */
#include "screens/desktop/statistics/card_stop_accessible.h"

#include "screens/desktop/statistics/section_card.h"

CardStopAccessible::CardStopAccessible(QWidget *stop, QAccessible::Role role) : QAccessibleWidget(stop, role) {}

QRect CardStopAccessible::rect() const {
    for (QWidget *w = widget()->parentWidget(); w; w = w->parentWidget())
        if (auto *card = qobject_cast<SectionCard *>(w))
            return card->isVisible() ? QRect(card->mapToGlobal(QPoint(0, 0)), card->size()) : QAccessibleWidget::rect();
    return QAccessibleWidget::rect();
}
