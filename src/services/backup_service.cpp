#include "services/backup_service.h"

#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "database/integrity_check.h"
#include "database/restore_swap.h"
#include "database/schema_objects.h"
#include "database/sqlite_error.h"
#include "database/statement.h"
#include "database/tables/schema.h"
#include "services/mobile_archive.h"
#include "utils/errors.h"
#include "utils/file_sync.h"
#include "utils/write_errors.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <sqlite3.h>
#include <zip.h>

namespace {

QByteArray encodedPath(const QString &path) {
#ifdef Q_OS_WIN
    return path.toUtf8();  // libzip takes UTF-8 paths on Windows
#else
    return QFile::encodeName(path);
#endif
}

// Owner, group and other bits of a file, as a unix mode.
quint32 unixPermissions(QFileDevice::Permissions p) {
    const auto bits = static_cast<quint32>(p.toInt());
    return (((bits >> 12) & 7u) << 6) | (((bits >> 4) & 7u) << 3) | (bits & 7u);
}

class ArchiveWriter {
public:
    explicit ArchiveWriter(const QString &path) : m_path(path) {
        int code = 0;
        // ZIP_TRUNCATE: libzip builds the archive in a temporary file beside the target and
        // renames it over the target only when zip_close succeeds.
        m_zip = zip_open(encodedPath(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!m_zip) {
            zip_error_t err;
            zip_error_init_with_code(&err, code);
            const QString why = QString::fromUtf8(zip_error_strerror(&err));
            zip_error_fini(&err);
            throw GeneralException(QStringLiteral("Cannot create %1: %2").arg(path, why));
        }
    }
    ~ArchiveWriter() {
        if (m_zip)
            zip_discard(m_zip);  // never finished: the old file stays
    }

    void addFile(const QString &entryName, const QString &filePath, const QFileInfo &info) {
        zip_source_t *source = zip_source_file(m_zip, encodedPath(filePath).constData(), 0, 0)  /* to the end */;
        if (!source)
            fail(QStringLiteral("Cannot read %1").arg(filePath));
        const zip_int64_t index = zip_file_add(m_zip, entryName.toUtf8().constData(), source,
                                               ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            fail(QStringLiteral("Cannot add %1").arg(entryName));
        }
        describe(index, entryName, info, 0100000u);
    }

    void addFolder(const QString &entryName, const QFileInfo &info) {
        const zip_int64_t index = zip_dir_add(m_zip, entryName.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
        if (index < 0)
            fail(QStringLiteral("Cannot add %1").arg(entryName));
        describe(index, entryName, info, 0040000u);
    }

    void finish(const BackupService::Progress &progress) {
        if (progress)
            zip_register_progress_callback_with_state(
                m_zip, 0.01,
                [](zip_t *, double fraction, void *ud) { (*static_cast<const BackupService::Progress *>(ud))(fraction); },
                nullptr, const_cast<BackupService::Progress *>(&progress));
        // The photo files are read here, one after the other, as their entries are written.
        if (zip_close(m_zip) != 0)
            fail(QStringLiteral("Cannot write %1").arg(m_path));
        m_zip = nullptr;
    }

private:
    void describe(zip_int64_t index, const QString &entryName, const QFileInfo &info, quint32 type) {
        const auto i = static_cast<zip_uint64_t>(index);
        if (type == 0100000u &&
            zip_set_file_compression(m_zip, i, ZIP_CM_DEFLATE, BackupService::kDeflateLevel) != 0)
            fail(QStringLiteral("Cannot compress %1").arg(entryName));
        const time_t mtime = static_cast<time_t>(info.lastModified().toSecsSinceEpoch());
        const quint32 mode = type | unixPermissions(info.permissions());
        if (zip_file_set_mtime(m_zip, i, mtime, 0) != 0 ||
            zip_file_set_external_attributes(m_zip, i, 0, ZIP_OPSYS_UNIX, mode << 16) != 0)
            fail(QStringLiteral("Cannot describe %1").arg(entryName));
    }

    [[noreturn]] void fail(const QString &what) {
        const QString why = QString::fromUtf8(zip_strerror(m_zip));
        throw GeneralException(what + QStringLiteral(": ") + why);
    }

    QString m_path;
    zip_t *m_zip = nullptr;
};

// Every folder and file below dir in the order the file system lists them, folders before
// their contents; links are followed, but never into a folder that is already being walked.
void addTree(ArchiveWriter &writer, const QString &dir, const QString &prefix, QStringList &ancestors) {
    const QFileInfoList children = QDir(dir).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &child : children) {
        const QString name = prefix + child.fileName();
        if (child.isDir()) {
            const QString canonical = child.canonicalFilePath();
            if (canonical.isEmpty() || ancestors.contains(canonical)) {
                qWarning().noquote() << "Backup: skipping a link that loops:" << child.filePath();
                continue;
            }
            writer.addFolder(name + QLatin1Char('/'), child);
            ancestors.push_back(canonical);
            addTree(writer, child.filePath(), name + QLatin1Char('/'), ancestors);
            ancestors.pop_back();
        } else if (child.exists()) {
            writer.addFile(name, child.filePath(), child);
        } else {
            qWarning().noquote() << "Backup: skipping a link to nothing:" << child.filePath();
        }
    }
}

// ---- restore checks ----

QString sqliteText(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

using Reason = RestoreRefusal::Reason;

// Each of our tables with its columns' names and declared types (upper case), in their order,
// as a new catalogue has them.
using Columns = QList<QPair<QString, QString>>;

Columns columnsOf(AppDatabase &db, const QString &table) {
    // The name is one of our five; PRAGMA arguments cannot be bound.
    Columns out;
    for (const Row &r : db.querySql(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        out.append({r.readString(QStringLiteral("name")), r.readString(QStringLiteral("type")).toUpper()});
    return out;
}

const QList<QPair<QString, Columns>> &programSchema() {
    static const QList<QPair<QString, Columns>> tables = [] {
        AppDatabase fresh(QStringLiteral(":memory:"));
        QList<QPair<QString, Columns>> out;
        for (const Schema::TableInfo *t : Schema::allTables())
            out.append({QLatin1String(t->name), columnsOf(fresh, QLatin1String(t->name))});
        fresh.close();
        return out;
    }();
    return tables;
}

// The first way in which the database's tables differ from the ones our queries use; empty when
// every table and column is there with its type (more columns or tables do no harm).
QString schemaDifference(AppDatabase &db) {
    for (const auto &[table, expected] : programSchema()) {
        const Columns columns = columnsOf(db, table);
        if (columns.isEmpty())
            return QStringLiteral("it has no table %1").arg(table);
        QHash<QString, QString> found;
        for (const auto &[name, type] : columns)
            found.insert(name, type);
        for (const auto &[name, type] : expected) {
            const auto have = found.constFind(name);
            if (have == found.cend())
                return QStringLiteral("its table %1 has no column %2").arg(table, name);
            if (*have != type)
                return QStringLiteral("its column %1.%2 is %3, not %4")
                    .arg(table, name, have->isEmpty() ? QStringLiteral("untyped") : *have, type);
        }
    }
    return QString();
}

// Set when the restore fails on the thread that unpacks the photos: the database's threads then
// stop at their next step instead of being waited for.
using StopFlag = std::atomic<bool>;

// The backup's database as it came, checked on connections of its own: a sound SQLite file of
// a version we can upgrade. The first puts the file in WAL mode and takes a read snapshot, and
// the integrity check's connections take theirs, before the file is opened as a catalogue; WAL
// keeps everything that opening writes out of the snapshot, so the check and the opening run
// side by side on the one staged file. Closed last, the first connection folds the opening's
// log into the file, without a flush of its own (the restore flushes everything before it
// commits).
class DatabaseCheck {
public:
    DatabaseCheck(const QString &path, const StopFlag &stop) : m_db(nullptr, sqlite3_close_v2) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.read(16) != QByteArray("SQLite format 3\0", 16))
            throw RestoreRefusal(Reason::Damaged, QStringLiteral("The backup's database.db is not a database"));
        file.close();
        try {
            m_db.reset(openDatabaseFile(encodedPath(path), SQLITE_OPEN_READWRITE));
        } catch (const SqliteException &e) {
            throw RestoreRefusal(Reason::Damaged, QStringLiteral("The backup's database cannot be opened: %1").arg(e.message()));
        }
        run(QStringLiteral("PRAGMA synchronous = OFF"));
        run(QStringLiteral("PRAGMA journal_mode = WAL"));
        run(QStringLiteral("BEGIN"));
        run(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));  // the snapshot starts here
        // The check's own connections, each on the same snapshot; the photos unpack and the
        // catalogue opens meanwhile, on two other threads.
        try {
            m_integrity.emplace(path, std::clamp(QThread::idealThreadCount() - 1, 1, 4), stop);
        } catch (const SqliteException &e) {
            throw RestoreRefusal(Reason::Damaged, QStringLiteral("The backup's database is damaged: %1").arg(e.message()));
        }
    }

    // SQLite's full integrity check (an index out of step with its table included) and the version.
    void check() {
        QString verdict;
        qint64 version = 0;
        try {
            verdict = m_integrity->run();
            m_integrity.reset();
            Statement v(m_db.get(), QStringLiteral("PRAGMA user_version"));
            version = v.step() ? v.columnInt(0) : 0;
        } catch (const SqliteException &e) {
            throw RestoreRefusal(Reason::Damaged, QStringLiteral("The backup's database is damaged: %1").arg(e.message()));
        }
        if (verdict != QLatin1String("ok"))
            throw RestoreRefusal(Reason::Damaged, QStringLiteral("The backup's database is damaged: %1").arg(verdict));
        if (version < 1)
            throw RestoreRefusal(Reason::NotACatalogue, QStringLiteral("The backup's database has no schema version"));
        if (version > AppDatabase::schemaVersion)
            throw RestoreRefusal(
                Reason::NewerVersion,
                QStringLiteral("The backup comes from a newer version of the program (database version %1)").arg(version));
    }

    void close(const QString &path) {
        m_integrity.reset();  // this connection must be the last, to fold the log into the file
        run(QStringLiteral("COMMIT"));
        if (sqlite3_close(m_db.get()) != SQLITE_OK)
            throw GeneralException(QStringLiteral("Cannot close %1: %2").arg(path, sqliteText(m_db.get())));
        m_db.release();
        // Without its log, or the log would stay behind in the staging folder.
        if (QFileInfo::exists(path + QStringLiteral("-wal")))
            throw GeneralException(QStringLiteral("Cannot close %1").arg(path));
    }

private:
    void run(const QString &sql) {
        try {
            Statement(m_db.get(), sql).run();
        } catch (const SqliteException &e) {
            throw RestoreRefusal(Reason::Damaged, QStringLiteral("The backup's database is damaged: %1").arg(e.message()));
        }
    }

    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> m_db;
    std::optional<IntegrityCheck> m_integrity;
};

// Photo rows that name a restored file under another machine's data folder are pointed at
// this machine's copy of it.
void rewritePhotoPaths(AppDatabase &db, const QSet<QString> &restored, const QString &photosFolder) {
    if (restored.isEmpty())
        return;
    QList<QPair<qint64, QString>> changes;
    for (const Row &r : db.querySql(QStringLiteral("SELECT id, local_path FROM photos"))) {
        const QString now = BackupService::rewrittenPhotoPath(r.readString(QStringLiteral("local_path")), restored, photosFolder);
        if (!now.isEmpty())
            changes.push_back({r.readInt(QStringLiteral("id")), now});
    }
    if (!changes.isEmpty())
        db.transaction([&] {
            for (const auto &[id, now] : changes)
                db.executeSql(QStringLiteral("UPDATE photos SET local_path = ? WHERE id = ?"), {now, id});
        });
}

// Before anything of the staged database is run, it must hold no schema object the program
// does not create: a trigger would act in the upgrade, the photo paths' rewrite or any later
// edit, a view would stand in for one of our tables.
void checkSchemaObjects(const QString &path) {
    QString foreign;
    try {
        Connection raw;
        raw.open(path);
        foreign = SchemaObjects::firstForeign(raw);
        raw.close();
    } catch (const SqliteException &e) {
        throw RestoreRefusal(Reason::NotACatalogue,
                             QStringLiteral("The backup's database cannot be opened as a catalogue: %1").arg(e.message()));
    }
    if (!foreign.isEmpty())
        throw RestoreRefusal(Reason::NotACatalogue,
                             QStringLiteral("The backup's database is not a catalogue of this program: %1").arg(foreign));
}

// The staged database is opened as the program opens a catalogue (so an older one is upgraded
// here, on the copy) and must then have our schema; then its photo paths are made to name the
// restored files.
void openAsCatalogue(const QString &path, const QSet<QString> &restored, const QString &photosFolder) {
    checkSchemaObjects(path);
    AppDatabase db(path);
    try {
        db.connection();
        const QString difference = schemaDifference(db);
        if (!difference.isEmpty())
            throw RestoreRefusal(Reason::NotACatalogue,
                                 QStringLiteral("The backup's database is not a catalogue of this program: %1").arg(difference));
    } catch (const SqliteException &e) {
        // When integrity_check passed, what failed is the upgrade of tables that are not ours.
        throw RestoreRefusal(Reason::NotACatalogue,
                             QStringLiteral("The backup's database cannot be opened as a catalogue: %1").arg(e.message()));
    }
    try {
        rewritePhotoPaths(db, restored, photosFolder);
        db.close();
    } catch (const SqliteException &e) {
        throw GeneralException(QStringLiteral("The backup's photo paths cannot be updated: %1").arg(e.message()));
    }
}

// One entry written whole to path and started on its way to the disk: the flush before the swap
// then has little left to wait for. Returns early, the file partly written, once `stop` is set.
void stageEntry(const MobileArchive &archive, const MobileArchive::Entry &entry, const QString &path, qint64 size,
                const StopFlag *stop = nullptr) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw GeneralException(QStringLiteral("Cannot write %1: %2").arg(path, WriteErrors::reason(out)));
    MobileArchive::EntryReader reader(archive, entry, size);
    for (QByteArray piece = reader.next(); !piece.isEmpty(); piece = reader.next()) {
        if (stop && *stop)
            return;
        if (!WriteErrors::writeAll(out, piece))
            throw GeneralException(QStringLiteral("Cannot write entry %1: %2").arg(entry.name, WriteErrors::reason(out)));
    }
    if (!out.flush() || out.error() != QFileDevice::NoError)
        throw GeneralException(QStringLiteral("Cannot write %1: %2").arg(path, WriteErrors::reason(out)));
    FileSync::startWriteback(out.handle());
}

// The backup's database entry; a backup without one is refused before anything is touched.
const MobileArchive::Entry &databaseEntryOf(const MobileArchive &archive) {
    const MobileArchive::Entry *entry = archive.findExact(QLatin1String(BackupService::kDatabaseEntry));
    if (!entry || entry->isFolder)
        throw GeneralException(QStringLiteral("Záloha neobsahuje soubor databáze (database.db)"));
    return *entry;
}

// Where the database goes and what its photo paths are rewritten for.
struct DatabaseJob {
    QString staged;
    qint64 bytes = 0;  // as the archive declares
    QSet<QString> restored;
    QString photosFolder;
};

// The archive's database, unpacked into its staged place, checked on a thread of its own while
// it is opened as a catalogue on this one. Both must be good, and the check's verdict comes
// first: a damaged file is refused as damaged, whatever its opening made of it.
void stageDatabase(const MobileArchive &archive, const DatabaseJob &job, const StopFlag &stop) {
    stageEntry(archive, databaseEntryOf(archive), job.staged, job.bytes, &stop);
    if (stop)
        return;
    DatabaseCheck check(job.staged, stop);
    std::future<void> checked = std::async(std::launch::async, [&check] { check.check(); });
    std::exception_ptr opening;
    try {
        openAsCatalogue(job.staged, job.restored, job.photosFolder);
    } catch (...) {
        opening = std::current_exception();
    }
    checked.get();
    if (opening)
        std::rethrow_exception(opening);
    check.close(job.staged);
}

// The database's part of a restore, on a thread of its own. Its handle on the archive (libzip's
// are not shared between threads) opens at once, beside the one that checks the archive whole;
// the database is unpacked and checked once start() says where it goes. stop() and the
// destructor end the thread early and wait for it.
class DatabaseStaging {
public:
    explicit DatabaseStaging(const QString &archivePath)
        : m_done(std::async(std::launch::async, [this, archivePath] {
              const MobileArchive own(archivePath);
              const std::optional<DatabaseJob> job = m_jobReady.get();
              if (job && !m_stop)
                  stageDatabase(own, *job, m_stop);
          })) {}
    ~DatabaseStaging() { stop(); }
    DatabaseStaging(const DatabaseStaging &) = delete;
    DatabaseStaging &operator=(const DatabaseStaging &) = delete;

    void start(DatabaseJob job) {
        m_job.set_value(std::move(job));
        m_started = true;
    }
    void stop() {
        m_stop = true;
        if (!m_started) {
            m_job.set_value(std::nullopt);
            m_started = true;
        }
        if (m_done.valid())
            m_done.wait();
    }
    // Passes on the thread's failure, once it has ended (at once unless `wait`).
    void passOnFailure(bool wait) {
        if (m_done.valid() && (wait || m_done.wait_for(std::chrono::seconds(0)) == std::future_status::ready))
            m_done.get();
    }

private:
    StopFlag m_stop{false};
    std::promise<std::optional<DatabaseJob>> m_job;
    std::future<std::optional<DatabaseJob>> m_jobReady = m_job.get_future();
    bool m_started = false;
    std::future<void> m_done;  // last: the thread uses the members above
};

}  // namespace

QString BackupService::suggestedFileName(const QDate &date) {
    return QStringLiteral("kelmora_backup_%1_%2_%3.zip").arg(date.year()).arg(date.month()).arg(date.day());
}

QString BackupService::getDatabaseFolder() { return DataFolder::path(); }

QString BackupService::rewrittenPhotoPath(const QString &stored, const QSet<QString> &restored,
                                          const QString &photosFolder) {
    QString slashed = stored;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QString marker = QStringLiteral("/Kelmora/photos/");
    for (qsizetype at = slashed.indexOf(marker); at >= 0; at = slashed.indexOf(marker, at + 1)) {
        const QString rest = slashed.mid(at + marker.size());
        if (restored.contains(rest)) {
            const QString now = photosFolder + QLatin1Char('/') + rest;
            return now == stored ? QString() : now;
        }
    }
    return QString();
}

void BackupService::createBackup(DatabaseProvider &provider, const QString &path, const Progress &progress) {
    createBackup(provider.leaseWorker(), path, progress);
}

void BackupService::createBackup(const DatabaseLease &lease, const QString &path, const Progress &progress,
                                 const BackupOptions &options) {
    if (!lease.isValid())
        throw StateError(QStringLiteral("No database to back up"));
    const RestoreLayout layout(lease.filePath());
    // A private folder (0700): nobody else can read the copy or plant a link in its place.
    QTemporaryDir temp;
    if (!temp.isValid())
        throw GeneralException(QStringLiteral("Cannot create a temporary folder: %1").arg(temp.errorString()));
    const QString copy = temp.filePath(QStringLiteral("database.db"));
    {
        AppDatabase database(lease.filePath());
        // The copy is read once and deleted: syncing it to disk would only cost time.
        database.executeSql(QStringLiteral("PRAGMA synchronous = OFF"));
        database.backupDatabase(copy);
        database.close();
    }
    ArchiveWriter writer(path);
    writer.addFile(QLatin1String(kDatabaseEntry), copy, QFileInfo(copy));
    const QFileInfo photos(layout.photos());
    if (photos.isDir()) {
        QStringList ancestors{photos.canonicalFilePath()};
        addTree(writer, layout.photos(), QStringLiteral("photos/"), ancestors);
    }
    writer.finish(progress);
    // "Completed" means on the disk: the archive, then the name it got in its folder.
    RestoreFileOps &ops = options.fileOps ? *options.fileOps : RestoreFileOps::standard();
    if (!ops.syncFile(path))
        throw GeneralException(QStringLiteral("Cannot flush %1").arg(path));
    const QString folder = QFileInfo(path).absolutePath();
    if (!ops.syncFolder(folder))
        throw GeneralException(QStringLiteral("Cannot flush %1").arg(folder));
}

void BackupService::restoreBackup(DatabaseProvider &provider, const QString &path, const Progress &progress,
                                  const RestoreOptions &options) {
    if (!provider.isRestoring())
        throw StateError(QStringLiteral("No restore has begun"));
    RestoreFileOps &ops = options.fileOps ? *options.fileOps : RestoreFileOps::standard();
    const QString databaseFile = provider.filePath();
    QDir().mkpath(QFileInfo(databaseFile).absolutePath());
    const RestoreLayout layout(databaseFile);

    // The database unpacks and is checked on threads of its own while the photos unpack here;
    // only this thread reports progress.
    DatabaseStaging database(path);
    const MobileArchive archive(path, ArchiveLimits(), /*checkConsistency=*/true);
    const MobileArchive::Entry &databaseEntry = databaseEntryOf(archive);

    RestoreSwap::recover(layout, ops);  // leftovers of an earlier attempt
    if (QFileInfo::exists(layout.staging()))
        throw GeneralException(QStringLiteral("Cannot remove %1").arg(layout.staging()));

    // What gets written: each photo file whose target stays below photos/, and the database.
    struct Target {
        const MobileArchive::Entry *entry;
        QString path;
        qint64 size;
    };
    QList<Target> targets;
    QSet<QString> restored;  // photos-relative paths
    const QString stagedPhotosPrefix = layout.stagedPhotos() + QLatin1Char('/');
    auto declared = [&](const MobileArchive::Entry &e) {
        const std::optional<qint64> size = archive.declaredSize(e);
        if (!size)
            throw GeneralException(QStringLiteral("The backup's entry %1 has no size").arg(e.name));
        return *size;
    };
    const qint64 databaseBytes = declared(databaseEntry);
    qint64 totalBytes = databaseBytes;
    for (const MobileArchive::Entry &e : archive.entries()) {
        if (e.isFolder || !e.name.startsWith(QLatin1String("photos/")))
            continue;
        const QString target = QDir::cleanPath(stagedPhotosPrefix + e.name.mid(7));
        if (!target.startsWith(stagedPhotosPrefix)) {
            qWarning().noquote() << "Restore: skipping an entry outside the photos folder:" << e.name;
            continue;
        }
        targets.push_back({&e, target, declared(e)});
        restored.insert(target.mid(stagedPhotosPrefix.size()));
        totalBytes += targets.back().size;
    }
    const qint64 free = options.freeBytes ? options.freeBytes(layout.dataFolder())
                                          : QStorageInfo(layout.dataFolder()).bytesAvailable();
    if (free >= 0 && totalBytes > free)
        throw GeneralException(QStringLiteral("Not enough free space to restore the backup (%1 bytes needed, %2 free)")
                                   .arg(totalBytes)
                                   .arg(free));

    // Unpack and check; the live catalogue is not touched until all of it is good.
    try {
        if (!QDir().mkpath(layout.stagedPhotos()))
            throw GeneralException(QStringLiteral("Cannot create %1").arg(layout.stagedPhotos()));
        QSet<QString> folders{layout.staging(), layout.stagedPhotos()};
        QStringList written{layout.stagedDatabase()};
        written.reserve(targets.size() + 1);
        database.start({layout.stagedDatabase(), databaseBytes, restored, layout.photos()});
        qint64 done = 0;
        for (const Target &t : targets) {
            const QString folder = QFileInfo(t.path).absolutePath();
            if (!folders.contains(folder)) {
                if (!QDir().mkpath(folder))
                    throw GeneralException(QStringLiteral("Cannot create the folder of %1").arg(t.path));
                // Its parents up to the staging folder received a new entry too.
                for (QString f = folder; f.size() > layout.staging().size() && !folders.contains(f);
                     f = QFileInfo(f).absolutePath())
                    folders.insert(f);
            }
            stageEntry(archive, *t.entry, t.path, t.size);
            written.append(t.path);
            done += t.size;
            if (progress && totalBytes > 0)
                progress(0.9 * static_cast<double>(done) / static_cast<double>(totalBytes));
            // A refused database ends the restore before the rest of the photos unpack.
            database.passOnFailure(/*wait=*/false);
        }
        database.passOnFailure(/*wait=*/true);
        if (progress)
            progress(0.9);
        // Every staged file, then every folder that received one, before the swap commits.
        if (!ops.syncFiles(written))
            throw GeneralException(QStringLiteral("Cannot flush the restored files in %1").arg(layout.staging()));
        QStringList deepestFirst(folders.cbegin(), folders.cend());
        std::sort(deepestFirst.begin(), deepestFirst.end(), std::greater<>());
        for (const QString &f : deepestFirst)
            if (!ops.syncFolder(f))
                throw GeneralException(QStringLiteral("Cannot flush %1").arg(f));
        RestoreSwap::swapIn(layout, [&provider] { provider.closeForRestore(); }, ops);
    } catch (...) {
        database.stop();  // no longer writing into the staging folder
        // On this worker the leftovers are deleted at once.
        if (QFileInfo::exists(layout.staging()) && !QDir(layout.staging()).removeRecursively())
            qWarning().noquote() << "Restore: the staging folder could not be deleted:" << layout.staging();
        if (!RestoreSwap::removeTrash(layout))
            qWarning().noquote() << "Restore: a replaced catalogue could not be deleted in" << layout.dataFolder();
        throw;
    }
    provider.removeTrashInBackground();
    if (progress)
        progress(1.0);
}
