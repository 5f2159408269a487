/*
 * Converts pixel-named text sizes into point sizes relative to the application font. With a 10.5
 * pt body, points(22) = 10.5 × 22 / 14 = 16.5, and css(22) gives "16.5pt".
 */
#include "utils/type_scale.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <algorithm>

namespace TypeScale {

qreal bodyPoints() {
    const qreal application = QGuiApplication::font().pointSizeF();
    return application > 0 ? application : kBodyPx * 0.75;
}

qreal points(qreal px) { return bodyPoints() * px / kBodyPx; }

qreal growth(const QPaintDevice *device) {
    // At 144 DPI with a 10.5 pt body: 1.5 × 10.5 / 10.5 = 1.5. Lower results are raised to 1.
    return std::max(1.0, device->logicalDpiY() / 96.0 * bodyPoints() / (kBodyPx * 0.75));
}

QString css(qreal px) { return QString::number(points(px), 'g', 6) + QStringLiteral("pt"); }

QFont font(const QFont &base, qreal px, QFont::Weight weight) {
    QFont f = base;
    f.setPointSizeF(points(px));
    f.setWeight(weight);
    return f;
}

}  // namespace TypeScale
