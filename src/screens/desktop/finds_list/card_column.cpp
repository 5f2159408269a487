/*
 * Paints a soft shadow under each visible FindCard child, scaled by that card's lift.
 */
#include "screens/desktop/finds_list/card_column.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

#include "screens/desktop/finds_list/find_card.h"
#include "widgets/desktop/card_shadow.h"

void CardColumn::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    // Only the region that needs repainting is painted.
    p.setClipRegion(event->region());
    for (QObject *o : children()) {
        auto *card = qobject_cast<FindCard *>(o);
        if (!card || card->isHidden())
            continue;
        // The lift (0 at rest, 1 hovered) deepens, darkens and lowers the shadow.
        const double t = card->lift();
        QColor color(Qt::black);
        // At rest the shadow has alpha 0.05, offset 1 px and blur 4; fully lifted it has 0.15, 4
        // px and 16.
        color.setAlphaF(float(0.05 + 0.10 * t));
        CardShadow::paint(p, QRectF(card->geometry()).translated(0, 1 + 3 * t), 12, qRound(4 + 12 * t), color,
                          devicePixelRatioF());
    }
}
