#pragma once
// Paints the rows of a PhotoGridModel: group headers (place pin, title, photo count, and an
// open-in-new mark when the find is known) and square photo tiles (the thumbnail cropped to
// cover, or a grey placeholder with a broken-image icon; the type badge bottom left; while
// hovered a lifted shadow, a dark gradient with the find's name and a small open-detail button
// top right, faded in by `hover` from 0 to 1).
#include <QAbstractItemDelegate>
#include <QColor>
#include <QImage>
#include <QRect>

#include "widgets/desktop/thumbnail_cache.h"

class PhotoGridModel;
struct Photo;

class PhotoGridDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    struct Colors {
        bool dark = false;
        QColor primary{0x41, 0x5F, 0x91};
        QColor text{0x19, 0x1C, 0x20};
        QColor grey{0x75, 0x75, 0x75};
        QColor focus{0x41, 0x5F, 0x91};
    };
    static constexpr int kRadius = 8;
    static constexpr int kDetailButton = 28;
    static constexpr int kDetailInset = 6;

    explicit PhotoGridDelegate(QObject *parent = nullptr);

    void setColors(const Colors &colors) { colors_ = colors; }
    const Colors &colors() const { return colors_; }
    // The badge labels come from the model's type label; the detail button is drawn only when
    // wanted (the gallery; the find's own pane has none).
    void setDetailButton(bool on) { detailButton_ = on; }
    bool hasDetailButton() const { return detailButton_; }

    // The detail button's rect in a tile's rect.
    static QRect detailButtonRect(const QRect &tile);

    void paintHeader(QPainter &p, const QRect &rect, const PhotoGridModel &model, int group, bool focused) const;
    // entry: the thumbnail's state; findName empty: none known.
    void paintTile(QPainter &p, const QRect &rect, const Photo &photo, const QString &badgeLabel,
                   const QString &findName, const ThumbnailCache::Entry &entry, double hover, bool focused) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintShadow_(QPainter &p, const QRect &tile, double hover) const;

    Colors colors_;
    bool detailButton_ = true;
};
