#pragma once
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <optional>

#include "database/tables/find.h"
#include "database/tables/photo.h"

class Spinner;
class ThumbnailCache;
struct ShellColors;

// The 100 x 100 thumbnail: the first photo's image cropped to cover the box, or the material
// colour with the material's icon. The image comes from the screen's ThumbnailCache, decoded on
// its workers; until it is there the box is grey with a small progress indicator.
class FindThumbnail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 100;
    static constexpr int kDecodeWidth = 200;
    FindThumbnail(ThumbnailCache *cache, QWidget *parent = nullptr);
    // The find's first photo, none when it has no photo (or its photos could not be read).
    void setPhoto(const Find &find, const std::optional<Photo> &firstPhoto, const ShellColors &colors);
    // The cache key of the photo shown: its row and its path, so that a new photo at a reused
    // path is decoded anew; empty without a photo.
    static QString keyOf(const Photo &photo);
    QString key() const { return key_; }
    bool showsPhoto() const;
    bool isWaiting() const;
    // The decoded image's size while it is shown, else empty.
    QSize imageSize() const;
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh_();

    ThumbnailCache *cache_;
    QString key_;
    QString path_;
    QColor fallbackColor_;
    QPixmap fallbackIcon_;
    QColor waitingColor_;
    Spinner *spinner_;
};
