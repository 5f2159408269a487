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

class AppContext;
class AppDatabase;
class AppLocalizations;
class DetailMap;
class DetailPhotosPane;
class FlowLayout;
class HoverInfoCard;
class NotesBox;
class PhotoAddTask;
struct PhotoAddOutcome;
class PhotoViewerOverlay;
class QLabel;
class QScrollArea;
class QToolButton;
class SectionHeader;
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

    DetailMap *smallMap() const { return smallMap_; }
    DetailMap *fullscreenMap() const { return fullMap_; }
    PhotoViewerOverlay *viewer() const { return viewer_; }
    PhotoAddTask *photoAdder() const { return photoAdder_; }
    DetailPhotosPane *photosPane() const { return photosPane_; }
    ThumbnailCache *thumbnails() const { return thumbnails_.get(); }

    // GPS accuracy in centimetres: none "-", from 100 up metres with one decimal ("1.3 m"),
    // below it whole centimetres ("45 cm").
    static QString formatGpsAccuracy(std::optional<double> centimetres);
    // The source's display text: the catalogue's internal / external for those words (any
    // case), otherwise as stored.
    static QString gpsSourceText(const QString &source, const AppLocalizations &l10n);
    // Whether any GPS card shows (source, accuracy, at least one satellite or HDOP).
    static bool hasGpsInfo(const Find &find);
    // Latitude and longitude with six decimals, ", " between.
    static QString formatCoordinates(double latitude, double longitude);
    // The save dialog's proposal "<name>.<extension>": characters file systems refuse become
    // "_", and the name is cut so the whole stays within 255 UTF-8 bytes.
    static QString suggestedExportName(const QString &name, const QString &extension);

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
    void deleteNow_();
    void exportAs_(const QString &extension);
    void showViewerPhoto_();
    void photosAddFinished_(const PhotoAddOutcome &outcome);

    void buildAppBar_(QWidget *bar);
    QWidget *buildInfoColumn_();
    void showFind_();
    void fillInfoCards_();
    void fillGpsCards_();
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
    // Bumped by every step and every reload: a load whose token is older is dropped.
    quint64 step_ = 0;
    EditorOpener editorOpener_;
    std::unique_ptr<ThumbnailCache> thumbnails_;
    PhotoAddTask *photoAdder_;

    QToolButton *backButton_;
    QLabel *title_;
    QToolButton *exportButton_;
    QToolButton *editButton_;
    QToolButton *deleteButton_;
    QWidget *body_;
    QScrollArea *infoScroll_;
    QLabel *heading_;
    SectionHeader *infoHeader_;
    // The cards are made once, in their order; a step sets their texts and shows those that apply.
    QWidget *infoCards_;
    HoverInfoCard *materialCard_;
    HoverInfoCard *conditionCard_;
    HoverInfoCard *depthCard_;
    HoverInfoCard *dateCard_;
    HoverInfoCard *localityCard_;
    HoverInfoCard *detectorCard_;
    HoverInfoCard *categoryCard_;
    QWidget *gpsSection_;
    SectionHeader *gpsHeader_;
    QWidget *gpsCards_;
    HoverInfoCard *gpsSourceCard_;
    HoverInfoCard *gpsAccuracyCard_;
    HoverInfoCard *satellitesCard_;
    HoverInfoCard *hdopCard_;
    QList<HoverInfoCard *> allCards_;
    QWidget *notesSection_;
    SectionHeader *notesHeader_;
    NotesBox *notes_;
    SectionHeader *locationHeader_;
    QLabel *coordinates_;
    QToolButton *copyButton_;
    DetailMap *smallMap_;
    DetailPhotosPane *photosPane_;
    PhotoViewerOverlay *viewer_;
    QWidget *fullMapOverlay_ = nullptr;
    DetailMap *fullMap_ = nullptr;
};
