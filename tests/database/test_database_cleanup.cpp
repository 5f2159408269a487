// Duplicate finds, duplicate and orphaned photo rows, similar-find groups and their merge, and
// orphaned photo files, with the one rule for deleting a photo file.
#include "database/app_database.h"
#include "database/database_cleanup.h"
#include "database/photo_file_deletion.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

// Default discovery time in seconds since the epoch; a find made with kDay + 1 differs by one
// second and so is not an exact duplicate.
constexpr qint64 kDay = 1720000000;  // 2024-07-03 09:46 UTC

// Makes the parent folders first, because the photos folder does not exist until a test writes
// into it.
void writeFile(const QString &path, const QByteArray &bytes = "img") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Reduces paths to bare file names, so expectations do not depend on where the temporary folder
// lies.
QStringList fileNames(const QStringList &paths) {
    QStringList names;
    for (const QString &p : paths)
        names << QFileInfo(p).fileName();
    return names;
}

}  // namespace

// Each test function gets a new temporary folder, database and photos path in init, so files and
// rows never carry over between tests.
class TestDatabaseCleanup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppDatabase> m_db;
    QString m_photos;

    // A fresh DatabaseCleanup over the current database and photos folder; tests make one per
    // check or reuse one across several calls.
    DatabaseCleanup cleaner() { return DatabaseCleanup(*m_db, m_photos); }

    // With the defaults, finds of equal name share position and time, which is what makes them
    // exact duplicates; tests vary lat, lon or secs to break that.
    qint64 find(const QString &name, double lat = 50.0, double lon = 14.0, qint64 secs = kDay) {
        return m_db->insertFind(FindsCompanion{.name = name, .material = QString("Bronz"), .condition = QString("ok"),
                                               .latitude = lat, .longitude = lon,
                                               .discoveryDate = QDateTime::fromSecsSinceEpoch(secs)});
    }
    // The row keeps the last path component as its file name and the whole path as given, which
    // may name another machine's folder.
    qint64 photo(qint64 findId, const QString &path) {
        return m_db->insertPhoto(PhotosCompanion::insert(findId, QFileInfo(path).fileName(), path));
    }
    // A photo row of a find that is gone (as an old file without the reference would hold).
    qint64 orphanPhoto(const QString &path) {
        // Foreign keys are switched off so the row may name find 9999, which never exists, and
        // back on so later deletes still cascade.
        m_db->executeSql(QStringLiteral("PRAGMA foreign_keys = OFF"));
        m_db->executeSql(QStringLiteral("INSERT INTO photos (find_id, filename, local_path) VALUES (?, ?, ?)"),
                         {qint64(9999), QFileInfo(path).fileName(), path});
        m_db->executeSql(QStringLiteral("PRAGMA foreign_keys = ON"));
        // The new row's id is taken as the largest id in the table.
        return m_db->querySql(QStringLiteral("SELECT MAX(id) AS id FROM photos")).first().readInt(QStringLiteral("id"));
    }
    // Collects the first column of each result row, so an id query can be compared with an
    // expected list in its order.
    QList<qint64> ids(const QString &sql) {
        QList<qint64> out;
        for (const Row &r : m_db->querySql(sql))
            out << r.values().first().toInt();
        return out;
    }
    QString inPhotos(const QString &name) { return m_photos + QLatin1Char('/') + name; }
    // The trigger aborts every delete from finds, so any operation fails at the moment it removes
    // a find; tests use this to check that nothing done before that point stays changed.
    void failDeletesOfFinds() {
        m_db->executeSql(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON finds BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_db = std::make_unique<AppDatabase>(m_dir->filePath(QStringLiteral("c.db")));
        m_photos = m_dir->filePath(QStringLiteral("photos"));
    }
    void cleanup() {
        // The database is reset before its folder, so it is closed before the folder is removed.
        m_db.reset();
        m_dir.reset();
    }

    void emptyCatalogueHasNothing() {
        DatabaseCleanup c = cleaner();
        QCOMPARE(c.countDuplicates(), 0);
        QCOMPARE(c.countDuplicatePhotos(), 0);
        QCOMPARE(c.countOrphanedPhotos(), 0);
        QCOMPARE(c.countSmartDuplicates(), 0);
        QCOMPARE(c.countGpsDuplicates(), 0);
        QCOMPARE(c.findSmartDuplicateGroups().size(), 0);
        QCOMPARE(c.findGpsDuplicateGroups().size(), 0);
        // The photos folder does not exist and is not made.
        QCOMPARE(c.getOrphanedPhotoFiles(), QStringList());
        QVERIFY(!QFileInfo::exists(m_photos));
        // An empty list removes nothing and returns 0.
        QCOMPARE(c.removeOrphanedPhotoFiles({}), 0);
    }

    void exactDuplicatesKeepTheLowestId() {
        const qint64 first = find(QStringLiteral("Mince"));
        find(QStringLiteral("Mince"));
        const qint64 third = find(QStringLiteral("Mince"));
        photo(third, inPhotos(QStringLiteral("3_a.jpg")));
        const qint64 other = find(QStringLiteral("Mince"), 50.0, 14.0, kDay + 1);
        DatabaseCleanup c = cleaner();
        // The three equal finds form one group and all but one of them count, giving 2; the fourth
        // differs by a second and stays out.
        QCOMPARE(c.countDuplicates(), 2);
        QCOMPARE(c.removeDuplicates(), 2);
        // The lowest id of the group survives, together with the find that differed.
        QCOMPARE(ids(QStringLiteral("SELECT id FROM finds ORDER BY id")), QList<qint64>({first, other}));
        // Their photo rows went with them.
        QCOMPARE(m_db->countPhotos(), 0);
        QCOMPARE(c.countDuplicates(), 0);
    }

    // Each row lists the names to insert, then the expected group keys and sizes in the order the
    // groups come back. Keys are trimmed and lower-cased, so " Mince" and "mINCE" both give mince.
    // In the last row b occurs three times and a twice, so b's group comes first.
    void nameGroups_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("three equal") << QStringList{"Mince", "Mince", "Mince", "Prsten"} << QStringList{"mince"} << QList<int>{3};
        QTest::newRow("space and ascii case") << QStringList{" Mince", "mINCE"} << QStringList{"mince"} << QList<int>{2};
        // SQLite folds A to Z only: a capital Č stays apart from a small one.
        QTest::newRow("non-ascii case") << QStringList{"Čep", "čep"} << QStringList{} << QList<int>{};
        QTest::newRow("largest first") << QStringList{"a", "b", "b", "a", "b"} << QStringList{"b", "a"} << QList<int>{3, 2};
    }
    void nameGroups() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, counts);
        QList<qint64> made;
        // Each find gets its own latitude (50, 51, ...), so groups can come only from names, not
        // from position.
        for (const QString &n : names)
            made << find(n, 50.0 + made.size(), 14.0);
        DatabaseCleanup c = cleaner();
        const QList<DuplicateGroup> groups = c.findSmartDuplicateGroups();
        QStringList gotKeys;
        QList<int> gotCounts;
        qint64 surplus = 0;
        for (const DuplicateGroup &g : groups) {
            gotKeys << g.groupKey;
            gotCounts << g.count;
            QCOMPARE(g.findIds.size(), g.count);
            for (qint64 id : g.findIds)
                QVERIFY(made.contains(id));
            // A group of n finds leaves n - 1 to remove; for a, b, b, a, b that is 2 + 1 = 3,
            // which countSmartDuplicates must match.
            surplus += g.count - 1;
        }
        QCOMPARE(gotKeys, keys);
        QCOMPARE(gotCounts, counts);
        QCOMPARE(c.countSmartDuplicates(), surplus);
        QCOMPARE(c.countSmartDuplicateGroups().groups, qint64(keys.size()));
    }

    // Every row expects groups of exactly two. Keys show the position to four decimals: 50.07551
    // and 50.07549 both give 50.0755, while 50.0757 lies apart. Finds whose names match apart from
    // case form no position group. Equal positions on two days form two groups with the same key,
    // each adding one to the surplus.
    void positionGroups_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<double>>("latitudes");
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<qint64>("surplus");
        QTest::newRow("different names")
            << QStringList{"Mince", "Coin"} << QList<double>{50.0755, 50.0755} << QList<qint64>{kDay, kDay + 60}
            << QStringList{"GPS: 50.0755,14.4378"} << qint64(1);
        QTest::newRow("equal names")
            << QStringList{"Mince", "mince"} << QList<double>{50.0755, 50.0755} << QList<qint64>{kDay, kDay}
            << QStringList{} << qint64(0);
        QTest::newRow("two days, one key")
            << QStringList{"Mince", "Coin", "Mince", "Coin"} << QList<double>{50.0755, 50.0755, 50.0755, 50.0755}
            << QList<qint64>{kDay, kDay, kDay + 86400, kDay + 86400}
            << QStringList{"GPS: 50.0755,14.4378", "GPS: 50.0755,14.4378"} << qint64(2);
        QTest::newRow("rounded to four decimals")
            << QStringList{"Mince", "Coin"} << QList<double>{50.07551, 50.07549} << QList<qint64>{kDay, kDay}
            << QStringList{"GPS: 50.0755,14.4378"} << qint64(1);
        QTest::newRow("apart") << QStringList{"Mince", "Coin"} << QList<double>{50.0755, 50.0757}
                               << QList<qint64>{kDay, kDay} << QStringList{} << qint64(0);
    }
    void positionGroups() {
        QFETCH(QStringList, names);
        QFETCH(QList<double>, latitudes);
        QFETCH(QList<qint64>, times);
        QFETCH(QStringList, keys);
        QFETCH(qint64, surplus);
        // All finds share longitude 14.4378, so only latitude, name and time vary between rows.
        for (int i = 0; i < names.size(); ++i)
            find(names[i], latitudes[i], 14.4378, times[i]);
        DatabaseCleanup c = cleaner();
        QStringList got;
        for (const DuplicateGroup &g : c.findGpsDuplicateGroups()) {
            got << g.groupKey;
            QCOMPARE(g.count, 2);
            QCOMPARE(g.findIds.size(), 2);
        }
        QCOMPARE(got, keys);
        QCOMPARE(c.countGpsDuplicates(), surplus);
    }

    void groupDetailsByPhotosThenId() {
        const qint64 one = find(QStringLiteral("a"));
        const qint64 twoA = find(QStringLiteral("a"));
        const qint64 three = find(QStringLiteral("a"));
        const qint64 twoB = find(QStringLiteral("a"));
        const qint64 gone = find(QStringLiteral("a"));
        photo(one, QStringLiteral("/p/1.jpg"));
        // Photos go to twoB before twoA, so insertion order cannot explain the expected tie-break.
        for (qint64 f : {twoB, twoA})
            for (int i = 0; i < 2; ++i)
                photo(f, QStringLiteral("/p/%1_%2.jpg").arg(f).arg(i));
        for (int i = 0; i < 3; ++i)
            photo(three, QStringLiteral("/p/3_%1.jpg").arg(i));
        m_db->deleteFind(gone);
        // Details come back with the most photos first and the lower id first on ties. The deleted
        // find is left out, giving three (3), twoA (2), twoB (2), one (1).
        const QList<DuplicateFindDetail> details = cleaner().getDuplicateGroupDetails({twoB, gone, one, three, twoA});
        QList<qint64> order;
        QList<int> photos;
        for (const DuplicateFindDetail &d : details) {
            order << d.find.id;
            photos << d.photoCount;
        }
        QCOMPARE(order, QList<qint64>({three, twoA, twoB, one}));
        QCOMPARE(photos, QList<int>({3, 2, 2, 1}));
    }

    void mergeMovesPhotosAndDeletesTheOthers() {
        for (int i = 1; i <= 9; ++i)
            find(QStringLiteral("f%1").arg(i));
        photo(5, QStringLiteral("/p/a.jpg"));
        photo(7, QStringLiteral("/p/a.jpg"));
        photo(7, QStringLiteral("/p/b.jpg"));
        photo(9, QStringLiteral("/p/c.jpg"));
        // Another find's repeated rows are left to the closing duplicate-photo removal.
        photo(2, QStringLiteral("/p/d.jpg"));
        photo(2, QStringLiteral("/p/d.jpg"));
        // Find 5 is kept, 7 and 9 are removed, and their photos move to 5. Both 5 and 7 name
        // /p/a.jpg, yet the kept find ends with it only once, so moved rows are deduplicated by
        // path.
        cleaner().mergeDuplicateGroup(5, {7, 9});
        QCOMPARE(ids(QStringLiteral("SELECT id FROM finds ORDER BY id")), QList<qint64>({1, 2, 3, 4, 5, 6, 8}));
        QStringList paths;
        for (const Photo &p : m_db->getPhotosForFind(5))
            paths << p.localPath;
        QCOMPARE(paths, QStringList({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}));
        // Find 2 keeps both of its equal rows, because the merge only tidies the kept find's
        // photos.
        QCOMPARE(m_db->getPhotosForFind(2).size(), 2);
    }

    // A keepId that also appears in removeIds is skipped rather than deleted: with 1 kept and 1, 2
    // removed, find 2's photo moves to 1 and the owners read 1, 1, 3. A kept id with no find
    // changes nothing, not even photo owners. Repeated ids act once: keeping 3 and removing 2, 2,
    // 1 leaves only find 3, owning all three photos.
    void mergeEdgeCases_data() {
        QTest::addColumn<qint64>("keepId");
        QTest::addColumn<QList<qint64>>("removeIds");
        QTest::addColumn<QList<qint64>>("findsLeft");
        QTest::addColumn<QList<qint64>>("photoOwners");
        QTest::newRow("kept id among removed") << qint64(1) << QList<qint64>{1, 2} << QList<qint64>{1, 3} << QList<qint64>{1, 1, 3};
        QTest::newRow("only the kept id") << qint64(1) << QList<qint64>{1} << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2, 3};
        QTest::newRow("nothing to remove") << qint64(1) << QList<qint64>{} << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2, 3};
        QTest::newRow("kept find missing") << qint64(42) << QList<qint64>{2, 3} << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2, 3};
        QTest::newRow("repeated ids") << qint64(3) << QList<qint64>{2, 2, 1} << QList<qint64>{3} << QList<qint64>{3, 3, 3};
    }
    void mergeEdgeCases() {
        QFETCH(qint64, keepId);
        QFETCH(QList<qint64>, removeIds);
        QFETCH(QList<qint64>, findsLeft);
        QFETCH(QList<qint64>, photoOwners);
        // In a new database the finds get ids 1 to 3, each with one photo, so the photo ids follow
        // the same order.
        for (int i = 1; i <= 3; ++i) {
            find(QStringLiteral("f%1").arg(i));
            photo(i, QStringLiteral("/p/%1.jpg").arg(i));
        }
        cleaner().mergeDuplicateGroup(keepId, removeIds);
        QCOMPARE(ids(QStringLiteral("SELECT id FROM finds ORDER BY id")), findsLeft);
        QCOMPARE(ids(QStringLiteral("SELECT find_id FROM photos ORDER BY id")), photoOwners);
    }

    void mergeFailingMidwayChangesNothing() {
        for (int i = 1; i <= 3; ++i) {
            find(QStringLiteral("f%1").arg(i));
            photo(i, QStringLiteral("/p/%1.jpg").arg(i));
        }
        // Find 1 also names /p/2.jpg, so the merge meets a path collision before the delete that
        // fails.
        photo(1, QStringLiteral("/p/2.jpg"));
        failDeletesOfFinds();
        QVERIFY_THROWS_EXCEPTION(std::exception, cleaner().mergeDuplicateGroup(1, {2, 3}));
        // After the refused delete, every photo row is back with its owner and all three finds
        // remain, so the moves and deletes are undone together.
        QCOMPARE(ids(QStringLiteral("SELECT find_id FROM photos ORDER BY id")), QList<qint64>({1, 2, 3, 1}));
        QCOMPARE(ids(QStringLiteral("SELECT id FROM finds ORDER BY id")), QList<qint64>({1, 2, 3}));
    }

    void deleteDuplicateFindKeepsFilesStillNamed() {
        const qint64 gone = find(QStringLiteral("a"));
        const qint64 live = find(QStringLiteral("b"));
        for (const char *name : {"1_own.jpg", "1_shared.jpg"})
            writeFile(inPhotos(QString::fromLatin1(name)));
        photo(gone, inPhotos(QStringLiteral("1_own.jpg")));
        photo(gone, inPhotos(QStringLiteral("1_shared.jpg")));
        // The live find names the same file from a restore on another machine.
        photo(live, QStringLiteral("C:\\Users\\jana\\Documents\\Kelmora\\photos\\1_shared.jpg"));
        // Deleting gone removes its rows and the file that only it names. 1_shared.jpg stays
        // because the live row names a file of the same name, even though that row gives another
        // folder and backslashes.
        cleaner().deleteDuplicateFind(gone);
        QVERIFY(!m_db->getFindById(gone));
        QCOMPARE(ids(QStringLiteral("SELECT find_id FROM photos")), QList<qint64>({live}));
        QVERIFY(!QFile::exists(inPhotos(QStringLiteral("1_own.jpg"))));
        QVERIFY(QFile::exists(inPhotos(QStringLiteral("1_shared.jpg"))));
    }

    void failedDeleteOfAFindKeepsItsFiles() {
        const qint64 f = find(QStringLiteral("a"));
        writeFile(inPhotos(QStringLiteral("1_a.jpg")));
        photo(f, inPhotos(QStringLiteral("1_a.jpg")));
        failDeletesOfFinds();
        // The refused delete must leave the find, its photo row and the file on disk as they were,
        // so the file goes only once the rows are gone.
        QVERIFY_THROWS_EXCEPTION(std::exception, cleaner().deleteDuplicateFind(f));
        QVERIFY(m_db->getFindById(f));
        QCOMPARE(m_db->getPhotosForFind(f).size(), 1);
        QVERIFY(QFile::exists(inPhotos(QStringLiteral("1_a.jpg"))));
    }

    void duplicatePhotoRows() {
        const qint64 f = find(QStringLiteral("a"));
        const qint64 first = photo(f, QStringLiteral("/p/a.jpg"));
        photo(f, QStringLiteral("/p/a.jpg"));
        photo(f, QStringLiteral("/p/a.jpg"));
        const qint64 other = photo(f, QStringLiteral("/p/b.jpg"));
        DatabaseCleanup c = cleaner();
        // Three rows of one find name /p/a.jpg; two are surplus, and the one with the lowest id is
        // kept alongside the b.jpg row.
        QCOMPARE(c.countDuplicatePhotos(), 2);
        QCOMPARE(c.removeDuplicatePhotos(), 2);
        QCOMPARE(ids(QStringLiteral("SELECT id FROM photos ORDER BY id")), QList<qint64>({first, other}));
    }

    void orphanedRowsTakeOnlyTheirOwnFiles() {
        const qint64 live = find(QStringLiteral("a"));
        QTemporaryDir outside;
        const QString precious = outside.filePath(QStringLiteral("precious.jpg"));
        writeFile(precious, "not ours");
        for (const char *name : {"9_gone.jpg", "9_shared.jpg"})
            writeFile(inPhotos(QString::fromLatin1(name)));
        // A link inside the photos folder that points to a file outside it.
        QVERIFY(QFile::link(precious, inPhotos(QStringLiteral("9_link.jpg"))));
        orphanPhoto(inPhotos(QStringLiteral("9_gone.jpg")));
        orphanPhoto(inPhotos(QStringLiteral("9_shared.jpg")));
        photo(live, QStringLiteral("/home/other/Documents/Kelmora/photos/9_shared.jpg"));
        // Through "..": the text starts with the photos folder, the file lies elsewhere.
        orphanPhoto(m_photos + QStringLiteral("/") + QDir(m_photos).relativeFilePath(precious));
        orphanPhoto(inPhotos(QStringLiteral("9_link.jpg")));
        orphanPhoto(inPhotos(QStringLiteral("9_never_there.jpg")));

        DatabaseCleanup c = cleaner();
        // Five rows point to find 9999, and all are counted and removed; only the live find's row
        // remains.
        QCOMPARE(c.countOrphanedPhotos(), 5);
        QCOMPARE(c.removeOrphanedPhotos(), 5);
        QCOMPARE(c.countOrphanedPhotos(), 0);
        QCOMPARE(m_db->countPhotos(), 1);
        // Only 9_gone.jpg is deleted. 9_shared.jpg is still named by the live row, the path
        // through .. leads outside the folder, the link stays in place with its target untouched,
        // and 9_never_there.jpg never existed, so its row goes without a file.
        QVERIFY(!QFile::exists(inPhotos(QStringLiteral("9_gone.jpg"))));
        QVERIFY(QFile::exists(inPhotos(QStringLiteral("9_shared.jpg"))));
        QVERIFY(QFileInfo(inPhotos(QStringLiteral("9_link.jpg"))).isSymLink());
        QFile kept(precious);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("not ours"));
    }

    // Only the last suffix counts, in any letter case: a.b.webp and .a.png are images, while
    // a.jpg.txt is not. A name that is just a dot and an extension, or one with no dot, is not an
    // image.
    void imageExtensions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("image");
        QTest::newRow("jpg") << "a.jpg" << true;
        QTest::newRow("upper JPG") << "a.JPG" << true;
        QTest::newRow("jpeg") << "a.Jpeg" << true;
        QTest::newRow("png gif webp") << "a.b.webp" << true;
        QTest::newRow("gif") << "x.gif" << true;
        QTest::newRow("text") << "a.txt" << false;
        QTest::newRow("dot name only") << ".jpg" << false;
        QTest::newRow("hidden with extension") << ".a.png" << true;
        QTest::newRow("no extension") << "jpg" << false;
        QTest::newRow("image then text") << "a.jpg.txt" << false;
    }
    void imageExtensions() {
        QFETCH(QString, name);
        QFETCH(bool, image);
        QCOMPARE(DatabaseCleanup::hasImageExtension(name), image);
    }

    void orphanedFilesByName() {
        const qint64 f = find(QStringLiteral("a"));
        // notes.txt and .jpg fail the image test, and sub/4_d.jpg lies in a subfolder; none of
        // them is reported.
        for (const char *name : {"1_a.jpg", "2_b.JPG", "3_c.png", "notes.txt", ".jpg", "sub/4_d.jpg", "5_e.jpg", "6_f.jpg"})
            writeFile(inPhotos(QString::fromLatin1(name)));
        photo(f, inPhotos(QStringLiteral("1_a.jpg")));
        // Rows restored from other machines name files by their own folders.
        photo(f, QStringLiteral("C:\\Users\\jana\\Documents\\Kelmora\\photos\\5_e.jpg"));
        photo(f, QStringLiteral("/home/petr/Documents/Kelmora/photos/6_f.jpg"));
        DatabaseCleanup c = cleaner();
        const QStringList orphaned = c.getOrphanedPhotoFiles();
        // 1_a.jpg is named by its full path, and 5_e.jpg and 6_f.jpg by other machines' paths.
        // Matching by file name leaves only 2_b.JPG and 3_c.png, returned as full paths.
        QCOMPARE(fileNames(orphaned), QStringList({"2_b.JPG", "3_c.png"}));
        QCOMPARE(orphaned.first(), inPhotos(QStringLiteral("2_b.JPG")));
    }

    void removingOrphanedFilesChecksEachAgain() {
        const qint64 f = find(QStringLiteral("a"));
        for (const char *name : {"1_a.jpg", "2_b.jpg", "3_c.jpg"})
            writeFile(inPhotos(QString::fromLatin1(name)));
        QTemporaryDir outside;
        const QString precious = outside.filePath(QStringLiteral("precious.jpg"));
        writeFile(precious);
        DatabaseCleanup c = cleaner();
        QStringList list = c.getOrphanedPhotoFiles();
        QCOMPARE(list.size(), 3);
        // After the scan: a row comes to name one, another goes away, and the list is tampered with.
        photo(f, QStringLiteral("D:/old/photos/2_b.jpg"));
        QVERIFY(QFile::remove(inPhotos(QStringLiteral("3_c.jpg"))));
        list << precious << m_photos + QStringLiteral("/") + QDir(m_photos).relativeFilePath(precious);
        // Only 1_a.jpg is removed. 2_b.jpg is now named by a row, 3_c.jpg is already gone, and
        // both entries for the outside file fail the check that they lie in the photos folder.
        QCOMPARE(c.removeOrphanedPhotoFiles(list), 1);
        QVERIFY(!QFile::exists(inPhotos(QStringLiteral("1_a.jpg"))));
        QVERIFY(QFile::exists(inPhotos(QStringLiteral("2_b.jpg"))));
        QVERIFY(QFile::exists(precious));
        QCOMPARE(c.getOrphanedPhotoFiles(), QStringList());
    }

    // A row with the same file name keeps the file, whatever its folder or separator, even as a
    // bare name. 14_a.jpg and 4_a.jpg.bak share an ending but are different names, so they do not.
    void oneFileAskedByName_data() {
        QTest::addColumn<QStringList>("otherRows");
        QTest::addColumn<bool>("kept");
        QTest::newRow("no other row") << QStringList{} << false;
        QTest::newRow("another machine's prefix") << QStringList{"D:\\kelmora\\photos\\4_a.jpg"} << true;
        QTest::newRow("bare name") << QStringList{"4_a.jpg"} << true;
        QTest::newRow("longer name with the same end") << QStringList{"/p/14_a.jpg", "/p/4_a.jpg.bak"} << false;
    }
    void oneFileAskedByName() {
        QFETCH(QStringList, otherRows);
        QFETCH(bool, kept);
        const qint64 f = find(QStringLiteral("a"));
        for (const QString &row : otherRows)
            photo(f, row);
        const QString file = inPhotos(QStringLiteral("4_a.jpg"));
        writeFile(file);
        const PhotoFileDeletion::Outcome outcome = PhotoFileDeletion::deleteFile(*m_db, file, m_photos);
        QCOMPARE(outcome, kept ? PhotoFileDeletion::Outcome::StillNamed : PhotoFileDeletion::Outcome::Deleted);
        QCOMPARE(QFile::exists(file), kept);
        // A second call finds either the same row still naming the file, or no file left to
        // delete.
        QCOMPARE(PhotoFileDeletion::deleteFile(*m_db, file, m_photos),
                 kept ? PhotoFileDeletion::Outcome::StillNamed : PhotoFileDeletion::Outcome::NoFile);
    }

    // The key is whatever follows the last slash or backslash, so a path ending in a separator
    // gives an empty key.
    void nameKeys_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::newRow("slashes") << "/a/b/3_x.jpg" << "3_x.jpg";
        QTest::newRow("backslashes") << "C:\\a\\3_x.jpg" << "3_x.jpg";
        QTest::newRow("bare name") << "3_x.jpg" << "3_x.jpg";
        QTest::newRow("trailing slash") << "/a/" << "";
    }
    void nameKeys() {
        QFETCH(QString, path);
        QFETCH(QString, key);
        QCOMPARE(PhotoFileDeletion::nameKey(path), key);
    }
};

KELMORA_TEST_MAIN_CORE(TestDatabaseCleanup)
#include "test_database_cleanup.moc"
