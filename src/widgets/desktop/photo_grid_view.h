#pragma once
// A virtualised grid of photos grouped by find: for each group of a PhotoGridModel an optional
// header row and then square tiles, `columnCount` to a row, `spacing` apart both ways. The layout
// comes from the group sizes alone (prefix sums of the group heights, a binary search on scroll),
// and nothing but the visible rows is touched while painting, so 100,000 photos cost no more
// than a screenful. Tiles take their images from a ThumbnailCache; visible tiles still without
// theirs are queued there and the rest of the queue is dropped.
//
//   auto *grid = new PhotoGridView(this);
//   grid->setModel(model); grid->setThumbnailCache(cache); grid->setColumnCount(4);
//   connect(grid, &PhotoGridView::photoActivated, ...);    // click or Enter on a tile
//   connect(grid, &PhotoGridView::headerActivated, ...);   // click or Enter on a known find's header
//   connect(grid, &PhotoGridView::detailRequested, ...);   // a tile's open-detail button
//
// Keys: the arrows move the current row (the view follows it), Page Up/Down turn a page with the
// current row keeping its place on screen, Home/End go to the ends; Return, Enter and Space
// activate it; every other key goes on to the parent.
//
// The tile size follows the width, and the vertical scroll bar takes width: so the layout decides
// both in one pass from the view's whole width (tiles for the width the bar leaves whenever the
// content could need the bar) and never lets the bar show or hide on its own.
//
// To assistive technology the grid is a list with one child per header and per tile
// (PhotoGridAccessible); a child's press action does what a click does.
#include <QAbstractItemView>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QVector>

#include "widgets/desktop/photo_grid_delegate.h"

class PhotoGridModel;
class ThumbnailCache;

class PhotoGridView : public QAbstractItemView {
    Q_OBJECT
public:
    static constexpr int kHoverMs = 200;

    explicit PhotoGridView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    PhotoGridModel *gridModel() const { return model_; }
    void setThumbnailCache(ThumbnailCache *cache);
    ThumbnailCache *thumbnailCache() const { return cache_; }
    PhotoGridDelegate *gridDelegate() const { return delegate_; }

    void setColumnCount(int columns);
    int columnCount() const { return columns_; }
    void setSpacing(int spacing);
    void setMargin(int margin);
    void setHeaderHeight(int height);
    // The fixed tooltip of a tile's open-detail button.
    void setDetailToolTip(const QString &text) { detailToolTip_ = text; }

    // Geometry, in viewport coordinates.
    int tileSize() const;
    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    int contentHeight() const;

    // Full layout passes so far (each resize, model reset, column or spacing change makes one).
    int layoutPasses() const { return layoutPasses_; }
    // The width the tiles are laid out in (less than the viewport's when the bar's room is kept).
    int layoutWidth() const { return layoutWidth_; }

    // What a click (or Enter) on the row does: a tile opens, a known find's header opens its find.
    void activateRow(int row) { activate_(row, false); }
    // Bumped whenever rows may stand for other photos than before (a model reset).
    quint64 rowsGeneration() const { return rowsGeneration_; }

    // The rows painted last, and how many of their tiles had no image yet (still decoding).
    QList<int> visibleRows() const { return visibleRows_; }
    int visibleTilesWithoutImage() const { return tilesWithoutImage_; }
    // The tile under the mouse pointer; -1 when none.
    int hoveredRow() const { return hoverRow_; }
    double hoverProgress(int row) const { return hoverT_.value(row, 0.0); }

signals:
    void photoActivated(int row);
    void headerActivated(int group);
    void detailRequested(int row);
    // After each paint of the viewport (benchmarks time scrolling with it).
    void painted();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection &) const override { return {}; }
    void updateGeometries() override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void relayout_();
    // The tile size and the content height for a layout width.
    int tileSizeFor_(int width) const;
    bool contentFits_(int width, int height) const;
    int groupHeightFor_(int g, int tile) const;
    // The viewport's size with no scroll bar beside it, and the room a shown bar takes.
    QSize fullViewportSize_() const;
    int barExtent_() const;
    void notifyAccessibleFocus_();
    // Lays out the groups added at the end since the last layout.
    void extendLayout_();
    QRect contentRect_(int row) const;  // in content coordinates
    int rowAtContent_(const QPoint &p) const;
    int groupAtY_(int y) const;
    int groupHeight_(int g) const;
    int rowsOf_(int g) const;
    void setHover_(int row);
    void stepHover_();
    void activate_(int row, bool onDetailButton);
    // Keys: the current row moves and stays in view.
    void moveCurrentTo_(int row);
    void pageStep_(int direction);
    // The row at p (content coordinates) or the nearest one below or above it; direction 1
    // looks only down, -1 only up (-1 when there is none that way), 0 both, down first.
    int rowNear_(QPoint p, int direction) const;

    PhotoGridModel *model_ = nullptr;
    PhotoGridDelegate *delegate_;
    ThumbnailCache *cache_ = nullptr;
    int columns_ = 4;
    int spacing_ = 12;
    int margin_ = 16;
    int headerHeight_ = 44;
    int groupGap_ = 12;
    int layoutWidth_ = 0;
    int layoutPasses_ = 0;
    bool inRelayout_ = false;
    quint64 rowsGeneration_ = 0;
    QVector<int> groupTop_;  // content y of each group; one more entry for the end
    QList<int> visibleRows_;
    int tilesWithoutImage_ = 0;
    int hoverRow_ = -1;
    QHash<int, double> hoverT_;
    QTimer hoverTimer_;
    qint64 hoverStamp_ = 0;
    int pressRow_ = -1;
    bool pressOnButton_ = false;
    bool keyboardCursor_ = false;  // the focus ring only for keyboard users
    QString detailToolTip_;
};
