// PDF export, read back with Qt Pdf: pages, texts, embedded fonts, images and placeholders.
#include "database/app_database.h"
#include "services/export_service.h"
#include "services/pdf_photo.h"
#include "support/test_main.h"
#include "support/test_files.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtConcurrentRun>

namespace {

// An opaque picture (no alpha, so each image is one image object in the file).
void writeImage(const QString &path, const char *format, QSize size = QSize(640, 480)) {
    // Format_RGB32 has no alpha channel, so the saved picture carries no transparency mask that
    // would add a second image object to the PDF.
    QImage image(size, QImage::Format_RGB32);
    // This fill, (51, 153, 102), is the colour the greenish check in fivePhotosInThreeRows looks
    // for: green 153 > 120, red 51 < 120, blue 102 < 140.
    image.fill(QColor(0x33, 0x99, 0x66));
    QPainter p(&image);
    p.setBrush(Qt::yellow);
    // The yellow ellipse fills only the top-left quarter, so most of the picture keeps the green
    // fill.
    p.drawEllipse(QRect(QPoint(0, 0), size / 2));
    p.end();
    // QVERIFY in a void helper returns only from the helper; the failure is recorded, but the
    // calling test keeps running.
    QVERIFY(image.save(path, format));
}

// Holds what readPdf recovers: page count, the text of each page, the number of image objects and
// the sorted, de-duplicated embedded font names.
struct PdfContent {
    int pages = 0;
    QStringList pageTexts;
    int images = 0;
    QStringList embeddedFonts;
};

// Qt writes object dictionaries uncompressed, so images and font files can be counted in the
// raw bytes; texts come from Qt Pdf.
PdfContent readPdf(const QString &path) {
    PdfContent c;
    QPdfDocument doc(nullptr);
    // On a load error the default content is returned, with zero pages and no texts.
    if (doc.load(path) != QPdfDocument::Error::None)
        return c;
    c.pages = doc.pageCount();
    for (int i = 0; i < c.pages; ++i)
        c.pageTexts << doc.getAllText(i).text();
    const QByteArray raw = readAll(path);
    // Counts image dictionaries in the raw bytes, one per embedded picture.
    c.images = int(raw.count("/Subtype /Image"));
    // Group 1 takes an optional six-capital subset tag with its '+', so "/FontName
    // /ABCDEF+Roboto-Bold" yields "Roboto-Bold" in group 2.
    static const QRegularExpression fontName(QStringLiteral("/FontName /([A-Z]{6}\\+)?([^\\s/]+)"));
    // fromLatin1 turns every byte into one character, so binary streams cannot break the decoding
    // before matching.
    for (auto it = fontName.globalMatch(QString::fromLatin1(raw)); it.hasNext();)
        c.embeddedFonts << it.next().captured(2);
    // Font names count as embedded only when the file holds at least one TrueType font program;
    // this checks the whole file, not each font.
    if (!raw.contains("/FontFile2"))
        c.embeddedFonts.clear();
    // Duplicates are dropped and the list sorted, so tests can compare it with a fixed, ordered
    // list.
    c.embeddedFonts.removeDuplicates();
    c.embeddedFonts.sort();
    return c;
}

// Joins the pages with newlines, so searches and counts cover the whole document.
QString allText(const PdfContent &c) { return c.pageTexts.join(QLatin1Char('\n')); }

}  // namespace

class PdfExportTest : public QObject {
    Q_OBJECT

private:
    // One temporary directory for the whole run; every catalogue and export of every test is
    // written inside it.
    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_db;
    // Numbers the catalogue files cat1.db, cat2.db, ... so each test starts from an empty database
    // of its own.
    int m_dbCount = 0;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    AppDatabase &freshDb() {
        // Assigning the new pointer destroys the previous test's database object.
        m_db = std::make_unique<AppDatabase>(path(QStringLiteral("cat%1.db").arg(++m_dbCount)));
        return *m_db;
    }

    qint64 addFind(AppDatabase &db, const QString &name, const QDateTime &when,
                   FindsCompanion extra = {}) {
        // Fields set in extra are kept; these six are always overwritten, so every find shares
        // material, condition and coordinates.
        FindsCompanion c = extra;
        c.name = name;
        c.material = QStringLiteral("Bronz");
        c.condition = QStringLiteral("Dobrý");
        c.latitude = 50.0755;
        c.longitude = 14.4378;
        c.discoveryDate = when;
        return db.insertFind(c);
    }
    void addPhoto(AppDatabase &db, qint64 findId, const QString &file) {
        // Stores the bare file name together with the full path the export later reads from.
        db.insertPhoto(PhotosCompanion::insert(findId, QFileInfo(file).fileName(), file));
    }
    // Dereferences the lookup result directly, so the id must belong to an existing find.
    Find findOf(AppDatabase &db, qint64 id) { return *db.getFindById(id); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void oneFindPageWithTableNotesAndFonts() {
        AppDatabase &db = freshDb();
        // The name mixes Czech, Ukrainian Cyrillic and an en dash, so the page text shows whether
        // the embedded fonts carry those glyphs.
        const qint64 id = addFind(db, QStringLiteral("Bronzová spona – Бронзова фібула"),
                                  QDateTime(QDate(2024, 7, 5), QTime(23, 30)),
                                  FindsCompanion{.depth = qint64(35),
                                                 .notes = QStringLiteral("Nalezeno u cesty.\nDruhý řádek."),
                                                 .localityType = QStringLiteral("pole"),
                                                 .detectorType = QStringLiteral("XP Deus")});
        const QString file = path("one.pdf");
        ExportService::exportSingleFindToPdf(db, findOf(db, id), file);
        const PdfContent c = readPdf(file);
        QCOMPARE(c.pages, 1);
        const QString text = c.pageTexts.at(0);
        // Labels and values are checked together; 5 July 2024 must appear as 05.07.2024, and
        // 50.0755 with six decimals as 50.075500.
        for (const char *expected :
             {"Bronzová spona – Бронзова фібула", "Material", "Bronz", "Condition", "Dobrý",
              "Depth", "35 cm", "Discovery Date", "05.07.2024", "Location", "50.075500, 14.437800",
              "Locality", "pole", "Detector", "XP Deus", "Notes:", "Nalezeno u cesty.", "Druhý řádek."})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // A find without photos gets no photos heading at all.
        QVERIFY(!text.contains(QStringLiteral("Photos (")));
        // Exactly the regular and bold fonts are embedded, and no other.
        QCOMPARE(c.embeddedFonts, QStringList({QStringLiteral("Roboto-Bold"), QStringLiteral("Roboto-Regular")}));
        // A4 portrait as Qt writes it: 595 x 842 points.
        QPdfDocument doc(nullptr);
        QCOMPARE(doc.load(file), QPdfDocument::Error::None);
        // A4 measures 595.28 x 841.89 points; toSize rounds this to 595 x 842.
        QCOMPARE(doc.pagePointSize(0).toSize(), QSize(595, 842));
    }

    void conditionalRows() {
        AppDatabase &db = freshDb();
        // No depth, no detector, no notes: those rows and the notes block are left out;
        // an empty locality still gives its row, empty notes give no block.
        const qint64 id = addFind(db, QStringLiteral("Hrot"), QDateTime(QDate(2023, 1, 2), QTime(10, 0)),
                                  FindsCompanion{.notes = QString(), .localityType = QString()});
        const QString file = path("rows.pdf");
        ExportService::exportSingleFindToPdf(db, findOf(db, id), file);
        const QString text = readPdf(file).pageTexts.value(0);
        QVERIFY(text.contains(QStringLiteral("Locality")));
        QVERIFY(!text.contains(QStringLiteral("Depth")));
        QVERIFY(!text.contains(QStringLiteral("Detector")));
        QVERIFY(!text.contains(QStringLiteral("Notes:")));

        Find withZeroDepth = findOf(db, id);
        // Zero counts as a set depth, so the row shows "0 cm" rather than being dropped.
        withZeroDepth.depth = 0;
        // Only resetting the optional removes the Locality row, unlike the empty string above.
        withZeroDepth.localityType.reset();
        ExportService::exportSingleFindToPdf(db, withZeroDepth, file);
        const QString text2 = readPdf(file).pageTexts.value(0);
        QVERIFY(text2.contains(QStringLiteral("0 cm")));
        QVERIFY(!text2.contains(QStringLiteral("Locality")));
    }

    void photoRowsWithMissingFile() {
        AppDatabase &db = freshDb();
        const qint64 id = addFind(db, QStringLiteral("Mince"), QDateTime::currentDateTime());
        writeImage(path("p1.jpg"), "JPG");
        // A tall 300 x 900 PNG next to a landscape JPEG.
        writeImage(path("p2.png"), "PNG", QSize(300, 900));
        addPhoto(db, id, path("p1.jpg"));
        // This file is never written, so it is counted in the heading but yields no image.
        addPhoto(db, id, path("gone.jpg"));
        addPhoto(db, id, path("p2.png"));
        const QString file = path("photos.pdf");
        ExportService::exportSingleFindToPdf(db, findOf(db, id), file);
        const PdfContent c = readPdf(file);
        QVERIFY(allText(c).contains(QStringLiteral("Photos (3):")));
        // One image object for each of the two readable files.
        QCOMPARE(c.images, 2);
        QVERIFY(!allText(c).contains(QStringLiteral("No images available")));

        // Every file gone: the heading keeps its number, the boxes give way to the grey line.
        QFile::remove(path("p1.jpg"));
        QFile::remove(path("p2.png"));
        ExportService::exportSingleFindToPdf(db, findOf(db, id), file);
        const PdfContent gone = readPdf(file);
        QVERIFY(allText(gone).contains(QStringLiteral("Photos (3):")));
        QVERIFY(allText(gone).contains(QStringLiteral("No images available")));
        QCOMPARE(gone.images, 0);
    }

    // Each file is built from a few raw bytes, so the export has to choose its placeholder text
    // from how the content starts.
    void placeholdersByFirstBytes() {
        AppDatabase &db = freshDb();
        const qint64 id = addFind(db, QStringLiteral("Placeholders"), QDateTime::currentDateTime());
        // The explicit length keeps the zero bytes; QByteArray(const char *) without a length
        // would stop at the first of them.
        writeFile(path("anim.gif"), QByteArray("GIF89a\x01\x00\x01\x00", 10));
        writeFile(path("tiny.jpg"), QByteArray("\xFF\xD8\xFF", 3));           // fewer than 4 bytes
        writeFile(path("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0junk", 8));  // JPEG that does not decode
        writeFile(path("broken.png"), QByteArray("\x89PNG\r\n\x1a\nnot really", 18));
        for (const char *name : {"anim.gif", "tiny.jpg", "broken.jpg", "broken.png"})
            addPhoto(db, id, path(name));
        const QString file = path("placeholders.pdf");
        ExportService::exportSingleFindToPdf(db, findOf(db, id), file);
        const PdfContent c = readPdf(file);
        const QString text = allText(c);
        // Each placeholder line appears twice across the four files, and none of the four is
        // embedded as an image.
        QCOMPARE(text.count(QStringLiteral("Unsupported Format")), 2);
        QCOMPARE(text.count(QStringLiteral("(Not JPG/PNG)")), 2);
        QCOMPARE(text.count(QStringLiteral("Image Error")), 2);
        QCOMPARE(c.images, 0);
    }

    void fivePhotosInThreeRows() {
        AppDatabase &db = freshDb();
        const qint64 id = addFind(db, QStringLiteral("Pět"), QDateTime::currentDateTime());
        for (int i = 0; i < 5; ++i) {
            const QString p = path(QStringLiteral("five%1.jpg").arg(i));
            // At 4000 x 3000 the file tests that the embedded size follows the box, not the
            // source.
            writeImage(p, "JPG", QSize(4000, 3000));  // large: decoded straight to box size
            addPhoto(db, id, p);
        }
        const QString file = path("five.pdf");
        ExportService::exportSingleFindToPdf(db, findOf(db, id), file);
        QCOMPARE(readPdf(file).images, 5);
        // Each image is embedded at about twice the box resolution, not at 4000 x 3000.
        const QByteArray raw = readAll(file);
        QVERIFY(raw.contains("/Width 300"));
        QVERIFY(!raw.contains("/Width 4000"));
        // With five photos the whole file stays under 1,000,000 bytes.
        QVERIFY2(raw.size() < 1000000, QByteArray::number(raw.size()).constData());

        // The third row holds one box at the left: render and look for picture colour there.
        QPdfDocument doc(nullptr);
        QCOMPARE(doc.load(file), QPdfDocument::Error::None);
        // Rendering at 595 x 842 pixels gives about one pixel per point, so layout coordinates can
        // be used as pixel positions.
        const QImage page = doc.render(0, QSize(595, 842));
        page.save(TestEnv::artifactPath(QStringLiteral("pdf_five_photos.png")));
        auto greenish = [&](int x, int y) {
            const QColor c = page.pixelColor(x, y);
            return c.green() > 120 && c.red() < 120 && c.blue() < 140;
        };
        // The left probe runs down x = 57 + 4 + 110 = 171 and the right one down x = 57 + 166 + 4
        // + 110 = 337.
        int rowsLeft = 0, rowsRight = 0;
        bool inLeft = false, inRight = false;
        for (int y = 0; y < page.height(); ++y) {
            const bool l = greenish(57 + 4 + 110, y);
            const bool r = greenish(57 + 166 + 4 + 110, y);
            // The bool adds 1 only where a green run starts, so each count is the number of
            // separate boxes in that column: five photos give 3 on the left and 2 on the right.
            rowsLeft += l && !inLeft;
            rowsRight += r && !inRight;
            inLeft = l;
            inRight = r;
        }
        QCOMPARE(rowsLeft, 3);
        QCOMPARE(rowsRight, 2);
    }

    // A null QString in the environment columns means the variable is unset, not set to an empty
    // value.
    void tildePaths_data() {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("userProfile");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("HOME") << "/h" << "/u" << "~/pics/a.jpg" << "/h/pics/a.jpg";
        // Without HOME, a leading "~/" is resolved against USERPROFILE.
        QTest::newRow("USERPROFILE without HOME") << QString() << "C:/Users/x" << "~/a.jpg" << "C:/Users/x/a.jpg";
        QTest::newRow("neither") << QString() << QString() << "~/a.jpg" << "~/a.jpg";
        // Only a leading "~/" is expanded; a tilde inside the path or one not followed by a slash
        // is left as it is.
        QTest::newRow("tilde elsewhere") << "/h" << QString() << "/data/~/a.jpg" << "/data/~/a.jpg";
        QTest::newRow("tilde without slash") << "/h" << QString() << "~a.jpg" << "~a.jpg";
    }
    void tildePaths() {
        QFETCH(QString, home);
        QFETCH(QString, userProfile);
        QFETCH(QString, stored);
        QFETCH(QString, resolved);
        const QByteArray savedHome = qgetenv("HOME");
        auto setOrUnset = [](const char *name, const QString &v) {
            // isNull separates QString() (unset) from an empty value (set to "").
            if (v.isNull())
                qunsetenv(name);
            else
                qputenv(name, v.toUtf8());
        };
        setOrUnset("HOME", home);
        setOrUnset("USERPROFILE", userProfile);
        // The path is resolved while the test values are in place, before the environment is put
        // back.
        const QString got = PdfPhoto::resolvePath(stored);
        // The environment is restored before QCOMPARE, because a failing comparison returns from
        // the test at once; USERPROFILE is always removed afterwards, not restored.
        qputenv("HOME", savedHome);
        qunsetenv("USERPROFILE");
        QCOMPARE(got, resolved);
    }

    void tildePhotoIsReadBelowHome() {
        AppDatabase &db = freshDb();
        const qint64 id = addFind(db, QStringLiteral("Doma"), QDateTime::currentDateTime());
        writeImage(TestEnv::home() + QStringLiteral("/at-home.jpg"), "JPG");
        // Only the "~/" form is stored, so the one embedded image shows the tilde was resolved to
        // the directory the file was written to.
        db.insertPhoto(PhotosCompanion::insert(id, QStringLiteral("at-home.jpg"), QStringLiteral("~/at-home.jpg")));
        const QString file = path("tilde.pdf");
        ExportService::exportSingleFindToPdf(db, findOf(db, id), file);
        QCOMPARE(readPdf(file).images, 1);
    }

    void longContentBreaksAcrossPages() {
        AppDatabase &db = freshDb();
        QString longNotes;
        for (int i = 1; i <= 120; ++i)
            longNotes += QStringLiteral("Line %1 of the notes\n").arg(i);
        // A 400-character word with no break point, followed by a marker that must still reach the
        // pages.
        longNotes += QString(400, QLatin1Char('W')) + QStringLiteral(" ENDOFNOTES");
        const qint64 id = addFind(db, QStringLiteral("Dlouhý"), QDateTime::currentDateTime(),
                                  FindsCompanion{.notes = longNotes,
                                                 .detectorType = QString(6000, QLatin1Char('d'))});
        for (int i = 0; i < 7; ++i) {
            const QString p = path(QStringLiteral("long%1.jpg").arg(i));
            writeImage(p, "JPG");
            addPhoto(db, id, p);
        }
        const QString file = path("long.pdf");
        ExportService::exportSingleFindToPdf(db, findOf(db, id), file);
        const PdfContent c = readPdf(file);
        // Notes, the long cell and seven photos together need at least four pages.
        QVERIFY2(c.pages >= 4, qPrintable(QString::number(c.pages)));
        QPdfDocument doc(nullptr);
        QCOMPARE(doc.load(file), QPdfDocument::Error::None);
        // The first two pages are saved as artifacts to look at; their pixels are not checked.
        for (int page = 0; page < 2; ++page)
            doc.render(page, QSize(595, 842)).save(TestEnv::artifactPath(QStringLiteral("pdf_long_page%1.png").arg(page + 1)));
        QCOMPARE(c.images, 7);
        const QString text = allText(c);
        QVERIFY(text.contains(QStringLiteral("Line 1 of the notes")));
        QVERIFY(text.contains(QStringLiteral("Line 120 of the notes")));
        QVERIFY(text.contains(QStringLiteral("ENDOFNOTES")));
        // The very long word is wrapped, not cut: every 'd' of the detector reaches the pages.
        QVERIFY(text.count(QLatin1Char('d')) >= 6000);
        QVERIFY(text.contains(QStringLiteral("Photos (7):")));
    }

    void allFindsEachOnItsOwnPageWithProgress() {
        AppDatabase &db = freshDb();
        for (int i = 0; i < 10; ++i)
            addFind(db, QStringLiteral("Nález %1").arg(i), QDateTime(QDate(2024, 1, 1 + i), QTime(12, 0)));
        QList<std::pair<int, int>> calls;
        const QString file = path("all.pdf");
        const int n = ExportService::exportFindsToPdf(db, file, [&](int i, int total) { calls << std::pair(i, total); });
        QCOMPARE(n, 10);
        QCOMPARE(calls.size(), 10);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(calls.at(i), std::pair(i + 1, 10));
        const PdfContent c = readPdf(file);
        QCOMPARE(c.pages, 10);
        // Newest discovery first, one find per page.
        for (int p = 0; p < 10; ++p)
            QVERIFY2(c.pageTexts.at(p).startsWith(QStringLiteral("Nález %1").arg(9 - p)), qPrintable(c.pageTexts.at(p)));
    }

    // The screens run the all-finds exports off the UI thread, each on its own connection.
    void allFindsFromAWorkerThread() {
        AppDatabase &db = freshDb();
        const qint64 id = addFind(db, QStringLiteral("Z vlákna"), QDateTime::currentDateTime());
        writeImage(path("worker.png"), "PNG");
        addPhoto(db, id, path("worker.png"));
        // Only the file path crosses to the worker, which opens its own AppDatabase on it.
        const QString dbFile = db.filePath();
        const QString pdf = path("worker.pdf");
        const QString csv = path("worker.csv");
        // [=] copies the three paths into the task; the test's db object is not used on the worker
        // thread.
        QFuture<int> future = QtConcurrent::run([=] {
            AppDatabase own(dbFile);
            return ExportService::exportFindsToPdf(own, pdf) + ExportService::exportFindsToCsv(own, csv);
        });
        future.waitForFinished();
        // One find from the PDF export plus one from the CSV export gives 2.
        QCOMPARE(future.result(), 2);
        const PdfContent c = readPdf(pdf);
        QCOMPARE(c.pages, 1);
        QCOMPARE(c.images, 1);
        QVERIFY(c.pageTexts.at(0).contains(QStringLiteral("Z vlákna")));
    }

    void emptyCatalogueGivesOneEmptyPage() {
        AppDatabase &db = freshDb();
        int calls = 0;
        const QString file = path("empty.pdf");
        // An empty catalogue returns 0 and never calls the progress callback.
        QCOMPARE(ExportService::exportFindsToPdf(db, file, [&](int, int) { ++calls; }), 0);
        QCOMPARE(calls, 0);
        const PdfContent c = readPdf(file);
        // The file still has one page, and that page has no text.
        QCOMPARE(c.pages, 1);
        QVERIFY(c.pageTexts.at(0).trimmed().isEmpty());
    }

    void missingFontsFailAndLeaveTheOldFile() {
        AppDatabase &db = freshDb();
        const qint64 id = addFind(db, QStringLiteral("Fonty"), QDateTime::currentDateTime());
        const QString file = path("keep.pdf");
        // This content must survive every failed export below.
        writeFile(file, "previous export");
        const QString noFonts = path("no-fonts");
        QDir().mkpath(noFonts);
        // The folder gets only the regular font, so loading the bold one fails.
        QFile::copy(ExportService::defaultFontFolder() + QStringLiteral("/Roboto-Regular.ttf"),
                    noFonts + QStringLiteral("/Roboto-Regular.ttf"));  // bold one missing
        int calls = 0;
        // The debug message is expected again before each run, because each export logs it;
        // reaching QFAIL means nothing was thrown.
        auto expectFontError = [&](const std::function<void()> &run) {
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error loading fonts for PDF: .*Roboto-Bold\\.ttf")));
            try {
                run();
                QFAIL("no error");
            } catch (const GeneralException &e) {
                QVERIFY2(e.text().startsWith(QStringLiteral(
                             "Exception: Failed to load fonts. Please restart the app. Details: ")),
                         qPrintable(e.text()));
                QVERIFY(e.text().contains(QStringLiteral("Roboto-Bold.ttf")));
            }
        };
        // The fourth argument points the export at the incomplete font folder.
        expectFontError([&] { ExportService::exportFindsToPdf(db, file, [&](int, int) { ++calls; }, noFonts); });
        expectFontError([&] { ExportService::exportSingleFindToPdf(db, findOf(db, id), file, noFonts); });
        // Fonts fail before any find is processed, so progress is never reported.
        QCOMPARE(calls, 0);
        QCOMPARE(readAll(file), QByteArray("previous export"));
        // Hidden files are listed too, so no temporary file may remain beside the target.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("keep.pdf*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("keep.pdf")});
    }

    // A failure half-way (here the photos cannot be read) ends with the error and leaves the
    // previous file as it was, without a temporary file beside it.
    void failureMidwayKeepsTheOldFile() {
        AppDatabase &db = freshDb();
        addFind(db, QStringLiteral("První"), QDateTime::currentDateTime());
        // Without the photos table, reading the first find's photos fails in the middle of the
        // export.
        db.executeSql(QStringLiteral("DROP TABLE photos"));
        const QString file = path("midway.pdf");
        writeFile(file, "good old export");
        int calls = 0;
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 ExportService::exportFindsToPdf(db, file, [&](int, int) { ++calls; }));
        // Exactly one progress call happens before the failure ends the export.
        QCOMPARE(calls, 1);
        QCOMPARE(readAll(file), QByteArray("good old export"));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("midway.pdf*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("midway.pdf")});
    }

    void unwritableTargetFails() {
        AppDatabase &db = freshDb();
        addFind(db, QStringLiteral("X"), QDateTime::currentDateTime());
        // A regular file used as a directory makes the target path impossible to create.
        writeFile(path("plain-file"), "x");
        QVERIFY_THROWS_EXCEPTION(GeneralException,
                                 ExportService::exportFindsToPdf(db, path("plain-file") + QStringLiteral("/out.pdf")));
    }
};

KELMORA_TEST_MAIN_GUI(PdfExportTest)
#include "test_pdf_export.moc"
