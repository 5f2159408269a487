#pragma once
// Photo thumbnails decoded at one width on a small thread pool of their own, kept in memory up
// to a fixed number of bytes (least recently used go first).
//
//   ThumbnailCache cache(400);
//   connect(&cache, &ThumbnailCache::finished, view, [view](const QString &) { view->update(); });
//   cache.setWanted(pathsOfVisibleTiles);     // queued decodes of other paths are dropped
//   ThumbnailCache::Entry e = cache.lookup(path);   // Ready / Failed, else request(path)
//
// A queued request whose path is no longer wanted when a worker reaches it is skipped, so a fast
// scroll decodes only what stays in view. A file that is missing, not a regular file or does not
// decode becomes Failed (and is not tried again until it leaves the cache). UI thread only; the
// destructor waits for the decodes already running.
//
// An entry is known by its key, which is the path unless request(key, path) names another one:
// a key that also names the photo row (say) tells a new photo at a reused path from the old one.
#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>

class ThumbnailCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultCapBytes = 96ll * 1024 * 1024;
    static constexpr int kDefaultThreads = 3;
    // A cache going with at least this many bytes has the freed memory returned to the system.
    static constexpr qint64 kTrimFromBytes = 4ll * 1024 * 1024;

    enum class State { Absent, Pending, Ready, Failed };
    struct Entry {
        State state = State::Absent;
        QImage image;  // set when Ready
    };

    // width: the decode width (never enlarged); capBytes: the most image bytes kept.
    explicit ThumbnailCache(int width, qint64 capBytes = kDefaultCapBytes, int threads = kDefaultThreads,
                            QObject *parent = nullptr);
    ~ThumbnailCache() override;

    int width() const { return width_; }
    qint64 capBytes() const { return capBytes_; }

    // What is known of path; a hit counts as a use for the eviction order.
    Entry lookup(const QString &path);
    // Queues a decode unless path is cached or already queued; the request is wanted until the
    // next setWanted() that leaves it out.
    void request(const QString &path);
    // The same for the file at path, known as key (lookup, setWanted and finished take the key).
    void request(const QString &key, const QString &path);
    // The paths whose queued decodes still matter (the tiles in view); others are dropped before
    // they start. Already running decodes finish and are cached.
    void setWanted(const QSet<QString> &paths);
    // Forgets every image (files changed on disk); running decodes still land.
    void clear();

    // Bytes of the images held, the most ever held, and decodes run to the end (for tests and
    // benchmarks).
    qint64 bytes() const { return cache_.totalCost(); }
    qint64 peakBytes() const { return peakBytes_; }
    int decodeCount() const { return decodeCount_.load(); }
    int pendingCount() const { return int(pending_.size()); }
    // The pool the decodes run on (tests hold it busy to see dropped requests).
    QThreadPool *pool() { return &pool_; }

    // The part of an image of size `image` that covers a box of size `box` (centred crop, no
    // stretching): draw that source rect into the box.
    static QRectF coverSource(const QSizeF &image, const QSizeF &box);

signals:
    // A decode of path ended (Ready or Failed); skipped requests send nothing.
    void finished(const QString &path);

private:
    struct Request {
        std::atomic_bool wanted{true};
    };
    void deliver_(const QString &path, const QImage &image);
    void insert_(const QString &path, const QImage &image);

    int width_;
    qint64 capBytes_;
    QThreadPool pool_;
    // cost = bytes; a failed path is held as a null image with a small cost.
    QCache<QString, QImage> cache_;
    QHash<QString, std::shared_ptr<Request>> pending_;
    qint64 peakBytes_ = 0;
    std::atomic_int decodeCount_{0};
};
