#pragma once
// The detail's actions that leave its state alone: deleting the shown find after the question,
// exporting it to CSV or PDF on a worker, and adding picked photos to it on a worker. Each tells
// the user through the message bar and the screen through its signals; the screen closes,
// reloads and passes the results on.
#include <QObject>
#include <QString>
#include <functional>

#include "database/tables/find.h"

class AppContext;
class PhotoAddTask;
struct PhotoAddOutcome;
class QWidget;

class DetailActions : public QObject {
    Q_OBJECT
public:
    // shown gives the find the screen shows at the moment an action needs it; the dialogs open
    // over screen, which owns the object.
    DetailActions(AppContext *context, QWidget *screen, std::function<const Find &()> shown);

    void confirmDelete();
    void exportFind();
    // One add at a time: a request while one runs is dropped.
    void addPhotos();

    PhotoAddTask *photoAdder() const { return photoAdder_; }

signals:
    void deleted();
    void exportFinished(bool ok);
    void addingChanged(bool adding);
    // An add has ended while the screen is still open (photos stored before a failure stay).
    void photosStored(const PhotoAddOutcome &outcome);

private:
    void deleteNow_();
    void exportAs_(const QString &extension);
    void addFinished_(const PhotoAddOutcome &outcome);

    AppContext *context_;
    QWidget *screen_;
    std::function<const Find &()> shown_;
    PhotoAddTask *photoAdder_;
};
