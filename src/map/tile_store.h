#pragma once
// Stores of fetched tile responses: a bounded memory store, a file store and the two-level
// store of the map screen. A store is shared (std::shared_ptr) by the screen and every request
// still in flight, so a request that finishes after the screen has gone still writes safely.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <optional>

// The time source of the stores and the caching provider; tests move it forward.
using TileClock = std::function<QDateTime()>;
TileClock systemTileClock();

struct CachedTile {
    QString key;        // derived from the request address
    QByteArray data;    // the image bytes as the server sent them
    QDateTime staleAt;  // after this moment the entry is stale
};

class TileStore {
public:
    virtual ~TileStore() = default;
    // The entry for a key, stale or not (a stale copy may still stand in for a failed request).
    virtual std::optional<CachedTile> read(const QString &key) = 0;
    virtual void write(const CachedTile &tile) = 0;
    // The entry just read for this key, served again: only its stale moment changes.
    virtual void renew(const CachedTile &tile) { write(tile); }
    virtual void remove(const QString &key) = 0;
    // Deletes every entry that is stale at `now`.
    virtual void cleanStale(const QDateTime &now) = 0;
    virtual void close() = 0;
};

// Least recently used entries go first; entries above the per-entry limit are not kept. Safe
// to use from several threads (the tile provider reads and writes it from its workers).
class MemoryTileStore : public TileStore {
public:
    static constexpr qint64 kDefaultMaxBytes = 104857600;   // 100 MiB
    static constexpr qint64 kDefaultMaxEntryBytes = 512000;

    explicit MemoryTileStore(qint64 maxBytes = kDefaultMaxBytes, qint64 maxEntryBytes = kDefaultMaxEntryBytes);
    std::optional<CachedTile> read(const QString &key) override;
    void write(const CachedTile &tile) override;
    void remove(const QString &key) override;
    void cleanStale(const QDateTime &now) override;
    void close() override;

    qint64 totalBytes() const;
    int count() const;
    bool contains(const QString &key) const;

private:
    void remove_(const QString &key);

    using Entries = std::list<CachedTile>;  // front: most recently used
    mutable QMutex mutex_;
    Entries entries_;
    QHash<QString, Entries::iterator> index_;
    qint64 maxBytes_;
    qint64 maxEntryBytes_;
    qint64 total_ = 0;
};

// One file per entry in a folder, written atomically; a damaged file reads as a miss and is
// deleted. The store keeps no state beyond its folder, so its stale clean-up may run on a worker
// while the UI thread reads and writes entries.
class FileTileStore : public TileStore {
public:
    // Creates the folder when needed; nullptr when it cannot be used. Reads no entry, so it is
    // cheap whatever the folder holds and lookups work at once; stale entries go with
    // cleanStale.
    static std::shared_ptr<FileTileStore> open(const QString &folder);
    std::optional<CachedTile> read(const QString &key) override;
    void write(const CachedTile &tile) override;
    // Rewrites the stale moment in the file's header in place: serving a tile from disk costs
    // no new file (a whole rewrite per tile shown stalls the map on a busy disk).
    void renew(const CachedTile &tile) override;
    void remove(const QString &key) override;
    // Reads every entry's header and deletes the stale ones, and the leftovers of writes cut
    // short. An entry rewritten meanwhile (fresh again) is kept.
    void cleanStale(const QDateTime &now) override;
    void close() override {}

    QString folder() const { return folder_; }
    QString filePathFor(const QString &key) const;

private:
    explicit FileTileStore(QString folder);
    QString folder_;
};

// Reads memory first, then the file level; writes and cleans both.
class TwoLevelTileStore : public TileStore {
public:
    TwoLevelTileStore(std::shared_ptr<TileStore> primary, std::shared_ptr<TileStore> secondary);
    std::optional<CachedTile> read(const QString &key) override;
    void write(const CachedTile &tile) override;
    void renew(const CachedTile &tile) override;
    void remove(const QString &key) override;
    void cleanStale(const QDateTime &now) override;
    void close() override;

    TileStore *primary() const { return primary_.get(); }
    TileStore *secondary() const { return secondary_.get(); }

private:
    std::shared_ptr<TileStore> primary_;
    std::shared_ptr<TileStore> secondary_;
};

namespace TileCacheFolders {
// <application cache folder>/map_tiles, or empty when there is no cache folder.
QString mapTiles();
// The find detail's small map keeps its own, simpler cache beside it.
QString detailMapTiles();
}  // namespace TileCacheFolders
