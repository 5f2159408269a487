// Archive preview plus import of archives that are small on disk and large in records:
// (a) one million empty finds against one real find, with the peak resident memory of the whole
// process; (b) 40,000 document tracks without points and 40,000 data.gpx tracks of their names
// against 10,000 + 10,000 (linear time gives a ratio of 4).
#include "database/app_database.h"
#include "services/import_service_desktop.h"
#include "services/photo_service.h"
#include "support/bench_app.h"
#include "support/bench_memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <zip.h>

namespace {

// Always adds data.json, and adds data.gpx only when gpx is non-empty; returns the path unchanged.
QString writeArchive(const QString &path, const QByteArray &json, const QByteArray &gpx = QByteArray()) {
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    auto add = [z](const char *name, const QByteArray &bytes) {
        // The malloc copy is freed by libzip (freep set to 1) once zip_close has written the
        // entry.
        void *copy = malloc(static_cast<size_t>(bytes.size()));
        memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
        zip_file_add(z, name, zip_source_buffer(z, copy, static_cast<zip_uint64_t>(bytes.size()), 1), ZIP_FL_ENC_UTF_8);
    };
    add("data.json", json);
    if (!gpx.isEmpty())
        add("data.gpx", gpx);
    zip_close(z);
    return path;
}

// Builds a document whose finds array holds n empty objects. Every object after the first takes
// three bytes, hence the reserve: n = 3 gives "{},{},{}", and n = 0 gives an empty array.
QByteArray emptyFinds(int n) {
    QByteArray finds;
    finds.reserve(3 * n);
    for (int i = 0; i < n; ++i)
        finds += i ? ",{}" : "{}";
    return "{\"app\":\"Kelmora\",\"finds\":[" + finds + "]}";
}

// The baseline archive: a single find with its fields filled.
QByteArray oneFind() {
    return R"({"app":"Kelmora","finds":[{"nazev":"Mince","material":"Bronz","stav":"Dobrý","latitude":49.1,)"
           R"("longitude":16.2,"datum_nalezeni":"2024-05-01T10:00:00","source_uuid":"6f1c0b7e-5a7d-4a3e-9b1e-2f0d3c4b5a69"}]})";
}

// The data.json lists n tracks with only an id and a name. The data.gpx has one track per name
// with two points that differ only in longitude. Latitude steps by 0.0001 per index, so i = 10,000
// gives 41.0000.
void writeTracksArchive(const QString &path, int n) {
    QByteArray tracks, gpx = R"(<?xml version="1.0"?><gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1">)";
    for (int i = 0; i < n; ++i) {
        const QByteArray name = "Trasa " + QByteArray::number(i);
        // Only entries after the first get a leading comma, so the array stays valid JSON.
        tracks += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"name":")" + name + "\"}";
        const QByteArray lat = QByteArray::number(40.0 + i * 0.0001, 'f', 4);
        gpx += "<trk><name>" + name + "</name><trkseg><trkpt lat=\"" + lat + "\" lon=\"10.0\"/><trkpt lat=\"" + lat +
               "\" lon=\"10.0001\"/></trkseg></trk>";
    }
    gpx += "</gpx>";
    writeArchive(path, "{\"app\":\"Kelmora\",\"tracks\":[" + tracks + "]}", gpx);
}

// Preview plus import into a new catalogue, in ms; exits on a failure.
double previewAndImport(const QString &dbPath, const QString &archive, int expectTracks = -1) {
    AppDatabase db(dbPath);
    db.countFinds();
    PhotoService photos(db);
    ImportServiceDesktop service(db, photos);
    QElapsedTimer timer;
    timer.start();
    // The preview's result is discarded, but its cost stays inside the timed span.
    service.getZipInfo(archive);
    const ImportResult r = service.importZipFile(archive, true, true, true);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!r.success || (expectTracks >= 0 && db.querySql(QStringLiteral("SELECT COUNT(*) AS n FROM tracks")).first()
                                                  .readInt(QStringLiteral("n")) != expectTracks)) {
        fprintf(stderr, "import of %s failed: %s\n", qPrintable(archive), qPrintable(r.message.value_or(QString())));
        exit(1);
    }
    return ms;
}

void quietLog(QtMsgType type, const QMessageLogContext &, const QString &msg) {
    if (type != QtDebugMsg)
        fprintf(stderr, "%s\n", qPrintable(msg));
}

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    prepareBenchEnvironment(home.path());
    qunsetenv("XDG_DOCUMENTS_DIR");
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietLog);

    // First, so the peak belongs to it.
    const QString many = writeArchive(home.filePath(QStringLiteral("many.zip")), emptyFinds(1000000));
    const QString one = writeArchive(home.filePath(QStringLiteral("one.zip")), oneFind());
    // The one-find baseline runs first, then the million empty finds.
    const double base = previewAndImport(home.filePath(QStringLiteral("one.db")), one);
    const double ours = previewAndImport(home.filePath(QStringLiteral("many.db")), many);
    // The peak is never reset in this program, so it covers everything since start, including
    // building the million-find document.
    const double peakMiB = BenchMemory::peakMb();
    printf("bench import-many-empty-records: ratio %.2f (ours %.0f ms, baseline %.0f ms)\n", ours / base, ours, base);
    printf("bench import-many-empty-records-peak-rss: ratio %.2f (ours %.1f MiB for the whole process, budget 1024 MiB)\n",
           peakMiB / 1024.0, peakMiB);
    fflush(stdout);

    const QString small = home.filePath(QStringLiteral("tracks-10k.zip")), large = home.filePath(QStringLiteral("tracks-40k.zip"));
    writeTracksArchive(small, 10000);
    writeTracksArchive(large, 40000);
    // Each archive has n document tracks and n GPX tracks with the same names, and the check
    // expects n rows, not 2n.
    const double t10 = previewAndImport(home.filePath(QStringLiteral("tracks-10k.db")), small, 10000);
    const double t40 = previewAndImport(home.filePath(QStringLiteral("tracks-40k.db")), large, 40000);
    // The ratio is 40,000 + 40,000 over 10,000 + 10,000; linear time gives 4.
    printf("bench import-tracks-40k: ratio %.2f (ours %.0f ms, baseline %.0f ms for 10,000 + 10,000)\n", t40 / t10, t40, t10);
    return 0;
}
