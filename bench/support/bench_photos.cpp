/*
 * Writes a 4000 x 3000 JPEG at quality 90 for a given seed. Each pixel is a colour gradient with
 * random grain on top, and 40 random ellipses are painted over that. The generator is seeded from
 * the seed, so the same seed always gives the same picture.
 */
#include "support/bench_photos.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace BenchPhotos {

void writePhoto(const QString &path, int seed) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator rng(quint32(seed + 1));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(rng.bounded(24));
            // Each channel wraps with & 0xFF, so the gradients repeat across the picture instead
            // of saturating.
            line[x] = qRgb((x / 16 + seed * 40 + grain) & 0xFF, (y / 12 + grain) & 0xFF,
                           ((x + y) / 28 + seed * 20 + grain) & 0xFF);
        }
    }
    QPainter p(&image);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor::fromRgb(rng.generate()));
        p.drawEllipse(QPoint(int(rng.bounded(4000)), int(rng.bounded(3000))), 200, 150);
    }
    p.end();
    image.save(path, "JPG", 90);
}

}  // namespace BenchPhotos
