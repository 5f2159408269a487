#pragma once
// The soft shadow under a painted card, drawn as a nine-patch of one blurred rounded rectangle
// (cached per radius, blur, colour and pixel ratio), so a list of cards needs no graphics effect.
#include <QColor>
#include <QRectF>

class QPainter;

namespace CardShadow {
// How far a shadow reaches beyond its card on every side.
constexpr int kReach = 24;
// Paints the shadow of a card with rect `card` (move it to offset the shadow) and corner radius;
// blur as the toolkit's drop shadows read it; the colour's alpha is the shadow's opacity.
void paint(QPainter &p, const QRectF &card, qreal radius, int blur, const QColor &color, qreal dpr);
}  // namespace CardShadow
