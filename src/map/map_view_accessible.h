#pragma once
// What assistive technology sees of a MapView: one child per marker or cluster the keys step
// between (MapView::keyItems), a button named by its find or by its count. The item in the ring
// is reported focused while the view has the focus; a child's press action taps it, its focus
// action puts the ring on it.
#include <QAccessibleWidget>

#include "utils/accessible_children.h"

class MapView;

class MapViewAccessible : public QAccessibleWidget {
public:
    explicit MapViewAccessible(MapView *view);

    // Registers the factory that gives every MapView this interface (once; the view's
    // constructor calls it).
    static void install();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    MapView *view_() const;
    // Children of items no longer shown are let go once they outnumber the shown ones.
    void dropGoneChildren_() const;

    mutable AccessibleChildren<quint64> children_;  // by item
};
