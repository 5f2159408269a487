// Opening: creation of a new file, upgrades from older versions, files of newer programs,
// interrupted upgrades, and the lifetime of the database object.
#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/schema_objects.h"
#include "database/database_provider.h"
#include "database/sqlite_error.h"
#include "database/tables/schema.h"
#include "support/old_database_builder.h"
#include "support/test_files.h"
#include "support/test_main.h"
#include "utils/errors.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <thread>

namespace {
const QStringList kTables = {"finds", "photos", "tracks", "categories", "prospections"};

// Takes the list by value and sorts that copy. A column added to an old file by ALTER lands at the
// table's end, so sorting lets it still match the declared order.
QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

// What the restore's check says of a file's schema objects (empty: all of them ours).
QString foreignObject(const QString &path) {
    Connection c;
    c.open(path);
    return SchemaObjects::firstForeign(c);
}
}  // namespace

// Each test builds its own file in m_dir through newPath. The exception is m_freshPath, made once
// in initTestCase, which serves as the reference schema for newFileHasSchemaAndSettings and
// compareWithFresh.
class TestSchemaMigrations : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_freshPath;
    // Pre-incremented in newPath, so initTestCase gets db1.sqlite as the reference file and each
    // later call gets db2, db3 and so on.
    int m_fileNo = 0;

    QString newPath() { return m_dir.filePath(QStringLiteral("db%1.sqlite").arg(++m_fileNo)); }

    // Every table of an upgraded file has the same columns (name, type, null, default, key)
    // as a freshly created one; added columns may stand in another order.
    void compareWithFresh(const QString &path) {
        // Only the five tables in kTables are compared; a table outside that list could differ
        // unnoticed.
        for (const QString &t : kTables)
            QCOMPARE(sorted(OldDatabase::columnDescriptions(path, t)),
                     sorted(OldDatabase::columnDescriptions(m_freshPath, t)));
    }

private slots:
    // Constructing AppDatabase alone does not create the file. The countFinds call is the first
    // statement, and that is where the opening and creation happen.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_freshPath = newPath();
        AppDatabase db(m_freshPath);
        QCOMPARE(db.countFinds(), 0);
    }

    // TestEnv::dataFolder must not exist at the start. The test can then show that neither the
    // provider nor database() creates the folder, and that the first query creates folder and file
    // together.
    void firstStartCreatesDataFolderAndFile() {
        const QString folder = TestEnv::dataFolder();
        QVERIFY(!QFile::exists(folder));
        DatabaseProvider provider;
        auto db = provider.database();
        QCOMPARE(db->filePath(), folder + "/archaeological_finds.db");
        QCOMPARE(provider.filePath(), db->filePath());
        QVERIFY(!QFile::exists(folder));  // nothing happens before the first statement
        QCOMPARE(db->countFinds(), 0);
        QVERIFY(QFile::exists(folder + "/archaeological_finds.db"));
        QCOMPARE(db->filePath(), DataFolder::databaseFilePath());
        QCOMPARE(DataFolder::photosPath(), folder + "/photos");
        provider.close();
    }

    void newFileHasSchemaAndSettings() {
        const QString path = m_freshPath;
        // 10 is the version a new file gets; the upgrade tests expect the same number after
        // upgrading.
        QCOMPARE(OldDatabase::userVersion(path), 10);
        // Column order of every table as declared.
        const QStringList findCols = OldDatabase::queryColumn(path, "SELECT name FROM pragma_table_info('finds')");
        QCOMPARE(findCols, Schema::finds().sqlColumnNames());
        for (const Schema::TableInfo *t : Schema::allTables())
            QCOMPARE(OldDatabase::queryColumn(path, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(t->name)),
                     t->sqlColumnNames());
        // Ordered by rowid, so the expected list also fixes the order in which the indexes are
        // created. The LIKE filter keeps SQLite's automatic sqlite_autoindex entries out.
        QCOMPARE(OldDatabase::queryColumn(path, "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%' ORDER BY rowid"),
                 QStringList({"idx_finds_discovery_date", "idx_finds_material", "idx_finds_condition",
                              "idx_finds_locality", "idx_photos_find_id", "idx_finds_category",
                              "idx_finds_prospection", "idx_finds_uuid", "idx_finds_position",
                              "idx_photos_local_path"}));
        // sqlite_master stores the CREATE statement without its closing semicolon, hence the
        // appended ";". The exact text also fixes the quoting and the default expression.
        QCOMPARE(OldDatabase::queryColumn(path, "SELECT sql FROM sqlite_master WHERE name = 'categories'").first() + ";",
                 QString("CREATE TABLE \"categories\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
                         "\"name\" TEXT NOT NULL, \"parent_id\" INTEGER NULL, \"created_at\" INTEGER NOT NULL "
                         "DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)));"));
        // WAL mode persists in the file, so it can be read through a separate connection.
        QCOMPARE(OldDatabase::queryColumn(path, "PRAGMA journal_mode"), QStringList{"wal"});
        QCOMPARE(OldDatabase::queryColumn(path, "SELECT COUNT(*) FROM categories"), QStringList{"0"});

        // foreign_keys, synchronous and busy_timeout are per-connection settings, so they are read
        // through an AppDatabase connection rather than OldDatabase.
        AppDatabase db(path);
        QCOMPARE(db.querySql("PRAGMA foreign_keys").first().readInt("foreign_keys"), 1);
        QCOMPARE(db.querySql("PRAGMA synchronous").first().readInt("synchronous"), 1);  // NORMAL
        QCOMPARE(db.querySql("PRAGMA busy_timeout").first().value("timeout").toInt(), 5000);
    }

    // With no categories of their own, v1 and v6 files get the 36 defaults. A v6 file holding 2
    // keeps just those 2. The v10 file gets no categories at all.
    void upgradesFromOldVersions_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("ownCategories");
        QTest::addColumn<int>("expectedCategories");
        QTest::newRow("v1") << 1 << 0 << 36;
        QTest::newRow("v6 without categories") << 6 << 0 << 36;
        QTest::newRow("v6 with categories") << 6 << 2 << 2;
        QTest::newRow("v10 lacking stroke_width") << 10 << 0 << 0;
    }

    void upgradesFromOldVersions() {
        QFETCH(int, version);
        QFETCH(int, ownCategories);
        QFETCH(int, expectedCategories);
        const QString path = newPath();
        OldDatabase::Contents contents;
        contents.categories = ownCategories;
        // Only 1, 6 and 10 occur in the data; any other value falls through to the v10 builder.
        if (version == 1)
            OldDatabase::createV1(path, contents);
        else if (version == 6)
            OldDatabase::createV6(path, contents);
        else
            OldDatabase::createV10WithoutStrokeWidth(path, contents);
        // A backup of this version is one the restore takes, before and after its upgrade.
        QCOMPARE(foreignObject(path), QString());

        {
            // The scope destroys this object before userVersion, compareWithFresh and
            // foreignObject read the file through other connections.
            AppDatabase db(path);
            const QList<Find> finds = db.getFindsForMap();
            QCOMPARE(finds.size(), 2);
            QCOMPARE(finds[0].name, QString("Old find 1"));
            // 1600000000 + 86400 is one day after the base second, so the stored seconds come
            // through the upgrade unchanged.
            QCOMPARE(finds[0].discoveryDate, QDateTime::fromSecsSinceEpoch(1600000000 + 86400));
            QCOMPARE(finds[0].isFavorite, false);
            QCOMPARE(db.countPhotos(), 2);
            QCOMPARE(db.getAllCategories().size(), expectedCategories);
            const QList<Track> tracks = db.getAllTracks();
            // Tracks are not checked for v1. From v6 on the single track must read width 3.0 and
            // have no start time.
            if (version > 1) {
                QCOMPARE(tracks.size(), 1);
                QCOMPARE(tracks[0].strokeWidth, 3.0);
                QCOMPARE(tracks[0].startTime, std::nullopt);
            }
            // UUIDs are checked only below version 10. Each must be 36 characters, the hyphenated
            // text form, and the two finds must differ.
            if (version < 10) {
                for (const Find &f : finds) {
                    QVERIFY(f.findUuid);
                    QCOMPARE(f.findUuid->size(), 36);
                }
                QVERIFY(finds[0].findUuid != finds[1].findUuid);
            }
            // Photo types were filled in by the step to version 4 only.
            for (const Photo &p : db.getAllPhotos())
                QCOMPARE(p.photoType, version < 4 ? std::optional<QString>("field") : std::nullopt);
        }
        QCOMPARE(OldDatabase::userVersion(path), 10);
        compareWithFresh(path);
        QCOMPARE(foreignObject(path), QString());
        // A second opening finds nothing left to do.
        AppDatabase again(path);
        // A second seeding would show up here as a larger count.
        QCOMPARE(again.getAllCategories().size(), expectedCategories);
    }

    void defaultTreeFromUpgradeHasParents() {
        const QString path = newPath();
        // Built with default contents, so it has no categories of its own and the upgrade seeds
        // the 36 defaults.
        OldDatabase::createV6(path);
        AppDatabase db(path);
        const QList<Category> all = db.getAllCategories();
        QCOMPARE(all.size(), 36);
        QCOMPARE(all.first().name, QString("Keramika"));
        // Relies on getAllCategories returning the root "Keramika" first, with the next row as its
        // child.
        QCOMPARE(all[1].parentId, all.first().id);
    }

    void newerVersionIsLeftAlone() {
        const QString path = newPath();
        // Version 11 is above what this program writes, so the opening must only read it.
        OldDatabase::createV11(path);
        {
            AppDatabase db(path);
            QCOMPARE(db.countFinds(), 2);
            QCOMPARE(db.getAllCategories().size(), 0);  // no seed step ran
            QCOMPARE(db.getFindsForMap().first().findUuid, std::nullopt);  // no UUID step ran
        }
        QCOMPARE(OldDatabase::userVersion(path), 11);
        // The newer program's extra column survives, so the opening dropped or rebuilt nothing.
        QVERIFY(OldDatabase::queryColumn(path, "SELECT name FROM pragma_table_info('finds')").contains("future_column"));
    }

    void nullStrokeWidthIsRepairedAtOpening() {
        const QString path = newPath();
        OldDatabase::createV10WithoutStrokeWidth(path);
        // A line width column that admits NULL, as a damaged file may have it.
        OldDatabase::exec(path, "ALTER TABLE tracks ADD COLUMN stroke_width REAL;"
                                "UPDATE tracks SET stroke_width = NULL;");
        AppDatabase db(path);
        // The NULL comes back as 3.0, the same width an upgraded track gets.
        QCOMPARE(db.getAllTracks().first().strokeWidth, 3.0);
    }

    // A file already brought up to date opens and reads while another connection holds the
    // write lock: with a short busy timeout, any write of the opening would fail at once.
    void openNeedsNoWriteLock_data() {
        // Each kind prepares a file differently. One ordinary opening then brings it up to date
        // before the lock is taken.
        QTest::addColumn<QString>("kind");
        QTest::newRow("new file") << "new";
        QTest::newRow("upgraded from version 6") << "v6";
        QTest::newRow("version 10 given its line width column") << "v10";
        QTest::newRow("NULL line widths repaired before") << "null-width";
        QTest::newRow("dropped indexes made again before") << "no-indexes";
    }
    void openNeedsNoWriteLock() {
        QFETCH(QString, kind);
        const QString path = newPath();
        if (kind == "v6")
            OldDatabase::createV6(path);
        else if (kind == "v10")
            OldDatabase::createV10WithoutStrokeWidth(path);
        else if (kind == "null-width") {
            OldDatabase::createV10WithoutStrokeWidth(path);
            OldDatabase::exec(path, "ALTER TABLE tracks ADD COLUMN stroke_width REAL; UPDATE tracks SET stroke_width = NULL;");
        }
        // The first opening, in its own scope, does every upgrade and repair; its count is the
        // reference for the locked read.
        int finds = 0;
        {
            AppDatabase first(path);
            finds = first.countFinds();
        }
        // Dropping after the first opening and opening again means this kind reaches the locked
        // phase with indexes remade by the repair step, not by creation.
        if (kind == "no-indexes") {
            OldDatabase::exec(path, "DROP INDEX idx_finds_uuid; DROP INDEX idx_finds_position; DROP INDEX idx_photos_local_path;");
            AppDatabase(path).countFinds();
        }

        // A raw sqlite3 handle outside AppDatabase holds the write lock with none of the class's
        // own settings.
        sqlite3 *writer = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &writer), SQLITE_OK);
        // The guard closes the handle on every exit, including the early return of a failed
        // QCOMPARE while the transaction is open.
        const auto closer = qScopeGuard([&] { sqlite3_close(writer); });
        // BEGIN IMMEDIATE takes the write lock at once. The insert stays uncommitted until the
        // COMMIT at the end, so the whole reader session runs under the lock.
        QCOMPARE(sqlite3_exec(writer, "BEGIN IMMEDIATE; INSERT INTO categories (name) VALUES ('held');", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        {
            AppDatabase reader(path);
            // Set before the first statement, which is where the opening runs, so the 50 ms limit
            // covers the opening too.
            reader.setBusyTimeout(50);
            QCOMPARE(reader.countFinds(), finds);
            // In WAL mode the reader sees the last committed state despite the writer's lock. Only
            // the v6 file was seeded, in its first opening.
            QCOMPARE(reader.getAllCategories().size(), kind == "v6" ? 36 : 0);  // the held row is not seen
            for (const auto &t : reader.getAllTracks())
                QCOMPARE(t.strokeWidth, 3.0);
        }
        // A successful COMMIT shows the writer's transaction outlived the reader's whole session.
        QCOMPARE(sqlite3_exec(writer, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    // The every-open steps still repair what is missing.
    void openRepairsWhatIsMissing_data() {
        // Each row gives SQL that damages a complete file, a query that checks the damage, and the
        // check's result after a repairing opening.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UUID index") << "DROP INDEX idx_finds_uuid;"
                                    << "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_finds_uuid'" << "1";
        QTest::newRow("position index") << "DROP INDEX idx_finds_position;"
                                        << "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_finds_position'" << "1";
        QTest::newRow("photo path index") << "DROP INDEX idx_photos_local_path;"
                                          << "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_photos_local_path'" << "1";
        QTest::newRow("rollback journal") << "PRAGMA journal_mode = DELETE;" << "PRAGMA journal_mode" << "wal";
    }
    void openRepairsWhatIsMissing() {
        QFETCH(QString, damage);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        const QString path = newPath();
        // The first opening creates the file with all its objects.
        AppDatabase(path).countFinds();
        OldDatabase::exec(path, damage);
        // Makes sure the damage actually changed something, so the final comparison proves a
        // repair.
        QVERIFY(OldDatabase::queryColumn(path, check) != QStringList{expected});
        AppDatabase(path).countFinds();
        QCOMPARE(OldDatabase::queryColumn(path, check), QStringList{expected});
    }

    // An index of ours that stands on another table is not taken for ours: the opening fails,
    // naming it, and changes nothing.
    void anIndexOfOursOnAnotherTableStopsTheOpening_data() {
        // Each row pairs an index with the table it belongs on.
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("table");
        QTest::newRow("UUID index") << "idx_finds_uuid" << "finds";
        QTest::newRow("position index") << "idx_finds_position" << "finds";
        QTest::newRow("photo path index") << "idx_photos_local_path" << "photos";
    }
    void anIndexOfOursOnAnotherTableStopsTheOpening() {
        QFETCH(QString, index);
        QFETCH(QString, table);
        const QString path = newPath();
        AppDatabase(path).countFinds();
        // Keeps the name but moves the index to tracks(filename), so a check by name alone would
        // count it as present.
        OldDatabase::exec(path, QStringLiteral("DROP INDEX %1; CREATE INDEX %1 ON tracks(filename);").arg(index));
        // Snapshot of every schema statement, compared after close to show the failed opening
        // wrote nothing.
        const QStringList schema = OldDatabase::queryColumn(path, "SELECT sql FROM sqlite_master ORDER BY name");
        AppDatabase db(path);
        // The expected text names the index, the table it was found on and the table it belongs
        // on.
        QCOMPARE(errorOf([&] { db.countFinds(); }),
                 QStringLiteral("SqliteException(1): the index %1 is on table tracks, not %2").arg(index, table));
        db.close();
        QCOMPARE(OldDatabase::queryColumn(path, "SELECT sql FROM sqlite_master ORDER BY name"), schema);
    }

    // Every connection, whoever wrote its file: nothing writes the schema by SQL, and the schema
    // may call no function that is not innocuous.
    void everyConnectionIsDefensive() {
        const QString path = newPath();
        AppDatabase db(path);
        QCOMPARE(db.querySql("PRAGMA trusted_schema").first().readInt("trusted_schema"), 0);
        // The update below must still be refused with writable_schema on, since defensive mode
        // keeps sqlite_master read-only.
        db.executeSql("PRAGMA writable_schema = ON");
        QVERIFY(errorOf([&] { db.executeSql("UPDATE sqlite_master SET sql = 'x' WHERE name = 'finds'"); })
                    .contains("may not be modified"));
        db.close();
        // Both flag sets go through openDatabaseFile, so the two settings cannot depend on the
        // open mode.
        for (const int flags : {SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE}) {
            // sqlite3_close is the deleter, so each handle closes at the end of its loop pass.
            std::unique_ptr<sqlite3, int (*)(sqlite3 *)> raw(openDatabaseFile(QFile::encodeName(path), flags), sqlite3_close);
            int defensive = -1;
            int trusted = -1;
            // Passing -1 as the new value leaves the setting unchanged and only writes its current
            // state into the int. The -1 start values would fail the comparisons if nothing were
            // written.
            sqlite3_db_config(raw.get(), SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
            sqlite3_db_config(raw.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted);
            QCOMPARE(defensive, 1);
            QCOMPARE(trusted, 0);
        }
    }

    void interruptedUpgradeKeepsOldVersion() {
        const QString path = newPath();
        OldDatabase::createV6(path);
        // Any update of finds fails: the UUID step of the upgrade is made to fail half-way.
        OldDatabase::exec(path, "CREATE TRIGGER stop BEFORE UPDATE ON finds BEGIN SELECT RAISE(ABORT, 'interrupted'); END;");
        {
            AppDatabase db(path);
            // QFAIL runs only if the first statement, where the opening happens, does not throw.
            try {
                db.countFinds();
                QFAIL("the opening should fail");
            } catch (const SqliteException &e) {
                QVERIFY(e.message().contains("interrupted"));
            }
            // The failure stays with this database object.
            QVERIFY_THROWS_EXCEPTION(SqliteException, db.getAllTracks());
        }
        // Version 6 and the absence of parent_id, seeded rows and start_time show that none of the
        // later steps' changes stayed in the file.
        QCOMPARE(OldDatabase::userVersion(path), 6);
        QVERIFY(!OldDatabase::queryColumn(path, "SELECT name FROM pragma_table_info('categories')").contains("parent_id"));
        QCOMPARE(OldDatabase::queryColumn(path, "SELECT COUNT(*) FROM categories"), QStringList{"0"});
        QCOMPARE(OldDatabase::queryColumn(path, "SELECT COUNT(*) FROM pragma_table_info('tracks') WHERE name = 'start_time'"),
                 QStringList{"0"});

        // With the trigger gone, a new object repeats the same upgrade from version 6 to
        // completion.
        OldDatabase::exec(path, "DROP TRIGGER stop;");
        {
            AppDatabase db(path);
            QCOMPARE(db.getAllCategories().size(), 36);
        }
        QCOMPARE(OldDatabase::userVersion(path), 10);
        compareWithFresh(path);
    }

    void unopenableFileFails() {
        // Construction succeeds even though the folder is missing; the failure surfaces at the
        // first statement.
        AppDatabase db(m_dir.filePath("no/such/folder/x.db"));
        QVERIFY_THROWS_EXCEPTION(SqliteException, db.countFinds());
    }

    void twoConnectionsOpenTheSameFile() {
        const QString path = newPath();
        OldDatabase::createV6(path);
        // Neither object runs a statement yet. The worker's countFinds does the upgrade, and the
        // ui object's first query then finds it done.
        AppDatabase ui(path);
        AppDatabase worker(path);
        QCOMPARE(worker.countFinds(), 2);
        QCOMPARE(ui.getAllCategories().size(), 36);  // not seeded twice
        worker.executeSql("INSERT INTO categories (name) VALUES (?)", {QString("Z")});
        // 36 seeded plus the worker's committed row: the ui connection sees the other connection's
        // write.
        QCOMPARE(ui.getAllCategories().size(), 37);
    }

    void twoThreadsWriteTheSameFile() {
        // Each thread has its own AppDatabase; the busy timeout lets their writes take turns.
        const QString path = newPath();
        // Made up to date first, so both threads open an existing file.
        AppDatabase(path).countFinds();
        // Each call writes 20 batches of 5 rows in a transaction plus 20 single rows, 120 in all.
        // Names from base 0 and 1000 keep the two threads' rows apart.
        auto writer = [&path](int base) {
            AppDatabase db(path);
            for (int batch = 0; batch < 20; ++batch) {
                db.transaction([&] {
                    for (int i = 0; i < 5; ++i)
                        db.insertCategory({.name = QString::number(base + batch * 5 + i)});
                });
                db.insertCategory({.name = QStringLiteral("single %1 %2").arg(base).arg(batch)});
            }
        };
        // The worker's exception is stored and rethrown here after join. Letting it escape the
        // thread function would call std::terminate.
        std::exception_ptr failure;
        std::thread worker([&] {
            try {
                writer(1000);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        writer(0);
        worker.join();
        if (failure)
            std::rethrow_exception(failure);
        // Two writers of 120 rows each give 240; a write lost to a busy error would lower the
        // count or throw.
        QCOMPARE(AppDatabase(path).getAllCategories().size(), 240);
    }

    void providerCloseAndReopen() {
        // The provider is given an explicit path; nothing is opened until database() is called.
        DatabaseProvider provider(newPath());
        QVERIFY(!provider.isInitialized());
        auto first = provider.database();
        QVERIFY(provider.isInitialized());
        // database() keeps returning the same object while the provider stays open.
        QCOMPARE(provider.database(), first);
        first->insertCategory(CategoriesCompanion{.name = QString("Mince")});
        provider.close();
        QVERIFY(!provider.isInitialized());
        // The provider's close also closes the object a holder still keeps through first.
        QVERIFY(first->isClosed());
        // A holder of the closed database gets a clean error.
        try {
            first->getAllCategories();
            QFAIL("a closed database must refuse");
        } catch (const StateError &e) {
            QVERIFY(QString(e.what()).startsWith("Bad state: "));
        }
        // After close the provider hands out a new object on the same file, and the row written
        // through first is still there.
        auto second = provider.database();
        QVERIFY(second != first);
        QCOMPARE(second->getAllCategories().size(), 1);
        provider.close();
        provider.close();  // nothing to close
    }

    void closeOfUnopenedDatabase() {
        // Closed before any statement, so the opening never ran; later use fails with StateError
        // rather than opening the file.
        AppDatabase db(newPath());
        db.close();
        QVERIFY_THROWS_EXCEPTION(StateError, db.countFinds());
    }
};

KELMORA_TEST_MAIN_CORE(TestSchemaMigrations)
#include "test_schema_migrations.moc"
