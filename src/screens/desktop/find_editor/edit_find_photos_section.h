#pragma once
// The photos section of the find editor: a header with the photo count, the three add buttons
// (field, cleaned, home), then a spinner until the first load ends, the empty state, or a grid of
// tiles four to a row. Photo changes are written at once, independently of saving the find:
// adding (file dialog, then PhotoService::addPhotosFromFiles off the UI thread through a
// PhotoAddTask, the add buttons disabled meanwhile), changing a type (type dialog,
// AppDatabase::updatePhotoType) and deleting (confirmation, PhotoService::deletePhoto). Each
// shows its outcome on the app's message bar and reloads the grid, also after a failure.
//
// The rows load after the first frame; thumbnails decode off the UI thread at 300 px. The
// section follows the language and theme itself.
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

#include "database/tables/photo.h"

class AppContext;
class AppDatabase;
class EditFindPhotoGrid;
class EditFindPhotoTile;
class PhotoAddTask;
struct PhotoAddOutcome;
class QFrame;
class QLabel;
class QPushButton;
class ThumbnailCache;

class EditFindPhotosSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThumbnailWidth = 300;

    EditFindPhotosSection(AppContext *context, qint64 findId, QWidget *parent = nullptr);
    ~EditFindPhotosSection() override;

    qint64 findId() const { return findId_; }
    bool isLoading() const { return loading_; }
    const QList<Photo> &photos() const { return photos_; }
    // "loading", "empty" or "grid".
    QString state() const;
    QList<EditFindPhotoTile *> tiles() const;
    // The add button of "field", "cleaned" or "home".
    QPushButton *addButton(const QString &type) const;
    ThumbnailCache *thumbnails() const { return thumbnails_.get(); }
    PhotoAddTask *photoAdder() const { return adder_; }

public slots:
    // Reads the find's photos again; the grid keeps what it shows until they arrive.
    void reload();
    void retranslate();
    void restyle();

signals:
    // A photo of the find was added, retyped or deleted (also when the operation failed halfway);
    // after an add, once its outcome has arrived and the grid has been reloaded.
    void photosChanged();
    // A load ended (with the photos or, after a failure, with the previous ones).
    void photosLoaded();

private:
    void addPhotos_(const QString &type);
    void addFinished_(const PhotoAddOutcome &outcome);
    void setAdding_(bool adding);
    void changePhotoType_(qint64 photoId);
    void deletePhoto_(qint64 photoId);
    const Photo *photoById_(qint64 photoId) const;
    std::shared_ptr<AppDatabase> database_();
    void showSuccess_(const QString &text);
    void showFailure_(const QString &text);
    void showState_();
    void chainTabOrder_();
    void keepFocusInGrid_(bool focusWasInGrid);

    AppContext *context_;
    qint64 findId_;
    std::unique_ptr<ThumbnailCache> thumbnails_;
    QList<Photo> photos_;
    bool loading_ = true;
    PhotoAddTask *adder_;

    QFrame *bar_;
    QLabel *headerIcon_;
    QLabel *title_;
    QLabel *addIcon_;
    QLabel *addLabel_;
    QList<QPushButton *> addButtons_;
    QWidget *spinnerView_;
    QWidget *emptyView_;
    QLabel *emptyIcon_;
    QLabel *emptyText_;
    EditFindPhotoGrid *grid_;
};
