#pragma once
// The page layout of the PDF export: a flowing layout over QPdfWriter + QPainter. Each find is
// one flow that starts on a new page; its title, property table, notes and photo rows break
// across pages as needed. Pages are handed to the device as they are finished, so the memory
// in use stays that of one page whatever the number of finds.
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

class QIODevice;

// One photo's box: the (already downscaled) image, or a placeholder.
struct PdfPhotoBox {
    enum class Kind { Image, Unsupported, ImageError };
    Kind kind = Kind::Image;
    QImage image;
};

// What one find's flow shows, top to bottom.
struct PdfFindFlow {
    QString title;
    QList<std::pair<QString, QString>> properties;  // label, value
    std::optional<QString> notes;                   // block shown only when not empty
    int photoRowCount = 0;                          // heading only when > 0
    QList<PdfPhotoBox> boxes;                       // in photo-row order
};

// The two font assets, registered with the font database while an export runs.
class PdfFontSet {
public:
    PdfFontSet() = default;
    PdfFontSet(const PdfFontSet &) = delete;
    PdfFontSet &operator=(const PdfFontSet &) = delete;
    PdfFontSet(PdfFontSet &&other) noexcept;
    PdfFontSet &operator=(PdfFontSet &&other) noexcept;
    ~PdfFontSet();

    // Reads "Roboto-Regular.ttf" then "Roboto-Bold.ttf" from the folder. On failure returns
    // nothing and sets the error's text.
    static std::optional<PdfFontSet> load(const QString &folder, QString *errorText);

    QFont regular(qreal pointSize) const;
    QFont bold(qreal pointSize) const;

private:
    int m_regularId = -1;
    int m_boldId = -1;
    QString m_regularFamily;
    QString m_boldFamily;
};

// The geometry of the page, in points.
namespace PdfPage {
inline constexpr qreal kMarginPt = 56.69;  // 2.0 cm
inline constexpr qreal kBoxPt = 150.0;
inline constexpr qreal kBoxMarginPt = 4.0;
inline constexpr qreal kBoxSpacingPt = 8.0;
// Decode photos at about twice the box's resolution at 72 dpi.
inline constexpr int kImageMaxPixels = 300;
}  // namespace PdfPage

class PdfFlowWriter {
public:
    // Writes into an open device; nothing is written before begin().
    PdfFlowWriter(QIODevice *device, const PdfFontSet &fonts);
    ~PdfFlowWriter();
    PdfFlowWriter(const PdfFlowWriter &) = delete;
    PdfFlowWriter &operator=(const PdfFlowWriter &) = delete;

    bool begin();
    // Lays out one find, starting on a new page (the first flow uses the first page).
    void addFlow(const PdfFindFlow &flow);
    // Finishes the document (an empty document still gets its one page). False on failure.
    bool end();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
