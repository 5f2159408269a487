// Export benchmarks.
//  csv_export: CSV of the 100,000-find synthetic catalogue against the same columns written by
//              bare sqlite3 step + fprintf.
//  pdf_export: PDF of 200 finds with two 12-megapixel JPEG photos each against decoding those
//              JPEGs once at full size. Also prints the peak resident memory of the PDF run and
//              the size of the PDF file.
#include "database/app_database.h"
#include "services/export_service.h"
#include "support/bench_memory.h"
#include "support/bench_photos.h"
#include "support/synthetic_catalogue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <ctime>

namespace {

void report(const char *name, double ours, double baseline) {
    // Times are printed in whole milliseconds.
    std::printf("bench %s: ratio %.2f (ours %.0f ms, baseline %.0f ms)\n", name, ours / baseline, ours,
                baseline);
    std::fflush(stdout);
}

// The baseline: the export's 15 columns straight from SQLite, formatted by printf.
double csvBaseline(const QString &dbPath, const QString &outPath) {
    // This timing includes opening the database, preparing the statement and closing both.
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT id, nazev, material, stav, hloubka, latitude, longitude, datum_nalezeni, "
                       "lokalita_typ, detektor_typ, poznamka, gps_source, gps_accuracy_cm, gps_satellites, "
                       "gps_hdop FROM finds ORDER BY datum_nalezeni DESC LIMIT 100000",
                       -1, &stmt, nullptr);
    FILE *out = std::fopen(outPath.toUtf8().constData(), "wb");
    // The header has no line ending; each row writes "\r\n" before itself, so lines are separated
    // by CRLF and the file ends without one.
    std::fputs("ID,Name,Material,Condition,Depth (cm),Latitude,Longitude,Discovery Date,Locality,"
               "Detector,Notes,GPS Source,GPS Accuracy (cm),GPS Satellites,GPS HDOP",
               out);
    // sqlite3_column_text returns null for SQL NULL, so such columns are written as empty fields.
    auto text = [&](int col) {
        const unsigned char *t = sqlite3_column_text(stmt, col);
        return t ? reinterpret_cast<const char *>(t) : "";
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // Column 7 is read as seconds since the epoch and formatted in local time as
        // day.month.year, for example 05.03.2024.
        const time_t when = time_t(sqlite3_column_int64(stmt, 7));
        struct tm local;
        localtime_r(&when, &local);
        char date[16];
        std::strftime(date, sizeof date, "%d.%m.%Y", &local);
        // %.17g writes the coordinates with enough digits to read back the same double.
        std::fprintf(out, "\r\n%lld,%s,%s,%s,%s,%.17g,%.17g,%s,%s,%s,%s,%s,%s,%s,%s",
                     static_cast<long long>(sqlite3_column_int64(stmt, 0)), text(1), text(2), text(3),
                     text(4), sqlite3_column_double(stmt, 5), sqlite3_column_double(stmt, 6), date,
                     text(8), text(9), text(10), text(11), text(12), text(13), text(14));
    }
    std::fclose(out);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return double(timer.nsecsElapsed()) / 1e6;
}

void benchCsv(const QTemporaryDir &dir) {
    const QString dbPath = dir.filePath(QStringLiteral("csv.db"));
    SyntheticCatalogue::generate(dbPath);
    AppDatabase db(dbPath);
    db.countFinds();  // open outside the timing

    // Warm both paths once, then take the best of three runs each.
    double ours = 1e300, baseline = 1e300;
    int rows = 0;
    // Each run times our export and then the baseline; only the fastest of each over three runs is
    // kept.
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        rows = ExportService::exportFindsToCsv(db, dir.filePath(QStringLiteral("ours.csv")));
        ours = std::min(ours, double(timer.nsecsElapsed()) / 1e6);
        baseline = std::min(baseline, csvBaseline(dbPath, dir.filePath(QStringLiteral("baseline.csv"))));
    }
    // The size is printed in MiB (1048576 bytes) and taken from the last run's file.
    std::fprintf(stderr, "csv: %d rows, %.1f MB\n", rows,
                 QFileInfo(dir.filePath(QStringLiteral("ours.csv"))).size() / 1048576.0);
    report("csv_export", ours, baseline);
}

void benchPdf(const QTemporaryDir &dir) {
    constexpr int kFinds = 200;
    // Eight files serve all 400 photo rows: (2i + k) % 8 gives find 0 photos 0 and 1, find 3
    // photos 6 and 7, and find 4 photos 0 and 1 again, so each file is referenced 50 times.
    constexpr int kDistinctPhotos = 8;
    QStringList photos;
    for (int i = 0; i < kDistinctPhotos; ++i) {
        photos << dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
        BenchPhotos::writePhoto(photos.last(), i);
    }
    const QString dbPath = dir.filePath(QStringLiteral("pdf.db"));
    AppDatabase db(dbPath);
    // All 200 finds and their 400 photo rows are inserted in a single transaction.
    db.transaction([&] {
        for (int i = 0; i < kFinds; ++i) {
            const qint64 id = db.insertFind(FindsCompanion{
                .name = QStringLiteral("Nález %1").arg(i),
                .material = QStringLiteral("Bronz"),
                .condition = QStringLiteral("Dobrý"),
                .depth = qint64(20 + i % 30),
                .latitude = 49.0 + i * 0.001,
                .longitude = 16.0 + i * 0.001,
                .discoveryDate = QDateTime(QDate(2024, 1, 1), QTime(12, 0)).addSecs(i * 3600),
                .notes = QStringLiteral("Poznámka k nálezu %1.").arg(i),
                .localityType = QStringLiteral("pole"),
                .detectorType = QStringLiteral("XP Deus")});
            for (int k = 0; k < 2; ++k) {
                const QString &p = photos.at((2 * i + k) % kDistinctPhotos);
                db.insertPhoto(PhotosCompanion::insert(id, QFileInfo(p).fileName(), p));
            }
        }
    });

    // Baseline: each photo row's JPEG decoded once at full size.
    QElapsedTimer timer;
    timer.start();
    qint64 pixels = 0;
    for (int i = 0; i < kFinds; ++i)
        for (const Photo &photo : db.getPhotosForFind(i + 1)) {
            QImageReader reader(photo.localPath);
            const QImage image = reader.read();
            // The pixel total keeps each decode's result in use and is reported on stderr.
            pixels += qint64(image.width()) * image.height();
        }
    const double baseline = double(timer.nsecsElapsed()) / 1e6;

    // Resetting the peak just before the run makes the reported peak cover only the PDF export and
    // whatever was resident at its start, which before records.
    BenchMemory::resetPeak();
    const double before = BenchMemory::peakMb();
    const QString out = dir.filePath(QStringLiteral("finds.pdf"));
    timer.restart();
    // Progress reports are ignored.
    const int n = ExportService::exportFindsToPdf(db, out, [](int, int) {});
    const double ours = double(timer.nsecsElapsed()) / 1e6;
    const double peak = BenchMemory::peakMb();
    std::fprintf(stderr, "pdf: %d finds, baseline decoded %.1f megapixels\n", n, pixels / 1e6);
    report("pdf_export", ours, baseline);
    std::printf("bench pdf_export: peak resident memory %.0f MB (%.0f MB before the run), file %.1f MB\n",
                peak, before, QFileInfo(out).size() / 1048576.0);
}

}  // namespace

int main(int argc, char *argv[]) {
    // A QGuiApplication, without widgets, is enough for the image decoding and PDF painting both
    // benches use.
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    benchPdf(dir);
    benchCsv(dir);
    return 0;
}
