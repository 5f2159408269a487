#pragma once
// The scrolling column under the root tiles: it paints each visible tile's shadow before the
// tiles paint themselves (a tile cannot paint outside its own rectangle).
#include <QWidget>

class TileColumn : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
