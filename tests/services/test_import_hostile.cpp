// Archives no one should trust: deep nesting, impossible positions, records by the million and
// tens of thousands of tracks, each previewed and imported without a crash, within bounds, with
// the catalogue sound afterwards; and a full disk that says why a photo was not stored.
#include "test_import_fixture.h"

#include "services/archive_values.h"
#include "services/export_service.h"
#include "support/gpx_builder.h"
#include "utils/errors.h"

#include <QElapsedTimer>
#include <csignal>
#include <sys/resource.h>

using namespace ImportFixture;

namespace {

// Wraps inner in depth brackets on each side: nested(2, "x") gives [[x]].
QByteArray nested(int depth, const QByteArray &inner = QByteArray()) {
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// Puts members after the app member and closes the object; members must be whole JSON members
// joined by commas.
QByteArray document(const QByteArray &members) { return QByteArray("{\"app\":\"Kelmora\",") + members + '}'; }

// lat and lon go in as raw, unquoted text, so a case can give a literal such as 1e400 or -0.0 that
// the parser itself must handle.
QByteArray findText(const QByteArray &lat, const QByteArray &lon) {
    return "{\"nazev\":\"Mince\",\"material\":\"Bronz\",\"stav\":\"Dobrý\",\"datum_nalezeni\":\"2024-05-01T10:00:00\",\"latitude\":" + lat +
           ",\"longitude\":" + lon + '}';
}

QByteArray repeated(const QByteArray &item, int times) {
    QByteArray out;
    out.reserve(item.size() * times + times);
    for (int i = 0; i < times; ++i) {
        if (i)
            out += ',';
        out += item;
    }
    return out;
}

// Document tracks without points (unless gpxOnly) and data.gpx tracks of the same names.
ArchiveBuilder manyTracks(int n, bool gpxOnly = false) {
    QByteArray tracks;
    GpxBuilder gpx;
    // Each track i is named Trasa i in both the document and data.gpx, with two points from
    // latitude 40 + i * 0.0001; gpxOnly leaves the document's tracks array empty, so data.gpx
    // alone carries them.
    for (int i = 0; i < n; ++i) {
        if (i)
            tracks += ',';
        tracks += QStringLiteral("{\"id\":%1,\"name\":\"Trasa %1\"}").arg(i).toUtf8();
        gpx.track(QStringLiteral("Trasa %1").arg(i)).points(2, 40.0 + i * 0.0001, 10.0);
    }
    ArchiveBuilder b;
    b.addJson(document("\"tracks\":[" + (gpxOnly ? QByteArray() : tracks) + ']'));
    b.addFile(QByteArray("data.gpx"), gpx.bytes());
    return b;
}

const QString kDeep = QStringLiteral("FormatException: data.json nests deeper than 64 levels");

// Restores the file size limit and SIGXFSZ however the test ends.
struct FileSizeLimit {
    // The limit in force before, put back by the destructor.
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        // SIGXFSZ is ignored because its default action ends the process; while it is ignored, a
        // write past the limit fails with EFBIG instead.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit now = old;
        // Only the soft limit is lowered and the hard limit stays, so the destructor may raise the
        // soft one back.
        now.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &now);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
};

}  // namespace

// Lets ArchiveBuilder serve as a QTest data column.
Q_DECLARE_METATYPE(ArchiveBuilder)

class TestImportHostile : public QObject {
    Q_OBJECT
    Catalogue c;

    void verifySound() {
        QCOMPARE(c.rows(QStringLiteral("PRAGMA integrity_check")).first().readString(QStringLiteral("integrity_check")),
                 QStringLiteral("ok"));
        for (const Row &r : c.rows(QStringLiteral("SELECT local_path FROM photos")))
            QVERIFY2(QFileInfo::exists(r.readString(QStringLiteral("local_path"))), qPrintable(r.readString(QStringLiteral("local_path"))));
    }

private slots:
    void initTestCase() { qInstallMessageHandler(captureLog); }
    void init() { c.reset(); }

    // Each archive: what the preview and the import end with, how many finds, tracks and areas
    // stand, and the warnings (their number and a part of the first one).
    void hostileDocuments_data() {
        QTest::addColumn<ArchiveBuilder>("archive");
        QTest::addColumn<QString>("error");  // of preview and import alike; empty: both succeed
        QTest::addColumn<int>("finds");
        QTest::addColumn<int>("newFinds");  // as the preview counts them
        QTest::addColumn<int>("tracks");
        QTest::addColumn<int>("areas");
        // The full number of warnings, both those kept and those only counted.
        QTest::addColumn<qint64>("warnings");
        QTest::addColumn<QString>("firstWarning");
        // 100000 levels, far past the 64 the reader allows, placed in turn in each part of the
        // document that a case names.
        const QByteArray deep = nested(100000);
        const QByteArray point = "{\"lat\":49.1,\"lon\":16.1}";
        auto json = [](const QByteArray &text) { return ArchiveBuilder().addJson(text); };
        QTest::newRow("deep find") << json(document("\"finds\":[" + deep + ']')) << kDeep << 0 << 0 << 0 << 0 << qint64(0) << "";
        QTest::newRow("deep area") << json(document("\"prospections\":[{\"id\":1,\"polygon\":" + deep + "}]")) << kDeep << 0 << 0
                                   << 0 << 0 << qint64(0) << "";
        // The deep array follows a valid point, so depth is checked beyond the first element.
        QTest::newRow("deep track") << json(document("\"tracks\":[{\"name\":\"T\",\"points\":[" + point + ',' + deep + "]}]"))
                                    << kDeep << 0 << 0 << 0 << 0 << qint64(0) << "";
        QTest::newRow("deep version") << json(document("\"version\":" + deep)) << kDeep << 0 << 0 << 0 << 0 << qint64(0) << "";
        // The quoted name is swapped for the deep array, so depth is also checked inside a find's
        // own value.
        QTest::newRow("deep name") << json(document("\"finds\":[" + findText("49", "16").replace("\"Mince\"", deep) + ']'))
                                   << kDeep << 0 << 0 << 0 << 0 << qint64(0) << "";

        const QString impossible = QStringLiteral("Find \"Mince\" imported with an impossible position: ");
        // Each position case stores its one find, and the preview counts that find as new; only
        // the warning count and the first warning differ.
        auto position = [&](const char *name, const QByteArray &lat, const QByteArray &lon, qint64 warnings, const QString &first) {
            QTest::newRow(name) << json(document("\"finds\":[" + findText(lat, lon) + ']')) << QString() << 1 << 1 << 0 << 0 << warnings
                                << first;
        };
        // The warning prints the parsed double, so 1e300 reads back as 1e+300.
        position("latitude 1e300", "1e300", "16", 1, impossible + "1e+300/16");
        position("longitude -1e300", "49", "-1e300", 1, impossible + "49/-1e+300");
        position("latitude 91", "91", "16", 1, impossible + "91/16");
        position("longitude 180.5", "49", "180.5", 1, impossible + "49/180.5");
        position("largest double", "1.7976931348623157e308", "16", 1, impossible + "1.7976931348623157e+308/16");
        // These lie inside the range or on its edge, 90 and -180 included, so they pass without a
        // warning.
        position("negative zero", "-0.0", "-0.0", 0, QString());
        position("1e-300", "1e-300", "1e-300", 0, QString());
        position("latitude 90, longitude -180", "90", "-180", 0, QString());
        // 1e400 does not fit a double, so the parser fails on the text and nothing is previewed or
        // stored.
        QTest::newRow("number past a double") << json(document("\"finds\":[" + findText("1e400", "16") + ']'))
                                              << QStringLiteral("FormatException: [json.exception.out_of_range.406] number overflow parsing '1e400'")
                                              << 0 << 0 << 0 << 0 << qint64(0) << "";
        // Track and area points print with at least one decimal, so 91 reads 91.0.
        QTest::newRow("track point 91") << json(document("\"tracks\":[{\"name\":\"T\",\"points\":[{\"lat\":91,\"lon\":16}]}]")) << QString()
                                        << 0 << 0 << 1 << 0 << qint64(1) << "Track \"T\" imported with an impossible point: 91.0/16.0";
        QTest::newRow("area point 180.5") << json(document("\"prospections\":[{\"id\":1,\"name\":\"P\",\"polygon\":[{\"lat\":49,\"lon\":180.5}]}]"))
                                          << QString() << 0 << 0 << 0 << 1 << qint64(1)
                                          << "Prospection \"P\" imported with an impossible point: 49.0/180.5";

        // Exactly at the record limit: every empty find is skipped with a warning, so none is
        // stored, while the preview still counts a million new ones and at most
        // ImportWarnings::kKept warnings are kept.
        QTest::newRow("a million empty finds") << json(document("\"finds\":[" + repeated("{}", 1000000) + ']')) << QString() << 0 << 1000000
                                               << 0 << 0 << qint64(1000000) << "Skipping find with missing required fields: unknown";
        // One record past the limit fails the whole document, in the preview and the import alike.
        QTest::newRow("finds past the record limit") << json(document("\"finds\":[" + repeated("{}", 1000001) + ']'))
                                                     << QStringLiteral("FormatException: data.json holds more than 1000000 finds")
                                                     << 0 << 0 << 0 << 0 << qint64(0) << "";
        QTest::newRow("areas past the record limit") << json(document("\"prospections\":[" + repeated("{}", 100001) + ']'))
                                               << QStringLiteral("FormatException: data.json holds more than 100000 prospections")
                                               << 0 << 0 << 0 << 0 << qint64(0) << "";
        // A data.gpx over its own limit yields only a warning: the import still succeeds, with
        // nothing stored.
        QTest::newRow("data.gpx past its track limit") << manyTracks(100001, true) << QString() << 0 << 0 << 0 << 0 << qint64(1)
                                                      << "Failed to parse data.gpx: FormatException: GPX holds more than 100000 tracks";
        // Well below the limit, so all 40,000 document tracks are stored and the preview counts
        // them.
        QTest::newRow("40,000 tracks") << manyTracks(40000) << QString() << 0 << 0 << 40000 << 0 << qint64(0) << "";
    }
    void hostileDocuments() {
        QFETCH(ArchiveBuilder, archive);
        QFETCH(QString, error);
        QFETCH(int, finds);
        QFETCH(int, newFinds);
        QFETCH(int, tracks);
        QFETCH(int, areas);
        QFETCH(qint64, warnings);
        QFETCH(QString, firstWarning);
        const QString path = c.write(archive);
        QElapsedTimer timer;
        timer.start();
        QString previewError;
        ZipInfo info;
        // The preview may throw; its text is kept so it can be compared with the import's message.
        try {
            info = c.service->getZipInfo(path);
        } catch (const KelmoraError &e) {
            previewError = e.text();
        }
        QCOMPARE(previewError, error);
        // The import runs even when the preview failed, to show that it fails with the same text
        // and stores nothing.
        const ImportResult r = c.import(path);
        qInfo("preview and import: %lld ms", static_cast<long long>(timer.elapsed()));
        verifySound();
        QCOMPARE(c.count("finds"), finds);
        QCOMPARE(c.count("tracks"), tracks);
        QCOMPARE(c.count("prospections"), areas);
        // A failing archive has already been checked above for empty tables, and its checks end
        // here.
        if (!error.isEmpty()) {
            QVERIFY(!r.success);
            QCOMPARE(r.message.value_or(QString()), error);
            return;
        }
        QVERIFY2(r.success, qPrintable(r.message.value_or(QString())));
        QCOMPARE(r.importedCount, finds);
        // The preview counts what the import stores.
        QCOMPARE(info.newFindsCount, newFinds);
        QCOMPARE(info.tracksCount, tracks);
        QCOMPARE(r.warningCount(), warnings);
        QVERIFY(r.warnings.size() <= ImportWarnings::kKept);
        // Warnings beyond the kept ones are only counted: for a million warnings moreWarnings is
        // 1000000 - kKept, and for one warning it is 0.
        QCOMPARE(r.moreWarnings, qMax<qint64>(0, warnings - ImportWarnings::kKept));
        if (warnings > 0) {
            QCOMPARE(r.warnings.first(), firstWarning);
            // When there are warnings, the result's message gives their full number, not the
            // number kept.
            QCOMPARE(*r.message, QString::number(warnings) + QStringLiteral(" warnings occurred"));
        }
    }

    // A find of an impossible position is a duplicate by name and day, never by its position
    // (whose four-decimal multiple has no integer).
    void impossiblePositionMatchesByNameOnly() {
        // Both coordinates are impossible; the first import stores the find, and a preview of the
        // same archive then counts it as a duplicate.
        const QString path = c.write(ArchiveBuilder().addJson(document("\"finds\":[" + findText("1e300", "1e300") + ']')));
        QCOMPARE(c.import(path).importedCount, 1);
        QCOMPARE(c.service->getZipInfo(path).duplicateFindsCount, 1);
        // Same impossible position under another name: not a duplicate, so it is stored as a
        // second find.
        const QString other = c.write(ArchiveBuilder().addJson(
            document("\"finds\":[" + findText("1e300", "1e300").replace("Mince", "Jiná") + ']')));
        QCOMPARE(c.service->getZipInfo(other).duplicateFindsCount, 0);
        const ImportResult r = c.import(other);
        QCOMPARE(r.importedCount, 1);
        QCOMPARE(c.count("finds"), 2);
    }

    // A message quotes the start of a bad value, however deep or long the value is.
    void quotesBoundedPrefix() {
        ArchiveValues::Json deep = ArchiveValues::Json::array();
        // Each pass wraps the array built so far in a new one, giving 100000 levels without
        // parsing any text.
        for (int i = 0; i < 100000; ++i) {
            ArchiveValues::Json outer = ArchiveValues::Json::array();
            outer.push_back(std::move(deep));
            deep = std::move(outer);
        }
        // The quote stops at 200 characters and adds ...; for this nesting, those are 200 opening
        // brackets.
        QCOMPARE(ArchiveValues::jsonText(deep), QString(200, QLatin1Char('[')) + QStringLiteral("..."));
        const ArchiveValues::Json longText = std::string(10 * 1000 * 1000, 'x');
        // The opening quote mark counts toward the 200, which leaves room for 199 x.
        QCOMPARE(ArchiveValues::jsonText(longText), QLatin1Char('"') + QString(199, QLatin1Char('x')) + QStringLiteral("..."));
        // Keys come out sorted, a before b, with no spaces.
        QCOMPARE(ArchiveValues::jsonText(ArchiveValues::Json::parse("{\"b\":[1,{\"c\":null}],\"a\":\"t\"}")),
                 QStringLiteral("{\"a\":\"t\",\"b\":[1,{\"c\":null}]}"));
        // A name of a million characters in a warning is cut too.
        const QByteArray name(1000000, 'n');
        // A find with only a name is skipped for missing fields, and its warning quotes the name
        // cut to kMaxQuoteChars characters.
        const QString path = c.write(ArchiveBuilder().addJson(document("\"finds\":[{\"nazev\":\"" + name + "\"}]")));
        const ImportResult r = c.import(path);
        QCOMPARE(r.warnings.value(0), QStringLiteral("Skipping find with missing required fields: ") +
                                          QString(ArchiveValues::kMaxQuoteChars, QLatin1Char('n')) + QStringLiteral("..."));
    }

    // The system's reason for a write that did not fit: photo import and the CSV export.
    void fullDiskSaysWhy() {
        // 3 MiB of photo against a 1 MiB file size limit, so writing it must fail.
        const QByteArray photo(3 * 1024 * 1024, 'p');
        // Replacing the find's only closing brace adds a foto_files member that names the photo
        // entry.
        const QString path = c.write(ArchiveBuilder()
                                         .addJson(document("\"finds\":[" + findText("49", "16").replace("}", ",\"foto_files\":[\"photos/p9.jpg\"]}") + ']'))
                                         .addFile(QByteArray("photos/p9.jpg"), photo));
        ImportResult r;
        {
            // Scoped so the limit is back in place before the checks and before the database is
            // read.
            const FileSizeLimit limit(1024 * 1024);
            r = c.import(path);
        }
        QVERIFY(r.success);
        QCOMPARE(r.importedCount, 1);
        QCOMPARE(r.warnings.size(), 1);
        QVERIFY2(r.warnings.first().startsWith(QStringLiteral("Failed to import photo photos/p9.jpg: Exception: Cannot write entry photos/p9.jpg: ")),
                 qPrintable(r.warnings.first()));
        // The warning ends with the system's text for EFBIG, the error a write past the file size
        // limit gets.
        QVERIFY2(r.warnings.first().endsWith(QString::fromLocal8Bit(strerror(EFBIG))), qPrintable(r.warnings.first()));
        // The failed photo leaves neither a row nor a file, while its find is still stored.
        QCOMPARE(c.count("photos"), 0);
        QVERIFY(c.photoFiles().isEmpty());
        verifySound();

        QString exportError;
        {
            // One byte, so writing the CSV passes the limit.
            const FileSizeLimit limit(1);
            try {
                ExportService::exportFindsToCsv(*c.db, c.dir.filePath(QStringLiteral("finds.csv")));
            } catch (const KelmoraError &e) {
                exportError = e.text();
            }
        }
        // The export's error carries the same system text.
        QVERIFY2(exportError.endsWith(QString::fromLocal8Bit(strerror(EFBIG))), qPrintable(exportError));
    }
};

KELMORA_TEST_MAIN_CORE(TestImportHostile)
#include "test_import_hostile.moc"
