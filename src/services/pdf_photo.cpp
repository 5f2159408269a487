/*
 * Loads one photo for the PDF export: expands a leading ~/, checks the first bytes for JPEG or PNG
 * and decodes through QImageReader at a reduced size. Files of any other kind become Unsupported
 * placeholders, decode failures become ImageError, and unreadable or missing files give no box.
 */
#include "services/pdf_photo.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace PdfPhoto {

QString resolvePath(const QString &path) {
    if (!path.startsWith(QLatin1String("~/")))
        return path;
    if (qEnvironmentVariableIsSet("HOME"))
        return qEnvironmentVariable("HOME") + path.mid(1);
    if (qEnvironmentVariableIsSet("USERPROFILE"))
        return qEnvironmentVariable("USERPROFILE") + path.mid(1);
    return path;
}

Kind kindOf(const QByteArray &bytes) {
    if (bytes.size() < 4)
        return Kind::Other;
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    if (b[0] == 0xFF && b[1] == 0xD8)
        return Kind::Jpeg;
    if (b[0] == 0x89 && b[1] == 0x50 && b[2] == 0x4E && b[3] == 0x47)
        return Kind::Png;
    return Kind::Other;
}

namespace {

QImage decodeScaled(const QByteArray &bytes, const char *format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Orientation metadata in the file is not applied to the decoded image.
    reader.setAutoTransform(false);
    const QSize full = reader.size();
    const int limit = PdfPage::kImageMaxPixels;
    // For example, 4000×3000 asks the decoder for 300×225; expandedTo keeps a very thin image at
    // least 1 pixel on each side.
    if (full.isValid() && (full.width() > limit || full.height() > limit))
        reader.setScaledSize(full.scaled(limit, limit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // When the reader ignores the scaled size, the full image is scaled down here instead.
    if (image.width() > limit || image.height() > limit)
        image = image.scaled(limit, limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace

std::optional<PdfPhotoBox> loadBox(const QString &storedPath) {
    const QString path = resolvePath(storedPath);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A file that did not open, and one that failed while reading, both give no box.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        qDebug().noquote() << QStringLiteral("Error loading image for PDF: %1, error: %2")
                                  .arg(path, file.errorString());
        return std::nullopt;
    }
    PdfPhotoBox box;
    switch (kindOf(bytes)) {
    case Kind::Other:
        box.kind = PdfPhotoBox::Kind::Unsupported;
        return box;
    case Kind::Jpeg:
        box.image = decodeScaled(bytes, "jpeg");
        break;
    case Kind::Png:
        box.image = decodeScaled(bytes, "png");
        break;
    }
    box.kind = box.image.isNull() ? PdfPhotoBox::Kind::ImageError : PdfPhotoBox::Kind::Image;
    return box;
}

}  // namespace PdfPhoto
