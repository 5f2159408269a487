/*
 * Places its items left to right and starts a new row when the next item would pass the right
 * edge. doLayout holds the one algorithm: setGeometry runs it to place the items, and
 * heightForWidth runs it with testOnly to measure, caching the result until invalidate clears it.
 * The layout owns its items and deletes them when it is destroyed.
 */
#include "widgets/desktop/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent), hSpacing_(hSpacing), vSpacing_(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // takeAt(0) returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { items_.append(item); }
int FlowLayout::count() const { return int(items_.size()); }
QLayoutItem *FlowLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem *FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }
bool FlowLayout::hasHeightForWidth() const { return true; }
int FlowLayout::heightForWidth(int width) const {
    // After invalidate the cached width is -1, which matches no real width, so the next call
    // recomputes.
    if (width != cachedWidth_) {
        cachedHeight_ = doLayout(QRect(0, 0, width, 0), true);
        cachedWidth_ = width;
    }
    return cachedHeight_;
}

void FlowLayout::invalidate() {
    cachedWidth_ = -1;
    QLayout::invalidate();
}
QSize FlowLayout::sizeHint() const { return minimumSize(); }

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem *item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int FlowLayout::doLayout(const QRect &rect, bool testOnly) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : items_) {
        // A hidden widget takes no room and leaves no gap.
        if (item->widget() && !item->widget()->isVisibleTo(parentWidget()))
            continue;
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + hSpacing_;
        // Wraps when the item's right edge would pass the area's, but never for the first item on
        // a row, so an item wider than the area still gets a row of its own. Example: width 100,
        // spacing 8, items 60 wide: the first sits at x 0, the second would end at 128, so it
        // moves down.
        if (nextX - hSpacing_ > area.right() + 1 && lineHeight > 0) {
            x = area.x();
            y += lineHeight + vSpacing_;
            nextX = x + hint.width() + hSpacing_;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // Measured from the top of rect, so it includes the top margin, plus the bottom margin.
    return y + lineHeight - rect.y() + m.bottom();
}
