// GPX at size: (a) a picked GPX file of 5,000,000 points, read as the import page previews it and
// then written as its import does, against one of 500,000 points (linear is 10), with the peak
// resident memory of the whole process; (b) the preview plus import of an archive of 200,000
// small GPX entries against one of 20,000 (linear is 10; past 100,000 tracks the entries are
// passed over unread).
#include "database/app_database.h"
#include "services/gpx_service.h"
#include "services/import_service_desktop.h"
#include "services/photo_service.h"
#include "support/bench_app.h"
#include "support/bench_memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <zip.h>

namespace {

// Message handler installed in main: Qt debug messages are dropped and every other message goes to
// stderr, so stdout carries only the bench lines.
void quietLog(QtMsgType type, const QMessageLogContext &, const QString &msg) {
    if (type != QtDebugMsg)
        fprintf(stderr, "%s\n", qPrintable(msg));
}

// Dirty pages left by writing the inputs are not charged to the timed step.
void settle() { ::sync(); }

// Prints the reason with the program's prefix and exits with status 1; being [[noreturn]], callers
// need no return after a failed check.
[[noreturn]] void fail(const QString &why) {
    fprintf(stderr, "bench_import_gpx: %s\n", qPrintable(why));
    exit(1);
}

// Latitude steps by 1e-6 and wraps every 100,000 points, and longitude steps by 1e-4 per block of
// 100,000, so every index up to 5,000,000 gets its own pair; for example, i = 250,000 gives lat
// 49.050000 and lon 16.0002.
QByteArray pointText(int i) {
    return "<trkpt lat=\"" + QByteArray::number(49.0 + (i % 100000) * 1e-6, 'f', 6) + "\" lon=\"" +
           QByteArray::number(16.0 + (i / 100000) * 1e-4, 'f', 4) + "\"/>\n";
}

// Writes one track with one segment of `points` points and returns the path unchanged. Points are
// gathered in a buffer and written out in pieces, so even 5,000,000 points never sit in memory as
// one block.
QString writeTrackFile(const QString &path, int points) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write ") + path);
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
            "<trk><name>Long walk</name><trkseg>\n");
    QByteArray chunk;
    for (int i = 0; i < points; ++i) {
        chunk += pointText(i);
        // A piece is written once the buffer passes 1 MiB (1 << 20 bytes), then the buffer is
        // emptied.
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    // The closing tags join the last partial buffer, so it goes out in one final write.
    chunk += "</trkseg></trk></gpx>\n";
    f.write(chunk);
    return path;
}

// The page's preview, then its import of what the preview read, into a new catalogue; in ms.
double previewAndImportFile(const QString &dbPath, const QString &file, int points) {
    // The catalogue is opened and queried before the timer starts, so that work stays out of the
    // measured time.
    AppDatabase db(dbPath);
    db.countFinds();
    QElapsedTimer timer;
    timer.start();
    {
        const GpxTrackData track = GpxService().parseGpxFile(file);
        // The preview's point count must equal the number written, or the bench exits.
        if (GpxService::infoOf(track).value(QStringLiteral("pointCount")).toInt() != points)
            fail(QStringLiteral("the preview of %1 counts another number of points").arg(file));
        // Imports the track that the preview already parsed; the file is not read a second time.
        GpxService::importGpxTrack(track, file, db);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    // Checked after the timer stops. Each case uses a new catalogue, so the first row of the
    // tracks table is the imported track.
    if (db.querySql(QStringLiteral("SELECT point_count FROM tracks")).first().readInt(QStringLiteral("point_count")) != points)
        fail(QStringLiteral("the import of %1 stored another track").arg(file));
    return ms;
}

// Builds an archive with a data.json holding only the app field, plus `entries` GPX files, one
// track of three points each, named tracks/walk_<i>.gpx.
QString writeEntriesArchive(const QString &path, int entries) {
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        fail(QStringLiteral("cannot write ") + path);
    auto add = [z](const QByteArray &name, const QByteArray &bytes) {
        // zip_source_buffer with freep set to 1 frees the buffer with free() after zip_close has
        // written the entry. A malloc copy therefore outlives the temporary QByteArray.
        void *copy = malloc(static_cast<size_t>(bytes.size()));
        memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
        zip_file_add(z, name.constData(), zip_source_buffer(z, copy, static_cast<zip_uint64_t>(bytes.size()), 1), ZIP_FL_ENC_UTF_8);
    };
    add("data.json", "{\"app\":\"Kelmora\"}");
    for (int i = 0; i < entries; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Entry i holds points i, i+1 and i+2, so neighbouring entries share points but differ in
        // their track names.
        add("tracks/walk_" + n + ".gpx",
            "<?xml version=\"1.0\"?><gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Walk " + n +
                "</name><trkseg>" + pointText(i) + pointText(i + 1) + pointText(i + 2) + "</trkseg></trk></gpx>");
    }
    // zip_close writes every entry, so a failure shows up here. This runs before any timer starts.
    if (zip_close(z) != 0)
        fail(QStringLiteral("cannot close ") + path);
    return path;
}

// The entries past GpxService::kMaxTracks are left out with one warning.
double previewAndImportArchive(const QString &dbPath, const QString &archive, int entries) {
    // The expected number of tracks is capped at kMaxTracks: 20,000 entries expect 20,000, and
    // 200,000 expect kMaxTracks.
    const int tracks = std::min(entries, GpxService::kMaxTracks);
    AppDatabase db(dbPath);
    db.countFinds();
    // The services are built before the timer starts; only the preview and the import are timed.
    PhotoService photos(db);
    ImportServiceDesktop service(db, photos);
    QElapsedTimer timer;
    timer.start();
    const ZipInfo info = service.getZipInfo(archive);
    const ImportResult r = service.importZipFile(archive, true, true, true);
    const double ms = timer.nsecsElapsed() / 1e6;
    // A run passes only if the preview counts the capped number of tracks, the import succeeds,
    // there is exactly one warning when entries exceed the cap (none otherwise), and the tracks
    // table holds the capped count.
    if (info.tracksCount != tracks || !r.success || r.warningCount() != (entries > tracks ? 1 : 0) ||
        db.querySql(QStringLiteral("SELECT COUNT(*) AS n FROM tracks")).first().readInt(QStringLiteral("n")) != tracks)
        fail(QStringLiteral("the import of %1 failed: %2").arg(archive, r.message.value_or(QString())));
    return ms;
}

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    // The bench environment is set up under the temporary directory. XDG_DOCUMENTS_DIR is cleared
    // and a Documents folder is created there before the application object exists.
    prepareBenchEnvironment(home.path());
    qunsetenv("XDG_DOCUMENTS_DIR");
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietLog);

    // "entries" as the argument runs the second case alone.
    const bool entriesOnly = argc > 1 && qstrcmp(argv[1], "entries") == 0;
    if (!entriesOnly) {
        const QString small = writeTrackFile(home.filePath(QStringLiteral("walk-500k.gpx")), 500000);
        const QString large = writeTrackFile(home.filePath(QStringLiteral("walk-5m.gpx")), 5000000);
        // sync flushes the pages written for the inputs before each timed step.
        settle();
        const double base = previewAndImportFile(home.filePath(QStringLiteral("walk-500k.db")), small, 500000);
        settle();
        // The peak is reset here, so the reported figure starts with the 5,000,000-point case.
        BenchMemory::resetPeak();
        const double ours = previewAndImportFile(home.filePath(QStringLiteral("walk-5m.db")), large, 5000000);
        const double peakMiB = BenchMemory::peakMb();
        // The ratio is the large time over the small one; linear scaling gives 10.
        printf("bench import-gpx-5m-points: ratio %.2f (ours %.0f ms, baseline %.0f ms for 500,000 points)\n", ours / base,
               ours, base);
        // The peak over 1024 gives the share of the 1024 MiB budget; a 512 MiB peak prints 0.50.
        printf("bench import-gpx-5m-points-peak-rss: ratio %.2f (ours %.1f MiB for the whole process, budget 1024 MiB)\n",
               peakMiB / 1024.0, peakMiB);
        // Flushed so the first case's lines reach a piped reader before the long archive case
        // starts.
        fflush(stdout);
        // The GPX inputs are deleted before the archives are written.
        QFile::remove(small);
        QFile::remove(large);
    }

    const QString small = writeEntriesArchive(home.filePath(QStringLiteral("entries-20k.zip")), 20000);
    const QString large = writeEntriesArchive(home.filePath(QStringLiteral("entries-200k.zip")), 200000);
    settle();
    const double base = previewAndImportArchive(home.filePath(QStringLiteral("entries-20k.db")), small, 20000);
    settle();
    // The ratio is 200,000 entries over 20,000; linear scaling gives 10.
    const double ours = previewAndImportArchive(home.filePath(QStringLiteral("entries-200k.db")), large, 200000);
    printf("bench import-gpx-entries-200k: ratio %.2f (ours %.0f ms, baseline %.0f ms for 20,000 entries)\n", ours / base,
           ours, base);
    return 0;
}
