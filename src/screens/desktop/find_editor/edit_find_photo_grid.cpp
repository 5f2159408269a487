/*
 * Lays out photo tiles as a grid of square tiles and paints the shadow under each tile. setPhotos
 * reuses tiles, deleting the extras from the end or appending new ones, then gives each tile its
 * photo, asks the first kEagerRequests for thumbnails, and positions them. The height follows the
 * width through heightForWidth, so the parent layout makes room for every row. A tile repaints
 * when the thumbnail cache finishes its path, and a hover change repaints only the area that
 * tile's shadow covers.
 */
#include "screens/desktop/find_editor/edit_find_photo_grid.h"

#include <QPaintEvent>
#include <QPainter>

#include "screens/desktop/find_editor/edit_find_photo_tile.h"
#include "widgets/desktop/card_shadow.h"
#include "widgets/desktop/thumbnail_cache.h"

EditFindPhotoGrid::EditFindPhotoGrid(ThumbnailCache *cache, QWidget *parent) : QWidget(parent), cache_(cache) {
    // Preferred, not Fixed: a box layout caps a fixed item at its size hint, whatever its
    // height for the width it gets.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Every tile showing the finished path is repainted, so duplicate paths all get the thumbnail.
    connect(cache_, &ThumbnailCache::finished, this, [this](const QString &path) {
        for (EditFindPhotoTile *tile : std::as_const(tiles_))
            if (tile->photo().localPath == path)
                tile->update();
    });
}

void EditFindPhotoGrid::setPhotos(const QList<Photo> &photos, const AppLocalizations &l10n) {
    // Extra tiles are removed from the end, so the names editPhotoTile0 and up keep matching each
    // tile's index.
    while (tiles_.size() > photos.size())
        delete tiles_.takeLast();
    while (tiles_.size() < photos.size()) {
        auto *tile = new EditFindPhotoTile(cache_, this);
        tile->setObjectName(QStringLiteral("editPhotoTile%1").arg(tiles_.size()));
        // New tiles take the stored colours, so tiles created after setPlaceholderColors match the
        // others.
        tile->setPlaceholderColors(placeholderFill_, placeholderIcon_);
        connect(tile, &EditFindPhotoTile::changeTypeRequested, this, &EditFindPhotoGrid::changeTypeRequested);
        connect(tile, &EditFindPhotoTile::deleteRequested, this, &EditFindPhotoGrid::deleteRequested);
        connect(tile, &EditFindPhotoTile::hoverProgressChanged, this, [this, tile] {
            // Grown by kReach on each side, because the shadow that paintEvent draws reaches past
            // the tile.
            update(tile->geometry().adjusted(-CardShadow::kReach, -CardShadow::kReach, CardShadow::kReach,
                                             CardShadow::kReach));
        });
        tiles_.append(tile);
        tile->show();
    }
    for (int i = 0; i < photos.size(); ++i) {
        tiles_[i]->setPhoto(photos.at(i), l10n);
        // Every tile of a usual find is on screen at once: start their decodes together.
        if (i < kEagerRequests)
            tiles_[i]->requestThumbnail();
    }
    layoutTiles_();
    updateGeometry();
}

void EditFindPhotoGrid::retranslate(const AppLocalizations &l10n) {
    for (EditFindPhotoTile *tile : std::as_const(tiles_))
        tile->retranslate(l10n);
}

void EditFindPhotoGrid::setPlaceholderColors(const QColor &fill, const QColor &icon) {
    placeholderFill_ = fill;
    placeholderIcon_ = icon;
    for (EditFindPhotoTile *tile : std::as_const(tiles_))
        tile->setPlaceholderColors(fill, icon);
}

// The width minus the gaps between columns, split evenly; at least 1, so a narrow or zero width
// never gives a zero or negative side.
int EditFindPhotoGrid::tileSize(int width) const { return std::max(1, (width - kGap * (kColumns - 1)) / kColumns); }

int EditFindPhotoGrid::heightForWidth(int width) const {
    // Rounded up: with kColumns at 4, 5 tiles make 2 rows.
    const int rows = int((tiles_.size() + kColumns - 1) / kColumns);
    if (rows == 0)
        return 0;
    return kPadTop + rows * tileSize(width) + (rows - 1) * kGap + kPadBottom;
}

QSize EditFindPhotoGrid::sizeHint() const {
    // Before the first resize the width is 0, so the hint assumes four 160 px tiles and three
    // gaps.
    const int width = this->width() > 0 ? this->width() : 4 * 160 + 3 * kGap;
    return {width, heightForWidth(width)};
}

QSize EditFindPhotoGrid::minimumSizeHint() const { return {kColumns * 40 + 3 * kGap, 0}; }

void EditFindPhotoGrid::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutTiles_();
}

void EditFindPhotoGrid::layoutTiles_() {
    const int side = tileSize(width());
    for (int i = 0; i < tiles_.size(); ++i) {
        const int row = i / kColumns;
        const int col = i % kColumns;
        // Tiles start at x 0; only the top gets padding, and kPadBottom only adds to the height.
        tiles_[i]->setGeometry(col * (side + kGap), kPadTop + row * (side + kGap), side, side);
    }
    update();
}

void EditFindPhotoGrid::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    const QRect dirty = event->rect();
    for (const EditFindPhotoTile *tile : std::as_const(tiles_)) {
        const QRect box = tile->geometry();
        // Tiles whose shadow area misses the dirty rectangle are skipped.
        if (!dirty.intersects(box.adjusted(-CardShadow::kReach, -CardShadow::kReach, CardShadow::kReach,
                                           CardShadow::kReach)))
            continue;
        // At rest 10 % black, blur 4, 1 px down; hovered 20 %, blur 8, 3 px down.
        const qreal t = tile->hoverProgress();
        // t runs from 0 at rest to 1 when hovered; at t = 0.5 the blur is 6, the alpha is
        // qRound(38.25) = 38 and the offset is 2 px.
        const int blur = qRound(4 + 4 * t);
        const QColor color(0, 0, 0, qRound(255 * (0.10 + 0.10 * t)));
        CardShadow::paint(p, QRectF(box).translated(0, 1 + 2 * t), EditFindPhotoTile::kRadius, blur, color,
                          devicePixelRatioF());
    }
}
