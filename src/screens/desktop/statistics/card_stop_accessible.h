#pragma once
// The accessible face of a chart or table that is a Tab stop on a SectionCard: named and
// described by the widget, its extents those of the card, where the focus ring is drawn (the
// chart itself sits inside the card's padding, clear of the ring).
#include <QAccessibleWidget>

class CardStopAccessible : public QAccessibleWidget {
public:
    CardStopAccessible(QWidget *stop, QAccessible::Role role);
    QRect rect() const override;
};

