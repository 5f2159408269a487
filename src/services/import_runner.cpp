/*
 * Runs at most one import at a time, either a whole archive or a single GPX file, on the shared
 * worker pool. Each run gets a database lease and opens its own AppDatabase from the leased file
 * path. begin_ records what is running and creates a fresh progress block. The watcher's finished
 * handler runs on the runner's thread, calls end_ and then emits the outcome. The worker and the
 * runner share only the progress block, through a shared pointer and atomic fields.
 */
#include "services/import_runner.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QtConcurrentRun>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "services/gpx_service.h"
#include "services/photo_service.h"
#include "utils/errors.h"
#include "utils/worker_pool.h"

namespace {

// A KelmoraError gives its own text. Any other exception gives what() read as UTF-8.
QString textOf(const std::exception &e) {
    if (const auto *k = dynamic_cast<const KelmoraError *>(&e))
        return k->text();
    return QString::fromUtf8(e.what());
}

}  // namespace

ImportRunner::ImportRunner(DatabaseProvider *database, QObject *parent) : QObject(parent), database_(database) {}

// A worker still running keeps its lease and connection and ends on its own; its watcher dies
// here, so nothing it yields is delivered.
ImportRunner::~ImportRunner() = default;

ImportRunner::Progress ImportRunner::progress() const {
    // Before the first run there is no progress block, so zeros are returned. end_ keeps the
    // block, so the last run's counts stay readable.
    if (!progress_)
        return {};
    return {progress_->done.load(), progress_->total.load()};
}

void ImportRunner::begin_(Kind kind, const QString &file, const QVariantMap &info) {
    running_ = kind;
    file_ = file;
    gpxInfo_ = info;
    // A fresh block for each run, so counts from an earlier import never show for this one.
    progress_ = std::make_shared<SharedProgress>();
    emit runningChanged();
}

void ImportRunner::end_() {
    running_ = Kind::None;
    file_.clear();
    gpxInfo_.clear();
    emit runningChanged();
}

bool ImportRunner::startArchive(const QString &file, const SkipChoices &choices) {
    if (isRunning())
        return false;
    // The lease is taken before any state changes, so if leasing throws, the runner stays idle.
    DatabaseLease lease = database_->leaseWorker();
    begin_(Kind::Archive, file, {});
    // The worker holds its own copy of the pointer, so the block outlives the runner if the runner
    // is destroyed mid-run.
    auto progress = progress_;
    auto *watcher = new QFutureWatcher<ArchiveOutcome>(this);
    connect(watcher, &QFutureWatcher<ArchiveOutcome>::finished, this, [this, watcher] {
        watcher->deleteLater();
        // The result is copied out before end_ emits runningChanged, and it is emitted after the
        // idle state is set.
        const ArchiveOutcome outcome = watcher->result();
        end_();
        emit archiveFinished(outcome);
    });
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [file, lease, choices, progress]() mutable -> ArchiveOutcome {
        // Moving the lease into a local variable ties its release to the end of this call.
        const DatabaseLease held = std::move(lease);
        ArchiveOutcome out;
        try {
            AppDatabase db(held.filePath());
            PhotoService photos(db);
            ImportServiceDesktop service(db, photos);
            // Read by whoever shows the progress; the worker touches nothing else.
            out.result = service.importZipFile(file, choices.finds, choices.prospections, choices.tracks,
                                               [progress](int done, int total) {
                                                   progress->total.store(total);
                                                   progress->done.store(done);
                                               });
        } catch (const std::exception &e) {
            // Any failure reaches the finished handler as text in the outcome, never as a thrown
            // exception.
            out.errorText = textOf(e);
        } catch (...) {
            out.errorText = QStringLiteral("Exception: unknown error");
        }
        return out;
    }));
    return true;
}

bool ImportRunner::startGpx(const QString &file, const QVariantMap &info, std::shared_ptr<const GpxTrackData> track) {
    if (isRunning())
        return false;
    DatabaseLease lease = database_->leaseWorker();
    begin_(Kind::Gpx, file, info);
    using Outcome = std::optional<QString>;
    auto *watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcher<Outcome>::finished, this, [this, watcher] {
        watcher->deleteLater();
        const Outcome failure = watcher->result();
        end_();
        emit gpxFinished(failure);
    });
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [file, lease, track]() mutable -> Outcome {
        const DatabaseLease held = std::move(lease);
        try {
            AppDatabase db(held.filePath());
            std::optional<GpxTrackData> read;
            if (!track)
                read = GpxService().parseGpxFile(file);
            const GpxTrackData &written = track ? *track : *read;
            GpxService::importGpxTrack(written, file, db);
            // A cut name is only logged. The import still reports success.
            if (written.nameCut)
                qWarning().noquote() << "GPX" << file << ": the track name was cut to" << GpxService::kMaxNameChars << "characters";
            return std::nullopt;
        } catch (const std::exception &e) {
            return textOf(e);
        } catch (...) {
            return QStringLiteral("Exception: unknown error");
        }
    }));
    return true;
}
