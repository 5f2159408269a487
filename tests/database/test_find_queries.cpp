// The find queries and changes: filters, sorting, paging, insert, update, favourite, delete.
#include "database/app_database.h"
#include "database/sqlite_error.h"
#include "support/sample_find.h"
#include "support/test_main.h"
#include "utils/errors.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

// Lets FindQuery serve as a QTest data column in filters_data.
Q_DECLARE_METATYPE(FindQuery)

namespace {
// Reduces results to names, so order and membership are compared in one step.
QStringList names(const QList<Find> &finds) {
    QStringList out;
    for (const Find &f : finds)
        out.append(f.name);
    return out;
}
}  // namespace

class TestFindQueries : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_db;
    // Raised in init, so every test function opens a new database file in the shared folder.
    int m_fileNo = 0;

private slots:
    void init() { m_db = std::make_unique<AppDatabase>(m_dir.filePath(QStringLiteral("f%1.db").arg(++m_fileNo))); }
    void cleanup() { m_db.reset(); }

    // With twenty finds F0 to F19, results come newest first, so offset 10 skips F19 to F10 and
    // returns F9 to F5. Offset 18 leaves two rows, and any offset at or past 20 gives an empty
    // list, not an error.
    void pagingByDiscoveryDate_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("11th to 15th") << 5 << 10 << QStringList{"F9", "F8", "F7", "F6", "F5"};
        QTest::newRow("exactly the last full page") << 5 << 15 << QStringList{"F4", "F3", "F2", "F1", "F0"};
        QTest::newRow("partly past the end") << 5 << 18 << QStringList{"F1", "F0"};
        QTest::newRow("offset past the end") << 5 << 20 << QStringList{};
        QTest::newRow("far past the end") << 5 << 500 << QStringList{};
    }
    void pagingByDiscoveryDate() {
        QFETCH(int, limit);
        QFETCH(int, offset);
        QFETCH(QStringList, expected);
        for (int i = 0; i < 20; ++i)
            m_db->insertFind(findRow(QStringLiteral("F%1").arg(i), i));
        QCOMPARE(names(m_db->getAllFinds(limit, offset)), expected);
        // The FindQuery overload must page exactly like the limit and offset overload.
        QCOMPARE(names(m_db->getAllFinds(FindQuery{.limit = limit, .offset = offset})), expected);
    }

    // Every row sorts by name ascending in byte order: capital M comes before lowercase a, and '-'
    // < '_' < 'x' puts a-x-b, a_b and axb in that order.
    void filters_data() {
        QTest::addColumn<FindQuery>("query");
        QTest::addColumn<QStringList>("expected");
        const auto q = [](auto edit) {
            FindQuery query;
            query.sortBy = QStringLiteral("name");
            query.ascending = true;
            edit(query);
            return query;
        };
        QTest::newRow("none") << q([](FindQuery &) {}) << QStringList{"Mince", "a-x-b", "a_b", "axb", "prsten"};
        QTest::newRow("empty search like none") << q([](FindQuery &x) { x.searchQuery = QString(); })
                                                << QStringList{"Mince", "a-x-b", "a_b", "axb", "prsten"};
        // The search text goes into a LIKE pattern unescaped. % matches any run, so a%b hits all
        // three a...b names. _ matches exactly one character, so a_b hits a_b and axb but not
        // a-x-b.
        QTest::newRow("percent is a wildcard") << q([](FindQuery &x) { x.searchQuery = QString("a%b"); })
                                               << QStringList{"a-x-b", "a_b", "axb"};
        QTest::newRow("underscore is a wildcard") << q([](FindQuery &x) { x.searchQuery = QString("a_b"); })
                                                  << QStringList{"a_b", "axb"};
        QTest::newRow("latin case ignored") << q([](FindQuery &x) { x.searchQuery = QString("mince"); })
                                            << QStringList{"Mince"};
        QTest::newRow("notes searched") << q([](FindQuery &x) { x.searchQuery = QString("pole"); })
                                        << QStringList{"prsten"};
        QTest::newRow("accented case not ignored") << q([](FindQuery &x) { x.searchQuery = QString("Č"); })
                                                   << QStringList{};
        // The material filter is an exact, case-sensitive comparison, so stříbro finds nothing.
        QTest::newRow("material exact") << q([](FindQuery &x) { x.materialFilter = QString("Stříbro"); })
                                        << QStringList{"Mince", "prsten"};
        QTest::newRow("material case-sensitive") << q([](FindQuery &x) { x.materialFilter = QString("stříbro"); })
                                                 << QStringList{};
        QTest::newRow("favourites only") << q([](FindQuery &x) { x.favoritesOnly = true; }) << QStringList{"axb"};
        QTest::newRow("favourites false") << q([](FindQuery &x) { x.favoritesOnly = false; })
                                          << QStringList{"Mince", "a-x-b", "a_b", "axb", "prsten"};
        // Filters combine: prsten contains a in its notes, but it is Stříbro, so the material
        // filter removes it.
        QTest::newRow("combined") << q([](FindQuery &x) { x.searchQuery = QString("a"); x.materialFilter = QString("Bronz"); })
                                  << QStringList{"a-x-b", "a_b", "axb"};
    }
    void filters() {
        QFETCH(FindQuery, query);
        QFETCH(QStringList, expected);
        m_db->insertFind(findRow("Mince", 1, "Stříbro"));
        m_db->insertFind(findRow("a-x-b", 2));
        m_db->insertFind(findRow("a_b", 3));
        const qint64 fav = m_db->insertFind(findRow("axb", 4));
        m_db->insertFind(findRow("prsten", 5, "Stříbro").copyWith(FindsCompanion{.notes = QString("z pole u lesa")}));
        m_db->updateFavorite(fav, true);
        QCOMPARE(names(m_db->getAllFinds(query)), expected);
    }

    // A category filter takes the category and its direct children, newest first. Root gives in B,
    // in A and in root, but not in G. A gives in G along with in A, since G is A's direct child.
    void categoryFilterTakesDirectChildrenOnly() {
        const qint64 root = m_db->insertCategory({.name = QString("Root")});
        const qint64 childA = m_db->insertCategory({.name = QString("A"), .parentId = root});
        const qint64 childB = m_db->insertCategory({.name = QString("B"), .parentId = root});
        const qint64 grandchild = m_db->insertCategory({.name = QString("G"), .parentId = childA});
        const qint64 other = m_db->insertCategory({.name = QString("Other")});
        int day = 0;
        for (auto [name, cat] : QList<std::pair<QString, qint64>>{
                 {"in root", root}, {"in A", childA}, {"in B", childB}, {"in G", grandchild}, {"in other", other}})
            m_db->insertFind(findRow(name, ++day).copyWith(FindsCompanion{.categoryId = cat}));
        m_db->insertFind(findRow("no category", ++day));

        QCOMPARE(names(m_db->getAllFinds(50, 0, {}, {}, root)), QStringList({"in B", "in A", "in root"}));
        QCOMPARE(names(m_db->getAllFinds(50, 0, {}, {}, childB)), QStringList({"in B"}));
        QCOMPARE(names(m_db->getAllFinds(50, 0, {}, {}, childA)), QStringList({"in G", "in A"}));
        // An unknown category id yields an empty list.
        QCOMPARE(names(m_db->getAllFinds(50, 0, {}, {}, 9999)), QStringList());
    }

    // Material descending puts Železo before Keramika and Bronz, because the comparison is by
    // bytes and Ž lies above ASCII. Depth sorts the missing value first when ascending and last
    // when descending.
    void sorting_data() {
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("date desc default") << "discoveryDate" << false << QStringList{"c", "b", "a"};
        // An unknown key, even one holding SQL, falls back to discovery date; countFinds below
        // shows the table still exists.
        QTest::newRow("unknown key sorts by date") << "bogus; DROP TABLE finds" << true << QStringList{"a", "b", "c"};
        QTest::newRow("name asc") << "name" << true << QStringList{"a", "b", "c"};
        QTest::newRow("material desc") << "material" << false << QStringList{"a", "c", "b"};
        QTest::newRow("depth asc, none first") << "depth" << true << QStringList{"b", "c", "a"};
        QTest::newRow("depth desc, none last") << "depth" << false << QStringList{"a", "c", "b"};
    }
    void sorting() {
        QFETCH(QString, sortBy);
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        m_db->insertFind(findRow("a", 1, "Železo").copyWith(FindsCompanion{.depth = 30}));
        m_db->insertFind(findRow("b", 2, "Bronz"));
        m_db->insertFind(findRow("c", 3, "Keramika").copyWith(FindsCompanion{.depth = 5}));
        QCOMPARE(names(m_db->getAllFinds(10, 0, {}, {}, {}, {}, sortBy, ascending)), expected);
        QCOMPARE(m_db->countFinds(), 3);
    }

    void insertGivesDefaultsAndUuid() {
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const qint64 id = m_db->insertFind(findRow("n", 1));
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        const Find f = *m_db->getFindById(id);
        QVERIFY(f.findUuid);
        // The generated id is a version 4 UUID written in lowercase hex with dashes.
        QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                    .match(*f.findUuid).hasMatch());
        // importedAt is set at insert time, between the two clock readings, and createdAt equals
        // it.
        QVERIFY(f.importedAt.toSecsSinceEpoch() >= before && f.importedAt.toSecsSinceEpoch() <= after);
        QCOMPARE(f.createdAt, f.importedAt);
        QCOMPARE(f.synced, false);
        QCOMPARE(f.isFavorite, false);
        QCOMPARE(f.depth, std::nullopt);
        QCOMPARE(f.createdAt.timeSpec(), Qt::LocalTime);

        const qint64 given = m_db->insertFind(findRow("g", 2).copyWith(FindsCompanion{.findUuid = QString("my-uuid")}));
        QCOMPARE(m_db->getFindById(given)->findUuid, std::optional<QString>("my-uuid"));
        // An explicit nullopt also gets a generated 36-character UUID, while a given string is
        // stored as it is.
        const qint64 none = m_db->insertFind(findRow("x", 3).copyWith(FindsCompanion{.findUuid = std::nullopt}));
        QCOMPARE(m_db->getFindById(none)->findUuid->size(), 36);
        QCOMPARE(m_db->getFindById(9999), std::nullopt);
    }

    void discoveryTimeLosesMilliseconds() {
        const QDateTime t(QDate(2024, 6, 1), QTime(14, 3, 27, 900));
        const qint64 id = m_db->insertFind(findRow("t", 0).copyWith(FindsCompanion{.discoveryDate = t}));
        const Find f = *m_db->getFindById(id);
        // The date is stored as whole seconds, so the 900 ms are lost on the way back;
        // datum_nalezeni holds the same value as toSecsSinceEpoch.
        QCOMPARE(f.discoveryDate, QDateTime(QDate(2024, 6, 1), QTime(14, 3, 27, 0)));
        QCOMPARE(m_db->querySql("SELECT datum_nalezeni FROM finds").first().readInt("datum_nalezeni"),
                 t.toSecsSinceEpoch());
    }

    void updateWholeRow() {
        const qint64 id = m_db->insertFind(findRow("old", 1).copyWith(FindsCompanion{.notes = QString("n"), .isFavorite = true}));
        const Find loaded = *m_db->getFindById(id);
        const Find edited = loaded.copyWith(FindsCompanion{.name = QString("new"), .depth = 12, .notes = std::nullopt});
        // updateFind writes every field: notes set to nullopt comes back empty, and isFavorite
        // stays true only because edited carries it over from the loaded row.
        QVERIFY(m_db->updateFind(edited));
        const Find back = *m_db->getFindById(id);
        QCOMPARE(back, edited);
        QCOMPARE(back.notes, std::nullopt);
        QCOMPARE(back.isFavorite, true);

        // An emptied name is rejected and the row stays.
        QVERIFY_THROWS_EXCEPTION(InvalidDataException, m_db->updateFind(back.copyWith(FindsCompanion{.name = QString()})));
        QCOMPARE(m_db->getFindById(id)->name, QString("new"));
        // An id with no row returns false instead of throwing.
        QVERIFY(!m_db->updateFind(back.copyWith(FindsCompanion{.id = qint64(4242)})));
    }

    void favouriteChangesOneColumn() {
        const qint64 id = m_db->insertFind(findRow("f", 1));
        const Find before = *m_db->getFindById(id);
        m_db->updateFavorite(id, true);
        // Only isFavorite changes; every other field matches the copy read before.
        QCOMPARE(*m_db->getFindById(id), before.copyWith(FindsCompanion{.isFavorite = true}));
        m_db->updateFavorite(id, false);
        QCOMPARE(*m_db->getFindById(id), before);
        m_db->updateFavorite(777, true);  // no row: nothing happens
        QCOMPARE(m_db->countFinds(), 1);
        QCOMPARE(*m_db->getFindById(id), before);
        QVERIFY(!m_db->getFindById(777));
    }

    void deleteTakesPhotoRows() {
        const qint64 a = m_db->insertFind(findRow("a", 1));
        const qint64 b = m_db->insertFind(findRow("b", 2));
        m_db->insertPhoto(PhotosCompanion::insert(a, "1.jpg", "/p/1.jpg"));
        m_db->insertPhoto(PhotosCompanion::insert(a, "2.jpg", "/p/2.jpg"));
        m_db->insertPhoto(PhotosCompanion::insert(b, "3.jpg", "/p/3.jpg"));
        // deleteFind returns the number of finds removed: 1 here, then 0 for a find already gone.
        QCOMPARE(m_db->deleteFind(a), 1);
        QCOMPARE(m_db->countPhotos(), 1);
        QCOMPARE(m_db->deleteFind(a), 0);
        // The cascade also takes photo rows when only the find is deleted by hand.
        QCOMPARE(m_db->updateSql("DELETE FROM finds WHERE id = ?", {b}), 1);
        QCOMPARE(m_db->countPhotos(), 0);
    }

    void deleteFailureLeavesFindWithPhotos() {
        const qint64 a = m_db->insertFind(findRow("a", 1));
        m_db->insertPhoto(PhotosCompanion::insert(a, "1.jpg", "/p/1.jpg"));
        m_db->executeSql("CREATE TRIGGER keep BEFORE DELETE ON finds BEGIN SELECT RAISE(ABORT, 'kept'); END");
        // The trigger makes the delete throw, and the find keeps both its row and its photo.
        QVERIFY_THROWS_EXCEPTION(SqliteException, m_db->deleteFind(a));
        QCOMPARE(m_db->countFinds(), 1);
        QCOMPARE(m_db->getPhotosForFind(a).size(), 1);
    }

    void countsAndMaterials() {
        QCOMPARE(m_db->countFinds(), 0);
        QCOMPARE(m_db->countPhotos(), 0);
        QCOMPARE(m_db->getAllMaterials(), QStringList());
        m_db->insertFind(findRow("a", 1, "Bronz"));
        m_db->insertFind(findRow("b", 2, ""));
        m_db->insertFind(findRow("c", 3, "Bronz"));
        // Each material comes back once, the empty one included; the test sorts them, so the
        // returned order does not matter.
        QStringList materials = m_db->getAllMaterials();
        materials.sort();
        QCOMPARE(materials, QStringList({"", "Bronz"}));
        // All three finds appear in the map list.
        QCOMPARE(m_db->getFindsForMap().size(), 3);
    }
};

KELMORA_TEST_MAIN_CORE(TestFindQueries)
#include "test_find_queries.moc"
