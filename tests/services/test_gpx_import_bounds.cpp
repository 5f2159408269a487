// One track read by each of the three GPX readers (a picked file, an archive's data.gpx, another
// GPX entry of an archive): what the preview counts is what the import stores, impossible points
// are passed over, names are bounded, and the end time belongs to the last point. Then the
// bounds of bytes and tracks.
#include "test_import_fixture.h"

#include "services/gpx_service.h"
#include "support/gpx_builder.h"
#include "support/test_files.h"
#include "utils/errors.h"
#include "utils/point_list.h"

using namespace ImportFixture;

namespace {

// Selects which of the three GPX readers a row exercises; the values also index kReaderNames for
// row labels.
enum Reader { PickedFile, DataGpx, OtherEntry };
const char *const kReaderNames[] = {"picked file", "data.gpx", "other entry"};

// One track point with a time element, placed raw into a segment by the timed cases.
QString timedPoint(double lat, double lon, const QString &time) {
    return QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"><time>%3</time></trkpt>").arg(lat).arg(lon).arg(time);
}

// 2024-05-01T08:00:00Z and the hours after it.
qint64 hour(int h) { return 1714550400 + h * 3600; }

}  // namespace

// Each test works on the shared Catalogue fixture, which is reset before every test so track
// counts start from zero.
class TestGpxImportBounds : public QObject {
    Q_OBJECT
    Catalogue c;

private slots:
    // Qt messages go to captureLog for the whole run.
    void initTestCase() { qInstallMessageHandler(captureLog); }
    void init() { c.reset(); }

    // Each case below is expanded into three rows, one per reader, so all readers must agree on
    // points, name and times.
    void eachReader_data() {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QString>("gpx");
        QTest::addColumn<int>("points");  // stored; 0: no track
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("nameCut");
        QTest::addColumn<qint64>("start");  // -1: none (a picked file never stores times)
        QTest::addColumn<qint64>("end");

        struct Case {
            const char *label;
            QString gpx;
            int points;
            QString name;
            bool nameCut;
            qint64 start, end;
        };
        // Two valid points, seven raw points outside the latitude range of -90 to 90 or the
        // longitude range of -180 to 180, then two points exactly on the bounds, which are kept:
        // four stored in all.
        GpxBuilder impossible;
        impossible.track(QStringLiteral("Walk")).point(49, 16);
        for (const auto &[lat, lon] : {std::pair{"1e300", "16"}, {"91", "16"}, {"-90.5", "16"}, {"49", "180.5"},
                                       {"49", "-180.5"}, {"49", "1e300"}, {"-1e300", "-1e300"}})
            impossible.rawPoint(QString::fromLatin1(lat), QString::fromLatin1(lon));
        impossible.point(49.1, 16.1).rawPoint(QStringLiteral("90"), QStringLiteral("-180"))
            .rawPoint(QStringLiteral("-90"), QStringLiteral("180"));
        // No point survives, so the expected count is 0: the picked file fails to parse and the
        // archive stores no track.
        GpxBuilder onlyImpossible;
        onlyImpossible.track(QStringLiteral("Walk")).rawPoint(QStringLiteral("91"), QStringLiteral("16"))
            .rawPoint(QStringLiteral("49"), QStringLiteral("181"));
        auto named = [](const QString &name) { return GpxBuilder().track(name).points(2, 49, 16).text(); };
        // A name of exactly 1,000 characters is kept whole; one more character makes the readers
        // cut it back to 1,000 and flag the cut.
        const QString n1000(1000, QLatin1Char('n'));
        auto timed = [](const QString &points) {
            return GpxBuilder().track(QStringLiteral("Timed")).segment().raw(points).text();
        };
        const QString t0 = QStringLiteral("2024-05-01T08:00:00Z"), t1 = QStringLiteral("2024-05-01T09:00:00Z"),
                      t2 = QStringLiteral("2024-05-01T10:00:00Z");
        const QString untimed = QStringLiteral("<trkpt lat=\"49.2\" lon=\"16.2\"/>");
        // In the pair cases, 999 characters plus a two-unit emoji would be cut in the middle of
        // the pair at 1,000, so the name is cut to 999; in the CDATA case the pair arrives as a
        // separate piece of text and must still not be split. The start time comes from the first
        // point and the end time from the last point only, so an untimed first or last point
        // leaves that time unset.
        const Case cases[] = {
            {"impossible points passed over", impossible.text(), 4, QStringLiteral("Walk"), false, -1, -1},
            {"only impossible points", onlyImpossible.text(), 0, QString(), false, -1, -1},
            {"name of 1,000 characters", named(n1000), 2, n1000, false, -1, -1},
            {"name of 1,001 characters", named(n1000 + QLatin1Char('x')), 2, n1000, true, -1, -1},
            {"name cut before a surrogate pair", named(QString(999, QLatin1Char('n')) + QStringLiteral("🌍")), 2,
             QString(999, QLatin1Char('n')), true, -1, -1},
            {"name cut between a pair split over two pieces of text",
             GpxBuilder()
                 .raw(QStringLiteral("<trk><name>%1<![CDATA[\U0001F30D]]>x</name><trkseg><trkpt lat=\"49\" lon=\"16\"/>"
                                     "<trkpt lat=\"49.1\" lon=\"16\"/></trkseg></trk>")
                          .arg(QString(999, QLatin1Char('n'))))
                 .text(),
             2,
             QString(999, QLatin1Char('n')), true, -1, -1},
            {"name of three million characters", named(QString(3000000, QLatin1Char('n'))), 2, n1000, true, -1, -1},
            {"last point without a time", timed(timedPoint(49, 16, t0) + timedPoint(49.1, 16.1, t1) + untimed), 3,
             QStringLiteral("Timed"), false, hour(0), -1},
            {"a point between without a time", timed(timedPoint(49, 16, t0) + untimed + timedPoint(49.1, 16.1, t2)), 3,
             QStringLiteral("Timed"), false, hour(0), hour(2)},
            {"first point without a time", timed(untimed + timedPoint(49, 16, t1) + timedPoint(49.1, 16.1, t2)), 3,
             QStringLiteral("Timed"), false, -1, hour(2)},
        };
        for (const Case &k : cases)
            for (const int reader : {PickedFile, DataGpx, OtherEntry}) {
                // A picked file never stores times, so that reader's rows expect -1 for both.
                const bool times = reader != PickedFile;
                QTest::addRow("%s / %s", k.label, kReaderNames[reader])
                    << reader << k.gpx << k.points << k.name << k.nameCut << (times ? k.start : -1) << (times ? k.end : -1);
            }
    }
    void eachReader() {
        QFETCH(int, reader);
        QFETCH(QString, gpx);
        QFETCH(int, points);
        QFETCH(QString, name);
        QFETCH(bool, nameCut);
        QFETCH(qint64, start);
        QFETCH(qint64, end);

        QStringList warnings;
        if (reader == PickedFile) {
            const QString path = c.dir.filePath(QStringLiteral("walk.gpx"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(gpx.toUtf8());
            f.close();
            // With no valid point the picked file is rejected with this message and nothing is
            // stored.
            if (points == 0) {
                QCOMPARE(errorOf([&] { GpxService().parseGpxFile(path); }),
                         QStringLiteral("FormatException: GPX file does not contain any track points"));
                QCOMPARE(c.count("tracks"), 0);
                return;
            }
            // The counts shown by the preview must equal what importing that same preview stores.
            const GpxTrackData preview = GpxService().parseGpxFile(path);
            QCOMPARE(GpxService::infoOf(preview).value(QStringLiteral("pointCount")).toInt(), points);
            QCOMPARE(GpxService::infoOf(preview).value(QStringLiteral("name")).toString(), name);
            QCOMPARE(preview.nameCut, nameCut);
            GpxService::importGpxTrack(preview, path, *c.db);
        } else {
            // The archive holds a JSON entry and the GPX, as data.gpx or as another entry; its
            // preview must count one track, or none when no point is valid, and the import must
            // succeed either way.
            ArchiveBuilder b;
            b.addJson("{\"app\":\"Kelmora\"}");
            b.addFile(reader == DataGpx ? QByteArray("data.gpx") : QByteArray("tracks/walk.gpx"), gpx.toUtf8());
            const QString path = c.write(b);
            QCOMPARE(c.service->getZipInfo(path).tracksCount, points > 0 ? 1 : 0);
            const ImportResult r = c.import(path);
            QVERIFY(r.success);
            warnings = r.warnings;
        }

        QCOMPARE(c.count("tracks"), points > 0 ? 1 : 0);
        // A picked file's cut name is told by its preview (above); an archive's by a warning.
        QCOMPARE(warnings.size(), nameCut && reader != PickedFile ? 1 : 0);
        if (!warnings.isEmpty())
            QVERIFY2(warnings.first().contains(QStringLiteral("cut")), qPrintable(warnings.first()));
        if (points == 0)
            return;
        // Only one tracks row exists here.
        const Row row = c.rows(QStringLiteral("SELECT * FROM tracks")).first();
        QCOMPARE(row.readString(QStringLiteral("nazev_trasy")), name);
        QCOMPARE(row.readInt(QStringLiteral("point_count")), points);
        // The stored points must parse, match the count column, and lie within range.
        const auto stored = PointList::read(row.readString(QStringLiteral("points_json")));
        QVERIFY(stored);
        QCOMPARE(stored->size(), points);
        for (const GeoPoint &p : *stored)
            QVERIFY2(isValidPosition(p.lat, p.lon), qPrintable(QStringLiteral("%1/%2").arg(p.lat).arg(p.lon)));
        // A missing time reads as -1, the same marker the table uses.
        const auto secs = [&row](const char *column) {
            const auto v = row.readOptionalInt(QLatin1String(column));
            return v ? *v : qint64(-1);
        };
        QCOMPARE(secs("start_time"), start);
        QCOMPARE(secs("end_time"), end);
    }

    // A picked file is read up to its limit and no further, in whatever pieces it arrives.
    void pickedFileLimit_data() {
        // At 0 the limit equals the file's size; at -1 it is one byte short.
        QTest::addColumn<qint64>("spare");  // bytes allowed beyond the file's size
        QTest::addColumn<bool>("readable");
        QTest::newRow("at the limit") << qint64(0) << true;
        QTest::newRow("one byte over") << qint64(-1) << false;
    }
    void pickedFileLimit() {
        QFETCH(qint64, spare);
        QFETCH(bool, readable);
        // Over 1 MiB, so the limit falls inside a later piece.
        GpxBuilder b;
        // Thirty thousand points push the file past 1 MiB, as checked below, so the limit is
        // reached inside a later piece of the read.
        b.track(QStringLiteral("Long")).points(30000, 49, 16);
        const QString path = b.write(c.dir.filePath(QStringLiteral("long.gpx")));
        const qint64 size = QFileInfo(path).size();
        QVERIFY(size > (1 << 20));
        const QString error = errorOf([&] { QCOMPARE(GpxService().parseGpxFile(path, size + spare).points.size(), 30000); });
        // errorOf gives "<no error>" when nothing is thrown; otherwise the message names the path
        // and the limit.
        QCOMPARE(error, readable ? QStringLiteral("<no error>")
                                 : QStringLiteral("Exception: File %1 is larger than %2 bytes").arg(path).arg(size + spare));
    }

    // data.gpx and the other entries share one limit of tracks; the entries past it are left out
    // with one warning, and the preview counts what the import stores.
    void tracksLimitCountsEntries() {
        GpxBuilder gpx;
        // data.gpx fills all but one slot of kMaxTracks, so of the three one-track entries only
        // the first fits.
        const int inDataGpx = GpxService::kMaxTracks - 1;
        for (int i = 0; i < inDataGpx; ++i)
            gpx.track(QStringLiteral("T%1").arg(i)).point(40.0 + i * 0.0001, 10.0);
        ArchiveBuilder b;
        b.addJson("{\"app\":\"Kelmora\"}");
        b.addFile(QByteArray("data.gpx"), gpx.bytes());
        for (const char *entry : {"a/first.gpx", "a/second.gpx", "a/third.gpx"})
            b.addFile(QByteArray(entry), GpxBuilder().track(QString::fromLatin1(entry)).points(2, 30, 10).bytes());
        const QString path = c.write(b);
        // The preview already counts kMaxTracks, the number the import stores.
        QCOMPARE(c.service->getZipInfo(path).tracksCount, GpxService::kMaxTracks);
        const ImportResult r = c.import(path);
        QVERIFY(r.success);
        QCOMPARE(c.count("tracks"), GpxService::kMaxTracks);
        // The kept entry is stored under its file name without the folder.
        QCOMPARE(c.rows(QStringLiteral("SELECT COUNT(*) AS n FROM tracks WHERE filename = 'first.gpx'")).first().readInt(QStringLiteral("n")), 1);
        // The two entries past the limit give a single warning that counts them.
        QCOMPARE(r.warnings, QStringList{QStringLiteral("2 GPX files left out: the archive holds more than 100000 GPX tracks")});
    }
};

KELMORA_TEST_MAIN_CORE(TestGpxImportBounds)
#include "test_gpx_import_bounds.moc"
