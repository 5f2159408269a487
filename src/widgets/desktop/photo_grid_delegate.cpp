/*
 * Paints the rows of a PhotoGridModel. A header row shows a place icon, the group's title elided
 * to fit, its photo count and, when the find is known, an open icon. A tile row shows a shadow,
 * then the thumbnail as a rounded brush or a grey placeholder, then a dark gradient and the find's
 * name while hovered. A type badge and an optional detail button come next, and a focus ring goes
 * on top. paint() picks header or tile by the row's kind. It passes paintTile an empty thumbnail
 * entry and a hover of exactly 1 or 0 from the mouse-over state, while paintTile itself takes any
 * hover fraction. sizeHint returns the option's rectangle, so the view decides every row's size.
 */
#include "widgets/desktop/photo_grid_delegate.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

#include "database/tables/photo.h"
#include "utils/icon_font.h"
#include "utils/type_scale.h"
#include "widgets/desktop/card_shadow.h"
#include "widgets/desktop/photo_grid_model.h"
#include "widgets/desktop/photo_type_badge.h"

namespace {

// Only the size, converted from pixels to points, and the weight are set; everything else is the
// default font.
QFont sized(int px, bool bold) {
    QFont f;
    f.setPointSizeF(TypeScale::points(px));
    f.setBold(bold);
    return f;
}

// Up to two lines of text, the second cut with an ellipsis.
QStringList twoLines(const QString &text, const QFont &font, int width) {
    QStringList out;
    QTextLayout layout(text, font);
    layout.beginLayout();
    int start = 0;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The second line takes all remaining text from the end of the first and elides it, so
        // longer text ends in "…" there.
        if (i == 1) {
            out << QFontMetrics(font).elidedText(text.mid(start), Qt::ElideRight, width);
            break;
        }
        // Trimmed so the space at a word wrap does not show at the line's end.
        out << text.mid(line.textStart(), line.textLength()).trimmed();
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // A last line that came out empty is dropped.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

}  // namespace

PhotoGridDelegate::PhotoGridDelegate(QObject *parent) : QAbstractItemDelegate(parent) {}

QRect PhotoGridDelegate::detailButtonRect(const QRect &tile) {
    // right() + 1 is the first pixel past the tile, so the square sits kDetailInset inside both
    // the right and the top edge.
    return {tile.right() + 1 - kDetailInset - kDetailButton, tile.top() + kDetailInset, kDetailButton, kDetailButton};
}

void PhotoGridDelegate::paintHeader(QPainter &p, const QRect &rect, const PhotoGridModel &model, int group,
                                    bool focused) const {
    const PhotoGroup &g = model.group(group);
    const bool known = g.findName.has_value();
    // The device pixel ratio keeps icon pixmaps sharp on high-density screens; without a device,
    // 1.0 is used.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.save();
    int x = rect.left();
    const int cy = rect.center().y();
    p.drawPixmap(QPoint(x, cy - 10), IconFont::pixmap(QStringLiteral("place"), 20, colors_.primary, dpr));
    x += 26;
    const QFont titleFont = sized(16, true);
    const QFont countFont = sized(12, false);
    const QString count = QString::number(g.photos.size());
    const QFontMetrics tfm(titleFont), cfm(countFont);
    // The tail reserves an 8 px gap plus the count and, when the find is known, another 8 px gap
    // and the 16 px icon. For example, with x at 26, rect.right() at 500 and a count 14 px wide, a
    // known find leaves the title 500 − 26 − 46 = 428 px, and it never gets less than 20.
    const int tail = 8 + cfm.horizontalAdvance(count) + (known ? 8 + 16 : 0);
    const QString title = tfm.elidedText(model.title(group), Qt::ElideRight, std::max(20, rect.right() - x - tail));
    p.setFont(titleFont);
    p.setPen(colors_.text);
    p.drawText(QRect(x, rect.top(), tfm.horizontalAdvance(title) + 2, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    x += tfm.horizontalAdvance(title) + 8;
    p.setFont(countFont);
    p.setPen(colors_.grey);
    p.drawText(QRect(x, rect.top(), cfm.horizontalAdvance(count) + 2, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, count);
    x += cfm.horizontalAdvance(count) + 8;
    if (known)
        p.drawPixmap(QPoint(x, cy - 8), IconFont::pixmap(QStringLiteral("open_in_new"), 16, colors_.grey, dpr));
    if (focused) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colors_.focus, 2));
        p.setBrush(Qt::NoBrush);
        // The header ring reaches 4 px past the row on the left and right and sits 1 px inside it
        // at the top and bottom.
        p.drawRoundedRect(QRectF(rect).adjusted(-4, 1, 4, -1), 6, 6);
    }
    p.restore();
}

void PhotoGridDelegate::paintShadow_(QPainter &p, const QRect &tile, double hover) const {
    // The finds list's painted nine-patch shadow; it lifts (grows, darkens, drops) while hovered.
    // Five steps keep the shadow cache small while the hover fades.
    const int step = int(std::lround(std::clamp(hover, 0.0, 1.0) * 4));
    QColor color(0, 0, 0);
    color.setAlphaF(float(0.10 + 0.025 * step));
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    CardShadow::paint(p, QRectF(tile).translated(0, 1 + 0.5 * step), kRadius, 4 + step, color, dpr);
}

void PhotoGridDelegate::paintTile(QPainter &p, const QRect &rect, const Photo &photo, const QString &badgeLabel,
                                  const QString &findName, const ThumbnailCache::Entry &entry, double hover,
                                  bool focused) const {
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    paintShadow_(p, rect, hover);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (entry.state == ThumbnailCache::State::Ready) {
        // The image as the brush of the rounded tile: no clip path to build for each tile.
        const QRectF source = ThumbnailCache::coverSource(entry.image.size(), rect.size());
        QBrush brush(entry.image);
        QTransform t;
        t.translate(rect.left(), rect.top());
        t.scale(rect.width() / source.width(), rect.height() / source.height());
        t.translate(-source.left(), -source.top());
        brush.setTransform(t);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setBrush(brush);
        p.drawRoundedRect(QRectF(rect), kRadius, kRadius);
    } else {
        // The placeholder grey follows the theme. A failed thumbnail adds a broken-image icon a
        // third of the tile's width, kept between 16 and 64 px and centred.
        p.setBrush(colors_.dark ? QColor(0x42, 0x42, 0x42) : QColor(0xE0, 0xE0, 0xE0));
        p.drawRoundedRect(QRectF(rect), kRadius, kRadius);
        if (entry.state == ThumbnailCache::State::Failed) {
            const int size = std::clamp(rect.width() / 3, 16, 64);
            p.drawPixmap(QPoint(rect.center().x() + 1 - size / 2, rect.center().y() + 1 - size / 2),
                         IconFont::pixmap(QStringLiteral("broken_image"), size,
                                          colors_.dark ? QColor(0x75, 0x75, 0x75) : QColor(0x9E, 0x9E, 0x9E), dpr));
        }
    }
    if (hover > 0) {
        // The lower half runs from the tile's centre line to its bottom edge.
        const QRect lower(rect.left(), rect.center().y(), rect.width(), rect.bottom() - rect.center().y() + 1);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect), kRadius, kRadius);
        QPainterPath half;
        half.addRect(QRectF(lower));
        // The gradient is black with alpha 179 × hover at the bottom, fading to clear at the
        // centre. Intersecting it with the rounded tile keeps the bottom corners round.
        QLinearGradient g(0, rect.bottom(), 0, rect.center().y());
        g.setColorAt(0, QColor(0, 0, 0, int(179 * hover)));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillPath(tile.intersected(half), g);
    }
    // The badge sits 4 px in from the bottom-left corner, and its returned rectangle places the
    // find name above it.
    const QRectF badge = PhotoTypeBadge::paint(p, QPointF(rect.left() + 4, rect.bottom() + 1 - 4), badgeLabel,
                                               PhotoTypeBadge::colorFor(photo.photoType));
    if (hover > 0 && !findName.isEmpty()) {
        p.setOpacity(hover);
        const QFont font = sized(13, true);
        const QFontMetrics fm(font);
        const int width = rect.width() - 16;
        const QStringList lines = twoLines(findName, font, width);
        p.setFont(font);
        p.setPen(Qt::white);
        // The lines stack upwards from 6 px above the badge. For example, a badge top of 170 and
        // two lines at a spacing of 18 start at y 128.
        int y = int(badge.top()) - 6 - int(lines.size()) * fm.lineSpacing();
        for (const QString &line : lines) {
            p.drawText(QRect(rect.left() + 8, y, width, fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += fm.lineSpacing();
        }
        p.setOpacity(1);
    }
    // The detail button appears only when detailButton_ is set, and it fades in with the hover
    // like the name.
    if (detailButton_ && hover > 0) {
        p.setOpacity(hover);
        const QRect b = detailButtonRect(rect);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 138));
        p.drawRoundedRect(QRectF(b), 6, 6);
        p.drawPixmap(QPoint(b.center().x() + 1 - 8, b.center().y() + 1 - 8),
                     IconFont::pixmap(QStringLiteral("open_in_new"), 16, Qt::white, dpr));
        p.setOpacity(1);
    }
    p.restore();
    // The ring is drawn after restore so none of the hover opacity applies to it. The 1.5 px inset
    // keeps the 3 px pen inside the tile's edge.
    if (focused) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colors_.focus, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), kRadius, kRadius);
        p.restore();
    }
}

void PhotoGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const auto *model = qobject_cast<const PhotoGridModel *>(index.model());
    // An index from any other model paints nothing.
    if (!model)
        return;
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    const int row = index.row();
    if (model->kind(row) == PhotoGridModel::Kind::Header) {
        paintHeader(*painter, option.rect, *model, model->groupOfRow(row), focused);
        return;
    }
    const Photo *photo = model->photo(row);
    // A tile row with no photo paints nothing.
    if (!photo)
        return;
    const PhotoGroup &g = model->group(model->groupOfRow(row));
    paintTile(*painter, option.rect, *photo, model->typeLabel(photo->photoType),
              g.findName.value_or(QString()), {}, option.state.testFlag(QStyle::State_MouseOver) ? 1.0 : 0.0, focused);
}

QSize PhotoGridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return option.rect.size();
}
