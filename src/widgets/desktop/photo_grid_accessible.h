#pragma once
// What assistive technology sees of a PhotoGridView: a list with one child per model row, in row
// order. A header is a heading named by its find; a tile is a list item named by its file name,
// type and place in its group, described by its find's name. The current row is reported focused
// while the view has the focus; a child's press action does what a click on it does, its focus
// action makes it the current row.
#include <QAccessibleWidget>

#include "utils/accessible_children.h"

class PhotoGridView;

class PhotoGridAccessible : public QAccessibleWidget {
public:
    explicit PhotoGridAccessible(PhotoGridView *view);

    // Registers the factory that gives every PhotoGridView this interface (once; call before
    // anything asks for a grid's interface: the view's constructor does).
    static void install();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    PhotoGridView *view_() const;
    // Children made for rows that now stand for other photos are dropped (new ids).
    void dropStaleChildren_() const;

    mutable AccessibleChildren<int> children_;  // by row
    mutable quint64 generation_ = 0;
};
