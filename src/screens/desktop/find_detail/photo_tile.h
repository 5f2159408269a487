#pragma once
// One square photo of the detail's photos pane: the thumbnail cover-cropped into a rounded tile,
// a grey broken-image placeholder when the file is missing or does not decode, the photo-type
// badge at the bottom left. A button: click, Enter or Space opens the photo. The thumbnail is
// asked of the cache only while the tile is wanted (near the visible part of the grid).
#include <QAbstractButton>
#include <QColor>
#include <QString>

#include "database/tables/photo.h"

class ThumbnailCache;

class PhotoTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kInset = 3;  // room for the light shadow

    PhotoTile(ThumbnailCache *cache, QWidget *parent = nullptr);
    void setPhoto(const Photo &photo, const QString &badgeLabel, const QColor &badgeColor);
    const Photo &photo() const { return photo_; }
    QString path() const { return photo_.localPath; }
    void setWanted(bool wanted);
    bool isWanted() const { return wanted_; }
    void setPlaceholderColors(const QColor &fill, const QColor &icon);
    // Whether the tile draws its photo now (false: placeholder or still decoding).
    bool showsImage() const;
    bool showsPlaceholder() const;
    QString badgeLabel() const { return badgeLabel_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ThumbnailCache *cache_;
    Photo photo_;
    QString badgeLabel_;
    QColor badgeColor_;
    QColor placeholderFill_{0xEE, 0xEE, 0xEE};
    QColor placeholderIcon_{0x9E, 0x9E, 0x9E};
    bool wanted_ = false;
};
