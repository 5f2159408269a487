#pragma once
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "database/tables/find.h"

class AppDatabase;
struct ShellColors;

// The 100 x 100 thumbnail: the first photo's image cropped to cover the box, or the material
// colour with the material's icon.
class FindThumbnail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 100;
    static constexpr int kDecodeWidth = 200;
    explicit FindThumbnail(QWidget *parent = nullptr);
    // Reads the find's photos and decodes the first one's file.
    void load(AppDatabase *database, const Find &find, const ShellColors &colors);
    bool showsPhoto() const { return !image_.isNull(); }
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage image_;
    QColor fallbackColor_;
    QPixmap fallbackIcon_;
};
