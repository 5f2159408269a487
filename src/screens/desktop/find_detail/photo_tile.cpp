/*
 * Paints one photo tile from whatever the shared ThumbnailCache holds for the photo's local path.
 * A tile reads the cache while painting, and asks it to load the path only if the tile is wanted
 * and the entry is still Absent. Once the cache has a Ready image or a Failed state, a later paint
 * draws the image or the placeholder icon. Keyboard activation goes through QAbstractButton's
 * click, like a mouse press.
 */
#include "screens/desktop/find_detail/photo_tile.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "utils/icon_font.h"
#include "widgets/desktop/card_shadow.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/photo_type_badge.h"
#include "widgets/desktop/thumbnail_cache.h"

namespace {
constexpr int kRadius = 8;
}

PhotoTile::PhotoTile(ThumbnailCache *cache, QWidget *parent) : QAbstractButton(parent), cache_(cache) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void PhotoTile::setPhoto(const Photo &photo, const QString &badgeLabel, const QColor &badgeColor) {
    photo_ = photo;
    badgeLabel_ = badgeLabel;
    badgeColor_ = badgeColor;
    setAccessibleName(photo.filename + QStringLiteral(", ") + badgeLabel);
    setToolTip(photo.filename);
    update();
}

void PhotoTile::setWanted(bool wanted) {
    if (wanted_ == wanted)
        return;
    wanted_ = wanted;
    // Only a tile that becomes wanted repaints, so the paint that follows can ask the cache for
    // its thumbnail.
    if (wanted)
        update();
}

void PhotoTile::setPlaceholderColors(const QColor &fill, const QColor &icon) {
    placeholderFill_ = fill;
    placeholderIcon_ = icon;
    update();
}

// These read the cache whether or not the tile is wanted.
bool PhotoTile::showsImage() const { return cache_->lookup(photo_.localPath).state == ThumbnailCache::State::Ready; }
bool PhotoTile::showsPlaceholder() const {
    return cache_->lookup(photo_.localPath).state == ThumbnailCache::State::Failed;
}

void PhotoTile::keyPressEvent(QKeyEvent *event) {
    // Enter without modifiers clicks the tile. Every other key, Space included, goes to
    // QAbstractButton.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PhotoTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 100 px tile gives a box of 94 px, since the 3 px inset on each side leaves room for the
    // shadow drawn 1 px lower.
    const QRectF box = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    CardShadow::paint(p, box.translated(0, 1), kRadius, 4, QColor(0, 0, 0, 40), devicePixelRatioF());
    QPainterPath clip;
    clip.addRoundedRect(box, kRadius, kRadius);
    // The rounded clip covers only the fill and the photo. It is restored before the badge and
    // focus ring so that they are not clipped.
    p.save();
    p.setClipPath(clip);
    p.fillRect(box, placeholderFill_);
    // An unwanted tile neither reads nor asks the cache, so entry keeps its default value.
    ThumbnailCache::Entry entry;
    if (wanted_) {
        entry = cache_->lookup(photo_.localPath);
        if (entry.state == ThumbnailCache::State::Absent)
            cache_->request(photo_.localPath);
    }
    if (entry.state == ThumbnailCache::State::Ready) {
        // coverSource picks the part of the image that matches the box's shape, so the image fills
        // the box without stretching.
        const QRectF source = ThumbnailCache::coverSource(entry.image.size(), box.size());
        p.drawImage(box, entry.image, source);
    } else if (entry.state == ThumbnailCache::State::Failed) {
        // A third of the shorter side: a 94 px box gets a 31 px icon, centred.
        const int icon = int(std::min(box.width(), box.height()) / 3);
        p.drawPixmap(QRectF(box.center().x() - icon / 2.0, box.center().y() - icon / 2.0, icon, icon).toRect(),
                     IconFont::pixmap(QStringLiteral("broken_image"), icon, placeholderIcon_, devicePixelRatioF()));
    }
    p.restore();
    PhotoTypeBadge::paint(p, QPointF(box.left() + 4, box.bottom() - 4), badgeLabel_, badgeColor_);
    if (hasFocus())  // over the photo: the ring has a white halo
        FocusRing::paint(p, box, palette().color(QPalette::Highlight), kRadius, Qt::white);
}
