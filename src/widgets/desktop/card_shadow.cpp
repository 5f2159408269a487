/*
 * Builds one blurred rounded-rectangle image for each radius, blur, colour and pixel ratio, keeps
 * it in a static hash, and paints a card's shadow by slicing that image into four corners and four
 * stretched one-pixel edges. The mask is drawn in device pixels, blurred by three box passes in
 * each direction, and then tinted. The colour's alpha is applied as painter opacity, so the patch
 * depends only on the RGB value. Nothing is painted under the middle of the card.
 */
#include "widgets/desktop/card_shadow.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A blurred rounded rectangle's alpha mask as a nine-patch source: corners of radius + reach,
// one-pixel edges that stretch along the card's sides. Three box blurs approximate a Gaussian.
QImage shadowPatch(qreal radius, int blur, QRgb rgb, qreal dpr) {
    // The key uses the pixel ratio in hundredths, so 1.25 and 1.5 get separate patches.
    static QHash<QString, QImage> cache;
    const QString key = QString::number(radius) + QLatin1Char('/') + QString::number(blur) + QLatin1Char('/') +
                        QString::number(rgb, 16) + QLatin1Char('/') + QString::number(qRound(dpr * 100));
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const int reach = CardShadow::kReach;
    const qreal corner = reach + radius;
    // A middle span as wide as the blur keeps the far side's blur out of the edge pieces.
    const qreal logical = 2 * corner + 2 * reach;
    // For radius 12: the corner is 36 and logical is 72 + 48 = 120, so at pixel ratio 2 the patch
    // is 240 px square.
    const int px = qCeil(logical * dpr);
    QImage mask(px, px, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The rectangle is inset by the reach on every side, leaving room for the blur to spread
        // outward.
        p.drawRoundedRect(QRectF(reach, reach, logical - 2 * reach, logical - 2 * reach), radius, radius);
    }
    // The blur radius as the toolkit's shadows read it: sigma = radius * 0.57735 + 0.5.
    const double sigma = (blur * 0.57735 + 0.5) * dpr;
    // Three boxes of width w add up to a variance of 3(w² − 1)/12, and solving this for sigma²
    // gives the width; blur 10 at ratio 1 gives sigma 6.27 and a box of 13.
    const int box = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0))));
    const int half = box / 2;
    std::vector<int> line(static_cast<size_t>(px));
    for (int pass = 0; pass < 3; ++pass) {
        for (int dir = 0; dir < 2; ++dir) {
            for (int a = 0; a < px; ++a) {
                for (int b = 0; b < px; ++b)
                    line[size_t(b)] = dir == 0 ? mask.scanLine(a)[b] : mask.scanLine(b)[a];
                int sum = 0;
                // The window starts centred on pixel 0, and pixels outside the image count as
                // zero.
                for (int b = -half; b <= half; ++b)
                    sum += (b >= 0 && b < px) ? line[size_t(b)] : 0;
                for (int b = 0; b < px; ++b) {
                    // The window is 2 × half + 1 wide, which is always odd, so an even box rounds
                    // up by one.
                    const uchar v = uchar(sum / (2 * half + 1));
                    if (dir == 0)
                        mask.scanLine(a)[b] = v;
                    else
                        mask.scanLine(b)[a] = v;
                    // Slides the window: adds the pixel entering on the right and drops the one
                    // leaving on the left.
                    const int out = b - half, in = b + half + 1;
                    sum += (in < px ? line[size_t(in)] : 0) - (out >= 0 ? line[size_t(out)] : 0);
                }
            }
        }
    }
    QImage shadow(px, px, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    for (int y = 0; y < px; ++y) {
        const uchar *src = mask.constScanLine(y);
        auto *dst = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < px; ++x)
            dst[x] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), src[x]));
    }
    shadow.setDevicePixelRatio(dpr);
    cache.insert(key, shadow);
    return shadow;
}

}  // namespace

namespace CardShadow {

void paint(QPainter &p, const QRectF &card, qreal radius, int blur, const QColor &color, qreal dpr) {
    // The alpha is stripped here and applied as opacity at save time below.
    const QImage patch = shadowPatch(radius, blur, color.rgb() & 0xFFFFFF, dpr);
    const qreal c = kReach + radius;  // logical corner size
    const int cpx = qRound(c * dpr);
    // The middle row and column lie in the straight span, outside either corner's curve, so
    // stretching them leaves the edges flat.
    const int mid = patch.width() / 2;  // the middle row and column of the patch
    const QRectF r = card.adjusted(-kReach, -kReach, kReach, kReach);
    p.save();
    p.setOpacity(color.alphaF());
    const double w = r.width(), h = r.height();
    // On a card smaller than two corners, the corners are squeezed into half its size each, so
    // they meet without overlapping.
    const double cx = std::min<double>(c, w / 2), cy = std::min<double>(c, h / 2);
    auto piece = [&](const QRectF &target, const QRect &source) { p.drawImage(target, patch, source); };
    const int pw = patch.width();
    // corners
    piece(QRectF(r.left(), r.top(), cx, cy), QRect(0, 0, cpx, cpx));
    piece(QRectF(r.right() - cx, r.top(), cx, cy), QRect(pw - cpx, 0, cpx, cpx));
    piece(QRectF(r.left(), r.bottom() - cy, cx, cy), QRect(0, pw - cpx, cpx, cpx));
    piece(QRectF(r.right() - cx, r.bottom() - cy, cx, cy), QRect(pw - cpx, pw - cpx, cpx, cpx));
    // edges
    piece(QRectF(r.left() + cx, r.top(), w - 2 * cx, cy), QRect(mid, 0, 1, cpx));
    piece(QRectF(r.left() + cx, r.bottom() - cy, w - 2 * cx, cy), QRect(mid, pw - cpx, 1, cpx));
    piece(QRectF(r.left(), r.top() + cy, cx, h - 2 * cy), QRect(0, mid, cpx, 1));
    piece(QRectF(r.right() - cx, r.top() + cy, cx, h - 2 * cy), QRect(pw - cpx, mid, cpx, 1));
    p.restore();
}

}  // namespace CardShadow
