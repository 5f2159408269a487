// PhotoService: naming, duplicate tests, same-name pictures, copies and safe deletion.
#include "database/app_database.h"
#include "services/photo_service.h"
#include "support/test_main.h"
#include "support/test_files.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The folder savePhoto writes into, inside the test data folder that init clears.
QString photosDir() { return TestEnv::dataFolder() + QStringLiteral("/photos"); }

}  // namespace

class PhotoServiceTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Recreated by init over a new photos.db for each case.
    std::unique_ptr<AppDatabase> m_db;
    // The two finds init creates, read by index through find().
    QList<qint64> m_finds;

    QString src(const QString &name) const { return m_dir.filePath(QStringLiteral("src/") + name); }
    AppDatabase &db() { return *m_db; }
    qint64 find(int i) const { return m_finds.at(i); }

    qint64 addFind(const QString &name) {
        return db().insertFind(FindsCompanion{.name = name,
                                              .material = QStringLiteral("Fe"),
                                              .condition = QStringLiteral("ok"),
                                              .latitude = 49.0,
                                              .longitude = 16.0,
                                              .discoveryDate = QDateTime::currentDateTime()});
    }
    // Counts rows across all finds, so rows for either find show up.
    qint64 photoRows() { return db().countPhotos(); }
    // Only plain file names in the photos folder, sorted by name; subfolders are left out.
    QStringList photoFiles() { return QDir(photosDir()).entryList(QDir::Files, QDir::Name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Every case starts with an empty catalogue of two finds and no data folder.
    void init() {
        // The database is closed before its files are deleted.
        m_db.reset();
        // Removes the database together with its WAL and shared-memory side files, so init opens
        // an empty catalogue.
        QFile::remove(m_dir.filePath("photos.db"));
        QFile::remove(m_dir.filePath("photos.db-wal"));
        QFile::remove(m_dir.filePath("photos.db-shm"));
        QDir(TestEnv::dataFolder()).removeRecursively();
        QDir(m_dir.filePath("src")).removeRecursively();
        // Each case writes its source files under src, which is recreated empty here.
        QDir().mkpath(m_dir.filePath("src"));
        m_db = std::make_unique<AppDatabase>(m_dir.filePath("photos.db"));
        m_finds = {addFind(QStringLiteral("a")), addFind(QStringLiteral("b"))};
    }

    void unknownFindIsRefusedBeforeAnythingIsWritten() {
        PhotoService service(db());
        try {
            // No find 42 exists. The test expects the refusal to come before any row or the photos
            // folder is created.
            service.savePhoto(42, QStringLiteral("a.jpg"), "bytes", QStringLiteral("field"));
            QFAIL("no error");
        } catch (const GeneralException &e) {
            QCOMPARE(e.text(), QStringLiteral("Exception: Cannot save photo: Find with ID 42 does not exist"));
        }
        QCOMPARE(photoRows(), 0);
        QVERIFY(!QFileInfo::exists(photosDir()));
    }

    void storedAsFindIdAndOwnNameWithItsRow() {
        PhotoService service(db());
        // The data folder is absent until the first save creates it along with photos.
        QVERIFY(!QFileInfo::exists(TestEnv::dataFolder()));
        QVERIFY(service.savePhoto(find(0), QStringLiteral("IMG_0042.JPG"), "jpeg bytes", QStringLiteral("cleaned")));
        const QString expected = QStringLiteral("%1/%2_IMG_0042.JPG").arg(photosDir()).arg(find(0));
        QCOMPARE(readAll(expected), QByteArray("jpeg bytes"));
        const QList<Photo> rows = db().getPhotosForFind(find(0));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].filename, QStringLiteral("IMG_0042.JPG"));
        QCOMPARE(rows[0].localPath, expected);
        // Stored paths use forward slashes on every platform.
        QVERIFY(!rows[0].localPath.contains(QLatin1Char('\\')));
        // "jpeg bytes" is 10 bytes long, and that is the value fileSize must hold.
        QCOMPARE(rows[0].fileSize, std::optional<qint64>(10));
        QCOMPARE(rows[0].photoType, std::optional<QString>(QStringLiteral("cleaned")));
        // For these non-image bytes, width, height and capture time all stay unset.
        QVERIFY(!rows[0].width && !rows[0].height && !rows[0].capturedAt);
        // getPhotosDirectory returns native separators, unlike the slash form kept in rows.
        QCOMPARE(PhotoService::getPhotosDirectory(), QDir::toNativeSeparators(photosDir()));
    }

    void sameNameTwiceForOneFindIsStoredOnce() {
        PhotoService service(db());
        QVERIFY(service.savePhoto(find(0), QStringLiteral("a.jpg"), "first", QStringLiteral("field")));
        // The skip logs this debug line with the own name and the find; ignoreMessage absorbs it.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Skipping duplicate photo (DB match): a.jpg for find %1").arg(find(0))));
        // false means the photo was skipped. The same own name for the same find counts as a
        // duplicate even with other bytes, and the first file is kept.
        QVERIFY(!service.savePhoto(find(0), QStringLiteral("a.jpg"), "second", QStringLiteral("field")));
        QCOMPARE(photoRows(), 1);
        QCOMPARE(readAll(db().getPhotosForFind(find(0)).at(0).localPath), QByteArray("first"));

        // The same own name for another find is another file.
        QVERIFY(service.savePhoto(find(1), QStringLiteral("a.jpg"), "other", QStringLiteral("field")));
        // Each find gets its own file because the find id prefixes the name.
        QCOMPARE(photoFiles(), QStringList({QStringLiteral("%1_a.jpg").arg(find(0)), QStringLiteral("%1_a.jpg").arg(find(1))}));
        QCOMPARE(photoRows(), 2);
    }

    void rowWithBackslashPathCountsAsTheSamePath() {
        PhotoService service(db());
        const QString target = QStringLiteral("%1/%2_a.jpg").arg(photosDir()).arg(find(0));
        QString windowsStyle = target;
        windowsStyle.replace(QLatin1Char('/'), QLatin1Char('\\'));
        // A row for the other find, under another own name, already names the target path, but
        // with backslashes.
        db().executeSql(QStringLiteral("INSERT INTO photos (find_id, filename, local_path) VALUES (?, ?, ?)"),
                        {find(1), QStringLiteral("renamed.jpg"), windowsStyle});
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Skipping duplicate photo (path match): ") + target));
        // Paths are compared with separators normalised, so this save is skipped and no file is
        // written.
        QVERIFY(!service.savePhoto(find(0), QStringLiteral("a.jpg"), "bytes", QStringLiteral("field")));
        QCOMPARE(photoRows(), 1);
        QVERIFY(!QFile::exists(target));
    }

    void namesThatArePathsAreRefused_data() {
        // Every row is a name that is not a plain file name: parent steps, separators of either
        // kind, ".." alone, or nothing at all.
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../../escape.jpg";
        QTest::newRow("sub folder") << "sub/a.jpg";
        QTest::newRow("backslash") << "..\\a.jpg";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("empty") << "";
    }
    void namesThatArePathsAreRefused() {
        QFETCH(QString, name);
        PhotoService service(db());
        // Each name is refused with an exception before any row is written or any file lands
        // outside photos.
        QVERIFY_THROWS_EXCEPTION(GeneralException, service.savePhoto(find(0), name, "x", QStringLiteral("field")));
        QCOMPARE(photoRows(), 0);
        QVERIFY(!QFile::exists(TestEnv::dataFolder() + QStringLiteral("/escape.jpg")));
    }

    void copyOfMissingSourceFails() {
        PhotoService service(db());
        const QString missing = src("nope.jpg");
        try {
            // A missing source file throws with its path in the text and adds no row.
            service.copyPhoto(find(0), missing);
            QFAIL("no error");
        } catch (const GeneralException &e) {
            QCOMPARE(e.text(), QStringLiteral("Exception: Source file does not exist: ") + missing);
        }
        QCOMPARE(photoRows(), 0);
    }

    void addFromFilesCountsWhatWasStored() {
        PhotoService service(db());
        writeFile(src("one.jpg"), "1");
        writeFile(src("two.jpg"), "2");
        writeFile(src("three.jpg"), "3");
        // two.jpg goes in first as "home", so the later batch finds it already stored.
        QVERIFY(service.copyPhoto(find(0), src("two.jpg"), QStringLiteral("home")));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Skipping duplicate photo (DB match): two.jpg for find %1").arg(find(0))));
        const int added = service.addPhotosFromFiles(
            find(0), {src("one.jpg"), src("two.jpg"), src("three.jpg")}, QStringLiteral("cleaned"));
        // Three files are picked and two.jpg is skipped as a duplicate. That gives 2 added and 3
        // rows, and two.jpg keeps its "home" type.
        QCOMPARE(added, 2);
        QCOMPARE(photoRows(), 3);
        for (const Photo &p : db().getPhotosForFind(find(0)))
            QCOMPARE(*p.photoType, p.filename == QStringLiteral("two.jpg") ? QStringLiteral("home") : QStringLiteral("cleaned"));
    }

    void addFromFilesStopsAtTheFirstFailure() {
        PhotoService service(db());
        writeFile(src("one.jpg"), "1");
        writeFile(src("three.jpg"), "3");
        // missing.jpg throws. one.jpg, stored before it, stays, and three.jpg is never reached.
        QVERIFY_THROWS_EXCEPTION(GeneralException,
                                 service.addPhotosFromFiles(find(0), {src("one.jpg"), src("missing.jpg"), src("three.jpg")},
                                                            QStringLiteral("field")));
        const QList<Photo> rows = db().getPhotosForFind(find(0));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].filename, QStringLiteral("one.jpg"));
    }

    void sameNameDifferentPictureIsKeptUnderAFreeName() {
        PhotoService service(db());
        QDir().mkpath(src("cam1"));
        QDir().mkpath(src("cam2"));
        QDir().mkpath(src("cam3"));
        writeFile(src("cam1/IMG_0001.jpg"), "picture from camera one");
        writeFile(src("cam2/IMG_0001.jpg"), "picture from camera two");
        writeFile(src("cam3/IMG_0001.jpg"), "picture from camera three");
        // Same name, different bytes: both pictures are kept, the second under a free name.
        QCOMPARE(service.addPhotosFromFiles(find(0), {src("cam1/IMG_0001.jpg"), src("cam2/IMG_0001.jpg")},
                                            QStringLiteral("field")),
                 2);
        const QString prefix = QStringLiteral("%1_").arg(find(0));
        // Sorted by name, " (2).jpg" comes before ".jpg" because a space sorts before a dot.
        QCOMPARE(photoFiles(), QStringList({prefix + QStringLiteral("IMG_0001 (2).jpg"), prefix + QStringLiteral("IMG_0001.jpg")}));
        QCOMPARE(readAll(photosDir() + QLatin1Char('/') + prefix + QStringLiteral("IMG_0001 (2).jpg")),
                 QByteArray("picture from camera two"));

        // Both pictures again are duplicates (whichever name they sit under); a third one is new.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Skipping duplicate photo (DB match): IMG_0001.jpg for find %1").arg(find(0))));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Skipping duplicate photo (DB match): IMG_0001 (2).jpg for find %1").arg(find(0))));
        QCOMPARE(service.addPhotosFromFiles(find(0), {src("cam1/IMG_0001.jpg"), src("cam2/IMG_0001.jpg"), src("cam3/IMG_0001.jpg")},
                                            QStringLiteral("field")),
                 1);
        QCOMPARE(photoRows(), 3);
        QVERIFY(photoFiles().contains(prefix + QStringLiteral("IMG_0001 (3).jpg")));
        QStringList names;
        for (const Photo &p : db().getPhotosForFind(find(0)))
            names << p.filename;
        names.sort();
        // The rows hold the free names as well, not only the picked name.
        QCOMPARE(names, QStringList({QStringLiteral("IMG_0001 (2).jpg"), QStringLiteral("IMG_0001 (3).jpg"), QStringLiteral("IMG_0001.jpg")}));
    }

    // Picked files go in transactions of batchBytes: one photo each, or all together.
    void addFromFilesWritesInBatches_data() {
        QTest::addColumn<qint64>("batchBytes");
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QStringList>("stored");  // own names, sorted
        QTest::addColumn<QString>("error");       // its start; empty: none
        // Each row runs twice. With a batch of 1 byte every photo goes in its own transaction;
        // with kAddBatchBytes these small files all fit in one.
        for (const qint64 bytes : {qint64(1), PhotoService::kAddBatchBytes}) {
            const QByteArray size = bytes == 1 ? "one each" : "together";
            QTest::newRow("same picture from two folders: " + size)
                << bytes << QStringList{"cam1/IMG_1.jpg", "copy/IMG_1.jpg"} << QStringList{"IMG_1.jpg"} << QString();
            QTest::newRow("same name, other picture: " + size)
                << bytes << QStringList{"cam1/IMG_1.jpg", "cam2/IMG_1.jpg", "copy/IMG_1.jpg"}
                << QStringList{"IMG_1 (2).jpg", "IMG_1.jpg"} << QString();
            QTest::newRow("a vanished file stops it: " + size)
                << bytes << QStringList{"b.jpg", "cam1/IMG_1.jpg", "gone.jpg", "cam2/IMG_1.jpg"}
                << QStringList{"IMG_1.jpg", "b.jpg"} << "Exception: Source file does not exist: ";
        }
    }

    void addFromFilesWritesInBatches() {
        QFETCH(qint64, batchBytes);
        QFETCH(QStringList, picked);
        QFETCH(QStringList, stored);
        QFETCH(QString, error);
        writeFile(src("cam1/IMG_1.jpg"), "camera one");
        writeFile(src("copy/IMG_1.jpg"), "camera one");
        writeFile(src("cam2/IMG_1.jpg"), "camera two");
        writeFile(src("b.jpg"), "bee");
        QStringList paths;
        for (const QString &p : picked)
            paths << src(p);
        PhotoService service(db());
        // errorOf returns the thrown text, or "<no error>" when the call returns normally. The
        // count is compared only on a normal return.
        const QString thrown = errorOf([&] {
            QCOMPARE(service.addPhotosFromFiles(find(0), paths, QStringLiteral("home"), batchBytes), int(stored.size()));
        });
        if (error.isEmpty())
            QCOMPARE(thrown, QStringLiteral("<no error>"));
        else
            QVERIFY2(thrown.startsWith(error), qPrintable(thrown));
        QStringList names;
        QStringList files;
        for (const Photo &p : db().getPhotosForFind(find(0))) {
            names << p.filename;
            // Collects each row's file name on disk to compare with what actually lies in the
            // photos folder.
            files << QFileInfo(p.localPath).fileName();
            QCOMPARE(p.photoType, std::optional<QString>(QStringLiteral("home")));
        }
        names.sort();
        files.sort();
        QCOMPARE(names, stored);
        // Every row names a whole file under its final name; nothing else is left behind.
        QCOMPARE(photoFiles(), files);
        // No staging entry named .importing may remain after the add, whether it finished or
        // failed.
        QVERIFY(!QFileInfo::exists(photosDir() + QStringLiteral("/.importing")));
        const QString prefix = QStringLiteral("%1/%2_").arg(photosDir()).arg(find(0));
        // The free name must hold camera two's bytes and the plain name camera one's.
        if (stored.contains(QStringLiteral("IMG_1 (2).jpg")))
            QCOMPARE(readAll(prefix + QStringLiteral("IMG_1 (2).jpg")), QByteArray("camera two"));
        if (stored.contains(QStringLiteral("IMG_1.jpg")))
            QCOMPARE(readAll(prefix + QStringLiteral("IMG_1.jpg")), QByteArray("camera one"));
    }

    // A name held by a folder: that photo is the reported failure and has no row; the photo
    // before it is stored whole.
    void addFromFilesReportsAPhotoThatCannotTakeItsName() {
        writeFile(src("a.jpg"), "a");
        writeFile(src("b.jpg"), "b");
        // A folder takes the exact name b.jpg would be stored under, so writing b.jpg must fail.
        QVERIFY(QDir().mkpath(QStringLiteral("%1/%2_b.jpg").arg(photosDir()).arg(find(0))));
        PhotoService service(db());
        const QString thrown = errorOf([&] { service.addPhotosFromFiles(find(0), {src("a.jpg"), src("b.jpg")}, QStringLiteral("field")); });
        // Only the start of the text is fixed: the failure names the photo file write.
        QVERIFY2(thrown.startsWith(QStringLiteral("Exception: Cannot write photo file ")), qPrintable(thrown));
        const QList<Photo> rows = db().getPhotosForFind(find(0));
        QCOMPARE(rows.size(), 1);
        // a.jpg, stored before the failure, keeps its row and its whole content.
        QCOMPARE(readAll(rows.first().localPath), QByteArray("a"));
        QVERIFY(!QFileInfo::exists(photosDir() + QStringLiteral("/.importing")));
    }

    void deleteRemovesRowAndFile() {
        PhotoService service(db());
        QVERIFY(service.savePhoto(find(0), QStringLiteral("a.jpg"), "x", QStringLiteral("field")));
        const Photo photo = db().getPhotosForFind(find(0)).at(0);
        // Delete takes the row id and the stored path, and removes both the row and the file.
        service.deletePhoto(photo.id, photo.localPath);
        QCOMPARE(photoRows(), 0);
        QVERIFY(!QFile::exists(photo.localPath));

        // A row whose file is already gone: the row goes, no error.
        QVERIFY(service.savePhoto(find(0), QStringLiteral("b.jpg"), "x", QStringLiteral("field")));
        const Photo again = db().getPhotosForFind(find(0)).at(0);
        QVERIFY(QFile::remove(again.localPath));
        service.deletePhoto(again.id, again.localPath);
        QCOMPARE(photoRows(), 0);
    }

    void deleteKeepsFilesOutsideThePhotosFolder() {
        PhotoService service(db());
        PhotoService::getPhotosDirectory();
        const QString outside = src("precious.jpg");
        writeFile(outside, "not ours");
        // Also through "..": the text starts with the photos folder, the file does not lie in it.
        const QString sneaky = photosDir() + QLatin1Char('/') + QDir(photosDir()).relativeFilePath(outside);
        QVERIFY(sneaky.contains(QStringLiteral("/../")));
        // Both the plain outside path and the ".." form are tried; each time only the row goes and
        // the file stays.
        for (const QString &stored : {outside, sneaky}) {
            db().executeSql(QStringLiteral("INSERT INTO photos (find_id, filename, local_path) VALUES (?, ?, ?)"),
                            {find(0), QStringLiteral("precious.jpg"), stored});
            // at(0) is this pass's row, because the previous pass deleted its own row.
            const Photo row = db().getPhotosForFind(find(0)).at(0);
            service.deletePhoto(row.id, row.localPath);
            QCOMPARE(photoRows(), 0);
            QCOMPARE(readAll(outside), QByteArray("not ours"));
        }
    }

    void deleteKeepsAFileAnotherRowNames() {
        PhotoService service(db());
        QVERIFY(service.savePhoto(find(0), QStringLiteral("a.jpg"), "shared", QStringLiteral("field")));
        const Photo first = db().getPhotosForFind(find(0)).at(0);
        QString backslashed = first.localPath;
        backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
        // A second row (say, restored from an old backup) names the same file.
        db().executeSql(QStringLiteral("INSERT INTO photos (find_id, filename, local_path) VALUES (?, ?, ?)"),
                        {find(1), QStringLiteral("a.jpg"), backslashed});
        // The other row still names the file, in backslash form, so only this row goes.
        service.deletePhoto(first.id, first.localPath);
        QCOMPARE(photoRows(), 1);
        QVERIFY(QFile::exists(first.localPath));

        const Photo second = db().getPhotosForFind(find(1)).at(0);
        // With no other row naming the file, deleting the last row removes the file too.
        service.deletePhoto(second.id, first.localPath);
        QCOMPARE(photoRows(), 0);
        QVERIFY(!QFile::exists(first.localPath));
    }
};

KELMORA_TEST_MAIN_CORE(PhotoServiceTest)
#include "test_photo_service.moc"
