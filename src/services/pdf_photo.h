#pragma once
// Turning a photo row's stored path into a box of the PDF export.
#include "services/pdf_layout.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace PdfPhoto {

// "~/..." is read below HOME, or USERPROFILE where HOME is not set; any other path unchanged.
QString resolvePath(const QString &path);

enum class Kind { Jpeg, Png, Other };
// The kind by the first bytes: FF D8 is JPEG, 89 50 4E 47 is PNG; fewer than 4 bytes: other.
Kind kindOf(const QByteArray &bytes);

// The box of one photo, or nothing when the file is missing or cannot be read (that photo
// then gets no box). The image is decoded straight to at most kImageMaxPixels on its longer
// side, so a 12-megapixel photo never sits in memory at full size.
std::optional<PdfPhotoBox> loadBox(const QString &storedPath);

}  // namespace PdfPhoto
