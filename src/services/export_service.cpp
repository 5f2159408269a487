#include "services/export_service.h"

#include "database/app_database.h"
#include "services/csv_format.h"
#include "services/pdf_layout.h"
#include "services/pdf_photo.h"
#include "utils/errors.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSaveFile>

namespace {

QStringList csvCells(const Find &f) {
    using namespace CsvFormat;
    auto text = [](const std::optional<QString> &v) { return v.value_or(QString()); };
    auto whole = [](const std::optional<qint64> &v) { return v ? wholeCell(*v) : QString(); };
    auto real = [](const std::optional<double> &v) { return v ? realCell(*v) : QString(); };
    return {wholeCell(f.id),        f.name,
            f.material,             f.condition,
            whole(f.depth),         realCell(f.latitude),
            realCell(f.longitude),  dateCell(f.discoveryDate),
            text(f.localityType),   text(f.detectorType),
            text(f.notes),          text(f.gpsSource),
            real(f.gpsAccuracy),    whole(f.gpsSatellites),
            real(f.gpsHdop)};
}

[[noreturn]] void failWrite(const QString &path, const QString &error) {
    throw GeneralException(QStringLiteral("Cannot write file %1: %2").arg(path, error));
}

// Opens the target for an all-or-nothing write.
void openTarget(QSaveFile &file) {
    if (!file.open(QIODevice::WriteOnly))
        failWrite(file.fileName(), file.errorString());
}

void writeChunk(QSaveFile &file, const QByteArray &bytes) {
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        failWrite(file.fileName(), error);
    }
}

void commitTarget(QSaveFile &file) {
    if (!file.commit())
        failWrite(file.fileName(), file.errorString());
}

// The CSV of a list of finds, written in slices so that the text in memory stays small.
void writeCsv(QSaveFile &file, const QList<Find> &finds) {
    QString text;
    text.reserve(1 << 17);
    CsvFormat::appendRow(text, CsvFormat::headerCells());
    for (const Find &f : finds) {
        text += CsvFormat::kRowSeparator;
        CsvFormat::appendRow(text, csvCells(f));
        if (text.size() >= (1 << 16)) {
            writeChunk(file, text.toUtf8());
            text.clear();
        }
    }
    writeChunk(file, text.toUtf8());
}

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

QString dateText(const QDateTime &dt) { return CsvFormat::dateCell(dt); }

}  // namespace

QString ExportService::defaultFontFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/assets/fonts");
}

QString ExportService::csvText(const QList<Find> &finds) {
    QString text;
    CsvFormat::appendRow(text, CsvFormat::headerCells());
    for (const Find &f : finds) {
        text += CsvFormat::kRowSeparator;
        CsvFormat::appendRow(text, csvCells(f));
    }
    return text;
}

int ExportService::exportFindsToCsv(AppDatabase &database, const QString &filePath) {
    const QList<Find> finds = database.getAllFinds(kMaxFinds);
    QSaveFile file(filePath);
    openTarget(file);
    writeCsv(file, finds);
    commitTarget(file);
    return int(finds.size());
}

void ExportService::exportSingleFindToCsv(const Find &find, const QString &filePath) {
    QSaveFile file(filePath);
    openTarget(file);
    writeCsv(file, {find});
    commitTarget(file);
}

PdfFindFlow ExportService::createFindPage(const Find &find, const QList<Photo> &photos) {
    PdfFindFlow flow;
    for (const Photo &photo : photos) {
        if (std::optional<PdfPhotoBox> box = PdfPhoto::loadBox(photo.localPath))
            flow.boxes << std::move(*box);
    }
    flow.title = find.name;
    flow.properties << std::pair(QStringLiteral("Material"), find.material)
                    << std::pair(QStringLiteral("Condition"), find.condition);
    if (find.depth)
        flow.properties << std::pair(QStringLiteral("Depth"), QStringLiteral("%1 cm").arg(*find.depth));
    flow.properties << std::pair(QStringLiteral("Discovery Date"), dateText(find.discoveryDate))
                    << std::pair(QStringLiteral("Location"),
                                 QString::number(find.latitude, 'f', 6) + QStringLiteral(", ") +
                                     QString::number(find.longitude, 'f', 6));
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
    QSaveFile file(filePath);
    openTarget(file);
    PdfFlowWriter writer(&file, fonts);
    if (!writer.begin()) {
        file.cancelWriting();
        failWrite(filePath, QStringLiteral("cannot start the PDF document"));
    }
    eachFind(writer);
    if (!writer.end()) {
        file.cancelWriting();
        failWrite(filePath, file.errorString());
    }
    commitTarget(file);
}

}  // namespace

int ExportService::exportFindsToPdf(AppDatabase &database, const QString &filePath,
                                    const ProgressCallback &onProgress, const QString &fontFolder) {
    const QList<Find> finds = database.getAllFinds(kMaxFinds);
    const PdfFontSet fonts = loadFonts(fontFolder);
    const int total = int(finds.size());
    writePdf(filePath, fonts, [&](PdfFlowWriter &writer) {
        for (int i = 0; i < total; ++i) {
            if (onProgress)
                onProgress(i + 1, total);
            const Find &find = finds.at(i);
            writer.addFlow(createFindPage(find, database.getPhotosForFind(find.id)));
        }
    });
    return total;
}

void ExportService::exportSingleFindToPdf(AppDatabase &database, const Find &find,
                                          const QString &filePath, const QString &fontFolder) {
    const PdfFontSet fonts = loadFonts(fontFolder);
    const QList<Photo> photos = database.getPhotosForFind(find.id);
    writePdf(filePath, fonts,
             [&](PdfFlowWriter &writer) { writer.addFlow(createFindPage(find, photos)); });
}
