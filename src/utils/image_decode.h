#pragma once
// Decoding photos for display: at a reduced size, upright by their EXIF orientation, and only from
// regular files (a FIFO or device would block the reader, a folder never decodes).
#include <QImage>
#include <QSize>
#include <QString>

namespace ImageDecode {

// Qt refuses to decode images above 128 MB by default, which a 36-megapixel photo exceeds.
constexpr int kAllocationLimitMb = 1024;
void raiseAllocationLimit();

// The photo's size as shown (after its EXIF orientation); invalid when the file does not read.
QSize displaySize(const QString &path);

// The photo at most `width` pixels wide as shown, aspect kept, never enlarged. A null image when
// the file is missing, not a regular file or does not decode.
QImage decodeAtWidth(const QString &path, int width);

// The photo fitted inside `box` as shown, aspect kept, never enlarged; null as above.
QImage decodeWithin(const QString &path, const QSize &box);

}  // namespace ImageDecode
