// The archive reader: entry names, the entries it recognises, limits and broken archives;
// and the value forms of the export document.
#include "services/archive_values.h"
#include "services/mobile_archive.h"
#include "support/archive_builder.h"
#include "support/test_main.h"
#include "support/test_files.h"
#include "utils/errors.h"
#include "utils/point_list.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>

using ArchiveValues::Json;

class TestArchiveReader : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;
    // Each call writes the builder to a new numbered file (a1.zip, a2.zip, ...) in the shared
    // temporary folder, so archives of earlier slots are never overwritten.
    QString path(const ArchiveBuilder &b) { return b.write(m_dir.filePath(QStringLiteral("a%1.zip").arg(++m_n))); }


private slots:
    void namesAndRoles() {
        ArchiveBuilder b;
        // Mixes duplicate names, case variants, backslash separators and folder entries. The
        // checks below show which entries each lookup picks.
        b.addFile(QByteArray("export/data.json"), "{}")
            .addFile(QByteArray("Data.json"), "{}")
            .addFile(QByteArray("data.json"), "{\"first\":1}")
            .addFile(QByteArray("data.json"), "{\"second\":1}")
            .addFile(QByteArray("DATA.GPX"), "<gpx/>")
            .addFile(QByteArray("tracks/data.gpx"), "<gpx/>")
            .addFile(QByteArray("x\\Route.GPX"), "<gpx/>")
            .addFolder("old.gpx")
            .addFolder("photos")
            .addFile(QByteArray("photos\\12_a.jpg"), "jpeg")
            .addFile(QByteArray("photos/13_b.jpg"), "", true);
        MobileArchive a(path(b));
        // All 11 added entries are listed, duplicates and folders included; nothing is merged or
        // dropped when the archive is read.
        QCOMPARE(a.entries().size(), 11);
        QVERIFY(a.document());
        // Of the two root entries named exactly "data.json", the first one is the document.
        // "Data.json" and "export/data.json" are passed over. The second argument is the byte
        // limit for the content.
        QCOMPARE(*a.content(*a.document(), 100), QByteArray("{\"first\":1}"));
        QVERIFY(a.dataGpx());
        // The root GPX file is found although its name is all upper case; the check keeps the
        // entry's name as stored.
        QCOMPARE(a.dataGpx()->name, QStringLiteral("DATA.GPX"));
        QStringList others;
        for (const auto *e : a.otherGpxEntries())
            others << e->name;
        // GPX files outside the root are listed with backslashes turned into slashes. The folder
        // entry "old.gpx" is left out although its name ends in .gpx.
        QCOMPARE(others, (QStringList{QStringLiteral("tracks/data.gpx"), QStringLiteral("x/Route.GPX")}));
        QVERIFY(a.findExact(QStringLiteral("photos/12_a.jpg")));
        // Three entries lie in photos: the folder entry itself, the file named with a backslash,
        // and the one named with a slash. All three are counted.
        QCOMPARE(a.photosFolderCount(), 3);
        QCOMPARE(*a.content(*a.findExact(QStringLiteral("photos/13_b.jpg")), 100), QByteArray());  // empty, not none
        QVERIFY(!a.content(*a.findExact(QStringLiteral("old.gpx/")), 100));                      // folder: none
    }

    // A data.json inside a folder or with another letter case does not count, so this archive has
    // no document at all.
    void noRootDocument() {
        MobileArchive a(path(ArchiveBuilder().addFile(QByteArray("export/data.json"), "{}").addFile(QByteArray("Data.json"), "{}")));
        QVERIFY(!a.document());
    }

    void ownNames_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("usable");
        QTest::newRow("plain") << "photos/12_a.jpg" << "12_a.jpg" << true;
        QTest::newRow("root") << "a.jpg" << "a.jpg" << true;
        QTest::newRow("dot dot") << "photos/.." << ".." << false;
        QTest::newRow("dot") << "photos/." << "." << false;
        QTest::newRow("empty") << "photos/" << "" << false;
        // ownName keeps only what follows the last separator, so a name that climbs with ".." is
        // reduced to its final part. isUsableOwnName refuses only names that are empty, "." or
        // "..".
        QTest::newRow("traversal keeps last part") << "../../etc/passwd" << "passwd" << true;
    }
    void ownNames() {
        QFETCH(QString, entry);
        QFETCH(QString, own);
        QFETCH(bool, usable);
        QCOMPARE(MobileArchive::ownName(entry), own);
        QCOMPARE(MobileArchive::isUsableOwnName(own), usable);
    }

    // Three ways an archive cannot be opened: bytes that are no zip, a file that does not exist,
    // and a zip whose central directory is cut short. Each makes the constructor throw, and the
    // kinds are told apart by the start of the message.
    void brokenArchives() {
        QFile junk(m_dir.filePath(QStringLiteral("junk.zip")));
        junk.open(QIODevice::WriteOnly);
        junk.write("this is no zip");
        junk.close();
        QVERIFY(errorOf([&] { MobileArchive a(junk.fileName()); }).startsWith("FormatException: Invalid ZIP archive"));
        QVERIFY(errorOf([&] { MobileArchive a(m_dir.filePath("none.zip")); }).startsWith("Exception: Cannot open file"));
        const QString truncated = path(ArchiveBuilder().addJson("{}").addFile(QByteArray("b.txt"), "x").truncateCentralDirectory());
        QVERIFY(errorOf([&] { MobileArchive a(truncated); }).startsWith("FormatException: Invalid ZIP archive"));
    }

    void entryErrors() {
        ArchiveBuilder b;
        b.addBadCrc("photos/bad.jpg", "0123456789").addWithClaimedSize("photos/lies.jpg", "tiny", 0xFFFFFFF0u)
            .addFile(QByteArray("photos/big.jpg"), QByteArray(5000, 'z'));
        MobileArchive a(path(b), ArchiveLimits{1000, 4096});
        // The archive opens despite the bad checksum; the error appears only when the entry's
        // content is read.
        QVERIFY(errorOf([&] { a.content(*a.findExact("photos/bad.jpg"), 4096); }).startsWith("Exception: Cannot read entry photos/bad.jpg"));
        // A size header that lies is neither trusted for allocation nor fatal by itself.
        const QString lies = errorOf([&] { a.content(*a.findExact("photos/lies.jpg"), 4096); });
        QVERIFY2(lies.startsWith("Exception: ") || lies == "<no error>", qPrintable(lies));
        QCOMPARE(errorOf([&] { a.content(*a.findExact("photos/big.jpg"), 4096); }),
                 QStringLiteral("Exception: Entry photos/big.jpg is larger than 4096 bytes"));
        // The same 5000-byte entry that was refused under a 4096-byte limit is read whole when the
        // limit equals its size, so the limit is inclusive.
        QCOMPARE(a.content(*a.findExact("photos/big.jpg"), 5000)->size(), 5000);
    }

    // An entry streamed into a device: the bytes across several buffers, the limit, broken
    // entries and a device that stops taking bytes.
    void copyToStreams() {
        // Just over 3 MiB, so the copy passes through several buffers and ends on a partial one.
        // The byte pattern repeats every 251 bytes, which does not line up with power-of-two
        // buffer sizes, so a buffer written at the wrong offset would show in the comparison.
        QByteArray large(3 * 1024 * 1024 + 5, '\0');
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = static_cast<char>((i * 131) % 251);
        ArchiveBuilder b;
        b.addFile(QByteArray("photos/large.jpg"), large).addBadCrc("photos/bad.jpg", QByteArray(5000, 'b'))
            .addFolder("photos").addFile(QByteArray("photos/empty.jpg"), "");
        MobileArchive a(path(b));
        auto copy = [&](const char *name, qint64 max, QIODevice &out) { a.copyTo(*a.findExact(QString::fromLatin1(name)), out, max); };

        QByteArray got;
        QBuffer buffer(&got);
        buffer.open(QIODevice::WriteOnly);
        // A limit equal to the entry's size copies everything; one byte less, in the next step,
        // refuses it with the limit named in the message.
        copy("photos/large.jpg", large.size(), buffer);
        QCOMPARE(got.size(), large.size());
        QVERIFY(got == large);
        QCOMPARE(*a.content(*a.findExact("photos/large.jpg"), large.size()), large);

        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QCOMPARE(errorOf([&] { copy("photos/large.jpg", large.size() - 1, sink); }),
                 QStringLiteral("Exception: Entry photos/large.jpg is larger than %1 bytes").arg(large.size() - 1));
        QVERIFY(errorOf([&] { copy("photos/bad.jpg", 1 << 20, sink); }).startsWith("Exception: Cannot read entry photos/bad.jpg"));
        // A folder entry has no content to copy. copyTo reports this as an error, where content()
        // returns no value.
        QCOMPARE(errorOf([&] { copy("photos/", 1 << 20, sink); }), QStringLiteral("Exception: Entry photos/ has no content"));
        QByteArray none;
        QBuffer empty(&none);
        empty.open(QIODevice::WriteOnly);
        // A zero-byte entry under a zero limit writes nothing and raises nothing.
        copy("photos/empty.jpg", 0, empty);
        QVERIFY(none.isEmpty());

        // The file is created, then reopened read-only, so every write to it fails. Qt logs a
        // warning about the ReadOnly device, which must be expected here. copyTo then reports that
        // it cannot write the entry.
        QFile readOnly(m_dir.filePath(QStringLiteral("ro.bin")));
        QVERIFY(readOnly.open(QIODevice::WriteOnly));
        readOnly.close();
        QVERIFY(readOnly.open(QIODevice::ReadOnly));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ReadOnly device")));
        QVERIFY(errorOf([&] { copy("photos/large.jpg", large.size(), readOnly); }).startsWith("Exception: Cannot write entry photos/large.jpg"));
    }

    // --- value forms of the document ---

    void integers_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("result");  // value, "absent" or the error start
        QTest::newRow("integer") << QByteArray("{\"v\":7}") << "7";
        QTest::newRow("negative") << QByteArray("{\"v\":-3}") << "-3";
        // Only JSON integers are accepted. 7.0 and 7e0 are refused although their value is whole,
        // and so is the text "7".
        QTest::newRow("real with zero fraction") << QByteArray("{\"v\":7.0}") << "FormatException";
        QTest::newRow("exponent") << QByteArray("{\"v\":7e0}") << "FormatException";
        QTest::newRow("text") << QByteArray("{\"v\":\"7\"}") << "FormatException";
        // null and a missing key both read as absent rather than as errors.
        QTest::newRow("null") << QByteArray("{\"v\":null}") << "absent";
        QTest::newRow("missing") << QByteArray("{}") << "absent";
        // The largest unsigned 64-bit value does not fit the signed result, so it is refused
        // instead of wrapped.
        QTest::newRow("too large") << QByteArray("{\"v\":18446744073709551615}") << "FormatException";
    }
    void integers() {
        QFETCH(QByteArray, json);
        QFETCH(QString, result);
        const Json doc = ArchiveValues::parseDocument(json);
        QString got;
        try {
            const auto v = ArchiveValues::integer(doc, "v");
            // Absent is mapped to a fixed word, so a single string column covers values, absence
            // and refusal.
            got = v ? QString::number(*v) : QStringLiteral("absent");
        } catch (const FormatException &) {
            got = QStringLiteral("FormatException");
        }
        QCOMPARE(got, result);
    }

    void numbersAndTexts() {
        // number() accepts both the integer 35 and the real 35.0. It refuses a boolean and a
        // string. text() refuses a number, and 1e400, which overflows a double, is refused already
        // when the document is parsed.
        const Json doc = ArchiveValues::parseDocument("{\"i\":35,\"r\":35.0,\"b\":true,\"s\":\"x\",\"n\":null}");
        QCOMPARE(*ArchiveValues::number(doc, "i"), 35.0);
        QCOMPARE(*ArchiveValues::number(doc, "r"), 35.0);
        QVERIFY(!ArchiveValues::number(doc, "n"));
        QVERIFY(errorOf([&] { ArchiveValues::number(doc, "b"); }).startsWith("FormatException"));
        QVERIFY(errorOf([&] { ArchiveValues::number(doc, "s"); }).startsWith("FormatException"));
        QVERIFY(errorOf([&] { ArchiveValues::text(doc, "i"); }).startsWith("FormatException"));
        QCOMPARE(*ArchiveValues::text(doc, "s"), QStringLiteral("x"));
        QVERIFY(errorOf([&] { ArchiveValues::parseDocument("{\"v\":1e400}"); }).startsWith("FormatException"));
    }

    void documentDecoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // Each refused row expects the decoder's message with the byte offset it reports. The last
        // row checks that valid multi-byte text passes.
        QTest::newRow("invalid UTF-8 in a string") << QByteArray("{\"app\":\"Kelm\xC3\x28ora\"}") << "FormatException: Missing extension byte (at offset 13)";
        QTest::newRow("lone continuation") << QByteArray("{\"a\":\"\x80\"}") << "FormatException: Invalid UTF-8 byte (at offset 6)";
        QTest::newRow("overlong") << QByteArray("{\"a\":\"\xC0\xAF\"}") << "FormatException: Invalid UTF-8 byte (at offset 6)";
        QTest::newRow("truncated sequence") << QByteArray("{\"a\":\"\xE2\x82") << "FormatException: Missing extension byte (at offset 8)";
        QTest::newRow("not JSON") << QByteArray("{app:1}") << "FormatException: [json.exception.parse_error";
        QTest::newRow("Czech is fine") << QByteArray("{\"a\":\"Šumava\"}") << "";
    }
    void documentDecoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString got = errorOf([&] { ArchiveValues::parseDocument(bytes); });
        // For refused rows only the start is compared, because the JSON parser's own messages
        // carry further detail after it.
        if (error.isEmpty())
            QCOMPARE(got, QStringLiteral("<no error>"));
        else
            QVERIFY2(got.startsWith(error), qPrintable(got));
    }

    void dateTimes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc");  // ISO UTC of the parsed moment, empty: refused
        // Europe/Prague: UTC+1 in winter, UTC+2 in summer.
        QTest::newRow("date alone, local") << "2024-01-15" << "2024-01-14T23:00:00Z";
        QTest::newRow("T, local summer") << "2024-05-01T10:15:00" << "2024-05-01T08:15:00Z";
        QTest::newRow("space, fraction") << "2024-05-01 10:15:30.987" << "2024-05-01T08:15:30Z";
        QTest::newRow("Z") << "2024-05-01T10:15:00Z" << "2024-05-01T10:15:00Z";
        QTest::newRow("offset") << "2024-05-01T10:15:00+02:00" << "2024-05-01T08:15:00Z";
        // An offset without a colon is read too: -01:30 means UTC lies 1 h 30 min later, so 10:15
        // becomes 11:45 UTC.
        QTest::newRow("offset no colon") << "2024-05-01T10:15:00-0130" << "2024-05-01T11:45:00Z";
        QTest::newRow("minutes only") << "2024-05-01T10:15" << "2024-05-01T08:15:00Z";
        QTest::newRow("microseconds") << "2024-05-01T10:15:00.123456Z" << "2024-05-01T10:15:00Z";
        QTest::newRow("bad month") << "2024-13-01" << "";
        QTest::newRow("bad hour") << "2024-05-01T25:00:00" << "";
        QTest::newRow("words") << "yesterday" << "";
        QTest::newRow("slashes") << "01/05/2024" << "";
    }
    void dateTimes() {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const auto dt = ArchiveValues::parseDateTime(text);
        if (utc.isEmpty()) {
            QVERIFY(!dt);
            return;
        }
        QVERIFY(dt);
        // The moment goes through whole Unix seconds, so fractions such as .987 or .123456 are
        // dropped before the comparison.
        const QDateTime whole = QDateTime::fromSecsSinceEpoch(ArchiveValues::unixSeconds(*dt), Qt::UTC);
        QCOMPARE(whole.toString(Qt::ISODate), utc);
    }

    void pointLists() {
        // Reals are written with a fraction or an exponent even when whole (49.0, 1e-7), and an
        // empty list is "[]". A NaN coordinate makes write throw.
        QCOMPARE(PointList::write({{49.0, 16.0}, {49.1951, -16.6068}, {1e-7, 0.0}}),
                 QStringLiteral("[{\"lat\":49.0,\"lon\":16.0},{\"lat\":49.1951,\"lon\":-16.6068},{\"lat\":1e-7,\"lon\":0.0}]"));
        QCOMPARE(PointList::write({}), QStringLiteral("[]"));
        QVERIFY(errorOf([] { PointList::write({{qQNaN(), 1.0}}); }).startsWith("Exception: "));
        const Json ok = Json::parse(R"([{"lat":49,"lon":16.5,"ele":3}])");
        // Extra members such as "ele" are ignored. A point missing "lon", a "lat" given as text,
        // or an object instead of an array is refused.
        QCOMPARE(ArchiveValues::pointList(ok), (QVector<GeoPoint>{{49.0, 16.5}}));
        QVERIFY(errorOf([] { ArchiveValues::pointList(Json::parse(R"([{"lat":49}])")); }).startsWith("FormatException"));
        QVERIFY(errorOf([] { ArchiveValues::pointList(Json::parse(R"([{"lat":"49","lon":1}])")); }).startsWith("FormatException"));
        QVERIFY(errorOf([] { ArchiveValues::pointList(Json::parse(R"({"lat":49,"lon":1})")); }).startsWith("FormatException"));
    }
};

KELMORA_TEST_MAIN_CORE(TestArchiveReader)
#include "test_archive_reader.moc"
