#pragma once
// One square photo of the editor's grid: the 300 px thumbnail cover-cropped into 8 px rounded
// corners (a grey broken-image placeholder when the file is missing or does not decode), the
// clickable type badge with its edit mark at the bottom left and the delete button at the top
// right, drawn while the tile is hovered or one of its buttons has the focus. The grid paints the
// tile's shadow (it grows with hoverProgress()).
#include <QColor>
#include <QWidget>

#include "database/tables/photo.h"

class AppLocalizations;
class EditFindPhotoDeleteButton;
class PhotoTypeBadge;
class QVariantAnimation;
class ThumbnailCache;

class EditFindPhotoTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 8;
    static constexpr int kEdge = 4;  // the badge's and the delete button's distance from the edges

    explicit EditFindPhotoTile(ThumbnailCache *cache, QWidget *parent = nullptr);

    void setPhoto(const Photo &photo, const AppLocalizations &l10n);
    const Photo &photo() const { return photo_; }
    void retranslate(const AppLocalizations &l10n);
    void setPlaceholderColors(const QColor &fill, const QColor &icon);
    // Asks the cache for the thumbnail unless it is known or on its way.
    void requestThumbnail();

    bool showsImage() const;
    bool showsPlaceholder() const;
    bool isHovered() const { return hovered_; }
    // 0 at rest, 1 while hovered (animated in between).
    qreal hoverProgress() const { return hoverProgress_; }
    PhotoTypeBadge *badge() const { return badge_; }
    EditFindPhotoDeleteButton *deleteButton() const { return delete_; }

signals:
    void changeTypeRequested(qint64 photoId);
    void deleteRequested(qint64 photoId);
    void hoverProgressChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHovered_(bool hovered);
    void updateReveal_();
    void placeButtons_();

    ThumbnailCache *cache_;
    Photo photo_;
    PhotoTypeBadge *badge_;
    EditFindPhotoDeleteButton *delete_;
    QVariantAnimation *hoverAnimation_;
    QColor placeholderFill_{0xEE, 0xEE, 0xEE};
    QColor placeholderIcon_{0x9E, 0x9E, 0x9E};
    bool hovered_ = false;
    qreal hoverProgress_ = 0;
};
