/*
 * Paints small flags for language codes. LanguageFlag is a fixed 36 x 24 widget that paints its
 * own code into its rect. The static paintFlag can draw into any painter and rectangle, and it
 * saves and restores the painter on both return paths. The codes "cs" and "en" are drawn as shapes
 * under a radius-4 clip. Other codes are drawn as stripes inside a faint rounded border, and a
 * code with no stripes listed gets only the border.
 */
#include "screens/desktop/settings/language_flag.h"

#include "widgets/desktop/label_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/card_frame.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_icons.h"

namespace {

// Splits r into n equal stripes, side by side when vertical and stacked when not; for three
// vertical stripes in 36 px they start at x 0, 12 and 24, each 12 wide.
void fillStripes(QPainter &p, const QRectF &r, const QList<QColor> &colors, bool vertical) {
    // An empty list draws nothing.
    const int n = int(colors.size());
    for (int i = 0; i < n; ++i) {
        QRectF s = vertical ? QRectF(r.x() + r.width() * i / n, r.y(), r.width() / n, r.height())
                            : QRectF(r.x(), r.y() + r.height() * i / n, r.width(), r.height() / n);
        // Overlap by a hair so no seam shows between stripes.
        if (i + 1 < n)
            s = vertical ? s.adjusted(0, 0, 0.5, 0) : s.adjusted(0, 0, 0, 0.5);
        // The last stripe is not widened, so nothing spills past r.
        p.fillRect(s, colors[i]);
    }
}

}  // namespace

LanguageFlag::LanguageFlag(const QString &code, QWidget *parent) : QWidget(parent), code_(code) {
    setFixedSize(36, 24);
}

void LanguageFlag::paintFlag(QPainter &p, const QString &code, const QRectF &r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double w = r.width();
    const double h = r.height();
    // Maps fractions of the rect to points; on a 36 x 24 rect at the origin, at(0.45, 0.5) is
    // (16.2, 12).
    auto at = [&](double fx, double fy) { return QPointF(r.x() + fx * w, r.y() + fy * h); };
    // These two codes skip the hairline border that the striped flags get.
    if (code == QLatin1String("cs") || code == QLatin1String("en")) {
        QPainterPath clip;
        clip.addRoundedRect(r, 4, 4);
        p.setClipPath(clip);
        if (code == QLatin1String("cs")) {
            p.fillRect(QRectF(r.x(), r.y(), w, h / 2), QColor(0xFF, 0xFF, 0xFF));
            p.fillRect(QRectF(r.x(), r.y() + h / 2, w, h / 2), QColor(0xD7, 0x14, 0x1A));
            // The triangle runs down the whole left edge to a point 45 % across at half height.
            QPainterPath tri;
            tri.moveTo(at(0, 0));
            tri.lineTo(at(0, 1));
            tri.lineTo(at(0.45, 0.5));
            tri.closeSubpath();
            p.fillPath(tri, QColor(0x11, 0x45, 0x7E));
        } else {
            const QColor red(0xC8, 0x10, 0x2E);
            p.fillRect(r, QColor(0x01, 0x21, 0x69));
            // Each diagonal is drawn twice, white at 15 % of the height and then red at 7 % over
            // it; on a 24 px flag that is 3.6 px and 1.68 px.
            p.setPen(QPen(Qt::white, h * 0.15));
            p.drawLine(at(0, 0), at(1, 1));
            p.drawLine(at(0, 1), at(1, 0));
            p.setPen(QPen(red, h * 0.07));
            p.drawLine(at(0, 0), at(1, 1));
            p.drawLine(at(0, 1), at(1, 0));
            // The white cross (20 % of the width, 30 % of the height) goes first, then the
            // narrower red one (14 %, 20 %) on top; swapping the order would hide the red.
            p.fillRect(QRectF(at(0.40, 0), at(0.60, 1)), Qt::white);
            p.fillRect(QRectF(at(0, 0.35), at(1, 0.65)), Qt::white);
            p.fillRect(QRectF(at(0.43, 0), at(0.57, 1)), red);
            p.fillRect(QRectF(at(0, 0.40), at(1, 0.60)), red);
        }
        p.restore();
        return;
    }
    // Striped flags: stripes clipped to radius 3.5 inside a 0.5 hairline border.
    QPainterPath clip;
    // The clip sits half a pixel inside with radius 3.5, so the stripes stay within the border
    // drawn afterwards.
    clip.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    p.setClipPath(clip);
    if (code == QLatin1String("de"))
        fillStripes(p, r, {QColor(0, 0, 0), QColor(0xDD, 0, 0), QColor(0xFF, 0xCC, 0)}, false);
    else if (code == QLatin1String("fr"))
        fillStripes(p, r, {QColor(0, 0x23, 0x95), QColor(0xFF, 0xFF, 0xFF), QColor(0xED, 0x29, 0x39)}, true);
    else if (code == QLatin1String("pl"))
        fillStripes(p, r, {QColor(0xFF, 0xFF, 0xFF), QColor(0xDC, 0x14, 0x3C)}, false);
    else if (code == QLatin1String("uk"))
        fillStripes(p, r, {QColor(0, 0x57, 0xB8), QColor(0xFF, 0xD7, 0)}, false);
    // Clipping is switched off before the border so its stroke is not cut.
    p.setClipping(false);
    QColor border(0x9E, 0x9E, 0x9E);
    border.setAlphaF(0.3);
    p.setPen(QPen(border, 0.5));
    p.setBrush(Qt::NoBrush);
    // A 0.5 pen centred 0.25 px inside puts the stroke's outer edge on the rect's edge.
    p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
    p.restore();
}

void LanguageFlag::paintEvent(QPaintEvent *) {
    QPainter p(this);
    paintFlag(p, code_, QRectF(rect()));
}
