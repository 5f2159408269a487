// Finds counted per category, and the default tree written all or nothing.
#include "database/app_database.h"
#include "database/sqlite_error.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <memory>

namespace {
// Every find made here is the same apart from its category, so the counts below depend on the
// category alone; std::nullopt gives a find with no category.
FindsCompanion findIn(std::optional<qint64> category) {
    return FindsCompanion{.name = QString("f"), .material = QString("Bronz"), .condition = QString("ok"),
                          .latitude = 50.0, .longitude = 15.0,
                          .discoveryDate = QDateTime::fromSecsSinceEpoch(1700000000), .categoryId = category};
}
}  // namespace

class TestCategoryCounts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_db;
    // Raised in init, so each test function opens its own file (c1.db, c2.db, ...) in the shared
    // temporary folder and starts with an empty database.
    int m_fileNo = 0;

    void addFinds(std::optional<qint64> category, int n) {
        for (int i = 0; i < n; ++i)
            m_db->insertFind(findIn(category));
    }

private slots:
    void init() { m_db = std::make_unique<AppDatabase>(m_dir.filePath(QStringLiteral("c%1.db").arg(++m_fileNo))); }
    void cleanup() { m_db.reset(); }

    void countsOfRootAndChildren() {
        const qint64 root = m_db->insertCategory({.name = QString("Mince")});
        const qint64 a = m_db->insertCategory({.name = QString("Antické"), .parentId = root});
        const qint64 b = m_db->insertCategory({.name = QString("Středověké"), .parentId = root});
        const qint64 grandchild = m_db->insertCategory({.name = QString("deep"), .parentId = a});
        const qint64 other = m_db->insertCategory({.name = QString("Keramika")});
        addFinds(root, 1);
        addFinds(a, 2);
        addFinds(b, 3);
        addFinds(grandchild, 4);  // a third level is not a direct child of the root
        addFinds(other, 5);
        addFinds(std::nullopt, 6);

        // With children counted, the root takes its own 1 plus a's 2 and b's 3, giving 6. The
        // grandchild's 4, other's 5 and the 6 uncategorised finds stay out. Without children, only
        // the root's own 1 remains.
        QCOMPARE(m_db->getFindsCountByCategory(root, true), 6);
        QCOMPARE(m_db->getFindsCountByCategory(root, false), 1);
        QCOMPARE(m_db->getFindsCountByCategory(a, false), 2);
        QCOMPARE(m_db->getFindsCountByCategory(b, false), 3);
        // A category without children counts its own finds either way.
        QCOMPARE(m_db->getFindsCountByCategory(other, true), 5);
        QCOMPARE(m_db->getFindsCountByCategory(other, false), 5);
        // An unknown category id yields 0 rather than an error.
        QCOMPARE(m_db->getFindsCountByCategory(9999, true), 0);
    }

    void rootWithFindsOnlyInChildren() {
        const qint64 root = m_db->insertCategory({.name = QString("R")});
        const qint64 a = m_db->insertCategory({.name = QString("a"), .parentId = root});
        const qint64 b = m_db->insertCategory({.name = QString("b"), .parentId = root});
        addFinds(a, 2);
        addFinds(b, 5);
        // Children count even when the root holds no finds itself: 2 + 5 = 7, against 0 for the
        // root alone.
        QCOMPARE(m_db->getFindsCountByCategory(root, true), 7);
        QCOMPARE(m_db->getFindsCountByCategory(root, false), 0);
    }

    void failedSeedLeavesNoHalfTree() {
        // The tenth insert fails: nine rows would be left without the transaction.
        m_db->executeSql("CREATE TABLE seen (n INTEGER)");
        // tally adds a row to seen after each category insert, and boom aborts any insert once
        // seen holds nine rows, so the tenth category fails with the message boom.
        m_db->executeSql("CREATE TRIGGER boom BEFORE INSERT ON categories "
                         "WHEN (SELECT COUNT(*) FROM seen) >= 9 BEGIN SELECT RAISE(ABORT, 'boom'); END");
        m_db->executeSql("CREATE TRIGGER tally AFTER INSERT ON categories BEGIN INSERT INTO seen VALUES (1); END");
        try {
            m_db->seedDefaultCategories();
            QFAIL("the seeding should have failed");
        } catch (const SqliteException &e) {
            QVERIFY(QString(e.what()).contains("boom"));
        }
        // Nothing from the first nine inserts survives and no transaction stays open, so the
        // seeding is undone as one unit.
        QCOMPARE(m_db->getAllCategories().size(), 0);
        QVERIFY(!m_db->connection().inTransaction());

        // With boom gone, tally still fires but stops nothing, and a clean seed writes the 36
        // categories the test expects.
        m_db->executeSql("DROP TRIGGER boom");
        m_db->seedDefaultCategories();
        QCOMPARE(m_db->getAllCategories().size(), 36);
    }
};

KELMORA_TEST_MAIN_CORE(TestCategoryCounts)
#include "test_category_counts.moc"
