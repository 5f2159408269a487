// Archive import: 5,000 finds with 5,000 small photos and 20 tracks, (a) into an empty catalogue,
// against bare sqlite3 autocommit inserts plus the same photo files, and (b) into a catalogue
// that already holds 100,000 finds. Then the peak memory of importing one photo that inflates
// to 256 MiB, measured in a child process of its own.
#include "database/app_database.h"
#include "database/data_folder.h"
#include "services/import_service_desktop.h"
#include "services/photo_service.h"
#include "support/synthetic_catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unistd.h>
#include <zip.h>

namespace {

// Every find in the archive gets one photo and the importer's count is checked against this
// number, so it is the expected importedCount for both full imports.
constexpr int kFinds = 5000;
constexpr int kTracks = 20;
constexpr int kTrackPoints = 100;

QByteArray photoBytes(int i) {
    QByteArray b(2048, '\0');
    QRandomGenerator rng(static_cast<quint32>(i + 1));
    for (char &c : b)
        c = static_cast<char>(rng.generate() & 0xFF);
    return b;
}

// One description per find, shared by the archive writer and the bare baseline, so both insert
// identical values.
struct FindSpec {
    QString name, date, uuid;
    double lat, lon;
};

// Every field follows from i alone; for i = 13 the month is 1 + 13 % 12 = 2, the day 1 + 13 % 28 =
// 14 and the minute 13, giving 2024-02-14T10:13:00, the uuid ends in 000000000013, and the
// position is 48.0169, 14.0221. Days stop at 28, so every date is valid in every month.
FindSpec spec(int i) {
    return {QStringLiteral("Nález %1").arg(i), QStringLiteral("2024-%1-%2T10:%3:00").arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                                   .arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')),
            QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')), 48.0 + i * 0.0013, 14.0 + i * 0.0017};
}

// Builds one JSON document with the finds and tracks, stores it as data.json and adds one
// photos/i.jpg entry per find; with withPhotos false both the foto_files key and the photo entries
// are left out.
QString writeArchive(const QString &path, bool withPhotos = true) {
    using Json = nlohmann::json;
    Json finds = Json::array();
    for (int i = 0; i < kFinds; ++i) {
        const FindSpec s = spec(i);
        // The depth 20 and the material and condition strings match the literals in the baseline's
        // INSERT, so both sides store the same row.
        finds.push_back({{"nazev", s.name.toStdString()}, {"material", "Bronz"}, {"stav", "Dobrý"}, {"latitude", s.lat},
                         {"longitude", s.lon}, {"datum_nalezeni", s.date.toStdString()}, {"source_uuid", s.uuid.toStdString()},
                         {"hloubka", 20}});
        if (withPhotos)
            finds.back()["foto_files"] = Json::array({QStringLiteral("photos/%1.jpg").arg(i).toStdString()});
    }
    Json tracks = Json::array();
    // Track t's point p sits at 30 + t + p * 0.0001, 10 + p * 0.0001; the baseline builds the same
    // points as JSON text.
    for (int t = 0; t < kTracks; ++t) {
        Json pts = Json::array();
        for (int p = 0; p < kTrackPoints; ++p)
            pts.push_back({{"lat", 30.0 + t + p * 0.0001}, {"lon", 10.0 + p * 0.0001}});
        tracks.push_back({{"id", t}, {"name", QStringLiteral("Trasa %1").arg(t).toStdString()}, {"points", pts}});
    }
    const std::string doc = Json{{"app", "Kelmora"}, {"finds", finds}, {"tracks", tracks}}.dump();
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // zip_source_buffer with its last argument 1 takes the buffer and frees it itself, and libzip
    // reads the data only when the archive is closed, so each entry gets its own heap copy that
    // outlives the QByteArray.
    auto add = [&](const QString &name, const QByteArray &bytes) {
        void *copy = malloc(static_cast<size_t>(bytes.size()));
        memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
        zip_source_t *src = zip_source_buffer(z, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
        zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    };
    add(QStringLiteral("data.json"), QByteArray::fromStdString(doc));
    for (int i = 0; withPhotos && i < kFinds; ++i)
        add(QStringLiteral("photos/%1.jpg").arg(i), photoBytes(i));
    // The entries are compressed and written here, so this call is where the archive actually
    // reaches the disk.
    zip_close(z);
    return path;
}

// Any failed statement ends the whole process with status 1 after printing sqlite's message.
void exec(sqlite3 *db, const char *sql) {
    char *msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        fprintf(stderr, "sqlite: %s\n", msg);
        exit(1);
    }
}

// The same rows with bare autocommit statements and the same photo files.
double baseline(const QString &dbPath, const QString &photosDir, bool withPhotos = true) {
    {
        // The block ends before the timer starts, so creating the schema is not charged to the
        // baseline.
        AppDatabase schema(dbPath);  // the schema, so both sides write the same tables
        schema.countFinds();
    }
    if (withPhotos)
        QDir().mkpath(photosDir);
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(dbPath).constData(), &db);
    // There is no BEGIN anywhere below: each step commits on its own, which is the autocommit the
    // baseline stands for.
    exec(db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    sqlite3_stmt *track = nullptr, *find = nullptr, *photo = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tracks (nazev_trasy, filename, local_path, points_json, point_count) VALUES (?, ?, '', ?, ?)", -1, &track, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO finds (nazev, material, stav, hloubka, latitude, longitude, datum_nalezeni, find_uuid) VALUES (?, 'Bronz', 'Dobrý', 20, ?, ?, ?, ?)", -1, &find, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO photos (find_id, filename, local_path, file_size, photo_type) VALUES (?, ?, ?, ?, 'field')", -1, &photo, nullptr);
    for (int t = 0; t < kTracks; ++t) {
        QString pts = QStringLiteral("[");
        for (int p = 0; p < kTrackPoints; ++p)
            pts += QStringLiteral("%1{\"lat\":%2,\"lon\":%3}").arg(p ? "," : "").arg(30.0 + t + p * 0.0001).arg(10.0 + p * 0.0001);
        pts += QLatin1Char(']');
        const QByteArray name = QStringLiteral("Trasa %1").arg(t).toUtf8(), file = QStringLiteral("import_%1.gpx").arg(t).toUtf8(), p8 = pts.toUtf8();
        sqlite3_bind_text(track, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(track, 2, file.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(track, 3, p8.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(track, 4, kTrackPoints);
        sqlite3_step(track);
        sqlite3_reset(track);
    }
    for (int i = 0; i < kFinds; ++i) {
        const FindSpec s = spec(i);
        const QByteArray name = s.name.toUtf8(), uuid = s.uuid.toUtf8();
        sqlite3_bind_text(find, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(find, 2, s.lat);
        sqlite3_bind_double(find, 3, s.lon);
        // The date is stored as seconds since the epoch, parsed from the same ISO string the
        // archive carries.
        sqlite3_bind_int64(find, 4, QDateTime::fromString(s.date, Qt::ISODate).toSecsSinceEpoch());
        sqlite3_bind_text(find, 5, uuid.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(find);
        sqlite3_reset(find);
        // The new row's id names the photo file, so in an empty database find 0 gets id 1 and the
        // file 1_0.jpg.
        const qint64 id = sqlite3_last_insert_rowid(db);
        // Without photos only the find rows are written, which separates their cost from the
        // files'.
        if (!withPhotos)
            continue;
        const QByteArray bytes = photoBytes(i);
        const QString own = QStringLiteral("%1.jpg").arg(i);
        const QString target = photosDir + QStringLiteral("/%1_%2").arg(id).arg(own);
        QFile f(target);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        const QByteArray own8 = own.toUtf8(), target8 = target.toUtf8();
        sqlite3_bind_int64(photo, 1, id);
        sqlite3_bind_text(photo, 2, own8.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(photo, 3, target8.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(photo, 4, bytes.size());
        sqlite3_step(photo);
        sqlite3_reset(photo);
    }
    sqlite3_finalize(track);
    sqlite3_finalize(find);
    sqlite3_finalize(photo);
    sqlite3_close(db);
    return timer.nsecsElapsed() / 1e6;
}

// Opening the database and the first query run before the timer, so only importZipFile is
// measured.
double importInto(const QString &dbPath, const QString &archive, ImportResult &result) {
    AppDatabase db(dbPath);
    db.countFinds();
    PhotoService photos(db);
    ImportServiceDesktop service(db, photos);
    QElapsedTimer timer;
    timer.start();
    result = service.importZipFile(archive, true, true, true);
    return timer.nsecsElapsed() / 1e6;
}

// Debug messages are dropped so they cannot slow the timed work; every other message still goes to
// stderr.
void quietLog(QtMsgType type, const QMessageLogContext &, const QString &msg) {
    if (type != QtDebugMsg)
        fprintf(stderr, "%s\n", qPrintable(msg));
}

// Dirty pages left by the previous step are not charged to the next one's syncs.
void settle() { ::sync(); }

// 256 × 1024 × 1024 = 268,435,456 bytes; the stored file must have exactly this size for the child
// to report.
constexpr qint64 kBigPhotoBytes = 256LL * 1024 * 1024;

// One find whose photo inflates to 256 MiB (zeros, so the archive itself stays small).
QString writeBigPhotoArchive(const QString &path) {
    using Json = nlohmann::json;
    const Json find = {{"nazev", "Velká fotka"}, {"material", "Bronz"}, {"stav", "Dobrý"}, {"latitude", 49.0},
                       {"longitude", 16.0}, {"datum_nalezeni", "2024-05-01T10:00:00"}, {"foto_files", {"photos/big.jpg"}}};
    const std::string doc = Json{{"app", "Kelmora"}, {"finds", Json::array({find})}}.dump();
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    void *docCopy = malloc(doc.size());
    memcpy(docCopy, doc.data(), doc.size());
    zip_file_add(z, "data.json", zip_source_buffer(z, docCopy, doc.size(), 1), ZIP_FL_ENC_UTF_8);
    // The zero buffer compresses to a few hundred kilobytes, yet the importer has to inflate the
    // full 256 MiB.
    void *zeros = calloc(static_cast<size_t>(kBigPhotoBytes), 1);
    zip_file_add(z, "photos/big.jpg", zip_source_buffer(z, zeros, static_cast<zip_uint64_t>(kBigPhotoBytes), 1), ZIP_FL_ENC_UTF_8);
    zip_close(z);
    return path;
}

// Returns the first number after the field's label in kB, so "VmRSS:   123456 kB" gives 123456; it
// returns -1 if the file cannot be read or has no such line.
qint64 procStatusKb(const char *field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The child: idle resident memory once everything is open, then the peak during the import.
int peakRssChild(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietLog);
    AppDatabase db(QString::fromLocal8Bit(argv[3]));
    db.countFinds();
    PhotoService photos(db);
    ImportServiceDesktop service(db, photos);
    // Idle is taken after the database and services exist, so their memory is not counted in the
    // difference.
    const qint64 idle = procStatusKb("VmRSS:");
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));  // restarts the peak at the current size
        // If clear_refs cannot be opened, VmHWM keeps the process's earlier peak and the figure
        // can only come out higher.
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
    }
    const ImportResult r = service.importZipFile(QString::fromLocal8Bit(argv[2]), true, true, true);
    // VmHWM is the highest resident size since the reset above, which covers the whole import.
    const qint64 peak = procStatusKb("VmHWM:");
    // The check expects the single find to get id 1 in the new database and its photo to be stored
    // under that id and the archive's file name.
    const qint64 stored = QFileInfo(DataFolder::path() + QStringLiteral("/photos/1_big.jpg")).size();
    // Any failure exits with 1 and prints nothing on stdout, so the parent stops on the exit code
    // instead of parsing numbers.
    if (!r.success || r.importedCount != 1 || !r.warnings.isEmpty() || stored != kBigPhotoBytes) {
        fprintf(stderr, "big photo import failed: %s %s\n", qPrintable(r.message.value_or(QString())),
                qPrintable(r.warnings.join(QLatin1Char(' '))));
        return 1;
    }
    // The parent reads exactly these two kB figures, idle first and peak second.
    printf("%lld %lld\n", idle, peak);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    // As the program itself does: glibc would otherwise re-read the zone file on every conversion.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    // The child is this same program started as program --peak-rss archive database, which is
    // exactly four arguments.
    if (argc == 4 && qstrcmp(argv[1], "--peak-rss") == 0)
        return peakRssChild(argc, argv);
    // A private HOME: the photos go to Documents/Kelmora of a temporary folder.
    QTemporaryDir home;
    // HOME is set and the XDG variables cleared before the application exists, so every data path
    // derives from the temporary folder.
    qputenv("HOME", QFile::encodeName(home.path()));
    for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"})
        qunsetenv(v);
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietLog);

    // One archive serves both the empty and the full import, so they read identical input.
    const QString archive = writeArchive(home.filePath(QStringLiteral("export.zip")));
    const QString photosDir = DataFolder::path() + QStringLiteral("/photos");

    settle();
    const double base = baseline(home.filePath(QStringLiteral("baseline.db")), home.filePath(QStringLiteral("baseline-photos")));

    ImportResult r;
    // Each import starts with no photos folder; the baseline writes to a folder of its own.
    QDir(photosDir).removeRecursively();
    settle();
    const double empty = importInto(home.filePath(QStringLiteral("empty.db")), archive, r);
    if (!r.success || r.importedCount != kFinds) {
        fprintf(stderr, "import into the empty catalogue failed: %s\n", qPrintable(r.message.value_or(QString())));
        return 1;
    }
    // With 2,500 ms, for example, the rate is 5000 / 2.5 = 2000 finds/s.
    printf("bench import-empty: ratio %.2f (ours %.0f ms, baseline %.0f ms, %.0f finds/s)\n", empty / base, empty, base,
           kFinds / (empty / 1000.0));
    fflush(stdout);

    // The same without photos, to tell the finds and tracks apart from the photo files.
    const QString bare = writeArchive(home.filePath(QStringLiteral("export-no-photos.zip")), false);
    settle();
    const double bareBase = baseline(home.filePath(QStringLiteral("baseline-no-photos.db")), QString(), false);
    settle();
    // The result is not checked here, unlike the photo imports.
    const double bareOurs = importInto(home.filePath(QStringLiteral("empty-no-photos.db")), bare, r);
    printf("bench import-empty-no-photos: ratio %.2f (ours %.0f ms, baseline %.0f ms, %.0f finds/s)\n", bareOurs / bareBase,
           bareOurs, bareBase, kFinds / (bareOurs / 1000.0));
    fflush(stdout);

    const QString big = home.filePath(QStringLiteral("big.db"));
    SyntheticCatalogue::generate(big);
    QDir(photosDir).removeRecursively();
    settle();
    const double full = importInto(big, archive, r);
    if (!r.success || r.importedCount != kFinds) {
        fprintf(stderr, "import into the full catalogue failed: %s\n", qPrintable(r.message.value_or(QString())));
        return 1;
    }
    printf("bench import-into-100k: ratio %.2f (ours %.0f ms, empty catalogue %.0f ms, %.0f finds/s)\n", full / empty, full,
           empty, kFinds / (full / 1000.0));
    fflush(stdout);

    // The finds and tracks alone into the full catalogue: the duplicate tests' share.
    const QString big2 = home.filePath(QStringLiteral("big-no-photos.db"));
    SyntheticCatalogue::generate(big2);
    settle();
    const double bareFull = importInto(big2, bare, r);
    printf("bench import-into-100k-no-photos: ratio %.2f (ours %.0f ms, empty catalogue %.0f ms, %.0f finds/s)\n",
           bareFull / bareOurs, bareFull, bareOurs, kFinds / (bareFull / 1000.0));
    fflush(stdout);

    // Peak resident memory of importing one 256 MiB photo, above the idle process.
    const QString bigArchive = writeBigPhotoArchive(home.filePath(QStringLiteral("big-photo.zip")));
    QDir(photosDir).removeRecursively();
    settle();
    // A separate process keeps the parent's earlier allocations out of the peak.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak-rss"), bigArchive, home.filePath(QStringLiteral("big-photo.db"))});
    // The child gets up to 300,000 ms, five minutes, and any non-zero exit ends the benchmark.
    if (!child.waitForFinished(300000) || child.exitCode() != 0) {
        fprintf(stderr, "the big photo import failed\n");
        return 1;
    }
    const QList<QByteArray> kb = child.readAllStandardOutput().trimmed().split(' ');
    const double idleMiB = kb.value(0).toDouble() / 1024.0, peakMiB = kb.value(1).toDouble() / 1024.0;
    // The ratio divides the growth above idle by 64 MiB, so 32 MiB above idle prints 0.50.
    printf("bench import-photo-256mib-peak-rss: ratio %.2f (ours %.1f MiB above idle, budget 64 MiB; idle %.1f MiB)\n",
           (peakMiB - idleMiB) / 64.0, peakMiB - idleMiB, idleMiB);
    return 0;
}
