#pragma once
// Adds picked files to a find as photos of one type on a worker thread, over its own connection
// taken through a database lease (so a restore refuses while it runs), and hands the outcome
// back on the thread that started it. One add at a time: a start while one runs is refused.
//
// The task belongs to the screen that shows the photos. When the screen goes, the task goes with
// it and the outcome is dropped, but the worker finishes the add: the photos are stored.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class DatabaseProvider;

struct PhotoAddOutcome {
    qint64 findId = 0;
    int stored = 0;  // photos stored (duplicates skipped are not counted), when ok
    bool ok = false;
    QString error;   // the failure's display text when !ok; photos stored before it stay
};

class PhotoAddTask : public QObject {
    Q_OBJECT
public:
    explicit PhotoAddTask(DatabaseProvider *provider, QObject *parent = nullptr);
    ~PhotoAddTask() override;

    bool isRunning() const { return running_; }

    // Starts adding the files in their order (PhotoService::addPhotosFromFiles). False, and
    // nothing started, while an add runs. Every start that returns true ends in finished(),
    // never before the event loop runs again (also when the lease is refused).
    bool start(qint64 findId, const QStringList &paths, const QString &photoType);

signals:
    void finished(const PhotoAddOutcome &outcome);

private:
    void finish_(const PhotoAddOutcome &outcome);

    QPointer<DatabaseProvider> provider_;
    bool running_ = false;
};
