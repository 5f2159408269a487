#include "services/photo_add_task.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrentRun>
#include <exception>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "services/export_worker.h"
#include "services/photo_service.h"
#include "utils/errors.h"
#include "utils/worker_pool.h"

PhotoAddTask::PhotoAddTask(DatabaseProvider *provider, QObject *parent) : QObject(parent), provider_(provider) {}

// A running worker keeps its own copy of the lease and of the paths; it is not waited for.
PhotoAddTask::~PhotoAddTask() = default;

bool PhotoAddTask::start(qint64 findId, const QStringList &paths, const QString &photoType) {
    if (running_)
        return false;
    running_ = true;
    DatabaseLease lease;
    try {
        if (!provider_)
            throw StateError(QStringLiteral("The catalogue is closed"));
        lease = provider_->leaseWorker();
    } catch (const std::exception &e) {
        // Reported like any failure of the add, once the caller is back in the event loop.
        const PhotoAddOutcome refused{findId, 0, false, QString::fromUtf8(e.what())};
        QTimer::singleShot(0, this, [this, refused] { finish_(refused); });
        return true;
    }
    auto *watcher = new QFutureWatcher<ExportOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, findId] {
        const ExportOutcome result = watcher->result();
        watcher->deleteLater();
        finish_(PhotoAddOutcome{findId, result.count, result.ok, result.error});
    });
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [lease, findId, paths, photoType]() mutable {
        return ExportWorker::run(std::move(lease), [&](AppDatabase &db) {
            return PhotoService(db).addPhotosFromFiles(findId, paths, photoType);
        });
    }));
    return true;
}

void PhotoAddTask::finish_(const PhotoAddOutcome &outcome) {
    running_ = false;
    emit finished(outcome);
}
