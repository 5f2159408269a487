#include "database/app_database.h"
#include "database/integrity_check.h"
#include "database/sqlite_error.h"
#include "support/old_database_builder.h"
#include "support/sample_find.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The check spread over threads must reach SQLite's own verdict: each row builds a file, SQLite's
// PRAGMA integrity_check says whether it is sound, and the check must say the same, on one
// thread and on four.
class TestIntegrityCheck : public QObject {
    Q_OBJECT

    static constexpr const char *kOddNames =
        "CREATE TABLE \"we\"\"ird\" (\"a b\", c COLLATE NOCASE); CREATE INDEX \"i'x\" ON \"we\"\"ird\"(\"a b\");"
        "CREATE INDEX ic ON \"we\"\"ird\"(c); INSERT INTO \"we\"\"ird\" VALUES (1, 'B'), (2, 'a');";

    // Holds every fixture file for the lifetime of the test object, so paths handed to data rows
    // stay valid until the tests end.
    QTemporaryDir m_dir;
    // One counter shared by catalogue() and plain(), so no two files share a name: the first
    // catalogue is c1.db, and a plain file made next is p2.db.
    int m_serial = 0;

    // Writes 300 finds through the program's own AppDatabase, so the schema and indexes are the
    // ones the program creates, and returns the file's path.
    QString catalogue() {
        const QString path = m_dir.filePath(QStringLiteral("c%1.db").arg(++m_serial));
        AppDatabase db(path);
        for (int i = 0; i < 300; ++i) {
            // Whole and fractional values in one REAL index.
            FindsCompanion f = findRow(QStringLiteral("Find %1").arg(i), i % 40,
                                       i % 3 ? QStringLiteral("Bronz") : QStringLiteral("Železo"));
            // Row 0 gets exactly 49.0 and row 1 gets 49.001, so the latitude index holds both
            // kinds of value.
            f.latitude = 49.0 + i * 0.001;
            // Rows 0, 7, 14 and so on get 14.0 and every other row gets 14.5, giving the longitude
            // index many equal keys.
            f.longitude = i % 7 ? 14.5 : 14.0;
            db.insertFind(f);
        }
        // Closed before returning, so later connections that damage or check the file see
        // everything written.
        db.close();
        return path;
    }

    // Returns only a fresh path; nothing is written here, and the row's create SQL makes the file.
    QString plain() { return m_dir.filePath(QStringLiteral("p%1.db").arg(++m_serial)); }

    // The stop flag is never set, so the check runs to its end; a SqliteException becomes text
    // beginning "error: ", which never equals "ok" and so counts as an unsound verdict.
    static QString verdictOf(const QString &path, int threads) {
        std::atomic<bool> stop{false};
        try {
            IntegrityCheck check(path, threads, stop);
            return check.run();
        } catch (const SqliteException &e) {
            return QStringLiteral("error: ") + e.message();
        }
    }

    static bool sqliteSaysSound(const QString &path) {
        try {
            return OldDatabase::queryColumn(path, QStringLiteral("PRAGMA integrity_check")) == QStringList{"ok"};
        } catch (...) {
            return false;
        }
    }

private slots:
    // Rows are files built before any test runs, one per case, plus a file with a damaged page
    // added at the end.
    void verdictsAgreeWithSqlite_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("sound");
        // A file: the program's catalogue when `create` is empty, else one made by `create`;
        // then `damage` run on sqlite_master, with writable_schema on.
        struct Case {
            const char *name;
            const char *create;
            const char *damage;
            bool sound;
        };
        const QList<Case> cases = {
            {"a catalogue", "", "", true},
            {"an index over other columns than its entries", "",
             "UPDATE sqlite_master SET sql = 'CREATE INDEX idx_finds_position ON finds(nazev, latitude)' WHERE name = 'idx_finds_position'",
             false},
            {"entries in the other order", "",
             "UPDATE sqlite_master SET sql = 'CREATE INDEX idx_finds_material ON finds(material DESC)' WHERE name = 'idx_finds_material'",
             false},
            // Two indexes swap their pages: one lacks rows of its table, the other has too many.
            {"entries missing from one index, extra in another",
             "CREATE TABLE a (x INTEGER); CREATE INDEX ia ON a(x); CREATE TABLE b (x INTEGER); CREATE INDEX ib ON b(x);"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
             "INSERT INTO a SELECT i FROM n; INSERT INTO b SELECT x FROM a WHERE x <= 20;",
             "UPDATE sqlite_master SET rootpage = CASE name WHEN 'ia' THEN (SELECT rootpage FROM sqlite_master WHERE name = 'ib') "
             "ELSE (SELECT rootpage FROM sqlite_master WHERE name = 'ia') END WHERE name IN ('ia', 'ib')",
             false},
            // The same number of entries, one value changed: only the values tell.
            {"one entry with another value",
             "CREATE TABLE a (x INTEGER, y INTEGER); CREATE INDEX ix ON a(x); CREATE INDEX iy ON a(y);"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
             "INSERT INTO a SELECT i, i FROM n; UPDATE a SET y = 99 WHERE x = 7;",
             "UPDATE sqlite_master SET sql = 'CREATE INDEX ix ON a(y)' WHERE name = 'ix'", false},
            {"a unique index with a value twice", "CREATE TABLE a (x); CREATE INDEX ix ON a(x); INSERT INTO a VALUES (1), (1), (2);",
             "UPDATE sqlite_master SET sql = 'CREATE UNIQUE INDEX ix ON a(x)' WHERE name = 'ix'", false},
            {"an expression index out of step",
             "CREATE TABLE a (x TEXT); CREATE INDEX ix ON a(lower(x)); INSERT INTO a VALUES ('Ab'), ('cD');",
             "UPDATE sqlite_master SET sql = 'CREATE INDEX ix ON a(upper(x))' WHERE name = 'ix'", false},
            {"a partial index taken for a full one",
             "CREATE TABLE a (x); CREATE INDEX ix ON a(x) WHERE x > 2; INSERT INTO a VALUES (1), (2), (3), (4);",
             "UPDATE sqlite_master SET sql = 'CREATE INDEX ix ON a(x)' WHERE name = 'ix'", false},
            // Every storage class in one index, whole numbers stored as REAL, descending keys.
            {"values of every kind",
             "CREATE TABLE a (x, y REAL, z TEXT COLLATE BINARY); CREATE INDEX ix ON a(x, y DESC); CREATE INDEX iz ON a(z, x);"
             "INSERT INTO a VALUES (NULL, 1.0, 'b'), (3, 2.5, 'a'), (3.0, -0.0, NULL), (2.5, 1e300, 'ž'), ('text', 4, x'00'),"
             "(x'0102', 4.0, 'text'), (x'01', NULL, ''), (-9223372036854775808, 5, 'a');",
             "", true},
            {"a UTF-16 database",
             "PRAGMA encoding = 'UTF-16le'; CREATE TABLE a (x TEXT); CREATE INDEX ix ON a(x);"
             "INSERT INTO a VALUES ('ž'), ('z'), ('€'), ('😀');",
             "", true},
            {"names that are not plain, a NOCASE index", kOddNames, "", true},
            {"such names, out of step", kOddNames,
             "UPDATE sqlite_master SET sql = 'CREATE INDEX \"i''x\" ON \"we\"\"ird\"(c)' WHERE name = 'i''x'", false},
            {"a full-text table and its shadow tables", "CREATE VIRTUAL TABLE f USING fts5(x); INSERT INTO f VALUES ('a b'), ('c');",
             "", true},
            {"a table without rowid",
             "CREATE TABLE a (x PRIMARY KEY, y) WITHOUT ROWID; CREATE INDEX iy ON a(y); INSERT INTO a VALUES (1, 'q'), (2, 'p');", "",
             true},
        };
        // An empty create string selects the catalogue: "a catalogue" gets c1.db, while "a unique
        // index with a value twice" gets a plain file filled by its create SQL.
        for (const Case &c : cases) {
            const QString path = *c.create ? plain() : catalogue();
            if (*c.create)
                OldDatabase::exec(path, QString::fromUtf8(c.create));
            // writable_schema lets the damage SQL edit sqlite_master, so an index's definition or
            // root page changes while its stored entries stay as built, which makes index and
            // table disagree.
            if (*c.damage)
                OldDatabase::exec(path, QStringLiteral("PRAGMA writable_schema = ON; %1;").arg(QString::fromUtf8(c.damage)));
            QTest::newRow(c.name) << path << c.sound;
        }
        {
            // The header of an index's first page overwritten.
            const QString p = catalogue();
            // The page size is read from the file itself, since the byte offset of a page depends
            // on it.
            const qint64 page = OldDatabase::queryColumn(p, QStringLiteral("PRAGMA page_size")).value(0).toLongLong();
            const qint64 root = OldDatabase::queryColumn(p, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'idx_finds_material'"))
                                    .value(0)
                                    .toLongLong();
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Pages are numbered from 1, so page `root` starts at (root - 1) * page bytes; with a
            // root of 5 and pages of 4096 bytes that is offset 16384.
            f.seek((root - 1) * page);
            // Overwrites the first 12 bytes of the index's root page, where its b-tree page header
            // lies, with one repeated byte.
            f.write(QByteArray(12, '\x5a'));
            f.close();
            QTest::newRow("a damaged page") << p << false;
        }
    }
    void verdictsAgreeWithSqlite() {
        QFETCH(QString, path);
        QFETCH(bool, sound);
        // Checked first so that a fixture that fails to be sound, or fails to be damaged, is
        // reported as such instead of as a disagreement of the check.
        QCOMPARE(sqliteSaysSound(path), sound);  // the fixture is what its name says
        for (int threads : {1, 4}) {
            const QString verdict = verdictOf(path, threads);
            // A verdict other than "ok" on a sound file fails, and so does "ok" on a damaged one;
            // the message gives the thread count and the verdict text.
            QVERIFY2((verdict == QLatin1String("ok")) == sound, qPrintable(QStringLiteral("%1 threads: %2").arg(threads).arg(verdict)));
        }
    }

    // What another connection writes after the check began is not what it checks.
    void theCheckReadsTheFileAsItWasWhenItBegan() {
        const QString path = catalogue();
        // WAL mode lets the writer commit while a reader that began earlier keeps reading its own
        // snapshot.
        OldDatabase::exec(path, QStringLiteral("PRAGMA journal_mode = WAL;"));
        AppDatabase writer(path);
        std::atomic<bool> stop{false};
        // The check is constructed before the writes and run only after them, so this test
        // requires its view of the file to be fixed at construction.
        IntegrityCheck check(path, 2, stop);
        writer.executeSql(QStringLiteral("CREATE TABLE later (x)"));
        writer.executeSql(QStringLiteral("CREATE INDEX il ON later(x)"));
        writer.executeSql(QStringLiteral("INSERT INTO later VALUES (1), (2)"));
        // Deleting every other find changes both the table and its indexes, so reading the new
        // state would still need to agree, but must not be what is checked.
        writer.executeSql(QStringLiteral("DELETE FROM finds WHERE id % 2 = 0"));
        // The file as it was at construction is sound, so the verdict must be "ok" even though a
        // table and an index were added since.
        QCOMPARE(check.run(), QStringLiteral("ok"));
        // The writer stays open until the check has run, so its changes remain in the WAL file
        // during the check.
        writer.close();
    }
};

KELMORA_TEST_MAIN_CORE(TestIntegrityCheck)
#include "test_integrity_check.moc"
