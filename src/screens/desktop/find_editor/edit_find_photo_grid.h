#pragma once
// The editor's photo grid: square tiles four to a row, 8 px apart, as tall as its rows (the form
// scrolls, not the grid). It paints the tiles' shadows beneath them, so a shadow that grows on
// hover is not cut off at the tile's edge.
#include <QList>
#include <QWidget>

#include "database/tables/photo.h"

class AppLocalizations;
class EditFindPhotoTile;
class ThumbnailCache;

class EditFindPhotoGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr int kGap = 8;
    // Room around the tiles for their shadows (the shadow falls downwards).
    static constexpr int kPadTop = 4;
    static constexpr int kPadBottom = 10;
    // Thumbnails asked for at once when the photos arrive; further tiles ask when first painted.
    static constexpr int kEagerRequests = 24;

    EditFindPhotoGrid(ThumbnailCache *cache, QWidget *parent = nullptr);

    // Reuses the tiles it has, so a reload keeps the widgets (and the keyboard focus in them).
    void setPhotos(const QList<Photo> &photos, const AppLocalizations &l10n);
    QList<EditFindPhotoTile *> tiles() const { return tiles_; }
    void retranslate(const AppLocalizations &l10n);
    void setPlaceholderColors(const QColor &fill, const QColor &icon);
    // The side of a tile at the grid's width.
    int tileSize(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void changeTypeRequested(qint64 photoId);
    void deleteRequested(qint64 photoId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutTiles_();

    ThumbnailCache *cache_;
    QList<EditFindPhotoTile *> tiles_;
    QColor placeholderFill_{0xEE, 0xEE, 0xEE};
    QColor placeholderIcon_{0x9E, 0x9E, 0x9E};
};
