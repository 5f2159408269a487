// The restore of a backup into the private data folder: the input is a ZIP, or entries written
// as "@@ <name>" lines (the database first) packed into one with correct CRCs. An entry
// "@@ schema.sql" varies the schema instead of the bytes: its statements are run on a sound
// catalogue of the program (one find, its photo row naming the backup's "photos/r.jpg" under
// another machine's data folder), which becomes the backup's database. A refused backup leaves
// the live catalogue byte for byte as it was; a restored one holds no trigger or view and our
// tables are tables.
#include "fuzz_sandbox.h"

#include "database/app_database.h"
#include "database/database_provider.h"
#include "services/backup_service.h"
#include "utils/errors.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <algorithm>
#include <cstdint>
#include <sqlite3.h>

namespace {

// The live catalogue every restore replaces: one find with one photo file.
void fillLiveCatalogue() {
    static QByteArray database;
    const QString photo = FuzzSandbox::photosFolder() + QStringLiteral("/live.jpg");
    if (database.isEmpty()) {
        FuzzSandbox::resetCatalogue();
        {
            AppDatabase db(FuzzSandbox::databaseFile());
            const qint64 id = db.insertFind(FindsCompanion{.name = QStringLiteral("Live"), .material = QStringLiteral("Bronz"),
                                                           .condition = QStringLiteral("ok"), .latitude = 50.0, .longitude = 14.0,
                                                           .discoveryDate = QDateTime::fromSecsSinceEpoch(86400)});
            db.insertPhoto(PhotosCompanion::insert(id, QStringLiteral("live.jpg"), photo));
            db.close();
        }
        QFile f(FuzzSandbox::databaseFile());
        if (!f.open(QIODevice::ReadOnly) || (database = f.readAll()).isEmpty())
            FuzzSandbox::fail(QStringLiteral("cannot read the live catalogue"));
    }
    FuzzSandbox::resetCatalogue();
    QDir().mkpath(FuzzSandbox::photosFolder());
    for (const auto &[path, bytes] : {std::pair{FuzzSandbox::databaseFile(), database}, std::pair{photo, QByteArray("live photo")}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            FuzzSandbox::fail(QStringLiteral("cannot write %1").arg(path));
    }
}

// Every file and folder of the data folder with its content hash.
QMap<QString, QByteArray> hashes() {
    QMap<QString, QByteArray> out;
    const QString root = FuzzSandbox::dataFolder();
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        if (rel.endsWith(QLatin1String("-wal")) || rel.endsWith(QLatin1String("-shm")))
            continue;
        QFile f(path);
        out.insert(rel, it.fileInfo().isDir() || !f.open(QIODevice::ReadOnly)
                            ? QByteArray("<folder>")
                            : QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return out;
}

// A sound catalogue with the statements of `sql` run on it; none of them can reach another file
// (no ATTACH, so no VACUUM INTO either), and each is bounded in time and size.
QByteArray plantedDatabase(const QByteArray &sql) {
    static QByteArray sound;
    if (sound.isEmpty()) {
        const QString path = FuzzSandbox::writeInput(QStringLiteral("planted.db"), QByteArray());
        QFile::remove(path);
        {
            AppDatabase db(path);
            const qint64 id = db.insertFind(FindsCompanion{.name = QStringLiteral("Planted"), .material = QStringLiteral("Bronz"),
                                                           .condition = QStringLiteral("ok"), .latitude = 50.0, .longitude = 14.0,
                                                           .discoveryDate = QDateTime::fromSecsSinceEpoch(86400)});
            db.insertPhoto(PhotosCompanion::insert(id, QStringLiteral("r.jpg"), QStringLiteral("/home/other/Kelmora/photos/r.jpg")));
            // Out of WAL: the planting below then leaves no side files behind.
            db.executeSql(QStringLiteral("PRAGMA journal_mode = DELETE"));
            db.close();
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || (sound = f.readAll()).isEmpty())
            FuzzSandbox::fail(QStringLiteral("cannot read the planted catalogue"));
    }
    const QString path = FuzzSandbox::writeInput(QStringLiteral("planted.db"), sound);
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        FuzzSandbox::fail(QStringLiteral("cannot open the planted catalogue"));
    }
    sqlite3_limit(raw, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(raw, SQLITE_LIMIT_LENGTH, 1 << 20);
    sqlite3_set_authorizer(
        raw,
        [](void *, int action, const char *arg, const char *, const char *, const char *) {
            if (action == SQLITE_ATTACH || action == SQLITE_DETACH)
                return SQLITE_DENY;
            // Forged schema rows too ("finds" as a view in sqlite_master), but no other pragma.
            if (action == SQLITE_PRAGMA)
                return arg && (qstricmp(arg, "writable_schema") == 0 || qstricmp(arg, "user_version") == 0)
                           ? SQLITE_OK
                           : SQLITE_DENY;
            return SQLITE_OK;
        },
        nullptr);
    int steps = 0;
    sqlite3_progress_handler(raw, 1000, [](void *n) { return ++*static_cast<int *>(n) > 2000 ? 1 : 0; }, &steps);
    sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr);  // a failing statement ends the planting there
    if (sqlite3_close(raw) != SQLITE_OK)
        FuzzSandbox::fail(QStringLiteral("cannot close the planted catalogue"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        FuzzSandbox::fail(QStringLiteral("cannot read the planted catalogue"));
    return f.readAll();
}

// The input's archive: with a schema entry, the planted catalogue as its database, first.
QByteArray backupOf(const QByteArray &input) {
    QVector<FuzzSandbox::Entry> entries = FuzzSandbox::splitEntries(input, BackupService::kDatabaseEntry);
    const auto schema = std::find_if(entries.begin(), entries.end(),
                                     [](const FuzzSandbox::Entry &e) { return e.name == "schema.sql"; });
    if (input.startsWith("PK") || schema == entries.end())
        return FuzzSandbox::archiveOf(input, BackupService::kDatabaseEntry);
    const QByteArray sql = schema->content;
    entries.erase(schema);
    entries.prepend({BackupService::kDatabaseEntry, plantedDatabase(sql)});
    return FuzzSandbox::zipOf(entries);
}

// A restored catalogue's schema: none of the objects through which a backup could act later.
void checkRestoredSchema() {
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(FuzzSandbox::databaseFile()).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(raw);
        FuzzSandbox::fail(QStringLiteral("the restored catalogue cannot be opened"));
    }
    sqlite3_stmt *stmt = nullptr;
    const char *sql = "SELECT type || ' ' || name FROM sqlite_master WHERE type IN ('trigger', 'view') OR "
                      "(name IN ('finds', 'photos', 'tracks', 'categories', 'prospections') AND (type <> 'table' OR rootpage = 0))";
    QString found;
    if (sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr) != SQLITE_OK)
        found = QString::fromUtf8(sqlite3_errmsg(raw));
    else if (sqlite3_step(stmt) == SQLITE_ROW)
        found = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    if (!found.isEmpty())
        FuzzSandbox::fail(QStringLiteral("the restored catalogue holds %1").arg(found));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzSandbox::start();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    fillLiveCatalogue();
    const QMap<QString, QByteArray> before = hashes();
    const QString path = FuzzSandbox::writeInput(QStringLiteral("fuzz_backup.zip"), backupOf(input));
    bool restored = false;
    {
        DatabaseProvider provider(FuzzSandbox::databaseFile());
        provider.beginRestore();
        FUZZ_EXPECT_ERRORS("restoreBackup", {
            BackupService().restoreBackup(provider, path);
            restored = true;
        });
        provider.endRestore(restored);
        // The replaced catalogue is deleted on a thread of its own.
        provider.waitForTrashRemoval();
    }
    if (restored) {
        if (!QDir(FuzzSandbox::dataFolder()).entryList({QStringLiteral(".restore-trash-*")}, QDir::Dirs | QDir::Hidden).isEmpty())
            FuzzSandbox::fail(QStringLiteral("the replaced catalogue was not deleted"));
        FuzzSandbox::checkCatalogue(FuzzSandbox::PhotoRows::InsideHaveFiles);
        checkRestoredSchema();
    } else {
        if (hashes() != before)
            FuzzSandbox::fail(QStringLiteral("a refused backup changed the live catalogue"));
        FuzzSandbox::checkCatalogue();
    }
    FuzzSandbox::checkNothingOutside(input);
    return 0;
}
