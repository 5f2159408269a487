#pragma once
// CSV and PDF export of all finds or of one find. Stateless: static operations only.
//
// The all-finds exports take the database per call, so a screen can run them on a worker
// thread over that thread's own AppDatabase; onProgress is then called on that worker.
// Files are written through QSaveFile: the target is replaced only when the whole file was
// written, so a failure never leaves a broken file where a good one stood. Failures are thrown.
#include <QList>
#include <QString>
#include <functional>

class AppDatabase;
struct Find;
struct Photo;
struct PdfFindFlow;

class ExportService {
public:
    ExportService() = delete;

    // At most this many finds, newest discovery first.
    static constexpr int kMaxFinds = 100000;

    // Writes every find (up to kMaxFinds) as CSV; returns the number of data rows.
    static int exportFindsToCsv(AppDatabase &database, const QString &filePath);
    // Writes the header and one row for the find as the caller holds it.
    static void exportSingleFindToCsv(const Find &find, const QString &filePath);

    // (1-based number of the find about to be laid out, number of finds).
    using ProgressCallback = std::function<void(int current, int total)>;

    // fontFolder: where Roboto-Regular.ttf and Roboto-Bold.ttf are read from; empty means
    // defaultFontFolder().
    static int exportFindsToPdf(AppDatabase &database, const QString &filePath,
                                const ProgressCallback &onProgress = {},
                                const QString &fontFolder = QString());
    static void exportSingleFindToPdf(AppDatabase &database, const Find &find,
                                      const QString &filePath,
                                      const QString &fontFolder = QString());

    // The page flow of one find: its photo files are read here, each downscaled at once.
    static PdfFindFlow createFindPage(const Find &find, const QList<Photo> &photos);
    // assets/fonts beside the executable, or the installed fonts folder (PdfFontFolder).
    static QString defaultFontFolder();
};
