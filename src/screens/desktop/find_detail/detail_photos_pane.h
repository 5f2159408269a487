#pragma once
// The photos pane of the find detail: the title, the photo count (hidden while loading) and the
// add button, a divider, then a spinner, the empty state or a two-column grid of square tiles.
// Thumbnails are decoded only for tiles within 500 px of the visible part of the grid.
#include <QList>
#include <QWidget>

#include "database/tables/photo.h"

class AppContext;
class PhotoTile;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class ThumbnailCache;

class DetailPhotosPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 2;
    static constexpr int kGap = 12;
    static constexpr int kPreloadMargin = 500;

    DetailPhotosPane(AppContext *context, ThumbnailCache *cache, QWidget *parent = nullptr);

    void setLoading(bool loading);
    // While photos are being added the add button is disabled; a keyboard user whose focus was
    // on it finds it there again afterwards.
    void setAdding(bool adding);
    bool isAdding() const { return adding_; }
    bool isLoading() const { return loading_; }
    void setPhotos(const QList<Photo> &photos);
    // A step to another find: the spinner shows at once and no tile is offered any more; the
    // tiles themselves stay, unseen, until setPhotos reuses them for the next find's photos, so
    // the step's first frame neither deletes nor makes widgets.
    void clearForNextFind();
    QList<PhotoTile *> tiles() const { return stale_ ? QList<PhotoTile *>() : tiles_; }
    QLabel *countBadge() const { return count_; }
    QToolButton *addButton() const { return add_; }
    QScrollArea *grid() const { return scroll_; }
    // "loading", "empty" or "grid".
    QString state() const;

    void retranslate();
    void restyle();

signals:
    void photoActivated(int index);
    void addRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutTiles_();
    void updateWanted_();
    void showState_();

    AppContext *context_;
    ThumbnailCache *cache_;
    bool loading_ = true;
    bool stale_ = false;  // the tiles belong to the previous find
    bool adding_ = false;
    QLabel *title_;
    QLabel *count_;
    QToolButton *add_;
    QStackedLayout *stack_;
    QWidget *spinnerView_;
    QWidget *emptyView_;
    QLabel *emptyIcon_;
    QLabel *emptyText_;
    QScrollArea *scroll_;
    QWidget *gridBox_;
    QList<PhotoTile *> tiles_;
};
