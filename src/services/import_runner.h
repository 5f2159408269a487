#pragma once
// The program's one running import, an archive or a GPX file. It belongs to the application
// rather than to the import page, so leaving the page and coming back finds the import still
// running with its progress, and a second import of either kind is refused until it ends: two
// overlapping runs would both miss the other's rows and store them twice.
//
// The work runs on a worker thread on its own connection, taken through a DatabaseProvider lease
// (so a restore refuses meanwhile); the outcome comes back by signal on the thread that owns the
// runner. The runner's state is clear again before the finished signal is emitted.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <memory>
#include <optional>

#include "services/import_service_desktop.h"

class DatabaseProvider;
struct GpxTrackData;

class ImportRunner : public QObject {
    Q_OBJECT
public:
    enum class Kind { None, Archive, Gpx };

    // What an archive import yields; errorText is set instead of a result only for an error
    // outside the import's own handlers (a connection that does not open).
    struct ArchiveOutcome {
        std::optional<ImportResult> result;
        QString errorText;
    };
    struct SkipChoices {
        bool finds = true;
        bool prospections = true;
        bool tracks = true;
    };
    struct Progress {
        int done = 0;
        int total = -1;  // -1 until the first find object is done
    };

    explicit ImportRunner(DatabaseProvider *database, QObject *parent = nullptr);
    ~ImportRunner() override;

    Kind running() const { return running_; }
    bool isRunning() const { return running_ != Kind::None; }
    // The file of the running import; empty while none runs.
    QString file() const { return file_; }
    // The GPX file's "name" and "pointCount" as the page read them; empty unless a GPX import runs.
    QVariantMap gpxInfo() const { return gpxInfo_; }
    // Finds done of finds in the archive of the running archive import, or of the last one.
    Progress progress() const;

    // Each starts the import and yields true, or yields false and starts nothing while an import
    // runs. Throws StateError when no worker connection can be had (during a restore).
    bool startArchive(const QString &file, const SkipChoices &choices);
    // With the track its preview read, that track is written and the file is not read again.
    bool startGpx(const QString &file, const QVariantMap &info, std::shared_ptr<const GpxTrackData> track = nullptr);

signals:
    void runningChanged();
    void archiveFinished(const ImportRunner::ArchiveOutcome &outcome);
    // The error text, or none on success.
    void gpxFinished(const std::optional<QString> &errorText);

private:
    struct SharedProgress {
        std::atomic<int> done{0};
        std::atomic<int> total{-1};
    };
    void begin_(Kind kind, const QString &file, const QVariantMap &info);
    void end_();

    DatabaseProvider *database_;
    Kind running_ = Kind::None;
    QString file_;
    QVariantMap gpxInfo_;
    std::shared_ptr<SharedProgress> progress_;
};
