// The archive import's photo batches: a photo that fails in the middle of a batch, a photo
// that cannot take its name, and an import process killed at random moments, after which the
// catalogue names only whole files and a second import completes it.
#include "test_import_fixture.h"

#include "utils/errors.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>

using namespace ImportFixture;

namespace {

// Distinct bytes for the photo entry photos/<k>.jpg, so a mixed-up or cut file shows.
QByteArray photoBytes(int k, int size = 4096) {
    QByteArray b(size, '\0');
    QRandomGenerator rng(static_cast<quint32>(k) * 7919u + 1u);
    for (char &ch : b)
        ch = static_cast<char>(rng.generate() & 0xFF);
    return b;
}

// Photo sizes by entry number: small, or every eighth one larger than one write of the import.
using PhotoSize = int (*)(int k);
int smallPhotos(int) { return 4096; }
int someLargePhotos(int k) { return k % 8 == 0 ? 1536 * 1024 : 16384; }

// Finds F0..F(n-1), each with the photo photos/<i>.jpg; `extra` adds photos/<i>b.jpg to find i.
ArchiveBuilder photoArchive(int n, int extra = -1, PhotoSize size = smallPhotos) {
    Json finds = Json::array();
    ArchiveBuilder b;
    QList<QPair<QString, QByteArray>> entries;
    for (int i = 0; i < n; ++i) {
        Json f = find(QStringLiteral("F%1").arg(i), QStringLiteral("2024-03-%1T10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                      40.0 + i * 0.01, 10.0 + i * 0.01);
        f["source_uuid"] = QStringLiteral("uuid-%1").arg(i).toStdString();
        Json items = Json::array({QStringLiteral("photos/%1.jpg").arg(i).toStdString()});
        entries.append({QStringLiteral("photos/%1.jpg").arg(i), photoBytes(i, size(i))});
        if (i == extra) {
            items.push_back(QStringLiteral("photos/%1b.jpg").arg(i).toStdString());
            entries.append({QStringLiteral("photos/%1b.jpg").arg(i), photoBytes(1000 + i, size(1000 + i))});
        }
        f["foto_files"] = items;
        finds.push_back(f);
    }
    b.addJson(text(Json{{"app", "Kelmora"}, {"finds", finds}}));
    for (const auto &[name, bytes] : entries)
        b.addFile(name, bytes);
    return b;
}

// The bytes an own name "<k>.jpg" or "<k>b.jpg" must hold.
QByteArray expectedBytes(const QString &ownName, PhotoSize size = smallPhotos) {
    static const QRegularExpression re(QStringLiteral("^(\\d+)(b?)\\.jpg$"));
    const auto m = re.match(ownName);
    if (!m.hasMatch())
        return QByteArray("<unexpected name>");
    const int k = m.captured(1).toInt();
    const int entry = m.captured(2).isEmpty() ? k : 1000 + k;
    return photoBytes(entry, size(entry));
}

QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString photosFolder() { return DataFolder::path() + QStringLiteral("/photos"); }

// What the catalogue must hold at any moment: every photo row names a whole file of the right
// bytes, every committed find carries its photo, no find twice, and every file under a final
// name is whole. Returns what is wrong, or nothing; `finds` is set to the number of finds.
QString inconsistency(AppDatabase &db, PhotoSize photoSize, int *finds = nullptr) {
    const QList<Row> rows = db.querySql(QStringLiteral("SELECT filename, local_path, file_size FROM photos"));
    for (const Row &r : rows) {
        const QString path = r.readString(QStringLiteral("local_path"));
        const QByteArray bytes = readFile(path);
        if (bytes != expectedBytes(r.readString(QStringLiteral("filename")), photoSize))
            return QStringLiteral("a row names a missing or partial file: ") + path;
        if (r.readInt(QStringLiteral("file_size")) != bytes.size())
            return QStringLiteral("a row's file size is wrong: ") + path;
    }
    auto count = [&](const char *sql) {
        return db.querySql(QString::fromLatin1(sql)).first().readInt(QStringLiteral("n"));
    };
    const qint64 n = count("SELECT COUNT(*) AS n FROM finds");
    if (count("SELECT COUNT(DISTINCT find_uuid) AS n FROM finds") != n)
        return QStringLiteral("a find was imported twice");
    if (count("SELECT COUNT(*) AS n FROM finds WHERE id NOT IN (SELECT find_id FROM photos)") != 0 || rows.size() != n)
        return QStringLiteral("a committed find lacks its photo");
    for (const QFileInfo &fi : QDir(photosFolder()).entryInfoList(QDir::Files)) {
        const QString own = fi.fileName().mid(fi.fileName().indexOf(QLatin1Char('_')) + 1);
        if (readFile(fi.filePath()) != expectedBytes(own, photoSize))
            return QStringLiteral("a partial file carries a final name: ") + fi.filePath();
    }
    if (finds)
        *finds = static_cast<int>(n);
    return QString();
}

constexpr int kCrashFinds = 96;
constexpr int kCrashBatch = 12;

// The child process: imports the archive, printing the number of finds done after each.
int runImportChild(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    AppDatabase db(DataFolder::databaseFilePath());
    PhotoService photos(db);
    ImportServiceDesktop service(db, photos, ArchiveLimits(), ImportBatchLimits{kCrashBatch, 1 << 20});
    const ImportResult r = service.importZipFile(QString::fromLocal8Bit(argv[2]), true, true, true, [](int done, int) {
        printf("%d\n", done);
        fflush(stdout);
    });
    return r.success ? 0 : 2;
}

}  // namespace

class TestImportDurability : public QObject {
    Q_OBJECT
    Catalogue c;

private slots:
    void initTestCase() { qInstallMessageHandler(captureLog); }
    void init() { c.reset(); }

    // A photo whose write fails is that photo's warning; every other find of its batch and of
    // the batches around it stays whole, and nothing of the failed photo is left.
    void failingPhotoInTheMiddleOfABatch_data() {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QString>("item");
        // Photos in order: F0 1, F1 2, F2 3, F3 4 and 5 (3b), F4 6, F5 7, F6 8; batches of 3 finds.
        QTest::newRow("first photo") << 1 << "photos/0.jpg";
        QTest::newRow("second photo of a find, mid-batch") << 5 << "photos/3b.jpg";
        QTest::newRow("last photo") << 8 << "photos/6.jpg";
    }
    void failingPhotoInTheMiddleOfABatch() {
        QFETCH(int, failAt);
        QFETCH(QString, item);
        const QString path = c.write(photoArchive(7, 3));
        c.photos->importWriteSeam = [failAt](int n) {
            if (n == failAt)
                throw GeneralException(QStringLiteral("No space left on device"));
        };
        ImportServiceDesktop service(*c.db, *c.photos, ArchiveLimits(), ImportBatchLimits{3, 1 << 20});
        const ImportResult r = service.importZipFile(path, true, true, true);
        QVERIFY(r.success);
        QCOMPARE(r.importedCount, 7);
        QCOMPARE(r.warnings, QStringList{QStringLiteral("Failed to import photo %1: Exception: No space left on device").arg(item)});
        QCOMPARE(c.count("finds"), 7);
        QCOMPARE(c.count("photos"), 7);  // eight photos, one failed
        const QString failedOwn = MobileArchive::ownName(item);
        for (const Row &row : c.rows(QStringLiteral("SELECT filename, local_path FROM photos"))) {
            QVERIFY(row.readString("filename") != failedOwn);
            QCOMPARE(readFile(row.readString("local_path")), expectedBytes(row.readString("filename")));
        }
        QCOMPARE(c.photoFiles().size(), 7);
        QVERIFY(!QFileInfo::exists(photosFolder() + QStringLiteral("/.importing")));
    }

    // A failure that rolls the whole transaction back (as a full disk does) fails the import:
    // the batches before stay whole, nothing of the failed batch is left, nothing is counted.
    void failureThatEndsTheTransaction() {
        const QString path = c.write(photoArchive(7));
        c.db->executeSql(QStringLiteral("CREATE TRIGGER lost AFTER INSERT ON photos WHEN NEW.filename = '4.jpg' "
                                        "BEGIN SELECT RAISE(ROLLBACK, 'database or disk is full'); END"));
        ImportServiceDesktop service(*c.db, *c.photos, ArchiveLimits(), ImportBatchLimits{3, 1 << 20});
        const ImportResult r = service.importZipFile(path, true, true, true);
        QVERIFY(!r.success);
        QVERIFY2(r.message && r.message->contains(QStringLiteral("database or disk is full")), qPrintable(r.message.value_or("<none>")));
        QCOMPARE(r.importedCount, 0);
        int finds = 0;
        const QString problem = inconsistency(*c.db, smallPhotos, &finds);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(finds, 3);  // the first batch
        QCOMPARE(c.photoFiles(), (QStringList{QStringLiteral("1_0.jpg"), QStringLiteral("2_1.jpg"), QStringLiteral("3_2.jpg")}));
        QVERIFY(!QFileInfo::exists(photosFolder() + QStringLiteral("/.importing")));
    }

    // A name held by something that is no file: the photo is a warning, its row is gone, the
    // others are stored.
    void photoThatCannotTakeItsName() {
        const QString path = c.write(photoArchive(4));
        QVERIFY(QDir().mkpath(photosFolder() + QStringLiteral("/2_1.jpg")));  // F1 becomes find 2
        const ImportResult r = c.import(path);
        QVERIFY(r.success);
        QCOMPARE(r.importedCount, 4);
        QCOMPARE(r.warnings.size(), 1);
        QVERIFY2(r.warnings[0].startsWith(QStringLiteral("Failed to import photo photos/1.jpg: Exception: Cannot write photo file ")),
                 qPrintable(r.warnings[0]));
        QCOMPARE(c.rows(QStringLiteral("SELECT filename FROM photos ORDER BY id")).size(), 3);
        QVERIFY(c.rows(QStringLiteral("SELECT id FROM photos WHERE filename = '1.jpg'")).isEmpty());
        QCOMPARE(c.photoFiles(), (QStringList{QStringLiteral("1_0.jpg"), QStringLiteral("3_2.jpg"), QStringLiteral("4_3.jpg")}));
        QVERIFY(QFileInfo(photosFolder() + QStringLiteral("/2_1.jpg")).isDir());
    }

    // An import process killed at random moments, again and again: the catalogue only ever
    // names whole files and holds whole finds; a last import completes it without doubles.
    void killedAtRandomMoments() {
        const QString path = c.write(photoArchive(kCrashFinds, -1, someLargePhotos));
        c.db->close();
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator rng(seed);
        qInfo("kill seed %u", seed);
        QElapsedTimer clock;
        clock.start();
        int kills = 0;
        for (int round = 0; round < 6 && clock.elapsed() < 6000; ++round) {
            const int killAfter = rng.bounded(1, kCrashFinds);
            const int extraMicros = rng.bounded(0, 4000);
            QProcess child;
            child.setProcessChannelMode(QProcess::SeparateChannels);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--import-child"), path});
            QVERIFY(child.waitForStarted(10000));
            QByteArray out;
            bool killed = false;
            while (!killed && child.state() != QProcess::NotRunning) {
                child.waitForReadyRead(100);
                out += child.readAllStandardOutput();
                const QList<QByteArray> lines = out.trimmed().split('\n');
                if (!out.isEmpty() && lines.last().toInt() >= killAfter) {
                    QThread::usleep(static_cast<unsigned long>(extraMicros));
                    child.kill();
                    killed = true;
                }
            }
            QVERIFY(child.waitForFinished(30000));
            if (killed && child.exitStatus() == QProcess::CrashExit)
                ++kills;
            AppDatabase db(DataFolder::databaseFilePath());
            const QString problem = inconsistency(db, someLargePhotos);
            db.close();
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("%1 (seed %2, round %3)").arg(problem).arg(seed).arg(round)));
        }
        QVERIFY2(kills > 0, qPrintable(QStringLiteral("seed %1").arg(seed)));

        // The same files, a new connection.
        c.service.reset();
        c.photos.reset();
        c.db = std::make_unique<AppDatabase>(DataFolder::databaseFilePath());
        c.photos = std::make_unique<PhotoService>(*c.db);
        c.service = std::make_unique<ImportServiceDesktop>(*c.db, *c.photos);
        const ImportResult r = c.import(path);
        QVERIFY(r.success);
        QCOMPARE(r.importedCount + r.duplicatesSkipped, kCrashFinds);
        QVERIFY(r.warnings.isEmpty());
        int finds = 0;
        const QString problem = inconsistency(*c.db, someLargePhotos, &finds);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(finds, kCrashFinds);
        // Files a killed run renamed before its rows committed were written again by this run.
        QStringList named;
        for (const Row &row : c.rows(QStringLiteral("SELECT local_path FROM photos")))
            named << QFileInfo(row.readString("local_path")).fileName();
        named.sort();
        QCOMPARE(c.photoFiles(), named);
        QVERIFY(!QFileInfo::exists(photosFolder() + QStringLiteral("/.importing")));
    }
};

int main(int argc, char *argv[]) {
    if (argc == 3 && qstrcmp(argv[1], "--import-child") == 0)
        return runImportChild(argc, argv);
    TestEnv::prepare();
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Kelmora"));
    app.setApplicationName(QStringLiteral("Kelmora Desktop"));
    TestImportDurability tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_import_durability.moc"
