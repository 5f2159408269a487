// Backup and restore of the whole catalogue: round trips, archives that must be refused without
// touching anything, staged databases the program could not use, entries that climb out of the
// photos folder, the flushes before the swap commits, a file operation failing at every step of
// the swap, a killed swap, the replaced catalogue's deletion, photo paths of another machine,
// the flushes before a backup reports success, and worker leases.
#include "database/app_database.h"
#include "database/database_provider.h"
#include "database/restore_swap.h"
#include "services/backup_service.h"
#include "support/archive_builder.h"
#include "support/old_database_builder.h"
#include "support/test_main.h"
#include "support/test_files.h"
#include "utils/errors.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <thread>
#include <zip.h>

namespace {

// Fails (or, with `kill`, throws as if the process died) at the n-th call; counts calls.
class CountingOps : public RestoreFileOps {
public:
    // The 1-based number of the call that fails. Because step() counts a call before comparing, 0
    // never matches and nothing fails.
    int failAt = 0;
    bool kill = false;
    int calls = 0;
    // An empty type derived from no exception class, so a handler for the program's own exceptions
    // does not take it for an ordinary failure.
    struct Killed {};
    // Each override counts the call first and performs the real operation only when step() allows
    // it. The && short-circuits, so a failed or killed call leaves the disk untouched.
    bool rename(const QString &a, const QString &b) override { return step() && RestoreFileOps::rename(a, b); }
    bool remove(const QString &p) override { return step() && RestoreFileOps::remove(p); }
    bool makeDir(const QString &p) override { return step() && RestoreFileOps::makeDir(p); }
    bool writeFile(const QString &p, const QByteArray &b) override { return step() && RestoreFileOps::writeFile(p, b); }
    bool syncFiles(const QStringList &p) override { return step() && RestoreFileOps::syncFiles(p); }
    bool syncFile(const QString &p) override { return step() && RestoreFileOps::syncFile(p); }
    bool syncFolder(const QString &p) override { return step() && RestoreFileOps::syncFolder(p); }

private:
    // The failing call is counted too, and every call after it succeeds again; only call number
    // failAt fails. With `kill` set, that call throws instead of returning false.
    bool step() {
        if (++calls != failAt)
            return true;
        if (kill)
            throw Killed{};
        return false;
    }
};

// A rename out of `held` fails, as when another program holds the file open.
class HoldingOps : public RestoreFileOps {
public:
    QString held;
    // Only a rename whose source is exactly `held` fails. With `held` set to the aside photos
    // folder, moving the aside database back still works while the photos folder stays where it
    // is.
    bool rename(const QString &a, const QString &b) override { return a != held && RestoreFileOps::rename(a, b); }
};

// Every call in order, as "<operation> <path>[ <path>]" ("syncFiles a|b|c").
class RecordingOps : public RestoreFileOps {
public:
    QStringList calls;
    bool rename(const QString &a, const QString &b) override {
        calls << QStringLiteral("rename %1 %2").arg(a, b);
        return RestoreFileOps::rename(a, b);
    }
    bool remove(const QString &p) override {
        calls << QStringLiteral("remove ") + p;
        return RestoreFileOps::remove(p);
    }
    bool writeFile(const QString &p, const QByteArray &b) override {
        calls << QStringLiteral("write ") + p;
        return RestoreFileOps::writeFile(p, b);
    }
    bool syncFiles(const QStringList &p) override {
        calls << QStringLiteral("syncFiles ") + p.join(QLatin1Char('|'));
        return RestoreFileOps::syncFiles(p);
    }
    // With the file's size when it is flushed: a flush of a file not yet (or not wholly) written
    // shows.
    bool syncFile(const QString &p) override {
        // The size is read before the real flush, so flushing a file that has not been wholly
        // written yet shows a size smaller than its final one.
        calls << QStringLiteral("syncFile %1 (%2 bytes)").arg(p).arg(QFileInfo(p).size());
        return RestoreFileOps::syncFile(p);
    }
    bool syncFolder(const QString &p) override {
        calls << QStringLiteral("syncFolder ") + p;
        return RestoreFileOps::syncFolder(p);
    }
    // The first matching call, or -1 when there is none; the order checks below rely on -1 failing
    // their "greater than" tests.
    qsizetype indexOf(const QString &call) const { return calls.indexOf(call); }
    qsizetype lastIndexOf(const QString &call) const { return calls.lastIndexOf(call); }
};

// Every file below a folder with its content hash: "byte-identical" made checkable.
QMap<QString, QByteArray> hashes(const QString &folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            out.insert(rel + QLatin1Char('/'), QByteArray());
            continue;
        }
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out.insert(rel, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return out;
}

// The write-ahead log and shared-memory files change with the state of the connection, not with
// the catalogue, so they are dropped before a comparison.
QMap<QString, QByteArray> withoutLog(QMap<QString, QByteArray> files) {
    files.remove(QStringLiteral("archaeological_finds.db-wal"));
    files.remove(QStringLiteral("archaeological_finds.db-shm"));
    return files;
}

// Names in the order they are stored in the archive. A file libzip cannot open yields a single
// marker name, so the comparison fails visibly instead of crashing.
QStringList zipNames(const QString &path) {
    QStringList out;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!z)
        return {QStringLiteral("<not a zip>")};
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        out << QString::fromUtf8(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
    zip_discard(z);
    return out;
}

}  // namespace

// init() and cleanup() give each slot a fresh data folder and provider. m_files lives as long as
// the object, and the m_n counter keeps scratch names distinct across slots.
class TestBackupService : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    // The data folder ends in the program's folder name, as on every machine; the photo path
    // rewrite looks for that name followed by "photos".
    QString m_data;  // .../Kelmora, as on every machine
    std::unique_ptr<DatabaseProvider> m_provider;
    QTemporaryDir m_files;  // archives and source files, also for the data tables
    int m_n = 0;

    QString dbFile() const { return m_data + QStringLiteral("/archaeological_finds.db"); }
    QString photos() const { return m_data + QStringLiteral("/photos"); }
    // Each call numbers its file anew, so repeated names such as "a.zip" never collide within one
    // run.
    QString scratch(const QString &name) { return m_files.filePath(QStringLiteral("%1_%2").arg(++m_n).arg(name)); }

    qint64 addFind(AppDatabase &db, const QString &name) {
        // Every find gets the same fixed fields; only the name differs, and the checks compare
        // names alone.
        return db.insertFind(FindsCompanion{.name = name, .material = QString("Bronz"), .condition = QString("ok"),
                                            .latitude = 50.0, .longitude = 14.0,
                                            .discoveryDate = QDateTime::fromSecsSinceEpoch(86400)});
    }
    void addPhoto(AppDatabase &db, qint64 findId, const QString &path) {
        db.insertPhoto(PhotosCompanion::insert(findId, QFileInfo(path).fileName(), path));
    }
    QStringList names(AppDatabase &db) {
        QStringList out;
        // The finds table keeps its name column as `nazev`; the alias lets the row be read as
        // "name".
        for (const Row &r : db.querySql(QStringLiteral("SELECT nazev AS name FROM finds ORDER BY id")))
            out << r.readString(QStringLiteral("name"));
        return out;
    }
    QStringList photoPaths(AppDatabase &db) {
        QStringList out;
        for (const Row &r : db.querySql(QStringLiteral("SELECT local_path FROM photos ORDER BY id")))
            out << r.readString(QStringLiteral("local_path"));
        return out;
    }

    // The live catalogue: two finds, one photo file each (one in a sub-folder).
    void fillLive() {
        auto db = m_provider->database();
        const qint64 a = addFind(*db, QStringLiteral("Live A"));
        const qint64 b = addFind(*db, QStringLiteral("Live B"));
        writeFile(photos() + QStringLiteral("/live_a.jpg"), "live a");
        writeFile(photos() + QStringLiteral("/sub/live_b.jpg"), "live b");
        addPhoto(*db, a, photos() + QStringLiteral("/live_a.jpg"));
        addPhoto(*db, b, photos() + QStringLiteral("/sub/live_b.jpg"));
    }

    // A database file for an archive: finds named as given, made with a provider of its own.
    QByteArray databaseBytes(const QStringList &finds, const QStringList &photoPaths = {}) {
        const QString path = scratch(QStringLiteral("source.db"));
        {
            AppDatabase db(path);
            for (const QString &name : finds) {
                const qint64 id = addFind(db, name);
                for (const QString &p : photoPaths)
                    addPhoto(db, id, p);
            }
            db.close();
        }
        return readAll(path);
    }

    // A catalogue of the program (one find, "Restored") changed afterwards by raw SQL.
    QByteArray programDatabase(const QString &change = QString()) {
        const QByteArray bytes = databaseBytes({"Restored"});
        if (change.isEmpty())
            return bytes;
        const QString path = scratch(QStringLiteral("changed.db"));
        writeFile(path, bytes);
        OldDatabase::exec(path, change);
        return readAll(path);
    }
    QByteArray fileBytes(const std::function<void(const QString &)> &make) {
        const QString path = scratch(QStringLiteral("made.db"));
        make(path);
        return readAll(path);
    }

    // Follows the program's sequence: beginRestore, the restore, then endRestore with the outcome.
    // On a throw the provider is ended as failed before rethrowing, so later checks can use it
    // again.
    void restore(const QString &archive, const BackupService::RestoreOptions &options = {}) {
        m_provider->beginRestore();
        bool ok = false;
        try {
            BackupService().restoreBackup(*m_provider, archive, {}, options);
            ok = true;
        } catch (...) {
            m_provider->endRestore(false);
            throw;
        }
        m_provider->endRestore(ok);
        // The replaced catalogue is deleted on a thread of its own, soon after.
        QVERIFY(m_provider->isRemovingTrash() || trashFolders().isEmpty());
        m_provider->waitForTrashRemoval();
        QCOMPARE(trashFolders(), QStringList());
    }

    QStringList trashFolders() const {
        // Only hidden folders whose names start with ".restore-trash-" count, so a look-alike
        // without the dash is not counted.
        return QDir(m_data).entryList({QStringLiteral(".restore-trash-*")}, QDir::Dirs | QDir::Hidden);
    }

    // After a refusal: files as before, no staging, and the same database still answers.
    void expectUntouched(const QMap<QString, QByteArray> &before) {
        // Every file, hidden ones included, must hash as before the refused restore.
        QCOMPARE(hashes(m_data), before);
        QVERIFY(!QFileInfo::exists(m_data + QStringLiteral("/.restore-staging")));
        QCOMPARE(names(*m_provider->database()), QStringList({"Live A", "Live B"}));
    }

    // The catalogue as the next start of the program sees it.
    QStringList namesAtNextStart() {
        // A fresh provider on the same file opens the catalogue as the next start would, since the
        // restoring provider no longer serves a database.
        DatabaseProvider next(dbFile());
        return names(*next.database());
    }

private slots:
    // The data folder lies two levels below a new temporary root, so checks over the whole root
    // can see anything written above it.
    void init() {
        m_root = std::make_unique<QTemporaryDir>();
        m_data = m_root->filePath(QStringLiteral("home/Kelmora"));
        QDir().mkpath(m_data);
        m_provider = std::make_unique<DatabaseProvider>(dbFile());
    }
    void cleanup() {
        // The provider goes first, so its database is closed before the folder holding it is
        // deleted.
        m_provider.reset();
        m_root.reset();
    }

    void suggestedName_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        // Month and day are not zero-padded: 7 March 2025 gives 2025_3_7.
        QTest::newRow("single digits") << QDate(2025, 3, 7) << "kelmora_backup_2025_3_7.zip";
        QTest::newRow("two digits") << QDate(2024, 12, 25) << "kelmora_backup_2024_12_25.zip";
    }
    void suggestedName() {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QCOMPARE(BackupService::suggestedFileName(date), name);
    }

    void backupWithoutPhotosHoldsTheDatabaseAloneAndRestoresAnEmptyPhotosFolder() {
        addFind(*m_provider->database(), QStringLiteral("Backed up"));
        const QString archive = scratch(QStringLiteral("b.zip"));
        BackupService().createBackup(*m_provider, archive);
        // With no photos folder, the archive holds the database alone.
        QCOMPARE(zipNames(archive), QStringList{"database.db"});

        addFind(*m_provider->database(), QStringLiteral("Added later"));
        writeFile(photos() + QStringLiteral("/later.jpg"), "later");
        restore(archive);
        // The restore replaces the photos folder written later with an empty one.
        QVERIFY(QFileInfo(photos()).isDir());
        QVERIFY(QDir(photos()).isEmpty());
        QCOMPARE(namesAtNextStart(), QStringList{"Backed up"});
        // After a successful restore this provider refuses to hand out a database; only a fresh
        // provider sees the restored catalogue.
        QCOMPARE(errorOf([&] { m_provider->database(); }).left(11), QStringLiteral("Bad state: "));
        // Only the database and the photos folder remain: no log files, staging, journal or trash.
        QCOMPARE(hashes(m_data).keys(), QStringList({"archaeological_finds.db", "photos/"}));
    }

    void nestedPhotosRoundTripInListingOrderWithTimesAndModes() {
        fillLive();
        writeFile(photos() + QStringLiteral("/sub/deeper/c.jpg"), "deep c");
        // Mode 0640, checked below in the entry's Unix attributes.
        QFile::setPermissions(photos() + QStringLiteral("/live_a.jpg"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1700000000);
        {
            QFile f(photos() + QStringLiteral("/sub/deeper/c.jpg"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        // A link back up must not make the walk loop.
        QVERIFY(QFile::link(photos(), photos() + QStringLiteral("/sub/loop")));
        const QString archive = scratch(QStringLiteral("b.zip"));
        BackupService().createBackup(*m_provider, archive);

        // The expected order: database first, then a pre-order walk in the folder's own order.
        QStringList expected{"database.db"};
        // Builds the order the archive must have: the directory's own unsorted listing, each
        // folder named with a trailing slash before its contents. The "loop" link is skipped
        // because the backup must not follow it.
        std::function<void(const QString &, const QString &)> walk = [&](const QString &dir, const QString &prefix) {
            for (const QFileInfo &fi : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted)) {
                if (fi.fileName() == QLatin1String("loop"))
                    continue;
                if (fi.isDir()) {
                    expected << prefix + fi.fileName() + "/";
                    walk(fi.filePath(), prefix + fi.fileName() + "/");
                } else {
                    expected << prefix + fi.fileName();
                }
            }
        };
        walk(photos(), QStringLiteral("photos/"));
        QCOMPARE(zipNames(archive), expected);

        zip_t *z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
        QVERIFY(z);
        zip_stat_t st;
        QCOMPARE(zip_stat(z, "photos/sub/deeper/c.jpg", 0, &st), 0);
        QVERIFY(std::abs(qint64(st.mtime) - stamp.toSecsSinceEpoch()) <= 2);  // DOS time: 2 s steps
        QCOMPARE(int(st.comp_method), ZIP_CM_DEFLATE);
        // Zero before the call, so a call that wrote nothing would fail the checks below.
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        QCOMPARE(zip_file_get_external_attributes(z, zip_name_locate(z, "photos/live_a.jpg", 0), 0, &system, &attributes), 0);
        QCOMPARE(int(system), ZIP_OPSYS_UNIX);
        // The upper 16 bits of the external attributes hold the Unix mode; owner read and write
        // plus group read is 0640.
        QCOMPARE((attributes >> 16) & 0777u, 0640u);
        zip_discard(z);

        // Change everything, then restore.
        QFile::remove(photos() + QStringLiteral("/sub/loop"));
        QDir(photos()).removeRecursively();
        writeFile(photos() + QStringLiteral("/other.jpg"), "other");
        addFind(*m_provider->database(), QStringLiteral("Live C"));
        restore(archive);
        QCOMPARE(readAll(photos() + QStringLiteral("/sub/deeper/c.jpg")), QByteArray("deep c"));
        QCOMPARE(readAll(photos() + QStringLiteral("/sub/live_b.jpg")), QByteArray("live b"));
        QVERIFY(!QFileInfo::exists(photos() + QStringLiteral("/other.jpg")));
        QCOMPARE(namesAtNextStart(), QStringList({"Live A", "Live B"}));
        // After the restore only the database file and the photos folder are left in the data
        // folder.
        QStringList leftovers = QDir(m_data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(leftovers, QStringList({"archaeological_finds.db", "photos"}));
    }

    void refusedArchivesTouchNothing_data() {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("freeBytes");
        const QByteArray good = databaseBytes({"Restored"});
        const QByteArray photo("photo bytes");
        // -1 means the free-space query is not replaced.
        const qint64 plenty = -1;
        QTest::newRow("not a zip") << QByteArray("just some text") << "FormatException: Invalid ZIP archive" << plenty;
        QTest::newRow("truncated") << ArchiveBuilder().addFile(QStringLiteral("database.db"), good).truncateCentralDirectory().bytes()
                                   << "FormatException: Invalid ZIP archive" << plenty;
        QTest::newRow("no database") << ArchiveBuilder().addJson("{}").addFile(QStringLiteral("photos/a.jpg"), photo).bytes()
                                     << "Exception: Záloha neobsahuje soubor databáze (database.db)" << plenty;
        QTest::newRow("database in a folder") << ArchiveBuilder().addFile(QStringLiteral("backup/database.db"), good).bytes()
                                              << "Exception: Záloha neobsahuje soubor databáze (database.db)" << plenty;
        QTest::newRow("bad crc in a photo") << ArchiveBuilder().addFile(QStringLiteral("database.db"), good).addBadCrc("photos/a.jpg", photo).bytes()
                                            << "Exception: Cannot read entry photos/a.jpg" << plenty;
        QTest::newRow("bad crc in the database") << ArchiveBuilder().addBadCrc("database.db", good).bytes()
                                                 << "Exception: Cannot read entry database.db" << plenty;
        QTest::newRow("database is text") << ArchiveBuilder().addFile(QStringLiteral("database.db"), QByteArray("hello")).bytes()
                                          << "Exception: The backup's database.db is not a database" << plenty;
        // 400 long names make the file span many pages. Its first half keeps a valid header but
        // lacks pages, so it is reported as damaged rather than as "not a database" like the text
        // "hello".
        const QByteArray many = databaseBytes(QStringList(400, QStringLiteral("A fairly long name of a find")));
        QTest::newRow("half truncated") << ArchiveBuilder().addFile(QStringLiteral("database.db"), many.left(many.size() / 2)).bytes()
                                        << "Exception: The backup's database is damaged" << plenty;
        // The reported free space equals the database alone, so the database together with the
        // photo does not fit.
        QTest::newRow("over the free space") << ArchiveBuilder().addFile(QStringLiteral("database.db"), good).addFile(QStringLiteral("photos/a.jpg"), photo).bytes()
                                             << "Exception: Not enough free space" << qint64(good.size());
    }
    void refusedArchivesTouchNothing() {
        QFETCH(QByteArray, archive);
        QFETCH(QString, error);
        QFETCH(qint64, freeBytes);
        fillLive();
        const QString path = scratch(QStringLiteral("a.zip"));
        writeFile(path, archive);
        const auto before = hashes(m_data);
        BackupService::RestoreOptions options;
        if (freeBytes >= 0)
            options.freeBytes = [freeBytes](const QString &) { return freeBytes; };
        const QString got = errorOf([&] { restore(path, options); });
        // Only the start is compared, since messages such as the ZIP error carry more detail after
        // it.
        QVERIFY2(got.startsWith(error), qPrintable(got));
        expectUntouched(before);
    }

    // The staged database is opened and upgraded as the program opens a catalogue, on the copy,
    // and must then hold every table and column of ours; anything else is refused before the
    // live catalogue changes.
    void stagedDatabasesTheProgramCannotUseAreRefused_data() {
        QTest::addColumn<QByteArray>("database");
        QTest::addColumn<QString>("error");  // empty: restored
        QTest::addColumn<int>("reason");
        QTest::addColumn<QStringList>("restoredFinds");
        using R = RestoreRefusal::Reason;
        // The program's own schema is at version 10, the version a restored file ends at (checked
        // below).
        QTest::newRow("program schema at 10") << programDatabase() << QString() << -1 << QStringList{"Restored"};
        QTest::newRow("version 6, upgraded") << fileBytes([](const QString &p) { OldDatabase::createV6(p); }) << QString()
                                             << -1 << QStringList({"Old find 1", "Old find 2"});
        QTest::newRow("version 1, upgraded") << fileBytes([](const QString &p) { OldDatabase::createV1(p); }) << QString()
                                             << -1 << QStringList({"Old find 1", "Old find 2"});
        QTest::newRow("version 10 without the line width")
            << fileBytes([](const QString &p) { OldDatabase::createV10WithoutStrokeWidth(p); }) << QString() << -1
            << QStringList({"Old find 1", "Old find 2"});
        QTest::newRow("a table missing") << programDatabase(QStringLiteral("DROP TABLE prospections;"))
                                         << "Exception: The backup's database is not a catalogue of this program: it has no table prospections"
                                         << int(R::NotACatalogue) << QStringList();
        QTest::newRow("a column missing") << programDatabase(QStringLiteral("ALTER TABLE finds DROP COLUMN gps_hdop;"))
                                          << "Exception: The backup's database is not a catalogue of this program: its table finds has no column gps_hdop"
                                          << int(R::NotACatalogue) << QStringList();
        QTest::newRow("a column of another type")
            << programDatabase(QStringLiteral("DROP TABLE categories; CREATE TABLE categories (id INTEGER PRIMARY KEY, "
                                              "name TEXT, parent_id TEXT, created_at INTEGER);"))
            << "Exception: The backup's database is not a catalogue of this program: its column categories.parent_id is TEXT, not INTEGER"
            << int(R::NotACatalogue) << QStringList();
        QTest::newRow("a finds table of another shape")
            << fileBytes([](const QString &p) { OldDatabase::exec(p, QStringLiteral("CREATE TABLE finds (x); PRAGMA user_version = 10;")); })
            << "Exception: The backup's database is not a catalogue of this program: its table finds has no column id"
            << int(R::NotACatalogue) << QStringList();
        // At version 6 the staged copy is upgraded first, and the upgrade itself fails on the
        // foreign finds table. The version 10 row above has no upgrade to run, so the schema check
        // names the missing column instead.
        QTest::newRow("another program's tables at version 6")
            << fileBytes([](const QString &p) { OldDatabase::exec(p, QStringLiteral("CREATE TABLE finds (x); PRAGMA user_version = 6;")); })
            << "Exception: The backup's database cannot be opened as a catalogue: " << int(R::NotACatalogue) << QStringList();
        // A user_version of 0 is refused as carrying no schema version, not treated as some oldest
        // version.
        QTest::newRow("no schema version") << programDatabase(QStringLiteral("PRAGMA user_version = 0;"))
                                           << "Exception: The backup's database has no schema version" << int(R::NotACatalogue)
                                           << QStringList();
        QTest::newRow("version 11") << fileBytes([](const QString &p) { OldDatabase::createV11(p); })
                                    << "Exception: The backup comes from a newer version of the program (database version 11)"
                                    << int(R::NewerVersion) << QStringList();
        // Sound pages, but an index whose entries no longer match its table: only a full
        // integrity check sees it.
        QTest::newRow("an index out of step with its table")
            << programDatabase(QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                                              "'CREATE INDEX idx_finds_position ON finds(nazev, latitude)' "
                                              "WHERE name = 'idx_finds_position';"))
            << "Exception: The backup's database is damaged: " << int(R::Damaged) << QStringList();
        QTest::newRow("text, not a database") << QByteArray("hello") << "Exception: The backup's database.db is not a database"
                                              << int(R::Damaged) << QStringList();
    }
    void stagedDatabasesTheProgramCannotUseAreRefused() {
        QFETCH(QByteArray, database);
        QFETCH(QString, error);
        QFETCH(int, reason);
        QFETCH(QStringList, restoredFinds);
        fillLive();
        // Folds the write-ahead log into the database file and empties it, so the hashed files
        // hold the whole live catalogue before the refused restore.
        m_provider->database()->querySql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QString path = ArchiveBuilder()
                                 .addFile(QStringLiteral("database.db"), database)
                                 .addFile(QStringLiteral("photos/r.jpg"), "r")
                                 .write(scratch(QStringLiteral("a.zip")));
        const auto before = hashes(m_data);
        if (error.isEmpty()) {
            restore(path);
            // Upgraded on the staged copy: the restored file is at the program's version already.
            QCOMPARE(OldDatabase::userVersion(dbFile()), 10);
            QCOMPARE(namesAtNextStart(), restoredFinds);
            QCOMPARE(readAll(photos() + QStringLiteral("/r.jpg")), QByteArray("r"));
            return;
        }
        std::optional<RestoreRefusal::Reason> refused;
        QString got;
        try {
            restore(path);
        } catch (const RestoreRefusal &e) {
            refused = e.reason();
            got = e.text();
        }
        // Only the start is compared, since some messages carry detail from SQLite after it.
        QVERIFY2(got.startsWith(error), qPrintable(got));
        QVERIFY(refused);
        QCOMPARE(int(*refused), reason);
        expectUntouched(before);
    }

    // A backup holding a schema object the program does not create is refused before any of it
    // runs, naming the object: a trigger would act in the restore's own path rewrite or at the
    // next edit, a view would stand in for one of our tables.
    void objectsTheProgramDoesNotCreateAreRefused_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("object");
        QTest::newRow("a trigger on finds") << "CREATE TRIGGER wipe AFTER UPDATE ON finds BEGIN DELETE FROM finds; END;"
                                            << "it has a trigger wipe on finds";
        QTest::newRow("a trigger on photos, which the path rewrite fires")
            << "CREATE TRIGGER wipe AFTER UPDATE ON photos BEGIN DELETE FROM finds; END;"
            << "it has a trigger wipe on photos";
        QTest::newRow("finds a view over a table holding our indexes")
            << "ALTER TABLE finds RENAME TO kept; CREATE VIEW finds AS SELECT * FROM kept;"
            << "its index idx_finds_discovery_date is on kept, not finds";
        QTest::newRow("finds a view over one of our tables") << "DROP TABLE finds; CREATE VIEW finds AS SELECT * FROM tracks;"
                                                             << "its finds is a view, not a table";
        QTest::newRow("finds a virtual table") << "DROP TABLE finds; CREATE VIRTUAL TABLE finds USING fts5(nazev);"
                                               << "its table finds is a virtual table";
        QTest::newRow("a view of another name") << "CREATE VIEW recent AS SELECT id FROM finds;" << "it has a view recent";
        QTest::newRow("a table no version has") << "CREATE TABLE notes (x);" << "it has a table notes";
        QTest::newRow("an index of our table no version has") << "CREATE INDEX idx_mine ON finds(nazev);"
                                                               << "it has an index idx_mine on finds";
        QTest::newRow("our index on another table")
            << "DROP INDEX idx_finds_uuid; CREATE INDEX idx_finds_uuid ON tracks(filename);"
            << "its index idx_finds_uuid is on tracks, not finds";
    }
    void objectsTheProgramDoesNotCreateAreRefused() {
        QFETCH(QString, change);
        QFETCH(QString, object);
        fillLive();
        m_provider->database()->querySql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        // Its photo row names the archive's photo under another machine's data folder, so the
        // restore would rewrite it.
        const QString source = scratch(QStringLiteral("planted.db"));
        // Every restored find gets a photo row under another machine's data folder, so an accepted
        // archive would have its rows rewritten.
        writeFile(source, databaseBytes({"Restored"}, {QStringLiteral("/home/other/Kelmora/photos/r.jpg")}));
        // The change runs after the rows are inserted, so a planted trigger has not yet fired when
        // the archive is built.
        OldDatabase::exec(source, change);
        const QString path = ArchiveBuilder()
                                 .addFile(QStringLiteral("database.db"), readAll(source))
                                 .addFile(QStringLiteral("photos/r.jpg"), "r")
                                 .write(scratch(QStringLiteral("a.zip")));
        const auto before = hashes(m_data);
        std::optional<RestoreRefusal::Reason> refused;
        QString got;
        try {
            restore(path);
        } catch (const RestoreRefusal &e) {
            refused = e.reason();
            got = e.text();
        }
        // The whole text is compared, so the message must name the exact object and how it
        // differs.
        QCOMPARE(got, QStringLiteral("Exception: The backup's database is not a catalogue of this program: ") + object);
        QVERIFY(refused && *refused == RestoreRefusal::Reason::NotACatalogue);
        expectUntouched(before);
    }

    // Every staged file and every folder that received an entry is on the disk before the
    // journal goes; the journal is on the disk before the first move, the removal before the
    // replaced catalogue is touched.
    void everythingStagedIsFlushedBeforeTheJournalGoes() {
        fillLive();
        const QString path = ArchiveBuilder()
                                 .addFile(QStringLiteral("database.db"), databaseBytes({"Restored"}))
                                 .addFile(QStringLiteral("photos/a.jpg"), "a")
                                 .addFile(QStringLiteral("photos/sub/deep/b.jpg"), "b")
                                 .write(scratch(QStringLiteral("a.zip")));
        RecordingOps ops;
        BackupService::RestoreOptions options;
        options.fileOps = &ops;
        restore(path, options);
        const QString staging = m_data + QStringLiteral("/.restore-staging");
        const QString aside = m_data + QStringLiteral("/.restore-aside");
        const QString journal = m_data + QStringLiteral("/.restore-journal");
        // The first write and the first removal of the journal; both must exist, with the removal
        // after the write.
        const qsizetype journalWritten = ops.indexOf(QStringLiteral("write ") + journal);
        const qsizetype journalRemoved = ops.indexOf(QStringLiteral("remove ") + journal);
        QVERIFY2(journalWritten >= 0 && journalRemoved > journalWritten, qPrintable(ops.calls.join('\n')));

        // The staged files, then their folders, all before the journal is even written.
        const auto files = std::find_if(ops.calls.cbegin(), ops.calls.cend(),
                                        [](const QString &c) { return c.startsWith(QLatin1String("syncFiles ")); });
        QVERIFY(files != ops.calls.cend());
        const qsizetype filesAt = files - ops.calls.cbegin();
        QSet<QString> synced;
        for (const QString &f : files->mid(10).split(QLatin1Char('|')))
            synced.insert(f);
        // Exactly the staged database and the two staged photos, with the database under its live
        // name.
        QCOMPARE(synced, QSet<QString>({staging + "/archaeological_finds.db", staging + "/photos/a.jpg",
                                        staging + "/photos/sub/deep/b.jpg"}));
        // Every folder from the staging root down to the deepest photo folder is flushed after the
        // files and before the journal is written.
        for (const QString &folder : {staging, staging + "/photos", staging + "/photos/sub", staging + "/photos/sub/deep"}) {
            const qsizetype at = ops.indexOf(QStringLiteral("syncFolder ") + folder);
            QVERIFY2(at > filesAt && at < journalWritten, qPrintable(folder));
        }
        // The journal's own name before the first move.
        const qsizetype journalSynced = ops.indexOf(QStringLiteral("syncFolder ") + m_data);
        // The first move takes the live database aside, and the data folder, holding the journal's
        // name, must be flushed before it.
        const qsizetype firstMove = ops.indexOf(QStringLiteral("rename %1/archaeological_finds.db %2/archaeological_finds.db").arg(m_data, aside));
        QVERIFY(journalSynced > journalWritten && journalSynced < firstMove);
        // Both folders that received renamed entries, after the last move and before the removal.
        const qsizetype lastMove = ops.indexOf(QStringLiteral("rename %1/photos %2/photos").arg(staging, m_data));
        QVERIFY(lastMove > firstMove);
        const qsizetype asideSynced = ops.indexOf(QStringLiteral("syncFolder ") + aside);
        QVERIFY(asideSynced > lastMove && asideSynced < journalRemoved);
        // The search starts at the last move because the data folder was also flushed earlier,
        // before the first move.
        const qsizetype dataSynced = ops.calls.indexOf(QStringLiteral("syncFolder ") + m_data, lastMove);
        QVERIFY(dataSynced > lastMove && dataSynced < journalRemoved);
        // The removal itself is on the disk before the replaced catalogue goes to the trash.
        const qsizetype removalSynced = ops.calls.indexOf(QStringLiteral("syncFolder ") + m_data, journalRemoved);
        // The trash folder's name ends in a suffix that changes from run to run, so the rename is
        // matched by its start.
        const auto toTrash = std::find_if(ops.calls.cbegin(), ops.calls.cend(), [&](const QString &c) {
            return c.startsWith(QStringLiteral("rename %1 %2/.restore-trash-").arg(aside, m_data));
        });
        QVERIFY(toTrash != ops.calls.cend());
        QVERIFY(removalSynced > journalRemoved && removalSynced < toTrash - ops.calls.cbegin());
        QCOMPARE(namesAtNextStart(), QStringList{"Restored"});
    }

    void entriesClimbingOutOfPhotosAreNotWritten() {
        fillLive();
        const QString path = ArchiveBuilder()
                                 .addFile(QStringLiteral("database.db"), databaseBytes({"Restored"}))
                                 .addFile(QByteArray("photos/../x"), "x1")
                                 .addFile(QByteArray("photos\\..\\y"), "y1")
                                 .addFile(QByteArray("photos/../photos2/z"), "z1")
                                 .addFile(QByteArray("photos/a/../../../w"), "w1")
                                 .addFile(QByteArray("Photos/p.jpg"), "capital")
                                 .addFolder("photos/empty")
                                 .addFile(QByteArray("photos\\kept\\ok.jpg"), "ok")
                                 .write(scratch(QStringLiteral("slip.zip")));
        restore(path);
        // Hashes the whole temporary root, so a file written above the data folder, such as "x" or
        // "w", would show here as well.
        const auto files = hashes(m_root->path());
        QStringList restored;
        for (const QString &k : files.keys())
            if (!k.endsWith(QLatin1Char('/')) && !k.endsWith(QLatin1String(".zip")) && !k.endsWith(QLatin1String(".db")))
                restored << k;
        // Only the entry named with backslashes under "photos" is written; the capitalised
        // "Photos" entry is not taken as the photos folder.
        QCOMPARE(restored, QStringList{"home/Kelmora/photos/kept/ok.jpg"});
        QCOMPARE(namesAtNextStart(), QStringList{"Restored"});
    }

    void photoPathRewrite_data() {
        QTest::addColumn<QString>("stored");
        // An empty result means the stored path is kept unchanged.
        QTest::addColumn<QString>("expected");  // empty: kept
        const QString here = QStringLiteral("/data/here/Kelmora/photos");
        QTest::newRow("linux home") << "/home/jana/Documents/Kelmora/photos/sub/a.jpg" << here + "/sub/a.jpg";
        // Backslash separators are read as well, and the result uses slashes under this machine's
        // photos folder.
        QTest::newRow("windows") << "C:\\Users\\X\\Documents\\Kelmora\\photos\\sub\\a.jpg" << here + "/sub/a.jpg";
        QTest::newRow("outside kelmora") << "/home/jana/Pictures/sub/a.jpg" << QString();
        QTest::newRow("not restored") << "/home/jana/Documents/Kelmora/photos/sub/missing.jpg" << QString();
        // The program's folder name must match a whole path part, not the end of a longer one.
        QTest::newRow("only a suffix of a name") << "/home/jana/MyKelmora/photos/sub/a.jpg" << QString();
        QTest::newRow("already here") << here + "/sub/a.jpg" << QString();
        // The part after the outermost program folder and "photos" is used. Its remainder,
        // "Kelmora/photos/b.jpg", is one of the restored files, while "b.jpg" alone is not.
        QTest::newRow("nested kelmora") << "/x/Kelmora/photos/Kelmora/photos/b.jpg" << here + "/Kelmora/photos/b.jpg";
    }
    void photoPathRewrite() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        const QSet<QString> restored{"sub/a.jpg", "Kelmora/photos/b.jpg"};
        QCOMPARE(BackupService::rewrittenPhotoPath(stored, restored, QStringLiteral("/data/here/Kelmora/photos")), expected);
    }

    void restoredRowsPointAtThisMachinesPhotos() {
        fillLive();
        // The first path points into another machine's photos folder and is rewritten; the second
        // lies outside any such folder and is kept.
        const QStringList stored{"C:\\Users\\X\\Documents\\Kelmora\\photos\\p\\one.jpg", "/mnt/elsewhere/one.jpg"};
        const QString path = ArchiveBuilder()
                                 .addFile(QStringLiteral("database.db"), databaseBytes({"Restored"}, stored))
                                 .addFile(QStringLiteral("photos/p/one.jpg"), "one")
                                 .write(scratch(QStringLiteral("r.zip")));
        restore(path);
        DatabaseProvider next(dbFile());
        QCOMPARE(photoPaths(*next.database()), QStringList({photos() + "/p/one.jpg", "/mnt/elsewhere/one.jpg"}));
    }

    // Every file operation of one restore fails in turn: the old catalogue survives whole,
    // unless only the deletion of the replaced one failed, when the new one is whole.
    void aFailingFileOperationLeavesOneWholeCatalogue() {
        const QByteArray restoredDb = databaseBytes({"Restored"});
        const QByteArray archiveBytes =
            ArchiveBuilder().addFile(QStringLiteral("database.db"), restoredDb).addFile(QStringLiteral("photos/r.jpg"), "r").bytes();
        // Will hold the number of file operations a whole restore makes.
        int total = 0;
        for (int n = 1; n < 100; ++n) {
            // Each round starts from a new data folder and provider, so one round's leftovers
            // never reach the next.
            cleanup();
            init();
            fillLive();
            const QString path = scratch(QStringLiteral("a.zip"));
            writeFile(path, archiveBytes);
            // Past the swap's start the database is closed, which folds its log into the file:
            // fold it first so the bytes compare.
            m_provider->database()->querySql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            const auto before = withoutLog(hashes(m_data));
            CountingOps ops;
            ops.failAt = n;
            BackupService::RestoreOptions options;
            options.fileOps = &ops;
            const QString got = errorOf([&] { restore(path, options); });
            // Fewer calls than n means no call failed: every operation of the restore has been
            // failed once in earlier rounds, and this run completed.
            if (ops.calls < n) {  // every call of a whole restore has been failed once
                total = n - 1;
                QCOMPARE(got, QStringLiteral("<no error>"));
                break;
            }
            // The restore can still succeed when the failed step only affected deleting the
            // replaced catalogue; the new catalogue must then be complete and the old photos gone.
            if (got == QLatin1String("<no error>")) {
                QCOMPARE(namesAtNextStart(), QStringList{"Restored"});
                QCOMPARE(readAll(photos() + QStringLiteral("/r.jpg")), QByteArray("r"));
                QVERIFY(!QFileInfo::exists(photos() + QStringLiteral("/live_a.jpg")));
            } else {
                QVERIFY2(got.startsWith(QLatin1String("Exception: ")), qPrintable(got));
                QVERIFY(!QFileInfo::exists(m_data + QStringLiteral("/.restore-staging")));
                QVERIFY(!QFileInfo::exists(m_data + QStringLiteral("/.restore-journal")));
                // The provider is closed before hashing, so the files are compared as the next
                // start would find them; the log files are left out of the comparison.
                m_provider.reset();
                QCOMPARE(withoutLog(hashes(m_data)), before);
                QCOMPARE(namesAtNextStart(), QStringList({"Live A", "Live B"}));
            }
        }
        // A restore is expected to make at least 8 file operations, so the loop has really covered
        // the swap.
        QVERIFY2(total >= 8, qPrintable(QString::number(total)));
    }

    // The process dies at each file operation of the swap: the next start finds one whole
    // catalogue, never a mix.
    void aKilledSwapIsUndoneAtTheNextStart() {
        const QByteArray archiveBytes = ArchiveBuilder()
                                            .addFile(QStringLiteral("database.db"), databaseBytes({"Restored"}))
                                            .addFile(QStringLiteral("photos/r.jpg"), "r")
                                            .bytes();
        int kills = 0;
        for (int n = 1; n < 100; ++n) {
            cleanup();
            init();
            fillLive();
            const QString path = scratch(QStringLiteral("a.zip"));
            writeFile(path, archiveBytes);
            CountingOps ops;
            ops.failAt = n;
            ops.kill = true;
            BackupService::RestoreOptions options;
            options.fileOps = &ops;
            // Killed escapes without endRestore being called, as if the process ended; resetting
            // the provider then stands in for the end of the process.
            m_provider->beginRestore();
            bool killed = false;
            try {
                BackupService().restoreBackup(*m_provider, path, {}, options);
            } catch (const CountingOps::Killed &) {
                killed = true;
            }
            m_provider.reset();
            // When the n-th call never happened, every step has already been killed once and the
            // loop ends.
            if (!killed)
                break;
            ++kills;
            const QStringList found = namesAtNextStart();
            const bool restored = found == QStringList{"Restored"};
            QVERIFY2(restored || found == QStringList({"Live A", "Live B"}), qPrintable(found.join(",")));
            // The photos must belong to whichever catalogue survived: the restored photo with the
            // restored finds, the live photo with the live ones.
            QCOMPARE(QFileInfo::exists(photos() + QStringLiteral("/r.jpg")), restored);
            QCOMPARE(QFileInfo::exists(photos() + QStringLiteral("/sub/live_b.jpg")), !restored);
            QVERIFY(!QFileInfo::exists(m_data + QStringLiteral("/.restore-journal")));
            QVERIFY(!QFileInfo::exists(m_data + QStringLiteral("/.restore-aside")));
        }
        QVERIFY2(kills >= 8, qPrintable(QString::number(kills)));
    }

    // An interrupted swap whose undo cannot move one original back (a file held by another
    // program) keeps its journal and everything aside, so that the next start tries again
    // instead of sending the user's photos to the trash.
    void anUndoThatCannotMoveAnOriginalBackKeepsEverythingAside() {
        // Nothing may hold the files while the leftover state is written by hand.
        m_provider.reset();
        const QString aside = m_data + QStringLiteral("/.restore-aside");
        const QString journal = m_data + QStringLiteral("/.restore-journal");
        // As a swap killed after its moves leaves the folder: the originals aside, the
        // restored catalogue in their place.
        writeFile(journal, "restore in progress\n");
        writeFile(aside + QStringLiteral("/archaeological_finds.db"), "old database");
        writeFile(aside + QStringLiteral("/photos/sub/live_b.jpg"), "live b");
        writeFile(dbFile(), "restored database");
        writeFile(photos() + QStringLiteral("/r.jpg"), "r");
        HoldingOps held;
        held.held = aside + QStringLiteral("/photos");
        const RestoreLayout layout(dbFile());

        // recover() reports false when one original cannot go back. The journal is kept, and the
        // aside photos stay where they are.
        QVERIFY(!RestoreSwap::recover(layout, held));
        QVERIFY(QFileInfo::exists(journal));
        QCOMPARE(readAll(aside + QStringLiteral("/photos/sub/live_b.jpg")), QByteArray("live b"));
        QCOMPARE(readAll(dbFile()), QByteArray("old database"));  // what could go back went back
        // Removing trash leaves the aside folder alone, so the photos that could not go back
        // survive it.
        QVERIFY(RestoreSwap::removeTrash(layout));
        QCOMPARE(readAll(aside + QStringLiteral("/photos/sub/live_b.jpg")), QByteArray("live b"));

        // Once the file is let go, the next start puts the rest back.
        QVERIFY(RestoreSwap::recover(layout));
        QVERIFY(!QFileInfo::exists(journal));
        QVERIFY(!QFileInfo::exists(aside));
        QCOMPARE(readAll(photos() + QStringLiteral("/sub/live_b.jpg")), QByteArray("live b"));
        QVERIFY(!QFileInfo::exists(photos() + QStringLiteral("/r.jpg")));
        QCOMPARE(readAll(dbFile()), QByteArray("old database"));
    }

    // The program ended before the replaced catalogue of a restore was deleted: the next start
    // deletes it, whichever opens the catalogue first, and leaves the live one and look-alikes.
    void aLeftoverReplacedCatalogueGoesAtTheNextStart_data() {
        QTest::addColumn<bool>("byWorker");
        QTest::newRow("opened by the window") << false;
        QTest::newRow("opened by a worker") << true;
    }
    void aLeftoverReplacedCatalogueGoesAtTheNextStart() {
        QFETCH(bool, byWorker);
        fillLive();
        m_provider.reset();
        const QString trash = m_data + QStringLiteral("/.restore-trash-0b7c1f3e-5d2a-4c7e-9a61-2f4d8e1b6c90");
        writeFile(trash + QStringLiteral("/archaeological_finds.db"), "old database");
        writeFile(trash + QStringLiteral("/photos/sub/old.jpg"), "old photo");
        writeFile(trash + QStringLiteral("/photos/.hidden"), "hidden");
        // Any folder matching the trash pattern is deleted, whatever its suffix.
        const QString second = m_data + QStringLiteral("/.restore-trash-second");
        writeFile(second + QStringLiteral("/photos/x.jpg"), "x");
        // Without the dash after "trash" this name does not match the pattern, so the folder must
        // survive.
        const QString lookAlike = m_data + QStringLiteral("/.restore-trashcan");
        writeFile(lookAlike + QStringLiteral("/keep.txt"), "keep");

        DatabaseProvider next(dbFile());
        // Leasing a worker alone, without opening the window's database, is enough to start the
        // deletion.
        if (byWorker)
            QVERIFY(next.leaseWorker().isValid());
        else
            QCOMPARE(names(*next.database()), QStringList({"Live A", "Live B"}));
        next.waitForTrashRemoval();
        QVERIFY(!QFileInfo::exists(trash));
        QVERIFY(!QFileInfo::exists(second));
        QCOMPARE(readAll(lookAlike + QStringLiteral("/keep.txt")), QByteArray("keep"));
        QCOMPARE(readAll(photos() + QStringLiteral("/live_a.jpg")), QByteArray("live a"));
        QCOMPARE(readAll(photos() + QStringLiteral("/sub/live_b.jpg")), QByteArray("live b"));
        QCOMPARE(names(*next.database()), QStringList({"Live A", "Live B"}));
    }

    // The deletion belongs to its provider: it ends when the provider goes, nothing touches the
    // files afterwards, and the next start finishes it.
    void aStoppedDeletionGoesOnAtTheNextStart() {
        fillLive();
        m_provider.reset();
        const QString trash = m_data + QStringLiteral("/.restore-trash-big");
        // 4000 files in 40 folders, enough for the deletion to still be running when the first
        // provider goes.
        for (int i = 0; i < 4000; ++i)
            writeFile(trash + QStringLiteral("/photos/%1/%2.jpg").arg(i % 40).arg(i), "x");
        auto countLeft = [&] {
            qsizetype n = 0;
            for (QDirIterator it(trash, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext(); it.next())
                ++n;
            return n;
        };
        {
            DatabaseProvider first(dbFile());
            QCOMPARE(names(*first.database()), QStringList({"Live A", "Live B"}));
        }
        // The count taken after the first provider is gone must not change over 100 ms: no
        // deletion thread keeps working past its provider.
        const qsizetype left = countLeft();
        QTest::qWait(100);
        QCOMPARE(countLeft(), left);
        DatabaseProvider next(dbFile());
        QCOMPARE(names(*next.database()), QStringList({"Live A", "Live B"}));
        next.waitForTrashRemoval();
        QVERIFY(!QFileInfo::exists(trash));
        QCOMPARE(readAll(photos() + QStringLiteral("/sub/live_b.jpg")), QByteArray("live b"));
    }

    void backupBesideAWriterIsConsistent() {
        fillLive();
        // The 200 seeds are committed before the backup starts, so the copy must contain all of
        // them.
        for (int i = 0; i < 200; ++i)
            addFind(*m_provider->database(), QStringLiteral("Seed %1").arg(i));
        std::atomic<bool> stop{false};
        // A second connection on its own thread commits batches of 20 finds until the backup ends,
        // so the copy is taken while writes are landing.
        std::thread writer([&] {
            AppDatabase db(dbFile());
            int i = 0;
            while (!stop)
                db.transaction([&] {
                    for (int k = 0; k < 20; ++k)
                        addFind(db, QStringLiteral("Concurrent %1").arg(i++));
                });
        });
        const QString archive = scratch(QStringLiteral("b.zip"));
        const QString got = errorOf([&] { BackupService().createBackup(*m_provider, archive); });
        stop = true;
        writer.join();
        QCOMPARE(got, QStringLiteral("<no error>"));
        zip_t *z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
        QVERIFY(z);
        zip_file_t *f = zip_fopen(z, "database.db", 0);
        QVERIFY(f);
        QByteArray bytes;
        char buf[65536];
        // Reads until zip_fread returns 0 at the end or a negative value on an error; the bytes so
        // far are then checked by SQLite.
        for (zip_int64_t got2; (got2 = zip_fread(f, buf, sizeof buf)) > 0;)
            bytes.append(buf, qsizetype(got2));
        zip_fclose(f);
        zip_discard(z);
        const QString copy = scratch(QStringLiteral("copy.db"));
        writeFile(copy, bytes);
        // The copied database must pass SQLite's full integrity check and hold exactly the 200
        // seeds.
        QCOMPARE(OldDatabase::queryColumn(copy, QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
        QCOMPARE(OldDatabase::queryColumn(copy, QStringLiteral("SELECT COUNT(*) FROM finds WHERE nazev LIKE 'Seed %'")),
                 QStringList{"200"});
    }

    void aFailedBackupKeepsTheOldArchive() {
        fillLive();
        const QString archive = scratch(QStringLiteral("old.zip"));
        writeFile(archive, "the previous backup");
        // The photo vanishes while the archive is being written (as an unreadable one would fail).
        bool removed = false;
        const QString got = errorOf([&] {
            // The progress callback removes a live photo on its first call; `removed` keeps it
            // from trying again on later calls.
            BackupService().createBackup(*m_provider, archive, [&](double) {
                if (!removed)
                    removed = QFile::remove(photos() + QStringLiteral("/sub/live_b.jpg"));
            });
        });
        QVERIFY(removed);
        QVERIFY2(got.startsWith(QLatin1String("Exception: Cannot write")), qPrintable(got));
        // The earlier archive keeps its bytes, so it is not replaced until the new one is written
        // whole.
        QCOMPARE(readAll(archive), QByteArray("the previous backup"));
        // Nor is libzip's half-written file left beside it.
        const QString own = QFileInfo(archive).fileName();
        // Only the archive's own name starts with it, so no temporary sibling file was left.
        QCOMPARE(QDir(QFileInfo(archive).absolutePath()).entryList({own + QStringLiteral("*")}, QDir::Files | QDir::Hidden),
                 QStringList{own});
    }

    // "Completed" only once the archive is on the disk: its whole contents, then its name in the
    // folder; a flush that fails is a failed backup.
    void aBackupSucceedsOnlyOnceItIsOnTheDisk_data() {
        // Counts the calls of CountingOps: the archive's flush is call 1 and the folder's flush is
        // call 2.
        QTest::addColumn<int>("failAt");  // the flush that fails, 0 for none
        QTest::addColumn<bool>("folderFails");
        QTest::newRow("both flushed") << 0 << false;
        QTest::newRow("the archive's flush fails") << 1 << false;
        QTest::newRow("its folder's flush fails") << 2 << true;
    }
    void aBackupSucceedsOnlyOnceItIsOnTheDisk() {
        QFETCH(int, failAt);
        QFETCH(bool, folderFails);
        fillLive();
        const QString archive = scratch(QStringLiteral("b.zip"));
        const QString folder = QFileInfo(archive).absolutePath();
        const auto lease = m_provider->leaseWorker();
        BackupService::BackupOptions options;
        CountingOps failing;
        failing.failAt = failAt;
        RecordingOps recording;
        // The recording operations are used only in the row where nothing fails.
        options.fileOps = failAt ? static_cast<RestoreFileOps *>(&failing) : &recording;
        const QString error = !failAt ? QStringLiteral("<no error>")
                                      : QStringLiteral("Exception: Cannot flush ") + (folderFails ? folder : archive);
        QCOMPARE(errorOf([&] { BackupService().createBackup(lease, archive, {}, options); }), error);
        if (failAt) {
            // The count stops at the failed flush, so nothing was flushed after it.
            QCOMPARE(failing.calls, failAt);  // nothing flushed after a failure
            return;
        }
        // Exactly two calls: the archive flushed at its final size, then the folder holding its
        // name.
        QCOMPARE(recording.calls, QStringList({QStringLiteral("syncFile %1 (%2 bytes)").arg(archive).arg(QFileInfo(archive).size()),
                                               QStringLiteral("syncFolder ") + folder}));
        QStringList names = zipNames(archive);
        // Sorted because the entries follow the photos folder's listing order.
        names.sort();
        QCOMPARE(names, QStringList({"database.db", "photos/live_a.jpg", "photos/sub/", "photos/sub/live_b.jpg"}));
    }

    void leasesAndRestoreExcludeEachOther() {
        fillLive();
        const QString archive = scratch(QStringLiteral("b.zip"));
        BackupService().createBackup(*m_provider, archive);
        {
            const DatabaseLease lease = m_provider->leaseWorker();
            // A copied lease still counts as held; while any lease exists, beginRestore refuses.
            const DatabaseLease copy = lease;
            QCOMPARE(lease.filePath(), dbFile());
            QVERIFY(errorOf([&] { m_provider->beginRestore(); }).startsWith(QLatin1String("Bad state: ")));
        }
        // Both leases are released at the end of their scope, so a restore may begin.
        QVERIFY(!m_provider->hasWorkerLeases());
        m_provider->beginRestore();
        QVERIFY(errorOf([&] { m_provider->database(); }).startsWith(QLatin1String("Bad state: ")));
        QVERIFY(errorOf([&] { m_provider->leaseWorker(); }).startsWith(QLatin1String("Bad state: ")));
        // A failed restore gives the database back to this provider.
        m_provider->endRestore(false);
        QCOMPARE(names(*m_provider->database()).size(), 2);
        // Calling restoreBackup without beginRestore is refused with "Bad state".
        QVERIFY(errorOf([&] { BackupService().restoreBackup(*m_provider, archive); }).startsWith(QLatin1String("Bad state: ")));
    }
};

KELMORA_TEST_MAIN_CORE(TestBackupService)
#include "test_backup_service.moc"
