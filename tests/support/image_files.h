#pragma once
// Image files for tests, made with QImage. Left half red, right half blue, so a test can tell
// which way a decoded image was turned.
#include <QByteArray>
#include <QSize>
#include <QString>

namespace ImageFiles {
QByteArray jpeg(const QSize &size, bool grayscale = false);
// The JPEG with an EXIF APP1 segment carrying only an orientation tag (QImageWriter would rotate
// the pixels instead of writing the tag).
QByteArray withExifOrientation(const QByteArray &jpegBytes, int orientation);
// Writes bytes to path (folders made); false on failure.
bool write(const QString &path, const QByteArray &bytes);
}  // namespace ImageFiles
