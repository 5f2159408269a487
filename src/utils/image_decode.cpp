/*
 * Reads image files through QImageReader with EXIF auto-transform on, so sizes and images come out
 * as shown. decode handles the shared path: it rejects non-regular files, reads the stored size,
 * turns it into the shown orientation and asks a fit function for the shown target. It then has
 * the reader scale while decoding. decodeAtWidth and decodeWithin differ only in that fit
 * function.
 */
#include "utils/image_decode.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <functional>
#include <cmath>

namespace ImageDecode {
namespace {

bool isRegularFile(const QString &path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool swapsSides(QImageIOHandler::Transformations t) {
    // Qt defines the 270-degree rotation as 90 degrees plus flips, so it also tests true here; 180
    // degrees and plain flips keep the sides.
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

// Decodes with the reader scaled so that the shown image is `shown`; `stored` is the file's own
// orientation, in which the reader scales before it rotates.
QImage readScaled(QImageReader &reader, const QSize &stored, const QSize &shown, bool swapped) {
    // For a photo stored as 6000x4000 and shown rotated as 4000x6000, a fit of 1000x1500 becomes a
    // target of 1500x1000 in stored orientation.
    const QSize target = swapped ? shown.transposed() : shown;
    if (target.isValid() && target != stored)
        reader.setScaledSize(target);
    return reader.read();
}

QImage decode(const QString &path, const std::function<QSize(const QSize &)> &fit) {
    if (!isRegularFile(path))
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // When the size is unknown or empty, no scale can be planned, so the file is read as it is.
    if (!stored.isValid() || stored.isEmpty())
        return reader.read();
    const bool swapped = swapsSides(reader.transformation());
    const QSize shown = swapped ? stored.transposed() : stored;
    return readScaled(reader, stored, fit(shown), swapped);
}

}  // namespace

void raiseAllocationLimit() {
    // The limit is only ever raised, never lowered.
    if (QImageReader::allocationLimit() < kAllocationLimitMb)
        QImageReader::setAllocationLimit(kAllocationLimitMb);
}

QSize displaySize(const QString &path) {
    if (!isRegularFile(path))
        return {};
    QImageReader reader(path);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return {};
    return swapsSides(reader.transformation()) ? stored.transposed() : stored;
}

QImage decodeAtWidth(const QString &path, int width) {
    return decode(path, [width](const QSize &shown) {
        // A width of 0 or less means no limit, and narrower images are never enlarged.
        if (width <= 0 || shown.width() <= width)
            return shown;
        // Shown 4000x3000 at width 1000 gives a height of 3000 * 1000 / 4000 = 750, at least 1.
        return QSize(width, std::max(1, int(std::lround(double(shown.height()) * width / shown.width()))));
    });
}

QImage decodeWithin(const QString &path, const QSize &box) {
    return decode(path, [box](const QSize &shown) {
        if (!box.isValid() || (shown.width() <= box.width() && shown.height() <= box.height()))
            return shown;
        const QSize fitted = shown.scaled(box, Qt::KeepAspectRatio);
        // Very thin images keep at least 1 pixel on each side after scaling.
        return QSize(std::max(1, fitted.width()), std::max(1, fitted.height()));
    });
}

}  // namespace ImageDecode
