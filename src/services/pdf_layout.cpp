/*
 * Registers the export's two font files with QFontDatabase and paints each find as a flowing
 * layout onto a QPdfWriter at 720 device units per inch. PdfFontSet owns the registration ids and
 * removes them when destroyed; moving swaps the ids so only one object removes them. layoutText
 * splits text into paragraphs, lays each out with its own QTextLayout and collects all lines in
 * one TextBlock. PdfFlowWriter::Impl keeps a y cursor from the top of the paint area; every
 * drawing helper checks the room left below it and calls newPage when needed. Calls go begin(),
 * then addFlow() per find, then end().
 */
#include "services/pdf_layout.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <vector>

// ---- fonts ----------------------------------------------------------------------------------

PdfFontSet::PdfFontSet(PdfFontSet &&other) noexcept { *this = std::move(other); }

// Swapping rather than copying hands this object's ids to the moved-from one, whose destructor
// then removes them; from the move constructor they are -1, so it removes nothing.
PdfFontSet &PdfFontSet::operator=(PdfFontSet &&other) noexcept {
    if (this != &other) {
        std::swap(m_regularId, other.m_regularId);
        std::swap(m_boldId, other.m_boldId);
        std::swap(m_regularFamily, other.m_regularFamily);
        std::swap(m_boldFamily, other.m_boldFamily);
    }
    return *this;
}

// An id of -1 means nothing is registered. When load() fails on the bold file, the local set is
// destroyed here and still removes the regular font.
PdfFontSet::~PdfFontSet() {
    if (m_regularId >= 0)
        QFontDatabase::removeApplicationFont(m_regularId);
    if (m_boldId >= 0)
        QFontDatabase::removeApplicationFont(m_boldId);
}

namespace {

// Returns the font database id and sets *family, or returns -1 with *errorText set. The bytes are
// read whole and registered from memory; open and read failures share one message.
int registerFont(const QString &path, QString *family, QString *errorText) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *errorText = QStringLiteral("Unable to load asset: %1 (%2)").arg(path, file.errorString());
        return -1;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *errorText = QStringLiteral("Unable to load asset: %1 (%2)").arg(path, file.errorString());
        return -1;
    }
    const int id = QFontDatabase::addApplicationFontFromData(data);
    // A negative id and a registered font with no family both count as invalid data; an id that
    // was handed out is removed so no unusable font stays registered.
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty()) {
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
        *errorText = QStringLiteral("Invalid font data: %1").arg(path);
        return -1;
    }
    *family = families.first();
    return id;
}

}  // namespace

// On a bold failure, errorText holds the bold file's message and the destructor of set unregisters
// the regular font already added.
std::optional<PdfFontSet> PdfFontSet::load(const QString &folder, QString *errorText) {
    PdfFontSet set;
    set.m_regularId = registerFont(folder + QStringLiteral("/Roboto-Regular.ttf"),
                                   &set.m_regularFamily, errorText);
    if (set.m_regularId < 0)
        return std::nullopt;
    set.m_boldId = registerFont(folder + QStringLiteral("/Roboto-Bold.ttf"), &set.m_boldFamily,
                                errorText);
    if (set.m_boldId < 0)
        return std::nullopt;
    return set;
}

// Only the family comes from the registered file; weight is set explicitly so the database matches
// the loaded face.
QFont PdfFontSet::regular(qreal pointSize) const {
    QFont f(m_regularFamily);
    f.setPointSizeF(pointSize);
    f.setWeight(QFont::Normal);
    f.setKerning(true);
    return f;
}

QFont PdfFontSet::bold(qreal pointSize) const {
    QFont f(m_boldFamily);
    f.setPointSizeF(pointSize);
    f.setWeight(QFont::Bold);
    f.setKerning(true);
    return f;
}

// ---- layout -----------------------------------------------------------------------------------

namespace {

// At 720 units per inch one point is 10 device units, so pt(12) is 120.
constexpr int kResolution = 720;             // device units per inch
constexpr qreal kUnitsPerPt = kResolution / 72.0;
constexpr qreal pt(qreal points) { return points * kUnitsPerPt; }

const QColor kGrey(0x9E, 0x9E, 0x9E);

// A text laid out in lines of a given width; paragraphs (line breaks in the text) are kept.
struct TextBlock {
    // Each QTextLine refers to the QTextLayout that made it, so the layouts are kept for the
    // block's lifetime; unique_ptr keeps them in place while the vector grows.
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    // Lines of all paragraphs in order; each line's y is its position inside its own paragraph.
    std::vector<QTextLine> lines;

    qreal lineHeight(size_t i) const { return lines[i].height(); }
    // Half-open range: lines from through to-1.
    qreal height(size_t from, size_t to) const {
        qreal h = 0;
        for (size_t i = from; i < to; ++i)
            h += lines[i].height();
        return h;
    }
    qreal height() const { return height(0, lines.size()); }
    qreal maxWidth() const {
        qreal w = 0;
        for (const QTextLine &l : lines)
            w = std::max(w, l.naturalTextWidth());
        return w;
    }
};

TextBlock layoutText(const QString &text, const QFont &font, qreal width, QPaintDevice *device) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    TextBlock block;
    QTextOption option;
    // Words longer than the line still wrap instead of running off the page.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : text.split(breaks)) {
        // Laying out against the PDF device gives metrics at the writer's resolution, the same
        // units the painter uses.
        auto layout = std::make_unique<QTextLayout>(paragraph, font, device);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        qreal y = 0;
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            // Positions are relative to the paragraph; drawLine subtracts line.y() so any line can
            // be placed anywhere.
            line.setPosition(QPointF(0, y));
            y += line.height();
            block.lines.push_back(line);
        }
        layout->endLayout();
        block.layouts.push_back(std::move(layout));
    }
    return block;
}

}  // namespace

struct PdfFlowWriter::Impl {
    QIODevice *device;
    // Only a reference is held, so the PdfFontSet must outlive the writer.
    const PdfFontSet &fonts;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    // started is set by a successful begin() and cleared by end(); anyFlow tells addFlow() whether
    // the first page is already in use.
    bool started = false;
    bool anyFlow = false;
    qreal width = 0;   // text area, device units
    qreal height = 0;
    // Device units from the top of the paint area, between 0 and height.
    qreal y = 0;       // cursor on the current page

    Impl(QIODevice *dev, const PdfFontSet &f) : device(dev), fonts(f) {}

    void newPage() {
        writer->newPage();
        y = 0;
    }
    // Breaks the page when h does not fit below the cursor (unless the page is still empty).
    void ensureSpace(qreal h) {
        // The y > 0 check stops a line taller than a whole page from breaking page after page: on
        // an empty page it is drawn anyway.
        if (y > 0 && y + h > height)
            newPage();
    }
    // Clamped to the page height so a gap never moves the cursor past the page; the next
    // ensureSpace() then breaks the page.
    void gap(qreal points) { y = std::min(y + pt(points), height); }

    void drawLine(const QTextLine &line, qreal x, qreal top) {
        // Subtracting the line's paragraph offset puts its top at top.
        line.draw(&painter, QPointF(x, top - line.y()));
    }

    // A text block that may run on over several pages, line by line.
    void drawText(const TextBlock &block, const QColor &colour, qreal x = 0) {
        painter.setPen(colour);
        for (const QTextLine &line : block.lines) {
            ensureSpace(line.height());
            drawLine(line, x, y);
            y += line.height();
        }
    }

    void drawTable(const QList<std::pair<QString, QString>> &rows) {
        const qreal inset = pt(8);
        const qreal border = pt(1);
        const QFont labelFont = fonts.bold(12);
        const QFont valueFont = fonts.regular(12);
        // Label column as wide as the widest label, but never more than half the table.
        qreal labelWidth = 0;
        {
            const QFontMetricsF fm(labelFont, writer.get());
            for (const auto &row : rows)
                labelWidth = std::max(labelWidth, fm.horizontalAdvance(row.first));
            // For example, a widest label of 600 units gives 600 + 160 + 10 = 770; on A4 with 2 cm
            // margins the width is about 4819 units, so the half-table limit of about 2409 does
            // not apply.
            labelWidth = std::min(labelWidth + 2 * inset + border, width / 2);
        }
        const qreal valueWidth = width - labelWidth;
        QPen pen(Qt::black);
        pen.setWidthF(border);

        for (const auto &row : rows) {
            const TextBlock label = layoutText(row.first, labelFont, labelWidth - 2 * inset, writer.get());
            const TextBlock value = layoutText(row.second, valueFont, valueWidth - 2 * inset, writer.get());
            // Both columns use the taller text plus an inset above and below, so their borders
            // line up.
            const qreal rowHeight = std::max(label.height(), value.height()) + 2 * inset;
            // A row that fits on a page moves to the next one whole; a taller one is split by
            // lines, starting right here.
            if (y > 0 && y + rowHeight > height && rowHeight <= height)
                newPage();
            // li and vi are the next undrawn lines of each column; the do-while draws every row at
            // least once, so each row gets its bordered box.
            size_t li = 0, vi = 0;
            do {
                auto nextLine = [](const TextBlock &b, size_t i) { return i < b.lines.size() ? b.lineHeight(i) : 0.0; };
                // Breaks the page when not even one more line of either column, with its insets,
                // fits below the cursor.
                if (y > 0 && y + 2 * inset + std::max(nextLine(label, li), nextLine(value, vi)) > height)
                    newPage();
                const qreal room = height - y - 2 * inset;
                // Takes lines from from while they fit in room, but always at least one, so a line
                // taller than the page still moves the row forward.
                auto take = [room](const TextBlock &b, size_t from) {
                    size_t to = from;
                    qreal h = 0;
                    while (to < b.lines.size() && (to == from || h + b.lineHeight(to) <= room)) {
                        h += b.lineHeight(to);
                        ++to;
                    }
                    return to;
                };
                const size_t lEnd = take(label, li);
                const size_t vEnd = take(value, vi);
                // Both cells of this slice get the taller column's height so the two rectangles
                // have equal height.
                const qreal h = std::max(label.height(li, lEnd), value.height(vi, vEnd)) + 2 * inset;
                painter.setPen(Qt::black);
                qreal ty = y + inset;
                for (size_t i = li; i < lEnd; ++i) {
                    drawLine(label.lines[i], inset, ty);
                    ty += label.lineHeight(i);
                }
                ty = y + inset;
                for (size_t i = vi; i < vEnd; ++i) {
                    drawLine(value.lines[i], labelWidth + inset, ty);
                    ty += value.lineHeight(i);
                }
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(QRectF(0, y, labelWidth, h));
                painter.drawRect(QRectF(labelWidth, y, valueWidth, h));
                y += h;
                li = lEnd;
                vi = vEnd;
                // Continued slices start at the top of a fresh page, where the y > 0 check above
                // then passes without another break.
                if (li < label.lines.size() || vi < value.lines.size())
                    newPage();
            } while (li < label.lines.size() || vi < value.lines.size());
        }
    }

    void drawPlaceholder(const QRectF &box, const QStringList &lines) {
        painter.setPen(kGrey);
        painter.setFont(fonts.regular(10));
        painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, lines.join(QLatin1Char('\n')));
    }

    void drawPhotos(const QList<PdfPhotoBox> &boxes) {
        // A cell is 150 + 2·4 = 158 pt, that is 1580 units, with 80 units between cells; with a
        // width of about 4819, (4819 + 80) / 1660 gives 2 per row. max keeps at least one column
        // on a narrow page.
        const qreal cell = pt(PdfPage::kBoxPt + 2 * PdfPage::kBoxMarginPt);
        const qreal spacing = pt(PdfPage::kBoxSpacingPt);
        const int perRow = std::max(1, int((width + spacing) / (cell + spacing)));
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            const int column = int(i % perRow);
            // At the start of each row, the spacing is added below the previous row and the page
            // breaks if a whole cell does not fit.
            if (column == 0) {
                if (i > 0)
                    y += spacing;
                ensureSpace(cell);
            }
            const qreal left = column * (cell + spacing) + pt(PdfPage::kBoxMarginPt);
            const QRectF box(left, y + pt(PdfPage::kBoxMarginPt), pt(PdfPage::kBoxPt),
                             pt(PdfPage::kBoxPt));
            const PdfPhotoBox &photo = boxes.at(i);
            switch (photo.kind) {
            case PdfPhotoBox::Kind::Image: {
                // The image is scaled up or down to fit the box, keeping its aspect ratio, and
                // centred in it.
                QSizeF size = QSizeF(photo.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
                QRectF target(QPointF(0, 0), size);
                target.moveCenter(box.center());
                painter.drawImage(target, photo.image);
                break;
            }
            case PdfPhotoBox::Kind::Unsupported:
                drawPlaceholder(box, {QStringLiteral("Unsupported Format"), QStringLiteral("(Not JPG/PNG)")});
                break;
            case PdfPhotoBox::Kind::ImageError:
                drawPlaceholder(box, {QStringLiteral("Image Error")});
                break;
            }
            // y moves down only after the last column or the last box, so all boxes of a row share
            // one top.
            if (column == perRow - 1 || i == boxes.size() - 1)
                y += cell;
        }
    }
};

PdfFlowWriter::PdfFlowWriter(QIODevice *device, const PdfFontSet &fonts)
    : d(std::make_unique<Impl>(device, fonts)) {}

// Ends the painter when end() was not called.
PdfFlowWriter::~PdfFlowWriter() {
    if (d->painter.isActive())
        d->painter.end();
}

bool PdfFlowWriter::begin() {
    // The writer is created here, not in the constructor, so nothing reaches the device before
    // begin(); the resolution is set before the layout so paintRectPixels below uses the same
    // units.
    d->writer = std::make_unique<QPdfWriter>(d->device);
    d->writer->setCreator(QStringLiteral("Kelmora Desktop"));
    d->writer->setResolution(kResolution);
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                             QMarginsF(PdfPage::kMarginPt, PdfPage::kMarginPt, PdfPage::kMarginPt,
                                       PdfPage::kMarginPt),
                             QPageLayout::Point);
    // An early return leaves started false, so a later end() returns false.
    if (!d->writer->setPageLayout(layout))
        return false;
    if (!d->painter.begin(d->writer.get()))
        return false;
    // The page minus its margins, in device units; all cursor and width checks use this size.
    const QRect paint = d->writer->pageLayout().paintRectPixels(kResolution);
    d->width = paint.width();
    d->height = paint.height();
    d->started = true;
    return true;
}

void PdfFlowWriter::addFlow(const PdfFindFlow &flow) {
    Impl &p = *d;
    // The first flow uses the page the writer starts with; each later one begins a new page.
    if (p.anyFlow)
        p.newPage();
    p.anyFlow = true;
    p.y = 0;

    p.drawText(layoutText(flow.title, p.fonts.bold(24), p.width, p.writer.get()), Qt::black);
    p.gap(16);
    p.drawTable(flow.properties);
    p.gap(12);

    // Skipped when notes is absent or empty.
    if (flow.notes && !flow.notes->isEmpty()) {
        p.drawText(layoutText(QStringLiteral("Notes:"), p.fonts.bold(12), p.width, p.writer.get()), Qt::black);
        p.gap(4);
        p.drawText(layoutText(*flow.notes, p.fonts.regular(12), p.width, p.writer.get()), Qt::black);
        p.gap(12);
    }

    // The heading counts photoRowCount, not boxes.size(), so the two may differ; with no boxes a
    // grey line stands in for the photos.
    if (flow.photoRowCount > 0) {
        const QString heading = QStringLiteral("Photos (%1):").arg(flow.photoRowCount);
        p.drawText(layoutText(heading, p.fonts.bold(12), p.width, p.writer.get()), Qt::black);
        p.gap(8);
        if (flow.boxes.isEmpty())
            p.drawText(layoutText(QStringLiteral("No images available"), p.fonts.regular(12), p.width,
                                  p.writer.get()),
                       kGrey);
        else
            p.drawPhotos(flow.boxes);
        p.gap(12);
    }
}

// Returns false without begin() or on a second call; ending the painter completes the PDF.
bool PdfFlowWriter::end() {
    if (!d->started)
        return false;
    d->started = false;
    return d->painter.end();
}
