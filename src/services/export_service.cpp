/*
 * Exports finds to CSV or PDF through QSaveFile, so a file already at the path is replaced only
 * when the commit succeeds. Every failure cancels the write and throws GeneralException naming the
 * path and the reason. The full CSV export steps the same SQL as kAllFindsSql and formats each row
 * straight from SQLite's columns into CsvFormat::Writer, passing the buffer to the file each time
 * it passes 64 KiB. The single-find CSV formats a Find object in the same column order. PDF
 * exports load fonts first, then open the file, start PdfFlowWriter, add one flow per find built
 * by createFindPage, end and commit.
 */
#include "services/export_service.h"

#include "database/app_database.h"
#include "services/csv_format.h"
#include "services/pdf_font_folder.h"
#include "services/pdf_layout.h"
#include "services/pdf_photo.h"
#include "utils/position_text.h"
#include "utils/errors.h"
#include "utils/write_errors.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSaveFile>
#include <sqlite3.h>

namespace {

// What getAllFinds(kMaxFinds) runs, with its defaults: newest discovery first, no second key.
const QString kAllFindsSql =
    QStringLiteral("SELECT * FROM finds ORDER BY datum_nalezeni DESC LIMIT ? OFFSET ?");

[[noreturn]] void failWrite(const QString &path, const QString &error) {
    throw GeneralException(QStringLiteral("Cannot write file %1: %2").arg(path, error));
}

// Opens the target for an all-or-nothing write.
void openTarget(QSaveFile &file) {
    if (!file.open(QIODevice::WriteOnly))
        failWrite(file.fileName(), WriteErrors::reason(file));
}

// The error text is read before cancelWriting, which marks the write abandoned so the old file at
// the path stays.
void writeChunk(QSaveFile &file, const QByteArray &bytes) {
    if (!WriteErrors::writeAll(file, bytes)) {
        const QString error = WriteErrors::reason(file);
        file.cancelWriting();
        failWrite(file.fileName(), error);
    }
}

void commitTarget(QSaveFile &file) {
    // Any buffered bytes are flushed before commit; if either step fails, the write is cancelled
    // and the reason thrown.
    if (!WriteErrors::flushAll(file) || !file.commit()) {
        const QString error = WriteErrors::reason(file);
        file.cancelWriting();
        failWrite(file.fileName(), error);
    }
}

// The text goes to the file in slices, so the CSV in memory stays small.
void flushSome(QSaveFile &file, CsvFormat::Writer &csv, bool all = false) {
    // Example: rows are appended until the buffer holds at least 65536 bytes, then all of it is
    // written and truncated; all=true writes whatever remains at the end.
    if (all || csv.bytes().size() >= (1 << 16)) {
        writeChunk(file, csv.bytes());
        csv.bytes().truncate(0);
    }
}

void writeHeader(CsvFormat::Writer &csv) {
    for (const QString &cell : CsvFormat::headerCells())
        csv.text(cell);
    csv.endRow();
}

void writeFindRow(CsvFormat::Writer &csv, const Find &f) {
    // Cells follow headerCells' 15 entries in order; an unset optional field gives an empty cell,
    // while latitude and longitude are always written.
    auto text = [&](const std::optional<QString> &v) { v ? csv.text(*v) : csv.empty(); };
    auto whole = [&](const std::optional<qint64> &v) { v ? csv.whole(*v) : csv.empty(); };
    auto real = [&](const std::optional<double> &v) { v ? csv.real(*v) : csv.empty(); };
    csv.whole(f.id);
    csv.text(f.name);
    csv.text(f.material);
    csv.text(f.condition);
    whole(f.depth);
    csv.real(f.latitude);
    csv.real(f.longitude);
    csv.date(f.discoveryDate);
    text(f.localityType);
    text(f.detectorType);
    text(f.notes);
    text(f.gpsSource);
    real(f.gpsAccuracy);
    whole(f.gpsSatellites);
    real(f.gpsHdop);
    csv.endRow();
}

// The rows of getAllFinds(kMaxFinds), the same statement, but formatted straight from SQLite's
// values as they are stepped: no list of 100000 finds in memory.
void writeAllFindRows(AppDatabase &database, QSaveFile &file, CsvFormat::Writer &csv, int *count) {
    Statement s(database.connection(), kAllFindsSql);
    s.bindAll({qint64(ExportService::kMaxFinds), qint64(0)});
    // Column positions are looked up by name once, before stepping, so a missing column throws
    // StateError before any row is written.
    auto column = [&](const char *name) {
        const int i = s.columnIndex(QString::fromLatin1(name));
        if (i < 0)
            throw StateError(QStringLiteral("No column named ") + QLatin1String(name));
        return i;
    };
    const int id = column("id"), name = column("nazev"), material = column("material"),
              condition = column("stav"), depth = column("hloubka"), latitude = column("latitude"),
              longitude = column("longitude"), date = column("datum_nalezeni"),
              locality = column("lokalita_typ"), detector = column("detektor_typ"),
              notes = column("poznamka"), source = column("gps_source"),
              accuracy = column("gps_accuracy_cm"), satellites = column("gps_satellites"),
              hdop = column("gps_hdop");
    sqlite3_stmt *st = s.handle();
    auto isNull = [&](int i) { return sqlite3_column_type(st, i) == SQLITE_NULL; };
    auto text = [&](int i) {
        // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count is that of
        // the UTF-8 text; a NULL gives a null pointer, replaced by "" with size 0.
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        csv.text(t ? t : "", sqlite3_column_bytes(st, i));
    };
    auto optText = [&](int i) { isNull(i) ? csv.empty() : text(i); };
    auto optWhole = [&](int i) { isNull(i) ? csv.empty() : csv.whole(sqlite3_column_int64(st, i)); };
    auto optReal = [&](int i) { isNull(i) ? csv.empty() : csv.real(sqlite3_column_double(st, i)); };
    int n = 0;
    while (s.step()) {
        csv.whole(sqlite3_column_int64(st, id));
        text(name);
        text(material);
        text(condition);
        optWhole(depth);
        csv.real(sqlite3_column_double(st, latitude));
        csv.real(sqlite3_column_double(st, longitude));
        // The discovery date is read as whole unix seconds, letting consecutive rows of one local
        // day reuse the writer's cached text.
        csv.date(sqlite3_column_int64(st, date));
        optText(locality);
        optText(detector);
        optText(notes);
        optText(source);
        optReal(accuracy);
        optWhole(satellites);
        optReal(hdop);
        csv.endRow();
        ++n;
        // The buffer is checked after every row, so memory holds at most one slice plus one row.
        flushSome(file, csv);
    }
    *count = n;
}

// An empty folder selects defaultFontFolder; a failure is logged and thrown with the loader's
// error text.
PdfFontSet loadFonts(const QString &folder) {
    QString error;
    std::optional<PdfFontSet> fonts =
        PdfFontSet::load(folder.isEmpty() ? ExportService::defaultFontFolder() : folder, &error);
    if (!fonts) {
        qDebug().noquote() << QStringLiteral("Error loading fonts for PDF: ") + error;
        throw GeneralException(
            QStringLiteral("Failed to load fonts. Please restart the app. Details: ") + error);
    }
    return std::move(*fonts);
}

}  // namespace

QString ExportService::defaultFontFolder() {
    return PdfFontFolder::find(QCoreApplication::applicationDirPath());
}

// Returns the number of rows written, bounded by the query's LIMIT of kMaxFinds; the header alone
// is written when there are no finds.
int ExportService::exportFindsToCsv(AppDatabase &database, const QString &filePath) {
    QSaveFile file(filePath);
    openTarget(file);
    CsvFormat::Writer csv;
    writeHeader(csv);
    int count = 0;
    writeAllFindRows(database, file, csv, &count);
    flushSome(file, csv, true);
    commitTarget(file);
    return count;
}

void ExportService::exportSingleFindToCsv(const Find &find, const QString &filePath) {
    QSaveFile file(filePath);
    openTarget(file);
    CsvFormat::Writer csv;
    writeHeader(csv);
    writeFindRow(csv, find);
    flushSome(file, csv, true);
    commitTarget(file);
}

// Photos whose box fails to load are skipped, yet photoRowCount counts every photo passed in.
PdfFindFlow ExportService::createFindPage(const Find &find, const QList<Photo> &photos) {
    PdfFindFlow flow;
    for (const Photo &photo : photos) {
        if (std::optional<PdfPhotoBox> box = PdfPhoto::loadBox(photo.localPath))
            flow.boxes << std::move(*box);
    }
    flow.title = find.name;
    flow.properties << std::pair(QStringLiteral("Material"), find.material)
                    << std::pair(QStringLiteral("Condition"), find.condition);
    // Depth, locality and detector appear only when set; material and condition always do.
    if (find.depth)
        flow.properties << std::pair(QStringLiteral("Depth"), QStringLiteral("%1 cm").arg(*find.depth));
    flow.properties << std::pair(QStringLiteral("Discovery Date"), CsvFormat::dateCell(find.discoveryDate))
                    << std::pair(QStringLiteral("Location"),
                                 PositionText::format(find.latitude, find.longitude, 6));
    if (find.localityType)
        flow.properties << std::pair(QStringLiteral("Locality"), *find.localityType);
    if (find.detectorType)
        flow.properties << std::pair(QStringLiteral("Detector"), *find.detectorType);
    flow.notes = find.notes;
    flow.photoRowCount = int(photos.size());
    return flow;
}

namespace {

// Lays out the finds one after another into the file; pages go to the file as they are done
// and each find's pictures are released once its flow is drawn.
template <typename EachFind>
void writePdf(const QString &filePath, const PdfFontSet &fonts, EachFind &&eachFind) {
    // If begin fails, nothing of the document is committed; an exception from eachFind leaves the
    // file uncommitted.
    QSaveFile file(filePath);
    openTarget(file);
    PdfFlowWriter writer(&file, fonts);
    if (!writer.begin()) {
        file.cancelWriting();
        failWrite(filePath, QStringLiteral("cannot start the PDF document"));
    }
    eachFind(writer);
    // The reason for a failed end is taken from the file's error before cancelling.
    if (!writer.end()) {
        const QString error = WriteErrors::reason(file);
        file.cancelWriting();
        failWrite(filePath, error);
    }
    commitTarget(file);
}

}  // namespace

int ExportService::exportFindsToPdf(AppDatabase &database, const QString &filePath,
                                    const ProgressCallback &onProgress, const QString &fontFolder) {
    // The finds are stepped one at a time instead of held in a list. The first step opens the
    // read snapshot; the count, on the same connection, sees the same rows.
    Statement finds(database.connection(), kAllFindsSql);
    finds.bindAll({qint64(kMaxFinds), qint64(0)});
    // The first step opens the read snapshot; the count is taken only when a row exists and is
    // capped at kMaxFinds, so total stays 0 for an empty catalogue.
    bool hasRow = finds.step();
    int total = 0;
    if (hasRow) {
        Statement count(database.connection(), QStringLiteral("SELECT COUNT(*) AS c FROM finds"));
        count.step();
        total = int(std::min<qint64>(count.columnInt(0), kMaxFinds));
    }
    // Fonts load before the target opens, so a font failure leaves any file at the path untouched.
    const PdfFontSet fonts = loadFonts(fontFolder);
    int done = 0;
    writePdf(filePath, fonts, [&](PdfFlowWriter &writer) {
        for (; hasRow; hasRow = finds.step()) {
            ++done;
            if (onProgress)
                onProgress(done, std::max(total, done));
            const Find find = Find::fromRow(finds.row());
            // Each find's photos are queried while the main statement is still stepping, on the
            // same connection.
            writer.addFlow(createFindPage(find, database.getPhotosForFind(find.id)));
        }
    });
    // Returns the number of finds laid out, 0 when there were none.
    return done;
}

void ExportService::exportSingleFindToPdf(AppDatabase &database, const Find &find,
                                          const QString &filePath, const QString &fontFolder) {
    // Fonts and photos are gathered before the file opens, so a failure there leaves the target as
    // it was.
    const PdfFontSet fonts = loadFonts(fontFolder);
    const QList<Photo> photos = database.getPhotosForFind(find.id);
    writePdf(filePath, fonts,
             [&](PdfFlowWriter &writer) { writer.addFlow(createFindPage(find, photos)); });
}
