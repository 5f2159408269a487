#pragma once
// One find on a pushed page: its information cards, GPS values, notes, a small map with its
// prospection area, and its photos with a full-screen viewer. Left and Right step through the
// list the opener handed over; the app bar exports, edits and deletes the find.
//
// The screen keeps its own copy of that list (an edited element is replaced in it). Every load
// is tied to the find and the step it was started for; a result for a find the user has stepped
// away from is dropped. It closes itself with PageStack::popPage: true after a delete.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "database/tables/find.h"
#include "database/tables/photo.h"
#include "database/tables/prospection.h"
#include "screens/desktop/find_detail/step_loads.h"

class AppContext;
class AppDatabase;
class DetailActions;
class DetailInfoColumn;
class DetailMap;
class DetailPhotosPane;
class PhotoAddTask;
struct PhotoAddOutcome;
class PhotoViewerOverlay;
class QLabel;
class QToolButton;
class ThumbnailCache;

class FindDetailDesktopScreen : public QWidget {
    Q_OBJECT
public:
    // Opens the editor for a find; done(true) after a save, done(false) when left unsaved.
    using EditorOpener = std::function<void(const Find &find, std::function<void(bool saved)> done)>;
    static constexpr int kThumbnailWidth = 600;

    FindDetailDesktopScreen(AppContext *context, const Find &find, const QList<Find> &list, int index,
                            QWidget *parent = nullptr);
    ~FindDetailDesktopScreen() override;

    // State, as the screen shows it.
    const Find &currentFind() const { return currentFind_; }
    int currentIndex() const { return currentIndex_; }
    const QList<Find> &finds() const { return list_; }
    const QList<Photo> &photos() const { return photos_; }
    bool isLoadingPhotos() const { return loadingPhotos_; }
    std::optional<Photo> fullscreenPhoto() const { return fullscreenPhoto_; }
    std::optional<QString> categoryName() const { return categoryName_; }
    std::optional<Prospection> prospection() const { return prospection_; }
    bool isMapFullscreen() const { return mapFullscreen_; }
    bool hasPreviousFind() const;
    bool hasNextFind() const;

    // Steps to the list's element at index (outside the list: nothing).
    void navigateToFind(int index);
    void showPhotoFullscreen(const Photo &photo);
    void closePhotoFullscreen();
    void showNextPhoto();
    void showPreviousPhoto();
    void openMapFullscreen();
    void closeMapFullscreen();
    // The app bar's actions and the photos pane's add button (each opens its dialog and returns;
    // the photos are added off the UI thread, photosAdded() tells when they are in).
    void confirmDelete();
    void navigateToEdit();
    void exportFind();
    void addPhotos();

    // Replaces how the editor is opened (tests); the default asks AppContext::openFindEditor.
    void setEditorOpener(EditorOpener opener) { editorOpener_ = std::move(opener); }

    DetailMap *smallMap() const;
    DetailMap *fullscreenMap() const { return fullMap_; }
    PhotoViewerOverlay *viewer() const { return viewer_; }
    PhotoAddTask *photoAdder() const;
    DetailPhotosPane *photosPane() const { return photosPane_; }
    ThumbnailCache *thumbnails() const { return thumbnails_.get(); }

    void retranslate();
    void restyle();

signals:
    // A load of the shown find has been applied (or failed and was settled).
    void photosLoaded();
    void categoryLoaded();
    void prospectionLoaded();
    void exportFinished(bool ok);
    void photosAdded(int stored);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::shared_ptr<AppDatabase> database_();
    void startLoads_();
    void loadPhotos_(quint64 token);
    void loadCategoryName_(quint64 token);
    void loadProspection_(quint64 token);
    bool handleKey_(int key);
    void close_(bool result);
    void centerMapOnFind_();
    void applyEdited_(const Find &find);
    void showViewerPhoto_();
    void photosStored_(const PhotoAddOutcome &outcome);

    void buildAppBar_(QWidget *bar);
    void showFind_();
    void updateArea_();
    void layoutOverlays_();

    AppContext *context_;
    QList<Find> list_;
    Find currentFind_;
    int currentIndex_;
    QList<Photo> photos_;
    bool loadingPhotos_ = true;
    std::optional<Photo> fullscreenPhoto_;
    std::optional<QString> categoryName_;
    std::optional<Prospection> prospection_;
    bool mapFullscreen_ = false;
    // A new serial with every step and every reload: a load of an older one is dropped.
    StepLoads loads_;
    EditorOpener editorOpener_;
    std::unique_ptr<ThumbnailCache> thumbnails_;
    DetailActions *actions_;

    QToolButton *backButton_;
    QLabel *title_;
    QToolButton *exportButton_;
    QToolButton *editButton_;
    QToolButton *deleteButton_;
    QWidget *body_;
    DetailInfoColumn *info_;
    DetailPhotosPane *photosPane_;
    PhotoViewerOverlay *viewer_;
    QWidget *fullMapOverlay_ = nullptr;
    DetailMap *fullMap_ = nullptr;
};
