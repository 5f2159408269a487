/*
 * Makes test JPEGs in memory with QImage and QPainter, can splice an EXIF orientation segment into
 * one, and writes bytes to files.
 */
#include "support/image_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace ImageFiles {

QByteArray jpeg(const QSize &size, bool grayscale) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    // The right half takes the remainder, so an odd width of 5 gives 2 red columns and 3 blue.
    p.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    p.end();
    if (grayscale)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

QByteArray withExifOrientation(const QByteArray &jpegBytes, int orientation) {
    // Little-endian TIFF header, one IFD with one SHORT entry (0x0112), no next IFD.
    QByteArray tiff;
    auto u16 = [&tiff](quint16 v) { tiff.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&tiff](quint32 v) {
        for (int i = 0; i < 4; ++i)
            tiff.append(char((v >> (8 * i)) & 0xFF));
    };
    tiff.append("II", 2);
    u16(42);
    u32(8);
    // One entry follows: the tag, type 3 (SHORT), count 1 and the value padded to four bytes, then
    // a zero next-IFD offset.
    u16(1);
    u16(0x0112);
    u16(3);
    u32(1);
    u16(quint16(orientation));
    u16(0);
    u32(0);
    QByteArray app1("Exif\0\0", 6);
    app1 += tiff;
    // The JPEG length field counts its own two bytes. The 6 bytes of "Exif\0\0" plus a 26-byte
    // TIFF block give 34.
    const int length = app1.size() + 2;
    QByteArray segment;
    segment.append(char(0xFF)).append(char(0xE1)).append(char(length >> 8)).append(char(length & 0xFF));
    segment += app1;
    // Assumes the input starts with the 2-byte start-of-image marker. The new segment goes right
    // after it.
    QByteArray out = jpegBytes.left(2);  // SOI
    out += segment;
    out += jpegBytes.mid(2);
    return out;
}

bool write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Returns false when the file can't be opened or fewer bytes were written than given.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace ImageFiles
