/*
 * Renders marker and cluster symbols, each with a soft shadow, into pixmaps and caches them. On a
 * cache miss, MarkerPainter::marker and MarkerPainter::cluster hand a drawing callback to compose.
 * compose paints that callback into a transparent square with a margin, asks makeShadow for a
 * blurred, tinted copy of its alpha, then draws the shadow at an offset with the symbol on top.
 * drawPin scales the 24-unit place glyph to a height, and pins, the location marker and the
 * cluster badge all use it. clear empties both caches, so the next calls render again.
 */
#include "map/marker_painter.h"

#include <QFont>
#include <QPainter>
#include <functional>
#include <algorithm>
#include <cmath>
#include <vector>

namespace MarkerStyles {
// A value outside the enum falls through the switch and yields an empty string.
QString toText(MarkerStyle style) {
    switch (style) {
    case MarkerStyle::circles: return QStringLiteral("MarkerStyle.circles");
    case MarkerStyle::pins: return QStringLiteral("MarkerStyle.pins");
    case MarkerStyle::dots: return QStringLiteral("MarkerStyle.dots");
    }
    return {};
}

MarkerLook look(MarkerStyle style) {
    switch (style) {
    case MarkerStyle::circles: return MarkerLook::circle;
    case MarkerStyle::pins: return MarkerLook::pin;
    case MarkerStyle::dots: return MarkerLook::dot;
    }
    return MarkerLook::circle;
}

// The selected state enlarges circle, pin and dot; the location pin is 32 px in both states.
double size(MarkerLook look, bool selected) {
    switch (look) {
    case MarkerLook::circle: return selected ? 20 : 16;
    case MarkerLook::pin: return selected ? 28 : 24;
    case MarkerLook::dot: return selected ? 10 : 7;
    case MarkerLook::locationPin: return 32;
    }
    return 16;
}

// The outer teardrop runs from the top at (12,2) to the tip at (12,22) along four cubic curves;
// with odd-even fill, the 2.5-radius circle at (12,9) becomes a hole.
QPainterPath placeGlyph() {
    QPainterPath p;
    p.moveTo(12, 2);
    p.cubicTo(8.13, 2, 5, 5.13, 5, 9);
    p.cubicTo(5, 14.25, 12, 22, 12, 22);
    p.cubicTo(12, 22, 19, 14.25, 19, 9);
    p.cubicTo(19, 5.13, 15.87, 2, 12, 2);
    p.closeSubpath();
    p.addEllipse(QPointF(12, 9), 2.5, 2.5);
    p.setFillRule(Qt::OddEvenFill);
    return p;
}
}  // namespace MarkerStyles

// Example: blurRadius 4 gives sigma 4*0.57735+0.5 ≈ 2.81 and r = lround(2.53) = 3, so each pass
// averages 7 samples; blurRadius 2 gives r = 1; blurRadius 0 gives r = 0, so the shadow is the
// unblurred alpha, tinted.
QImage makeShadow(const QImage &shape, double blurRadius, const QColor &color) {
    // Blur radius to sigma as the usual UI toolkits define it; three box passes approximate it.
    const double sigma = blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
    QImage alpha = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = alpha.width(), h = alpha.height();
    std::vector<float> a(size_t(w) * h), tmp(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(alpha.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = qAlpha(line[x]) / 255.0f;
    }
    const int r = std::max(0, int(std::lround(sigma * 0.9)));
    // Samples past the edge are skipped, but the sum is still divided by 2r+1, so the blur fades
    // toward transparent at the image border as if padded with zeros.
    auto pass = [&](std::vector<float> &src, std::vector<float> &dst, bool horizontal) {
        const int n = horizontal ? w : h, m = horizontal ? h : w;
        for (int j = 0; j < m; ++j) {
            for (int i = 0; i < n; ++i) {
                float sum = 0;
                for (int k = -r; k <= r; ++k) {
                    const int ii = i + k;
                    if (ii < 0 || ii >= n)
                        continue;
                    sum += horizontal ? src[size_t(j) * w + ii] : src[size_t(ii) * w + j];
                }
                (horizontal ? dst[size_t(j) * w + i] : dst[size_t(i) * w + j]) = sum / (2 * r + 1);
            }
        }
    };
    if (r > 0) {
        // Each round blurs a into tmp horizontally and then back into a vertically, so after three
        // rounds the result is in a.
        for (int k = 0; k < 3; ++k) {
            pass(a, tmp, true);
            pass(tmp, a, false);
        }
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Output is premultiplied, so the colour channels are scaled by al/255; the shape's
            // alpha is multiplied by the colour's own alpha, which carries the shadow opacity.
            const float v = std::clamp(a[size_t(y) * w + x], 0.0f, 1.0f) * float(color.alphaF());
            const int al = int(std::lround(v * 255));
            line[x] = qRgba(color.red() * al / 255, color.green() * al / 255, color.blue() * al / 255, al);
        }
    }
    return out;
}

namespace {
constexpr int kMargin = 8;  // room for the shadow around the symbol

// The square is ceil(boxSize) plus 8 px on each side; for box 20 it is 36 px, and the translation
// of 36/2 - 10 = 8 centres the symbol. The shape's painter is scoped, so it ends before makeShadow
// reads the image.
QPixmap compose(double boxSize, const std::function<void(QPainter &)> &draw, double shadowOpacity,
                QPointF shadowOffset, double blur) {
    const int side = int(std::ceil(boxSize)) + 2 * kMargin;
    QImage shape(side, side, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(side / 2.0 - boxSize / 2, side / 2.0 - boxSize / 2);
        draw(p);
    }
    QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter p(&result);
    // Only the shadow is drawn at the offset; the symbol goes on top at the origin.
    p.drawImage(shadowOffset, makeShadow(shape, blur, QColor(0, 0, 0, int(255 * shadowOpacity))));
    p.drawImage(0, 0, shape);
    p.end();
    return QPixmap::fromImage(result);
}

void drawPin(QPainter &p, double height, const QColor &color) {
    const double s = height / 24.0;
    p.save();
    p.scale(s, s);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(MarkerStyles::placeGlyph());
    p.restore();
}
}  // namespace

// The key puts the look at bit 40 and up, the selected flag at bit 32 and the 32-bit rgba below,
// so each look, state and colour has its own cached pixmap.
const QPixmap &MarkerPainter::marker(MarkerLook look, const QColor &color, bool selected) {
    const quint64 key = (quint64(look) << 40) | (quint64(selected) << 32) | color.rgba();
    auto it = markers_.find(key);
    if (it != markers_.end())
        return it.value();
    const double box = MarkerStyles::size(look, selected);
    const QColor fill = selected ? MarkerStyles::kSelectedColor : color;
    QPixmap pm;
    switch (look) {
    case MarkerLook::circle:
    case MarkerLook::dot: {
        // The ellipse is inset by half the border width, so the white stroke stays inside the box.
        const double border = look == MarkerLook::circle ? (selected ? 2.0 : 1.5) : (selected ? 1.5 : 1.0);
        pm = compose(box, [&](QPainter &p) {
            p.setPen(QPen(Qt::white, border));
            p.setBrush(fill);
            const double in = border / 2;
            p.drawEllipse(QRectF(in, in, box - border, box - border));
        }, 0.30, {0, 1}, 2);
        break;
    }
    case MarkerLook::pin:
        pm = compose(box, [&](QPainter &p) { drawPin(p, box, fill); }, 0.54, {0, 1}, 3);
        break;
    case MarkerLook::locationPin:
        pm = compose(box, [&](QPainter &p) {
            p.setPen(QPen(Qt::white, 2.5));
            p.setBrush(MarkerStyles::kSelectedColor);
            p.drawEllipse(QRectF(1.25, 1.25, box - 2.5, box - 2.5));
            p.save();
            p.translate((box - 18) / 2, (box - 18) / 2);
            drawPin(p, 18, Qt::white);
            p.restore();
        }, 0.45, {0, 2}, 4);
        break;
    }
    // The returned reference points into the cache and stays valid only until the cache next
    // changes.
    return markers_.insert(key, pm).value();
}

// One pixmap per count: a 40 px pin in the cluster colour, a 20 px disc over its head, and the
// count centred in a rect 10 px wider than the disc on each side, so numbers wider than the disc
// are not cut off.
const QPixmap &MarkerPainter::cluster(int count) {
    auto it = clusters_.find(count);
    if (it != clusters_.end())
        return it.value();
    constexpr double box = 40;
    QPixmap pm = compose(box, [&](QPainter &p) {
        drawPin(p, box, MarkerStyles::kClusterColor);
        p.setPen(Qt::NoPen);
        p.setBrush(MarkerStyles::kClusterColor);
        const QRectF disc(10, 3, 20, 20);
        p.drawEllipse(disc);
        QFont f;
        f.setPixelSize(13);
        f.setWeight(QFont::Medium);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(disc.adjusted(-10, 0, 10, 0), Qt::AlignCenter, QString::number(count));
    }, 0.54, {0, 1}, 4);
    // The whole cache is dropped once it holds over 2000 counts, which bounds its memory.
    if (clusters_.size() > 2000)
        clusters_.clear();
    return clusters_.insert(count, pm).value();
}

void MarkerPainter::clear() {
    markers_.clear();
    clusters_.clear();
}
