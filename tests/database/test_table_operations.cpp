// Photo, track, category and area operations, the backup copy and the raw SQL access.
#include <QHash>
#include "database/app_database.h"
#include "database/sqlite_error.h"
#include "support/old_database_builder.h"
#include "support/sample_find.h"
#include "support/test_main.h"
#include "utils/errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>

namespace {
// Builds a track row with a single point. Tests vary only the name and createdAt through copyWith;
// color, width and visibility are left for the database to fill, and tracks() checks those
// defaults.
TracksCompanion trackRow(const QString &name) {
    return TracksCompanion{.name = name, .filename = QString("a.gpx"), .localPath = QString(),
                           .pointsJson = QString("[{\"lat\":49.0,\"lon\":16.0}]"), .pointCount = qint64(1)};
}
// Builds an area row with an empty point list and a zero count.
ProspectionsCompanion areaRow(const QString &name) {
    return ProspectionsCompanion{.name = name, .pointsJson = QString("[]"), .pointCount = qint64(0)};
}
// Keeps the order getAllCategories returned, so comparing these lists checks the tree order as
// well as the content.
QStringList names(const QList<Category> &cats) {
    QStringList out;
    for (const Category &c : cats)
        out.append(c.name);
    return out;
}
}  // namespace

class TestTableOperations : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owns the database under test; each test slot gets a fresh one in init.
    std::unique_ptr<AppDatabase> m_db;
    // Raised by each init, so every test opens its own file in the shared temporary directory and
    // never sees an earlier test's rows; backupCopy reuses it to name its target.
    int m_fileNo = 0;

private slots:
    // Qt Test calls init before every slot, opening t1.db, t2.db and so on.
    void init() { m_db = std::make_unique<AppDatabase>(m_dir.filePath(QStringLiteral("t%1.db").arg(++m_fileNo))); }
    // Closes the connection after each slot, before the next init opens another file.
    void cleanup() { m_db.reset(); }

    void photos() {
        // The ids must come back as 1 to 10, because the photo inserts below refer to finds 2 and
        // 10 by number.
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(m_db->insertFind(findRow(QString::number(i))), i);
        // Photos of find 10 inserted first still list after those of find 2.
        const qint64 p10 = m_db->insertPhoto(PhotosCompanion::insert(10, "b.jpg", "/p/10_b.jpg", 20, QString("home")));
        const qint64 p2a = m_db->insertPhoto(PhotosCompanion::insert(2, "a.jpg", "/p/2_a.jpg"));
        const qint64 p2b = m_db->insertPhoto(PhotosCompanion::insert(2, "c.jpg", "/p/2_c.jpg"));
        QList<qint64> order;
        for (const Photo &p : m_db->getAllPhotos())
            order.append(p.id);
        // p10 has the smallest id but lists last, so photos are ordered by find first; within find
        // 2 they keep their insert order.
        QCOMPARE(order, QList<qint64>({p2a, p2b, p10}));

        const Photo first = m_db->getPhotosForFind(2).first();
        QCOMPARE(first.photoType, std::nullopt);  // counts as a field photo
        // A size left out of the insert reads back as null, while p10's 20 survives at the next
        // line.
        QCOMPARE(first.fileSize, std::nullopt);
        QCOMPARE(m_db->getPhotosForFind(10).first().fileSize, std::optional<qint64>(20));
        // A find id with no row gives an empty list, not an error.
        QCOMPARE(m_db->getPhotosForFind(77).size(), 0);

        // A page's first photos in one query: the same photo getPhotosForFind lists first, none
        // for a find without photos or an id without a find.
        QHash<qint64, qint64> firstOf;
        // Find 3 exists but has no photos, and 77 is not a find; neither shows up in the result.
        for (const Photo &p : m_db->getFirstPhotosForFinds({2, 10, 3, 77}))
            firstOf.insert(p.findId, p.id);
        QCOMPARE(firstOf, (QHash<qint64, qint64>{{2, p2a}, {10, p10}}));
        QCOMPARE(firstOf.value(2), m_db->getPhotosForFind(2).first().id);
        // An empty id list gives an empty result instead of a malformed query.
        QCOMPARE(m_db->getFirstPhotosForFinds({}).size(), 0);

        // The type can be set and then cleared back to null.
        m_db->updatePhotoType(p2a, QString("cleaned"));
        QCOMPARE(m_db->getPhotosForFind(2).first().photoType, std::optional<QString>("cleaned"));
        m_db->updatePhotoType(p2a, std::nullopt);
        QCOMPARE(m_db->getPhotosForFind(2).first().photoType, std::nullopt);
        QCOMPARE(m_db->countPhotos(), 3);

        // A photo row naming no find is refused by the reference.
        try {
            // Find 555 does not exist, so the insert must fail on the foreign key, which the
            // connection therefore enforces.
            m_db->insertPhoto(PhotosCompanion::insert(555, "x.jpg", "/p/x.jpg"));
            QFAIL("foreign key");
        } catch (const SqliteException &e) {
            // Only the primary result code is compared, not SQLite's extended constraint code.
            QCOMPARE(e.primaryCode(), SQLITE_CONSTRAINT);
        }
    }

    // The gallery's pages: whole finds in getAllPhotos' order, at least the rows asked for;
    // counts by the filters' types; finds by ids (missing left out, more than one statement's
    // worth); a read snapshot that another connection's write does not reach.
    void galleryPagesCountsAndFinds() {
        // 700 finds make the id lookup at getFindsByIds large enough to need more than one
        // statement.
        for (int i = 1; i <= 700; ++i)
            m_db->insertFind(findRow(QString::number(i)));
        // Indexed with i % 5, so over 40 photos each entry is used 8 times.
        const std::optional<QString> types[] = {QString("field"), std::nullopt, QString("cleaned"), QString("home"),
                                                QString("Cleaned")};
        // All 40 inserts run in one transaction.
        m_db->transaction([&] {
            // Photos of find 3 go in last: their ids come after every other find's.
            for (int i = 0; i < 40; ++i) {
                // Photos 0 to 29 alternate between finds 1 and 2 (15 each); photos 30 to 39 go to
                // find 3, so find 3 has 10.
                const qint64 find = i < 30 ? 1 + i % 2 : 3;
                const std::optional<QString> &t = types[i % 5];
                m_db->insertPhoto(PhotosCompanion::insert(find, "a.jpg", "/p/a.jpg", {},
                                                          t ? NullableValue<QString>(*t) : NullableValue<QString>()));
            }
        });
        QList<qint64> all;
        for (const Photo &p : m_db->getAllPhotos())
            all.append(p.id);
        // 1 is smaller than any find, 15 equals one find's photo count, 16 forces two finds onto a
        // page, and 40 and 100 reach or pass the total.
        for (int minRows : {1, 7, 15, 16, 40, 100}) {
            QList<qint64> paged;
            std::optional<qint64> after;
            // The cursor is the last find id of the previous page, so a page always ends on a
            // whole find; an empty page ends the loop.
            for (QList<Photo> page; !(page = m_db->getGalleryPhotos(after, minRows)).isEmpty(); after = page.last().findId) {
                // Only pages that are not the last must reach minRows. With minRows 16, finds 1
                // and 2 make a 30-row page and find 3 a last page of 10.
                const bool more = paged.size() + page.size() < all.size();
                QVERIFY2(!more || page.size() >= minRows, qPrintable(QString::number(minRows)));
                for (const Photo &p : page)
                    paged.append(p.id);
                // Each page starts strictly after the cursor, so no find is listed twice.
                QVERIFY(page.first().findId > after.value_or(0));
            }
            // The pages joined together give exactly the order of getAllPhotos.
            QCOMPARE(paged, all);
        }
        // With 8 photos of each of the five types, field counts "field" plus null (16), and
        // "Cleaned" counts only toward all.
        const PhotoTypeCounts counts = m_db->getPhotoTypeCounts();
        QCOMPARE(counts.all, 40);
        QCOMPARE(counts.field, 16);  // "field" and none
        QCOMPARE(counts.cleaned, 8);  // not "Cleaned"
        QCOMPARE(counts.home, 8);

        // 9999 is not a find, and the rest run from 700 down to 1.
        QList<qint64> ids{9999};
        for (qint64 id = 700; id >= 1; --id)
            ids.append(id);
        const QList<Find> finds = m_db->getFindsByIds(ids);
        // The missing id is dropped, and the result comes back ascending by id whatever order was
        // asked.
        QCOMPARE(finds.size(), 700);
        QCOMPARE(finds.first().id, 1);
        QCOMPARE(finds.last().id, 700);

        // A second connection to the same file, used to write while the first one reads.
        AppDatabase other(m_db->filePath());
        // Inside the read transaction the count stays at 40 even after the other connection's
        // insert returns; the new row becomes visible only once the transaction ends.
        m_db->readTransaction([&] {
            QCOMPARE(m_db->getPhotoTypeCounts().all, 40);
            // Find 4 had no photos, so this adds a 41st photo.
            other.insertPhoto(PhotosCompanion::insert(4, "b.jpg", "/p/b.jpg"));
            QCOMPARE(m_db->getPhotoTypeCounts().all, 40);
        });
        QCOMPARE(m_db->getPhotoTypeCounts().all, 41);
    }

    void tracks() {
        // Creation times of 100 and 200 seconds make b the newer track.
        const qint64 a = m_db->insertTrack(trackRow("a").copyWith({.createdAt = QDateTime::fromSecsSinceEpoch(100)}));
        const qint64 b = m_db->insertTrack(trackRow("b").copyWith({.createdAt = QDateTime::fromSecsSinceEpoch(200)}));
        QList<Track> all = m_db->getAllTracks();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].id, b);  // newest first
        const Track t = all[1];
        // These values were never set in trackRow, so they come from the database's defaults.
        QCOMPARE(t.color, QString("#FF5722"));
        QCOMPARE(t.strokeWidth, 3.0);
        QCOMPARE(t.isVisible, true);
        QCOMPARE(t.startTime, std::nullopt);

        m_db->updateTrackVisibility(a, false);
        m_db->updateTrackColor(a, "#00FF00");
        m_db->updateTrackStrokeWidth(a, 5.5);
        const Track changed = m_db->getAllTracks()[1];
        // The whole rows are compared, so the three updates must change their own field and
        // nothing else.
        QCOMPARE(changed, t.copyWith({.color = QString("#00FF00"), .strokeWidth = 5.5, .isVisible = false}));
        // Returns the number of rows removed: 1 the first time, 0 once the track is gone.
        QCOMPARE(m_db->deleteTrack(a), 1);
        QCOMPARE(m_db->deleteTrack(a), 0);
        QCOMPARE(m_db->getAllTracks().size(), 1);
    }

    // Tracks of equal times keep the order the whole rows sorted by time would have, long and
    // short point lists alike.
    void tracksOfEqualTimesInTheSortedRowsOrder() {
        for (int i = 0; i < 60; ++i) {
            TracksCompanion row = trackRow(QStringLiteral("t%1").arg(i));
            // Padding of ((i * 37) % 11) * 400 spaces gives point lists from 0 to 4000 characters;
            // for i = 1 that is 4 * 400 = 1600.
            row.pointsJson = QStringLiteral("[") + QString(((i * 37) % 11) * 400, QLatin1Char(' ')) + QStringLiteral("]");
            // 100 * ((i * 7) % 4) takes the values 0, 100, 200 and 300, 15 tracks each; i = 1
            // gives 7 % 4 = 3, so 300.
            m_db->insertTrack(row.copyWith({.createdAt = QDateTime::fromSecsSinceEpoch(100 * ((i * 7) % 4))}));
        }
        QStringList ids;
        for (const Track &t : m_db->getAllTracks())
            ids << QString::number(t.id);
        // The expected ids come from a plain query on the same file that sorts only by created_at,
        // so ties are broken however SQLite orders the whole rows, and getAllTracks must match
        // that.
        QCOMPARE(ids, OldDatabase::queryColumn(m_db->filePath(), QStringLiteral("SELECT * FROM tracks ORDER BY created_at DESC")));
    }

    void defaultTreeOrder() {
        // Seeds the built-in category tree into the empty database.
        m_db->seedDefaultCategories();
        const QList<Category> all = m_db->getAllCategories();
        QCOMPARE(all.size(), 36);
        // Each root is followed by its own children.
        const QStringList expected = {
            "Keramika", "Celá nádoba", "Fragment", "Kachle",
            "Mince", "Antické", "Neurčené", "Novověké", "Středověké",
            "Náboženské předměty", "Kříže", "Medailony", "Votivní předměty",
            "Nástroje a nářadí", "Nože", "Zemědělské nástroje", "Řemeslné nástroje",
            "Ostatní",
            "Předměty denní potřeby", "Klíče", "Knoflíky", "Přezky", "Zámky",
            "Zbraně a výstroj", "Hroty kopí", "Hroty šípů", "Projektily", "Části meče", "Části zbroje",
            "Šperky a ozdoby", "Jehlice", "Náhrdelníky", "Náušnice", "Prsteny", "Přívěsky", "Spony / Fibuly"};
        QCOMPARE(names(all), expected);
        // Children follow their own root.
        for (const Category &c : all)
            if (c.parentId)
                QVERIFY(m_db->getCategoryById(*c.parentId)->parentId == std::nullopt);
        // Seeding again adds a second copy.
        m_db->seedDefaultCategories();
        QCOMPARE(m_db->getAllCategories().size(), 72);
        QCOMPARE(names(m_db->getAllCategories()).count("Mince"), 2);
    }

    void treeOrderOfStrayRows() {
        // Root "b" is inserted before root "B".
        const qint64 root = m_db->insertCategory({.name = QString("b")});
        const qint64 child = m_db->insertCategory({.name = QString("Z child"), .parentId = root});
        m_db->insertCategory({.name = QString("grandchild"), .parentId = child});
        m_db->insertCategory({.name = QString("orphan"), .parentId = qint64(999)});
        m_db->insertCategory({.name = QString("B")});
        // "B" comes first although it was inserted last, so roots sort by name with uppercase
        // ahead; the grandchild follows its parent, and the orphan, whose parent 999 does not
        // exist, is listed at the end instead of being dropped.
        QCOMPARE(names(m_db->getAllCategories()), QStringList({"B", "b", "Z child", "grandchild", "orphan"}));
        // Only direct children are returned, not the grandchild.
        QCOMPARE(m_db->getChildCategoryIds(root), QList<qint64>({child}));
        QCOMPARE(m_db->getCategoryById(12345), std::nullopt);
    }

    void renameCategory() {
        const qint64 id = m_db->insertCategory({.name = QString("Old")});
        const Category c = *m_db->getCategoryById(id);
        // Returns true when a row was updated.
        QVERIFY(m_db->updateCategory(c.copyWith({.name = QString("New")})));
        QCOMPARE(*m_db->getCategoryById(id), c.copyWith({.name = QString("New")}));
        // No category has id 999, so nothing is updated and the call returns false.
        QVERIFY(!m_db->updateCategory(c.copyWith({.id = qint64(999)})));
    }

    void deleteCategoryWithChildren() {
        const qint64 root = m_db->insertCategory({.name = QString("R")});
        QList<qint64> children;
        for (const char *n : {"a", "b", "c"})
            children.append(m_db->insertCategory({.name = QString(n), .parentId = root}));
        // A grandchild under the first child, to show how far the delete reaches.
        const qint64 grandchild = m_db->insertCategory({.name = QString("g"), .parentId = children[0]});
        const qint64 keep = m_db->insertCategory({.name = QString("keep")});
        m_db->insertFind(findRow("in root").copyWith(FindsCompanion{.categoryId = root}));
        m_db->insertFind(findRow("in child").copyWith(FindsCompanion{.categoryId = children[1]}));
        m_db->insertFind(findRow("in keep").copyWith(FindsCompanion{.categoryId = keep}));

        // Returns 1 even though the three children go too, so the count covers only the named row.
        QCOMPARE(m_db->deleteCategory(root), 1);
        // The children are gone but the grandchild stays, now listed after the roots because its
        // parent no longer exists.
        QCOMPARE(names(m_db->getAllCategories()), QStringList({"keep", "g"}));
        QCOMPARE(m_db->getCategoryById(grandchild)->parentId, std::optional<qint64>(children[0]));
        // The finds in the root and in child b lose their category instead of being deleted.
        QCOMPARE(m_db->querySql("SELECT COUNT(*) AS n FROM finds WHERE category_id IS NULL").first().readInt("n"), 2);
        QCOMPARE(m_db->countFinds(), 3);
        // Deleting a root that is already gone changes nothing and returns 0.
        QCOMPARE(m_db->deleteCategory(root), 0);
    }

    void failedCategoryDeleteChangesNothing() {
        const qint64 root = m_db->insertCategory({.name = QString("R")});
        const qint64 child = m_db->insertCategory({.name = QString("c"), .parentId = root});
        m_db->insertFind(findRow("f").copyWith(FindsCompanion{.categoryId = child}));
        // The trigger aborts only the delete of the root row itself.
        m_db->executeSql("CREATE TRIGGER hold BEFORE DELETE ON categories WHEN OLD.id = " + QString::number(root) +
                         " BEGIN SELECT RAISE(ABORT, 'held'); END");
        QVERIFY_THROWS_EXCEPTION(SqliteException, m_db->deleteCategory(root));
        // Both rows are still there, and the find still names the child, so the changes made
        // before the root's delete were rolled back with it.
        QCOMPARE(m_db->getAllCategories().size(), 2);
        QCOMPARE(m_db->getAllFinds(10).first().categoryId, std::optional<qint64>(child));
    }

    void areas() {
        // Creation times of 5 and 9 seconds make b the newer area.
        const qint64 a = m_db->insertProspection(areaRow("a").copyWith({.createdAt = QDateTime::fromSecsSinceEpoch(5)}));
        const qint64 b = m_db->insertProspection(areaRow("b").copyWith({.description = QString("d"), .createdAt = QDateTime::fromSecsSinceEpoch(9)}));
        const QList<Prospection> all = m_db->getAllProspections();
        QCOMPARE(all[0].id, b);
        // Color and visibility were never set in areaRow, so they come from the database's
        // defaults.
        QCOMPARE(all[1].color, QString("#4CAF50"));
        QCOMPARE(all[1].isVisible, true);
        QCOMPARE(all[1].description, std::nullopt);
        m_db->updateProspectionColor(a, "#FF0000");
        m_db->updateProspectionVisibility(a, false);
        // The whole row is compared, so the two updates change nothing else.
        QCOMPARE(*m_db->getProspectionById(a), all[1].copyWith({.color = QString("#FF0000"), .isVisible = false}));
        QCOMPARE(m_db->getProspectionById(404), std::nullopt);

        m_db->insertFind(findRow("in a").copyWith(FindsCompanion{.prospectionId = a}));
        m_db->insertFind(findRow("in b").copyWith(FindsCompanion{.prospectionId = b}));
        // The finds survive; only the find in a loses its area.
        QCOMPARE(m_db->deleteProspection(a), 1);
        QCOMPARE(m_db->countFinds(), 2);
        QCOMPARE(m_db->querySql("SELECT COUNT(*) AS n FROM finds WHERE prospection_id IS NULL").first().readInt("n"), 1);
        QCOMPARE(m_db->deleteProspection(a), 0);

        // This trigger aborts every delete on areas.
        m_db->executeSql("CREATE TRIGGER hold BEFORE DELETE ON prospections BEGIN SELECT RAISE(ABORT, 'held'); END");
        QVERIFY_THROWS_EXCEPTION(SqliteException, m_db->deleteProspection(b));
        // The find in b still names it, so the unlinking was rolled back along with the failed
        // delete.
        QCOMPARE(m_db->querySql("SELECT COUNT(*) AS n FROM finds WHERE prospection_id = ?", {b}).first().readInt("n"), 1);
    }

    void backupCopy() {
        m_db->insertFind(findRow("kept"));
        m_db->seedDefaultCategories();
        // m_fileNo keeps the target name distinct from other tests' files.
        const QString target = m_dir.filePath(QStringLiteral("backup%1.db").arg(m_fileNo));
        m_db->backupDatabase(target);
        // The copy carries the source's SQLite user_version.
        QCOMPARE(OldDatabase::userVersion(target), 10);
        {
            // The scope closes the copy before the second backup to the same file.
            AppDatabase copy(target);
            QCOMPARE(copy.getAllFinds(5).first().name, QString("kept"));
            QCOMPARE(copy.getAllCategories().size(), 36);
        }
        // A non-empty target is refused and left as it is.
        QVERIFY_THROWS_EXCEPTION(SqliteException, m_db->backupDatabase(target));
    }

    void rawAccess() {
        // std::nullopt binds as SQL NULL, and the QDateTime is stored so that createdAt reads back
        // as 1234 seconds at the end of this block.
        m_db->executeSql("INSERT INTO categories (name, parent_id, created_at) VALUES (?, ?, ?)",
                         {QString("Raw"), std::nullopt, QDateTime::fromSecsSinceEpoch(1234)});
        // Longitude is bound as an int and is_favorite as a bool.
        m_db->executeSql("INSERT INTO finds (nazev, material, stav, latitude, longitude, datum_nalezeni, is_favorite) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?)",
                         {QString("x"), QString("m"), QString("s"), 49.5, 16, 1700000000, true});
        // Columns are read back by their SELECT aliases, not by the table's column names.
        const QList<Row> rows = m_db->querySql(
            "SELECT nazev AS n, latitude, is_favorite AS fav, hloubka, datum_nalezeni FROM finds WHERE material = ?", {QString("m")});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].readString("n"), QString("x"));
        QCOMPARE(rows[0].readDouble("latitude"), 49.5);
        QCOMPARE(rows[0].readBool("fav"), true);
        // hloubka was never set, so the optional reader gives nullopt while readInt on it throws.
        QCOMPARE(rows[0].readOptionalInt("hloubka"), std::nullopt);
        QCOMPARE(rows[0].readDateTime("datum_nalezeni"), QDateTime::fromSecsSinceEpoch(1700000000));
        QVERIFY_THROWS_EXCEPTION(StateError, rows[0].readInt("hloubka"));
        // Asking for a column the row lacks throws instead of returning an empty value.
        QVERIFY_THROWS_EXCEPTION(StateError, rows[0].value("nope"));
        QCOMPARE(m_db->getCategoryById(1)->createdAt, QDateTime::fromSecsSinceEpoch(1234));

        // Returns the number of changed rows: no find has material "none", so 0, then 1 for the
        // single find.
        QCOMPARE(m_db->updateSql("UPDATE finds SET stav = ? WHERE material = ?", {QString("t"), QString("none")}), 0);
        QCOMPARE(m_db->updateSql("UPDATE finds SET stav = ?", {QString("t")}), 1);
        // A text that would change the statement stays a value.
        QCOMPARE(m_db->querySql("SELECT COUNT(*) AS c FROM finds WHERE nazev = ?", {QString("x' OR '1'='1")}).first().readInt("c"), 0);

        // Constraint errors come with SQLite's message.
        try {
            // The value 2 breaks the CHECK constraint on is_favorite.
            m_db->executeSql("UPDATE finds SET is_favorite = 2");
            QFAIL("CHECK constraint");
        } catch (const SqliteException &e) {
            QCOMPARE(e.primaryCode(), SQLITE_CONSTRAINT);
            QVERIFY(e.message().contains("CHECK constraint failed"));
            // what() starts with the exception's class name.
            QVERIFY(QString(e.what()).startsWith("SqliteException("));
        }
        QVERIFY_THROWS_EXCEPTION(SqliteException, m_db->querySql("SELECT * FROM nowhere"));
        // A "?" given an empty value list is an error here, whereas a Statement that was never
        // bound reads NULL.
        QVERIFY_THROWS_EXCEPTION(SqliteException, m_db->executeSql("SELECT ?", {}));
        // A string holding two statements is refused, and countFinds below shows the first DELETE
        // never ran.
        QVERIFY_THROWS_EXCEPTION(SqliteException, m_db->executeSql("DELETE FROM finds; DELETE FROM photos"));
        QCOMPARE(m_db->countFinds(), 1);
    }

    void preparedStatementsAreReusedSafely() {
        // Makes categories with ids 1 to 3, named "0" to "2".
        for (int i = 0; i < 3; ++i)
            m_db->insertCategory({.name = QString::number(i)});
        const QString sql = QStringLiteral("SELECT name FROM categories WHERE id >= ? ORDER BY id");
        {
            // Stepped once and destroyed in the middle of its result.
            Statement s(m_db->connection(), sql);
            s.bindAll({1});
            QVERIFY(s.step());  // left half-way
        }
        {
            // Two at once of the same text, and the reused one starts from the beginning.
            Statement a(m_db->connection(), sql);
            Statement b(m_db->connection(), sql);
            // a starts at id 2, so its first row is "1", while b starts at id 1 and gives "0"; two
            // statements of the same text do not share a position.
            a.bindAll({2});
            b.bindAll({1});
            QVERIFY(a.step() && b.step());
            QCOMPARE(a.columnText(0), QString("1"));
            QCOMPARE(b.columnText(0), QString("0"));
        }
        // Bindings do not carry over: an unbound "?" is NULL and matches nothing.
        {
            Statement s(m_db->connection(), sql);
            // With nothing bound, id >= NULL is never true, so there is no row.
            QVERIFY(!s.step());
        }
        // A statement that failed is usable again.
        const QString insert = QStringLiteral("INSERT INTO categories (name) VALUES (?)");
        // A NULL name is refused by the table, and the same insert then succeeds with a real name.
        QVERIFY_THROWS_EXCEPTION(SqliteException, m_db->executeSql(insert, {std::nullopt}));
        m_db->executeSql(insert, {QString("ok")});
        // Three earlier rows plus "ok" make 4.
        QCOMPARE(m_db->getAllCategories().size(), 4);

        // A statement that outlives its database ends without harm.
        std::optional<Statement> late;
        {
            // The database is destroyed at the end of this scope, while the statement lives on.
            AppDatabase other(m_dir.filePath("outlived.db"));
            late.emplace(other.connection(), QStringLiteral("SELECT 1"));
            QVERIFY(late->step());
        }
        // Destroying the statement after its database must not crash.
        late.reset();
    }

    void transactionRollsBack() {
        try {
            // The inner transaction finishes before the throw, yet the outer rollback undoes its
            // row too, so it commits only as part of the outer one.
            m_db->transaction([&] {
                m_db->insertCategory({.name = QString("a")});
                m_db->transaction([&] { m_db->insertCategory({.name = QString("b")}); });
                throw GeneralException("stop");
            });
            QFAIL("passed on");
        } catch (const GeneralException &e) {
            // what() adds the "Exception: " prefix to the message.
            QCOMPARE(QString(e.what()), QString("Exception: stop"));
        }
        QCOMPARE(m_db->getAllCategories().size(), 0);
        // This time the exception is thrown and caught inside the outer transaction.
        m_db->transaction([&] {
            m_db->insertCategory({.name = QString("a")});
            try {
                m_db->transaction([&] {
                    m_db->insertCategory({.name = QString("b")});
                    throw GeneralException("inner");
                });
            } catch (const GeneralException &) {
            }
        });
        // Only the inner transaction's row is undone; the outer one commits "a".
        QCOMPARE(names(m_db->getAllCategories()), QStringList{"a"});
        // After the nesting unwinds, no transaction is left open on the connection.
        QVERIFY(!m_db->connection().inTransaction());
    }
};

// Expands to the main function that runs this test class.
KELMORA_TEST_MAIN_CORE(TestTableOperations)
#include "test_table_operations.moc"
