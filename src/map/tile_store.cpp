#include "map/tile_store.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <filesystem>

TileClock systemTileClock() {
    return [] { return QDateTime::currentDateTimeUtc(); };
}

// ---- memory ----

MemoryTileStore::MemoryTileStore(qint64 maxBytes, qint64 maxEntryBytes)
    : maxBytes_(maxBytes), maxEntryBytes_(maxEntryBytes) {}

std::optional<CachedTile> MemoryTileStore::read(const QString &key) {
    const QMutexLocker lock(&mutex_);
    auto it = index_.find(key);
    if (it == index_.end())
        return std::nullopt;
    entries_.splice(entries_.begin(), entries_, it.value());
    return *it.value();
}

void MemoryTileStore::write(const CachedTile &tile) {
    if (tile.data.size() > maxEntryBytes_)
        return;
    const QMutexLocker lock(&mutex_);
    remove_(tile.key);
    entries_.push_front(tile);
    index_.insert(tile.key, entries_.begin());
    total_ += tile.data.size();
    while (total_ > maxBytes_ && !entries_.empty()) {
        total_ -= entries_.back().data.size();
        index_.remove(entries_.back().key);
        entries_.pop_back();
    }
}

void MemoryTileStore::remove(const QString &key) {
    const QMutexLocker lock(&mutex_);
    remove_(key);
}

void MemoryTileStore::remove_(const QString &key) {
    auto it = index_.find(key);
    if (it == index_.end())
        return;
    total_ -= it.value()->data.size();
    entries_.erase(it.value());
    index_.erase(it);
}

void MemoryTileStore::cleanStale(const QDateTime &now) {
    const QMutexLocker lock(&mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->staleAt <= now) {
            total_ -= it->data.size();
            index_.remove(it->key);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void MemoryTileStore::close() {
    Entries dropped;
    {
        const QMutexLocker lock(&mutex_);
        dropped.swap(entries_);
        index_.clear();
        total_ = 0;
    }
}

qint64 MemoryTileStore::totalBytes() const {
    const QMutexLocker lock(&mutex_);
    return total_;
}

int MemoryTileStore::count() const {
    const QMutexLocker lock(&mutex_);
    return int(index_.size());
}

bool MemoryTileStore::contains(const QString &key) const {
    const QMutexLocker lock(&mutex_);
    return index_.contains(key);
}

// ---- files ----
// File layout: magic, format version, stale moment (ms since epoch, UTC), key, data, and a
// SHA-1 over key and data so a torn or altered file is recognised.

namespace {
constexpr quint32 kMagic = 0x4B544C31;  // "KTL1"
constexpr const char *kSuffix = ".tile";

std::optional<CachedTile> readTileFile(const QString &path, bool headerOnly) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream in(&f);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    qint64 staleMs = 0;
    in >> magic >> staleMs;
    if (in.status() != QDataStream::Ok || magic != kMagic)
        return std::nullopt;
    CachedTile t;
    t.staleAt = QDateTime::fromMSecsSinceEpoch(staleMs, Qt::UTC);
    if (headerOnly)
        return t;
    QByteArray digest;
    in >> t.key >> t.data >> digest;
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(t.key.toUtf8());
    h.addData(t.data);
    if (h.result() != digest)
        return std::nullopt;
    return t;
}
}  // namespace

FileTileStore::FileTileStore(QString folder) : folder_(std::move(folder)) {}

std::shared_ptr<FileTileStore> FileTileStore::open(const QString &folder) {
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return nullptr;
    QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
        return nullptr;
    return std::shared_ptr<FileTileStore>(new FileTileStore(folder));
}

QString FileTileStore::filePathFor(const QString &key) const {
    const QByteArray name = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder_ + QLatin1Char('/') + QString::fromLatin1(name) + QLatin1String(kSuffix);
}

std::optional<CachedTile> FileTileStore::read(const QString &key) {
    const QString path = filePathFor(key);
    if (!QFile::exists(path))
        return std::nullopt;
    auto tile = readTileFile(path, false);
    if (!tile || tile->key != key) {
        QFile::remove(path);  // damaged (or a hash clash): a miss, and make room for a good copy
        return std::nullopt;
    }
    return tile;
}

void FileTileStore::write(const CachedTile &tile) {
    // A temporary file renamed over the entry, without a sync: a tile is only a cache, and the
    // checksum turns a file torn by a crash into a miss. Syncing every tile (as QSaveFile does)
    // would stall the thread that paints the map.
    const QString path = filePathFor(tile.key);
    const QString temp = path + QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate64(), 16);
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(tile.key.toUtf8());
    h.addData(tile.data);
    QDataStream out(&f);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << qint64(tile.staleAt.toMSecsSinceEpoch()) << tile.key << tile.data << h.result();
    const bool written = out.status() == QDataStream::Ok && f.flush();
    f.close();
    std::error_code ec;
    if (written)
        std::filesystem::rename(std::filesystem::path(temp.toStdU16String()),
                                std::filesystem::path(path.toStdU16String()), ec);
    if (!written || ec)
        QFile::remove(temp);
}

void FileTileStore::renew(const CachedTile &tile) {
    // The stale moment sits right after the magic and is not covered by the checksum, so it can
    // change alone; a file that is not ours (or gone) is written whole.
    QFile f(filePathFor(tile.key));
    if (f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        QDataStream io(&f);
        io.setVersion(QDataStream::Qt_6_4);
        quint32 magic = 0;
        io >> magic;
        if (io.status() == QDataStream::Ok && magic == kMagic && f.seek(sizeof(quint32))) {
            io << qint64(tile.staleAt.toMSecsSinceEpoch());
            if (io.status() == QDataStream::Ok && f.flush())
                return;
        }
        f.close();
    }
    write(tile);
}

void FileTileStore::remove(const QString &key) { QFile::remove(filePathFor(key)); }

void FileTileStore::cleanStale(const QDateTime &now) {
    // Wall-clock time, as the file system stamps files (`now` may be another clock's).
    const QDateTime scanStarted = QDateTime::currentDateTimeUtc();
    QDir dir(folder_);
    const QStringList files = dir.entryList({QStringLiteral("*") + QLatin1String(kSuffix)}, QDir::Files);
    for (const QString &name : files) {
        const QString path = dir.filePath(name);
        const auto header = readTileFile(path, true);
        if (header && header->staleAt > now)
            continue;
        // The map may have fetched this tile again and renamed a fresh copy over it since the
        // header was read: look once more right before deleting.
        const auto again = readTileFile(path, true);
        if (!again || again->staleAt <= now)
            QFile::remove(path);
    }
    // Leftovers of writes cut short (the atomic write's temporary files); one being written
    // right now is younger than the scan and stays.
    const QStringList partial = dir.entryList({QStringLiteral("*") + QLatin1String(kSuffix) + QStringLiteral(".*")}, QDir::Files);
    for (const QString &name : partial) {
        const QFileInfo info(dir.filePath(name));
        if (info.lastModified().toUTC().addSecs(60) < scanStarted)
            QFile::remove(info.filePath());
    }
}

// ---- two levels ----

TwoLevelTileStore::TwoLevelTileStore(std::shared_ptr<TileStore> primary, std::shared_ptr<TileStore> secondary)
    : primary_(std::move(primary)), secondary_(std::move(secondary)) {}

std::optional<CachedTile> TwoLevelTileStore::read(const QString &key) {
    if (auto t = primary_->read(key))
        return t;
    return secondary_->read(key);
}

void TwoLevelTileStore::write(const CachedTile &tile) {
    primary_->write(tile);
    secondary_->write(tile);
}

void TwoLevelTileStore::renew(const CachedTile &tile) {
    primary_->write(tile);
    secondary_->renew(tile);
}

void TwoLevelTileStore::remove(const QString &key) {
    primary_->remove(key);
    secondary_->remove(key);
}

void TwoLevelTileStore::cleanStale(const QDateTime &now) {
    primary_->cleanStale(now);
    secondary_->cleanStale(now);
}

void TwoLevelTileStore::close() {
    primary_->close();
    secondary_->close();
}

namespace TileCacheFolders {
QString mapTiles() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/map_tiles");
}
QString detailMapTiles() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/detail_map_tiles");
}
}  // namespace TileCacheFolders
