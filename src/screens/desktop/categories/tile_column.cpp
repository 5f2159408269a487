/*
 * Paints, beneath the child cards, the shadows of visible CardFrame children that leave their
 * shadow to the parent. It skips any shadow that, grown by CardShadow::kReach on each side, misses
 * the repaint area.
 */
#include "screens/desktop/categories/tile_column.h"

#include <QPaintEvent>
#include <QPainter>

#include "widgets/desktop/card_frame.h"
#include "widgets/desktop/card_shadow.h"

void TileColumn::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    const QRect area = event->rect();
    for (QObject *o : children()) {
        auto *card = qobject_cast<CardFrame *>(o);
        if (!card || card->isHidden() || !card->shadowPaintedByParent())
            continue;
        const QRectF shadow = card->shadowRect();
        if (!shadow.adjusted(-CardShadow::kReach, -CardShadow::kReach, CardShadow::kReach, CardShadow::kReach)
                 .intersects(area))
            continue;
        CardShadow::paint(p, shadow, card->radius(), card->shadowBlur(), card->shadowColor(), devicePixelRatioF());
    }
}
