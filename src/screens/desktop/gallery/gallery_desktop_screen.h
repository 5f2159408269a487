#pragma once
// Page 2 of the home screen: every photo of the catalogue in one grid grouped by find, with a
// type filter, 2 to 8 columns, a full-screen zoomable viewer and links to the find detail. Made
// anew each time the page is shown; it loads its photos on a worker and keeps nothing between
// visits.
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "database/tables/photo.h"
#include "screens/desktop/gallery/gallery_find_cache.h"
#include "screens/desktop/gallery/gallery_loader.h"

class AppContext;
class AppDatabase;
class CenteredStateView;
class GalleryToolbar;
class PhotoGridModel;
class PhotoGridView;
class PhotoViewerOverlay;
class QStackedWidget;
class Spinner;
class ThumbnailCache;

class GalleryDesktopScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinColumns = 2;
    static constexpr int kMaxColumns = 8;
    static constexpr int kDefaultColumns = 4;
    static constexpr int kThumbnailWidth = 400;
    // The fixed tooltip of a tile's open-detail button.
    static QString detailButtonToolTip();

    explicit GalleryDesktopScreen(AppContext *context, QWidget *parent = nullptr);
    ~GalleryDesktopScreen() override;

    // "loading", "error", "empty" or "gallery".
    QString bodyState() const;
    // The gallery shows while later finds' photos are still coming in.
    bool isStreaming() const { return streaming_; }
    int columnCount() const { return columnCount_; }
    std::optional<QString> typeFilter() const { return typeFilter_; }
    std::optional<Photo> selectedPhoto() const { return selectedPhoto_; }
    QList<Photo> filteredPhotos() const;
    const GalleryFindCache &findCache() const { return findCache_; }
    PhotoGridView *grid() const { return grid_; }
    PhotoViewerOverlay *viewer() const { return viewer_; }
    ThumbnailCache *thumbnails() const { return thumbnails_; }
    CenteredStateView *stateView() const { return stateView_; }

    void reload() { loadPhotos_(); }
    void setFilter(const std::optional<QString> &type);
    void changeGridSize(int step);
    void showPhotoDetail(const Photo &photo);
    void closePhotoDetail();
    void showNextPhoto();
    void showPreviousPhoto();

signals:
    // A load ended (every photo shown, or the error page).
    void photosLoaded();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void loadPhotos_();
    void chunkArrived_(const GalleryChunk &chunk);
    void loadEnded_();
    QList<PhotoGroup> groupsOf_(const GalleryChunk &chunk) const;
    void rebuild_();
    void rebuildGrid_();
    void updateViewer_();
    void retranslate();
    void restyle();
    AppDatabase *database_();
    void openDetail_(qint64 findId);
    std::optional<Find> photoFind_(const Photo &photo);
    void stepPhoto_(int step);

    AppContext *context_;
    QStackedWidget *stack_;
    Spinner *spinner_;
    CenteredStateView *stateView_;
    QWidget *galleryPage_;
    GalleryToolbar *toolbar_;
    PhotoGridModel *model_;
    PhotoGridView *grid_;
    PhotoViewerOverlay *viewer_;
    ThumbnailCache *thumbnails_;

    bool isLoading_ = true;
    std::optional<QString> error_;
    QList<Photo> photos_;
    GalleryFindCache findCache_;
    std::optional<QString> typeFilter_;
    int columnCount_ = kDefaultColumns;
    std::optional<Photo> selectedPhoto_;
    // The photo counts of the load, known shortly after its first photos.
    std::optional<PhotoTypeCounts> counts_;
    bool streaming_ = false;
    // After a reload from an open viewer: its photo has not come in again yet.
    bool selectionPending_ = false;
    QFuture<GalleryChunk> load_;
    std::optional<QString> loadFilter_;
    quint64 loadGeneration_ = 0;
    bool started_ = false;
};
