// CSV export: cell forms, quoting, row and file format, and the all-finds read.
#include "database/app_database.h"
#include "services/csv_format.h"
#include "services/export_service.h"
#include "support/test_main.h"
#include "support/test_files.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace {

// Builds a time in the process's local zone; the noon default keeps tests that only care about the
// calendar date away from midnight, where the written date could shift.
QDateTime local(int y, int m, int d, int h = 12, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

// A find with only the required fields set, so every optional column comes out empty; latitude
// 50.0 is whole, so it also checks the ".0" form, and id 7 becomes the first cell of the row.
Find minimalFind() {
    Find f;
    f.id = 7;
    f.name = QStringLiteral("Spona");
    f.material = QStringLiteral("Bronz");
    f.condition = QStringLiteral("Dobrý");
    f.latitude = 50.0;
    f.longitude = 14.4378;
    f.discoveryDate = local(2024, 7, 5);
    return f;
}

// The fifteen column titles in export order, with no line break; each expected file below is this
// header, then CRLF before each row, with no break after the last row.
const QByteArray kHeader =
    "ID,Name,Material,Condition,Depth (cm),Latitude,Longitude,Discovery Date,Locality,Detector,"
    "Notes,GPS Source,GPS Accuracy (cm),GPS Satellites,GPS HDOP";

}  // namespace

class CsvExportTest : public QObject {
    Q_OBJECT

private:
    // Every database and CSV file of the tests is written here, so each test names its own file to
    // avoid clashing with the others.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Real cells keep ".0" on whole values, use plain decimals from 1e-6 up to just below 1e21 and
    // exponent form outside that range, and write the shortest digits that read back to the same
    // double; 0.1 + 0.2 therefore gives 0.30000000000000004, not 0.3.
    void realCells_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("cell");
        QTest::newRow("whole") << 50.0 << "50.0";
        QTest::newRow("whole 14") << 14.0 << "14.0";
        QTest::newRow("accuracy 350") << 350.0 << "350.0";
        QTest::newRow("fraction kept") << 50.0755 << "50.0755";
        QTest::newRow("negative half") << -0.5 << "-0.5";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("lower limit stays plain") << 0.000001 << "0.000001";
        QTest::newRow("below 1e-6") << 1e-7 << "1e-7";
        QTest::newRow("just below 1e21") << 1.2345678901234568e20 << "123456789012345680000.0";
        QTest::newRow("1e21") << 1e21 << "1e+21";
        QTest::newRow("large with digits") << 1.5e22 << "1.5e+22";
        QTest::newRow("shortest round trip") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("max") << std::numeric_limits<double>::max() << "1.7976931348623157e+308";
    }
    // Beyond the exact text, each cell must parse back to the very same double, so no written form
    // loses precision; that check is limited to finite values.
    void realCells() {
        QFETCH(double, value);
        QFETCH(QString, cell);
        CsvFormat::Writer csv;
        csv.real(value);
        QCOMPARE(QString::fromLatin1(csv.bytes()), cell);
        if (std::isfinite(value))
            QCOMPARE(cell.toDouble(), value);
    }

    // A cell is wrapped in double quotes only when it holds a comma, a quote, CR or LF, and inner
    // quotes are doubled; semicolons, blanks and the empty string stay bare, and line breaks are
    // kept as they are inside the quotes.
    void quoting_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "Mince" << "Mince";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks kept bare") << "  a b  " << "  a b  ";
        QTest::newRow("semicolon bare") << "a;b" << "a;b";
        QTest::newRow("comma") << "Spona, bronz" << "\"Spona, bronz\"";
        QTest::newRow("quote doubled") << "tzv. \"kočka\"" << "\"tzv. \"\"kočka\"\"\"";
        QTest::newRow("only a quote") << "\"" << "\"\"\"\"";
        QTest::newRow("LF kept") << "a\nb" << "\"a\nb\"";
        QTest::newRow("CR kept") << "a\rb" << "\"a\rb\"";
        QTest::newRow("CRLF kept") << "a\r\nb" << "\"a\r\nb\"";
    }
    void quoting() {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        CsvFormat::Writer csv;
        csv.text(cell);
        QCOMPARE(QString::fromUtf8(csv.bytes()), written);
    }

    // A text cell a spreadsheet would run as a formula is kept text by a leading apostrophe,
    // inside the quotes when the cell needs them.
    void formulaLikeTextStaysText_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("written");
        // The apostrophe is added only when the first character is =, +, -, @, tab or CR; a
        // leading blank, LF or apostrophe, or a non-ASCII first letter, leaves the text as it is.
        QTest::newRow("equals") << "=1+2" << "'=1+2";
        // The apostrophe is put in first, then the inner quotes are doubled and the whole cell is
        // quoted because of the comma.
        QTest::newRow("hyperlink with comma")
            << "=HYPERLINK(\"http://x.test\",\"x\")" << "\"'=HYPERLINK(\"\"http://x.test\"\",\"\"x\"\")\"";
        QTest::newRow("plus command") << "+cmd|' /C calc'!A0" << "'+cmd|' /C calc'!A0";
        QTest::newRow("minus") << "-2+3" << "'-2+3";
        QTest::newRow("negative-looking text") << "-5" << "'-5";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=1" << "'\t=1";
        // CR both triggers the guard and needs quotes, so the apostrophe sits inside the quotes.
        QTest::newRow("CR quoted") << "\r=1" << "\"'\r=1\"";
        QTest::newRow("only an equals sign") << "=" << "'=";
        QTest::newRow("equals later is plain") << "a=b" << "a=b";
        QTest::newRow("minus later is plain") << "Spona - bronz" << "Spona - bronz";
        QTest::newRow("leading blank is plain") << " =1" << " =1";
        QTest::newRow("leading LF is only quoted") << "\nx" << "\"\nx\"";
        QTest::newRow("apostrophe already") << "'=1" << "'=1";
        QTest::newRow("non-ASCII first") << "Řez" << "Řez";
    }
    // Each case runs through the QString overload and through the pointer-and-length overload on
    // the UTF-8 bytes; both must write the same cell, including the non-ASCII row, whose first
    // byte is not ASCII.
    void formulaLikeTextStaysText() {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        CsvFormat::Writer csv;
        csv.text(cell);
        QCOMPARE(QString::fromUtf8(csv.bytes()), written);
        const QByteArray utf8 = cell.toUtf8();
        CsvFormat::Writer fromBytes;
        fromBytes.text(utf8.constData(), utf8.size());
        QCOMPARE(QString::fromUtf8(fromBytes.bytes()), written);
    }

    // Both exports guard the text columns; negative numbers in number columns stay numbers.
    void formulaLikeFindInBothExports() {
        AppDatabase db(path("formula.db"));
        const qint64 id = db.insertFind(FindsCompanion{
            .name = QStringLiteral("=HYPERLINK(\"http://x.test\",\"x\")"),
            .material = QStringLiteral("+cmd|' /C calc'!A0"), .condition = QStringLiteral("-2+3"),
            .depth = qint64(-3), .latitude = -50.5, .longitude = -0.25, .gpsAccuracy = -1.0,
            .gpsSource = QStringLiteral("@GPS"), .gpsSatellites = qint64(-1), .gpsHdop = -0.5,
            .discoveryDate = local(2024, 7, 5), .notes = QStringLiteral("\tpozn."),
            .localityType = QStringLiteral("\r=1"), .detectorType = QStringLiteral("-")});
        // Text columns get the apostrophe (the name is also quoted for its comma and quotes; the
        // notes' tab needs no quotes), while depth -3, coordinates, accuracy -1.0, satellites -1
        // and HDOP -0.5 stay bare numbers; accuracy keeps the real form, satellites the integer
        // form.
        const QByteArray row = QByteArray::number(id) +
                               ",\"'=HYPERLINK(\"\"http://x.test\"\",\"\"x\"\")\",'+cmd|' /C calc'!A0,'-2+3,"
                               "-3,-50.5,-0.25,05.07.2024,\"'\r=1\",'-,'\tpozn.,'@GPS,-1.0,-1,-0.5";
        const QString all = path("formula-all.csv");
        // The returned count is the number of rows written.
        QCOMPARE(ExportService::exportFindsToCsv(db, all), 1);
        QCOMPARE(readAll(all), kHeader + "\r\n" + row);
        const QString one = path("formula-one.csv");
        // The one-find export, fed the find as read back from the database, must write a
        // byte-identical file.
        ExportService::exportSingleFindToCsv(*db.getFindById(id), one);
        QCOMPARE(readAll(one), kHeader + "\r\n" + row);
    }

    void allNullOptionalFieldsGiveEmptyCells() {
        const QString file = path("null.csv");
        ExportService::exportSingleFindToCsv(minimalFind(), file);
        const QByteArray bytes = readAll(file);
        // Depth is the empty cell after the condition, and the seven commas after the date are the
        // empty locality, detector, notes and four GPS cells.
        QCOMPARE(bytes, kHeader + "\r\n7,Spona,Bronz,Dobrý,,50.0,14.4378,05.07.2024,,,,,,,");
        // Splitting on LF gives exactly two pieces because neither line holds an LF and no break
        // follows the row; 14 commas make the 15 cells of the header.
        const QList<QByteArray> rows = bytes.split('\n');
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).count(',') + 1, 15);
    }

    void everyFieldInItsColumn() {
        Find f = minimalFind();
        f.depth = 35;
        f.gpsAccuracy = 350.0;
        f.gpsSource = QStringLiteral("RTK");
        // The fix quality has no column, so setting it must not change the row.
        f.gpsFixQuality = QStringLiteral("fix");  // not exported
        f.gpsSatellites = 12;
        f.gpsHdop = 0.8;
        f.notes = QStringLiteral("řádek 1\nřekl \"ne\"");
        f.localityType = QStringLiteral("pole");
        f.detectorType = QStringLiteral("XP Deus");
        f.name = QStringLiteral("Spona, bronzová");
        // Zero depth is written as "0", unlike an unset depth, which gives an empty cell; depth 35
        // is checked again below.
        f.depth = 0;
        // The favourite flag has no column either.
        f.isFavorite = true;
        const QString file = path("full.csv");
        ExportService::exportSingleFindToCsv(f, file);
        // The notes keep their bare LF inside the quotes, and the quotes in them are doubled.
        QCOMPARE(readAll(file),
                 kHeader + "\r\n7,\"Spona, bronzová\",Bronz,Dobrý,0,50.0,14.4378,05.07.2024,pole,"
                           "XP Deus,\"řádek 1\nřekl \"\"ne\"\"\",RTK,350.0,12,0.8");
        f.depth = 35;
        ExportService::exportSingleFindToCsv(f, file);
        QVERIFY(readAll(file).contains(",Dobrý,35,50.0,"));
    }

    void localDateOfLateEveningAndEarlyMorning_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("cell");
        // Europe/Prague is UTC+2 in summer: 23:30 local is 21:30 UTC the same day, 00:30 local
        // is 22:30 UTC the day before.
        QTest::newRow("late evening") << local(2024, 7, 5, 23, 30) << "05.07.2024";
        QTest::newRow("just after midnight") << local(2024, 7, 6, 0, 30) << "06.07.2024";
        QTest::newRow("winter evening") << local(2024, 12, 31, 23, 59) << "31.12.2024";
        // The date is taken in local time, so 22:30 UTC on 5 July is written as 6 July under the
        // UTC+2 offset described above.
        QTest::newRow("given in UTC") << QDateTime(QDate(2024, 7, 5), QTime(22, 30), Qt::UTC)
                                      << "06.07.2024";
    }
    void localDateOfLateEveningAndEarlyMorning() {
        QFETCH(QDateTime, time);
        QFETCH(QString, cell);
        CsvFormat::Writer csv;
        csv.date(time);
        // The same moment as whole seconds since the epoch must give the same dd.MM.yyyy cell as
        // the QDateTime form, and the two cells are separated by a comma.
        csv.date(time.toSecsSinceEpoch());  // the form of a stored value
        QCOMPARE(QString::fromLatin1(csv.bytes()), cell + QLatin1Char(',') + cell);
    }

    void oneFindIsUtf8WithoutByteOrderMark() {
        Find f = minimalFind();
        f.name = QStringLiteral("Přezka – Пряжка ґудзик");
        const QString file = path("utf8.csv");
        ExportService::exportSingleFindToCsv(f, file);
        const QByteArray bytes = readAll(file);
        // The file opens straight with the header text, with no byte order mark before it.
        QVERIFY(bytes.startsWith("ID,Name,"));  // no EF BB BF in front
        // The name's UTF-8 bytes follow the row break and the id unchanged.
        QVERIFY(bytes.contains("\r\n7,P\xC5\x99\x65zka \xE2\x80\x93 \xD0\x9F\xD1\x80\xD1\x8F\xD0\xB6\xD0\xBA\xD0\xB0 "
                               "\xD2\x91"));
        // No line break follows the last row.
        QVERIFY(!bytes.endsWith("\r\n"));
    }

    void emptyCatalogueGivesHeaderOnly() {
        AppDatabase db(path("empty.db"));
        const QString file = path("empty.csv");
        // With no finds the count is 0 and the file holds only the header, without a break.
        QCOMPARE(ExportService::exportFindsToCsv(db, file), 0);
        QCOMPARE(readAll(file), kHeader);
    }

    void allFindsNewestFirstReplacingTheFile() {
        AppDatabase db(path("three.db"));
        auto add = [&](const QString &name, const QDateTime &when) {
            return db.insertFind(FindsCompanion{.name = name,
                                                .material = QStringLiteral("Fe"),
                                                .condition = QStringLiteral("ok"),
                                                .latitude = 49.5,
                                                .longitude = 16.0,
                                                .discoveryDate = when});
        };
        // The finds are inserted out of date order, so the expected newest-first order can only
        // come from the discovery dates, not from insertion order or id.
        const qint64 oldest = add(QStringLiteral("oldest"), local(2020, 1, 1));
        const qint64 newest = add(QStringLiteral("newest"), local(2024, 3, 3, 22, 45));
        const qint64 middle = add(QStringLiteral("a \"middle\" one"), local(2022, 2, 2));
        const QString file = path("three.csv");
        {
            // A file far longer than the export is put in place first; any of its bytes left after
            // the export would make the comparison fail, so the export must replace the file
            // rather than write over its start.
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(100000, 'x'));
        }
        QCOMPARE(ExportService::exportFindsToCsv(db, file), 3);
        // The newest find, at 22:45 local time, still carries its own date, 03.03.2024.
        const QByteArray expected =
            kHeader + "\r\n" + QByteArray::number(newest) + ",newest,Fe,ok,,49.5,16.0,03.03.2024,,,,,,,\r\n" +
            QByteArray::number(middle) + ",\"a \"\"middle\"\" one\",Fe,ok,,49.5,16.0,02.02.2022,,,,,,,\r\n" +
            QByteArray::number(oldest) + ",oldest,Fe,ok,,49.5,16.0,01.01.2020,,,,,,,";
        QCOMPARE(readAll(file), expected);
    }

    // The all-finds export formats straight from the stored values, the one-find export from
    // a Find: both must give the same row, whatever is stored.
    void storedRowAndFindRowAgree() {
        AppDatabase db(path("same.db"));
        // Values near every format edge: exponent-form latitude and accuracy, a shortest-digits
        // HDOP, negative depth, zero satellites, null strings, CRLF in notes, and early-morning
        // times.
        const qint64 full = db.insertFind(FindsCompanion{
            .name = QStringLiteral("Kříž, \"malý\""), .material = QStringLiteral("Ag"),
            .condition = QStringLiteral("Пошкоджений"), .depth = qint64(-3), .latitude = 1e-7,
            .longitude = -179.99999999999997, .gpsAccuracy = 1e21, .gpsSource = QString(),
            .gpsSatellites = qint64(0), .gpsHdop = 0.1 + 0.2,
            .discoveryDate = local(2024, 10, 27, 2, 30), .notes = QStringLiteral("a\r\nb"),
            .localityType = QStringLiteral("les"), .detectorType = QString()});
        // A second find with null material and condition and a longitude of -0.0.
        const qint64 bare = db.insertFind(FindsCompanion{.name = QStringLiteral("x"), .material = QString(),
                                                         .condition = QString(), .latitude = 0.0,
                                                         .longitude = -0.0, .discoveryDate = local(2024, 3, 31, 3, 30)});
        const QString all = path("same-all.csv");
        QCOMPARE(ExportService::exportFindsToCsv(db, all), 2);
        QByteArray fromFinds = kHeader;
        for (qint64 id : {full, bare}) {
            // The one-find file is overwritten for each id; the row is cut out of it below.
            const QString one = path("same-one.csv");
            ExportService::exportSingleFindToCsv(*db.getFindById(id), one);
            // Dropping the header and its CRLF leaves the row; the rows are joined with CRLF to
            // rebuild what the all-finds file should hold.
            fromFinds += "\r\n" + readAll(one).mid(kHeader.size() + 2);
        }
        QCOMPARE(readAll(all), fromFinds);
    }

    void failedQueryKeepsTheOldFile() {
        AppDatabase db(path("broken.db"));
        // With the table gone, the all-finds query fails.
        db.executeSql(QStringLiteral("DROP TABLE finds"));
        const QString file = path("broken.csv");
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("good old export");
        }
        // The failure reaches the caller as an exception.
        QVERIFY_THROWS_EXCEPTION(std::exception, ExportService::exportFindsToCsv(db, file));
        // The file from before the failed export is left byte for byte.
        QCOMPARE(readAll(file), QByteArray("good old export"));
        // No other file whose name starts with broken.csv, hidden ones included, remains in the
        // folder.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("broken.csv*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("broken.csv")});
    }

    void unwritableTargetFailsAndLeavesNothing() {
        // A plain file takes the place of the target's folder, so the target path cannot be
        // created.
        const QString blocker = path("not-a-folder");
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        const QString file = blocker + QStringLiteral("/out.csv");
        try {
            ExportService::exportSingleFindToCsv(minimalFind(), file);
            QFAIL("no error");
        } catch (const GeneralException &e) {
            // The message names the failure to write; the full text is printed if the check fails.
            QVERIFY2(e.text().startsWith(QStringLiteral("Exception: Cannot write file ")), qPrintable(e.text()));
        }
        // Nothing is created at the target, and the blocking file keeps its single byte.
        QVERIFY(!QFile::exists(file));
        QCOMPARE(readAll(blocker), QByteArray("x"));
    }
};

KELMORA_TEST_MAIN_CORE(CsvExportTest)
#include "test_csv_export.moc"
