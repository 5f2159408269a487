// The track step of the archive import: recognition by import file name, name and position,
// auto-generated names, data.gpx rules; and the GPX file import.
#include "test_import_fixture.h"

#include "services/gpx_service.h"
#include "services/import_matching.h"
#include "support/gpx_builder.h"
#include "utils/errors.h"
#include "utils/point_list.h"

using namespace ImportFixture;

namespace {

// Builds n document points starting at (lat, lon), each step adding 0.00001 to both coordinates.
// For example, (49, 16, 3) gives 49.00000/16.00000, 49.00001/16.00001 and 49.00002/16.00002.
Json pointsFrom(double lat, double lon, int n) {
    Json pts = Json::array();
    for (int i = 0; i < n; ++i)
        pts.push_back({{"lat", lat + i * 0.00001}, {"lon", lon + i * 0.00001}});
    return pts;
}

// Makes the same points as pointsFrom as GeoPoints, so a stored track and a document track built
// from equal arguments lie on top of each other.
QVector<GeoPoint> geoPoints(double lat, double lon, int n) {
    QVector<GeoPoint> out;
    for (int i = 0; i < n; ++i)
        out.push_back({lat + i * 0.00001, lon + i * 0.00001});
    return out;
}

// A document whose areas go under "prospections"; the import checks data.gpx tracks against these.
Json withTracks(const Json &tracks, const Json &areas = Json::array()) {
    return Json{{"app", "Kelmora"}, {"prospections", areas}, {"tracks", tracks}};
}


// One track of a GPX text: `count` points from (lat, lat) stepping 0.0001, each with a time
// a minute apart from `firstTime` when one is given.
QString gpxTrack(const QString &name, int count, double lat, const QString &firstTime, double lastShift = 0) {
    // Latitude and longitude are the same value, written with four decimals. With lat 1, point 2
    // is "1.0002", and lastShift moves only the last point.
    QString out = QStringLiteral("<trk><name>%1</name><trkseg>").arg(name);
    const QDateTime t0 = QDateTime::fromString(firstTime, Qt::ISODate);
    for (int i = 0; i < count; ++i) {
        const double v = lat + i * 0.0001 + (i == count - 1 ? lastShift : 0.0);
        // The %1 placeholder appears twice, and both are filled by the one argument.
        out += QStringLiteral("<trkpt lat=\"%1\" lon=\"%1\">").arg(v, 0, 'f', 4);
        if (!firstTime.isEmpty())
            out += QStringLiteral("<time>%1</time>").arg(t0.addSecs(60 * i).toUTC().toString(Qt::ISODate));
        out += QStringLiteral("</trkpt>");
    }
    return out + QStringLiteral("</trkseg></trk>");
}

// Wraps one or more <trk> fragments in a GPX 1.1 root and returns UTF-8 bytes, ready to be an
// archive entry.
QByteArray gpxDocument(const QString &tracks) {
    return (QStringLiteral("<?xml version=\"1.0\"?><gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">") +
            tracks + QStringLiteral("</gpx>")).toUtf8();
}

// A track of the same-name tests, and where the archive carries it.
struct ArchiveTrack {
    QString source;  // "entry", "data.gpx" or "document"
    int points = 5;
    double lat = 1;
    QString time;  // the first point's time (document: start_time), empty: none
    double lastShift = 0;  // added to the last point
};

// Every track carries the same `name`. n counts from 1 and serves as the document track's id and
// in the entry file name, so the second track placed as an entry becomes gpx/t2.gpx.
ArchiveBuilder archiveOf(const QVector<ArchiveTrack> &tracks, const QString &name) {
    Json doc = {{"app", "Kelmora"}, {"tracks", Json::array()}};
    QString dataGpx;
    ArchiveBuilder b;
    int n = 0;
    for (const ArchiveTrack &t : tracks) {
        ++n;
        if (t.source == QLatin1String("document")) {
            Json pts = Json::array();
            for (int i = 0; i < t.points; ++i) {
                const double shift = i == t.points - 1 ? t.lastShift : 0.0;
                // Rounding to four decimals through text makes the document coordinate equal to
                // the value the GPX reader gets, so rows meant to be equal do not differ by float
                // noise.
                const double v = QString::number(t.lat + i * 0.0001 + shift, 'f', 4).toDouble();  // as the GPX text has it
                pts.push_back({{"lat", v}, {"lon", v}});
            }
            Json track = {{"id", n}, {"name", name.toStdString()}, {"points", pts}};
            if (!t.time.isEmpty())
                track["start_time"] = t.time.toStdString();
            doc["tracks"].push_back(track);
        } else if (t.source == QLatin1String("data.gpx")) {
            dataGpx += gpxTrack(name, t.points, t.lat, t.time, t.lastShift);
        } else {
            b.addFile(QStringLiteral("gpx/t%1.gpx").arg(n), gpxDocument(gpxTrack(name, t.points, t.lat, t.time, t.lastShift)));
        }
    }
    // The document goes in before data.gpx, and the data.gpx entry is added only when some track
    // was placed there.
    b.addJson(text(doc));
    if (!dataGpx.isEmpty())
        b.addFile(QByteArray("data.gpx"), gpxDocument(dataGpx));
    return b;
}

}  // namespace

class TestImportTracks : public QObject {
    Q_OBJECT
    Catalogue c;

    // Inserts straight into the database, without the import, and returns the new id. The default
    // file name old.gpx follows no import_<id> pattern, and local_path stays empty.
    qint64 storeTrack(const QString &name, const QVector<GeoPoint> &points, const QString &file = QStringLiteral("old.gpx")) {
        TracksCompanion t;
        t.name = name;
        t.filename = file;
        t.localPath = QString();
        t.pointsJson = PointList::write(points);
        t.pointCount = qint64(points.size());
        return c.db->insertTrack(t);
    }

private slots:
    // captureLog gathers every logged message so that tests can check them through logLines().
    void initTestCase() { qInstallMessageHandler(captureLog); }
    // reset() gives every test a new catalogue, so counts start from zero.
    void init() { c.reset(); }

    // The rows fit 5 % of the point count rounded half up, never below 10. For example, 210 gives
    // 10.5 → 11, 250 gives 12.5 → 13 and 201 gives 10.05 → 10.
    void tolerance_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("1") << 1 << 10;
        QTest::newRow("200") << 200 << 10;
        QTest::newRow("201") << 201 << 10;
        QTest::newRow("210") << 210 << 11;
        QTest::newRow("230") << 230 << 12;
        QTest::newRow("250 half up") << 250 << 13;
        QTest::newRow("1000") << 1000 << 50;
    }
    void tolerance() {
        QFETCH(int, points);
        QFETCH(int, tolerance);
        QCOMPARE(ImportServiceDesktop::gpsTolerance(points), tolerance);
    }

    // A 150-point document track against one stored track, switch off so only position counts.
    void gpsMatch_data() {
        QTest::addColumn<int>("storedPoints");
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("matched");
        // At 150 points the tolerance is 10, so a stored count of 140 or 160 still matches, while
        // 139 or 161 does not.
        QTest::newRow("158 points, 0.0005 away") << 158 << 0.0005 << true;
        QTest::newRow("140 points (difference 10)") << 140 << 0.0005 << true;
        QTest::newRow("139 points (difference 11)") << 139 << 0.0005 << false;
        QTest::newRow("160 points") << 160 << 0.0 << true;
        QTest::newRow("161 points") << 161 << 0.0 << false;
        // These two rows bracket the position limit between a shift of 0.00099 and one of 0.0011
        // on both coordinates.
        QTest::newRow("0.00099 away") << 150 << 0.00099 << true;
        QTest::newRow("0.0011 away") << 150 << 0.0011 << false;
    }
    void gpsMatch() {
        QFETCH(int, storedPoints);
        QFETCH(double, offset);
        QFETCH(bool, matched);
        // The stored track starts `offset` away from the incoming one; both step alike, so only
        // the start shift and the point count differ.
        const qint64 stored = storeTrack(QStringLiteral("Stored"), geoPoints(49.0 + offset, 16.0 + offset, storedPoints));
        const Json track = {{"id", 3}, {"name", "Incoming"}, {"points", pointsFrom(49.0, 16.0, 150)},
                            {"start_time", "2024-05-01T08:00:00Z"}};
        // The fourth argument set to false is the switch of the comment above.
        QVERIFY(c.import(c.write(withTracks(Json::array({track}))), true, true, false).success);
        // A match merges into the stored track, and no match adds a second row.
        QCOMPARE(c.count("tracks"), matched ? 1 : 2);
        const Row row = c.rows(QStringLiteral("SELECT start_time, nazev_trasy FROM tracks WHERE id = %1").arg(stored))[0];
        QCOMPARE(row.isNull("start_time"), !matched);  // times go to the matched track even with the switch off
        QCOMPARE(row.readString("nazev_trasy"), QStringLiteral("Stored"));
    }

    // The rows fit these patterns: "Track " followed by a date with at least hours and minutes;
    // "Track " with ASCII digits, optionally after '#', and nothing after them; and the prefixes
    // json_import_ and import_. The match is case sensitive.
    void autoGeneratedNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("generated");
        QTest::newRow("dated") << "Track 2024-05-01 10:15" << true;
        QTest::newRow("dated with more") << "Track 2024-05-01 10:15:33 (2)" << true;
        QTest::newRow("dated, no minutes") << "Track 2024-05-01 10" << false;
        QTest::newRow("numbered") << "Track 12" << true;
        QTest::newRow("numbered with #") << "Track #3" << true;
        QTest::newRow("numbered with text") << "Track 12 b" << false;
        QTest::newRow("numbered, line break") << "Track 12\n" << false;
        QTest::newRow("lower case") << "track 12" << false;
        QTest::newRow("json_import_") << "json_import_5" << true;
        QTest::newRow("import_") << "import_7.gpx" << true;
        QTest::newRow("plain") << "Morning walk" << false;
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("Track ١٢") << false;
    }
    void autoGeneratedNames() {
        QFETCH(QString, name);
        QFETCH(bool, generated);
        QCOMPARE(ImportServiceDesktop::isAutoGeneratedTrackName(name), generated);
    }

    void renameOnlyAutoGenerated_data() {
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<QString>("result");
        QTest::newRow("generated takes the archive name") << "Track 2024-05-01 10:15" << "Morning walk" << "Morning walk";
        QTest::newRow("own name stays") << "Morning walk" << "Track 12" << "Morning walk";
        QTest::newRow("both generated") << "Track 1" << "Track 12" << "Track 1";
    }
    void renameOnlyAutoGenerated() {
        QFETCH(QString, storedName);
        QFETCH(QString, archiveName);
        QFETCH(QString, result);
        storeTrack(storedName, geoPoints(49, 16, 20));
        // The points equal the stored track's 20 points, so the two are recognised as one.
        const Json track = {{"id", 12}, {"name", archiveName.toStdString()}, {"points", pointsFrom(49, 16, 20)}};
        QVERIFY(c.import(c.write(withTracks(Json::array({track})))).success);
        QCOMPARE(c.count("tracks"), 1);
        QCOMPARE(c.rows(QStringLiteral("SELECT nazev_trasy FROM tracks"))[0].readString("nazev_trasy"), result);
        // A rename is also logged with the old and the new name.
        if (result != storedName)
            QVERIFY(logLines().contains(QStringLiteral("Renamed: \"%1\" → \"%2\"").arg(storedName, archiveName)));
    }

    // Neither document track has points, so neither can match by position. "RANNÍ" finds "Ranní"
    // by name without regard to case and gives it both times. Id 7 finds the track stored as
    // import_7.gpx by file name, and that track gets no times.
    void foundByNameUpdatesTimesByFileNameNot() {
        const qint64 byName = storeTrack(QStringLiteral("Ranní"), geoPoints(10, 10, 5));
        const qint64 byFile = storeTrack(QStringLiteral("Other"), geoPoints(20, 20, 5), QStringLiteral("import_7.gpx"));
        const Json tracks = Json::array({{{"id", 8}, {"name", "RANNÍ"}, {"start_time", "2024-05-01T08:00:00Z"}, {"end_time", "2024-05-01T09:00:00Z"}},
                                         {{"id", 7}, {"name", "Other"}, {"start_time", "2024-05-01T08:00:00Z"}}});
        QVERIFY(c.import(c.write(withTracks(tracks))).success);
        const Row a = c.rows(QStringLiteral("SELECT * FROM tracks WHERE id = %1").arg(byName))[0];
        // These are the document's start_time and end_time stored as epoch seconds, 3600 apart for
        // the one hour between them.
        QCOMPARE(a.readInt("start_time"), 1714550400);
        QCOMPARE(a.readInt("end_time"), 1714554000);
        QVERIFY(c.rows(QStringLiteral("SELECT * FROM tracks WHERE id = %1").arg(byFile))[0].isNull("start_time"));
        QVERIFY(logLines().contains(QStringLiteral("Updated start_time for \"RANNÍ\"")));
        QVERIFY(logLines().contains(QStringLiteral("Skipping duplicate JSON track (name): RANNÍ")));
        QVERIFY(logLines().contains(QStringLiteral("Skipping duplicate track (import ID): Other")));
        // Both document tracks were recognised, so nothing new is inserted.
        QCOMPARE(c.count("tracks"), 2);
    }

    void dataGpxRules() {
        const QString gpx = GpxBuilder()
                                .track(QStringLiteral("  pole u LESA ")).points(3, 1, 1)     // an area outline
                                .track(QStringLiteral("Dvakrát")).points(2, 2, 2)
                                .track(QStringLiteral("Dvakrát")).points(5, 3, 3)            // another recording of that name
                                .track(QStringLiteral("Dvakrát")).points(5, 3, 3)            // the same again: one track
                                .track(QStringLiteral("Morning walk")).points(4, 4, 4)        // used by the document track
                                .track(QStringLiteral("morning walk")).points(6, 5, 5)        // its own entry: other points
                                .track(QStringLiteral("Own points")).points(7, 6, 6)          // dropped: the document has points
                                .text();
        // The area's name differs from the first data.gpx track only by surrounding spaces and
        // letter case. That track is treated as the area's outline and skipped.
        const Json areas = Json::array({{{"id", 1}, {"name", "Pole u lesa"}, {"points", Json::array()}}});
        // The first document track's name is trimmed to find data.gpx's "Morning walk". The track
        // with no points and no data.gpx partner is neither imported nor logged.
        const Json tracks = Json::array({{{"id", 1}, {"name", "  Morning walk  "}},
                                         {{"id", 2}, {"name", "Own points"}, {"points", pointsFrom(7, 7, 2)}},
                                         {{"id", 3}, {"name", "No points anywhere"}}});
        // The entry is named Data.GPX, and it is still read as data.gpx.
        const QString path = c.write(ArchiveBuilder().addJson(text(withTracks(tracks, areas))).addFile(QByteArray("Data.GPX"), gpx.toUtf8()));
        // The document's Morning walk, Own points and No points anywhere; from data.gpx the two
        // Dvakrát and morning walk.
        QCOMPARE(c.service->getZipInfo(path).tracksCount, 6);
        QVERIFY(c.import(path).success);
        // The document's two imported tracks come first, named import_<id>.gpx, and data.gpx's own
        // tracks follow. "Morning walk" has the 4 points it took from data.gpx. "Own points" keeps
        // its 2 document points, and data.gpx's 7 are dropped.
        const auto rows = c.rows(QStringLiteral("SELECT nazev_trasy, filename, point_count FROM tracks ORDER BY id"));
        QStringList got;
        for (const Row &r : rows)
            got << QStringLiteral("%1|%2|%3").arg(r.readString("nazev_trasy"), r.readString("filename")).arg(r.readInt("point_count"));
        QCOMPARE(got, (QStringList{QStringLiteral("Morning walk|import_1.gpx|4"), QStringLiteral("Own points|import_2.gpx|2"),
                                   QStringLiteral("Dvakrát|data.gpx|2"), QStringLiteral("Dvakrát|data.gpx|5"),
                                   QStringLiteral("morning walk|data.gpx|6")}));
        // The exact repeat of the 5-point Dvakrát is dropped, while the 2-point one with the same
        // name is kept.
        QVERIFY(logLines().contains(QStringLiteral("Skipping duplicate GPX track (name): Dvakrát")));
        QVERIFY(logLines().contains(QStringLiteral("Skipping prospection polygon in data.gpx: pole u LESA")));
        // Seven data.gpx tracks less the area outline gives 6.
        QVERIFY(logLines().contains(QStringLiteral("Parsed 6 GPS tracks from data.gpx")));
        QVERIFY(logLines().contains(QStringLiteral("Imported/updated 5 tracks total")));
        QVERIFY(!logLines().join('\n').contains(QStringLiteral("No points anywhere")));
    }


    // Two tracks of one name: one track only when their points (count, first and last point
    // and their times) are equal too; the preview counts the same way, a second run adds none.
    void sameNamedTracks_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("secondPoints");
        QTest::addColumn<double>("secondLat");
        QTest::addColumn<double>("secondLastShift");  // added to the last point of the second
        QTest::addColumn<QString>("firstTime");
        QTest::addColumn<QString>("secondTime");
        QTest::addColumn<int>("tracks");
        const QString t1 = QStringLiteral("2024-05-01T08:00:00Z"), t2 = QStringLiteral("2024-05-02T08:00:00Z");
        QTest::newRow("entries, other start") << "entry" << "entry" << 5 << 2.0 << 0.0 << "" << "" << 2;
        QTest::newRow("entries, other count") << "entry" << "entry" << 6 << 1.0 << 0.0 << "" << "" << 2;
        QTest::newRow("entries, equal") << "entry" << "entry" << 5 << 1.0 << 0.0 << "" << "" << 1;
        QTest::newRow("entries, equal with times") << "entry" << "entry" << 5 << 1.0 << 0.0 << t1 << t1 << 1;
        QTest::newRow("entries, other times") << "entry" << "entry" << 5 << 1.0 << 0.0 << t1 << t2 << 2;
        // Entries have no position match, so a stored one is told apart by its last point too.
        QTest::newRow("entries, other last point") << "entry" << "entry" << 5 << 1.0 << 0.5 << t1 << t1 << 2;
        QTest::newRow("entries, one without times") << "entry" << "entry" << 5 << 1.0 << 0.0 << t1 << "" << 1;
        QTest::newRow("data.gpx, other points") << "data.gpx" << "data.gpx" << 5 << 2.0 << 0.0 << "" << "" << 2;
        QTest::newRow("data.gpx, equal") << "data.gpx" << "data.gpx" << 5 << 1.0 << 0.0 << t1 << t1 << 1;
        QTest::newRow("data.gpx and entry, equal") << "data.gpx" << "entry" << 5 << 1.0 << 0.0 << "" << "" << 1;
        QTest::newRow("data.gpx and entry, other points") << "data.gpx" << "entry" << 5 << 3.0 << 0.0 << "" << "" << 2;
        QTest::newRow("document and entry, other points") << "document" << "entry" << 5 << 2.0 << 0.0 << "" << "" << 2;
        QTest::newRow("document and entry, equal") << "document" << "entry" << 5 << 1.0 << 0.0 << t1 << t1 << 1;
        QTest::newRow("entry and document, equal") << "entry" << "document" << 5 << 1.0 << 0.0 << "" << "" << 1;
    }
    void sameNamedTracks() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, secondPoints);
        QFETCH(double, secondLat);
        QFETCH(double, secondLastShift);
        QFETCH(QString, firstTime);
        QFETCH(QString, secondTime);
        QFETCH(int, tracks);
        // Both tracks are named alike and start alike unless the row says otherwise; only the
        // second takes the row's point count, latitude, time and last shift.
        const QVector<ArchiveTrack> both = {{first, 5, 1.0, firstTime}, {second, secondPoints, secondLat, secondTime, secondLastShift}};
        // An empty name too, where no document track (which is named "Track <id>" then) takes part.
        QStringList names{QStringLiteral("Untitled Path")};
        // A document track with an empty name becomes "Track <id>", so the empty name is tried
        // only with no document track present.
        if (first != QLatin1String("document") && second != QLatin1String("document"))
            names << QString();
        for (const QString &name : names) {
            c.reset();
            // In one run.
            const QString path = c.write(archiveOf(both, name));
            ZipInfo info = c.service->getZipInfo(path);
            QCOMPARE(info.tracksCount, tracks);
            QCOMPARE(info.newTracksCount, tracks);
            QVERIFY(c.import(path).success);
            QCOMPARE(c.count("tracks"), tracks);
            // After the import, the preview sees every track as a duplicate, and the second import
            // adds none.
            info = c.service->getZipInfo(path);
            QCOMPARE(info.duplicateTracksCount, tracks);
            QCOMPARE(info.newTracksCount, 0);
            QVERIFY(c.import(path).success);
            QCOMPARE(c.count("tracks"), tracks);

            // Against a stored track.
            c.reset();
            // First imports only the first track, then offers the second in its own archive.
            QVERIFY(c.import(c.write(archiveOf({both[0]}, name))).success);
            // This local `second` holds the path of the second archive.
            const QString second = c.write(archiveOf({both[1]}, name));
            info = c.service->getZipInfo(second);
            // Equal tracks (tracks == 1) make the second a duplicate of the stored one, and
            // different tracks (tracks == 2) make none.
            QCOMPARE(info.duplicateTracksCount, 2 - tracks);
            QVERIFY(c.import(second).success);
            QCOMPARE(c.count("tracks"), tracks);
        }
    }

    // The real-world files in one archive (one of them also as data.gpx): distinct recordings
    // that share a name are all kept; a second run adds none.
    void realWorldFilesInOneArchive() {
        QDir dir(TestEnv::testDataPath(QStringLiteral("gpx-real")));
        ArchiveBuilder b;
        b.addJson(R"({"app":"Kelmora"})");
        const QStringList files = dir.entryList({QStringLiteral("*.gpx")}, QDir::Files);
        // The file count is asserted, so a file added to or removed from the data folder shows up
        // here first.
        QCOMPARE(files.size(), 28);
        for (const QString &name : files) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            b.addFile(QStringLiteral("gpx/") + name, f.readAll());
        }
        // The same bytes also go in as data.gpx. data.gpx's tracks are imported first, which is
        // why korita's tracks show up under data.gpx in the expected list.
        QFile korita(dir.filePath(QStringLiteral("korita-zbevnica.gpx")));
        QVERIFY(korita.open(QIODevice::ReadOnly));
        b.addFile(QByteArray("data.gpx"), korita.readAll());
        const QString path = c.write(b);
        // The preview is read before importing, so its counts describe an empty database. It must
        // name exactly the rows the import then adds, all of them as new.
        const ZipInfo info = c.service->getZipInfo(path);
        QVERIFY(c.import(path).success);
        const auto rows = c.rows(QStringLiteral("SELECT nazev_trasy, filename, point_count FROM tracks ORDER BY id"));
        QCOMPARE(info.tracksCount, int(rows.size()));
        QCOMPARE(info.newTracksCount, int(rows.size()));
        QStringList got;
        for (const Row &r : rows)
            got << QStringLiteral("%1|%2|%3").arg(r.readString("nazev_trasy"), r.readString("filename")).arg(r.readInt("point_count"));
        // korita's first track is data.gpx's own; the cerknicko files are one recording (one of
        // them without times); the two "Untitled Path" and the two unnamed ones are four.
        const QStringList expected = {
            "03-OCT-10 #2|data.gpx|358", "ACTIVE LOG|data.gpx|176", "ACTIVE LOG #2|data.gpx|337",
            "2020-12-18 07:24:29|around-visnjan-with-car.gpx|104", "ACTIVE LOG #2|cerknicko-jezero-no-creator.gpx|173",
            "|first_and_last_elevation.gpx|10", "2014-05-06_132925|gpx-with-node-with-comments.gpx|1",
            "example name t|gpx1.0_with_all_fields.gpx|1", "Mojstrovka|Mojstrovka.gpx|184",
            "2013-07-06T14:59:00Z|track-with-empty-segment.gpx|9", "Untitled Path|track-with-extremes.gpx|25",
            "track-with-less-sec-time|track-with-less-sec-time.gpx|2", "Untitled Path|track-with-small-floats.gpx|3",
            "|track_with_dilution_errors.gpx|1", "track with speed|track_with_speed.gpx|3"};
        QCOMPARE(got, expected);
        // A second preview counts every track as a duplicate, and the import that follows leaves
        // the row count as it was.
        const ZipInfo again = c.service->getZipInfo(path);
        QCOMPARE(again.duplicateTracksCount, again.tracksCount);
        QVERIFY(c.import(path).success);
        QCOMPARE(c.count("tracks"), qint64(rows.size()));
    }


    // GPX entries have their own limit, apart from the document's: one past the document's
    // limit is imported, one past its own is left out with a warning the user sees.
    void gpxEntryLimits_data() {
        // The document limit is 4096 bytes and the GPX limit 65536. 300 points exceed the first,
        // as the check below shows, but stay under the second; 3000 points exceed both.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("warning");
        QTest::newRow("entry past the document limit") << "gpx/big.gpx" << 300 << "";
        QTest::newRow("data.gpx past the document limit") << "data.gpx" << 300 << "";
        // The messages differ: an entry fails "to import GPX", while data.gpx fails "to parse".
        QTest::newRow("entry past the GPX limit") << "gpx/big.gpx" << 3000
            << "Failed to import GPX gpx/big.gpx: Exception: Entry gpx/big.gpx is larger than 65536 bytes";
        QTest::newRow("data.gpx past the GPX limit") << "data.gpx" << 3000
            << "Failed to parse data.gpx: Exception: Entry data.gpx is larger than 65536 bytes";
    }
    void gpxEntryLimits() {
        QFETCH(QString, entry);
        QFETCH(int, points);
        QFETCH(QString, warning);
        const QByteArray gpx = GpxBuilder().track(QStringLiteral("Big")).points(points, 49, 16).bytes();
        QVERIFY(gpx.size() > 4096);
        const QString path = c.write(ArchiveBuilder()
                                         .addJson(R"({"app":"Kelmora","finds":[]})")
                                         .addFile(entry, gpx)
                                         .addFile(QByteArray("gpx/small.gpx"), GpxBuilder().track(QStringLiteral("Small")).points(3, 1, 1).bytes()));
        ArchiveLimits limits;
        limits.documentBytes = 4096;
        limits.gpxBytes = 65536;
        // The service is built over the same database and photos, but with the smaller limits
        // above.
        ImportServiceDesktop limited(*c.db, *c.photos, limits);
        const ZipInfo info = limited.getZipInfo(path);
        // An entry that is too large is left out of the preview count as well, so only Small
        // remains.
        QCOMPARE(info.tracksCount, warning.isEmpty() ? 2 : 1);
        const ImportResult r = limited.importZipFile(path, true, true, true);
        QVERIFY(r.success);
        // A size failure is one of the warnings the result returns to the user, not just a log
        // line.
        QCOMPARE(r.warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
        QStringList names;
        for (const Row &row : c.rows(QStringLiteral("SELECT nazev_trasy, point_count FROM tracks ORDER BY id")))
            names << QStringLiteral("%1 %2").arg(row.readString("nazev_trasy")).arg(row.readInt("point_count"));
        QStringList expected{QStringLiteral("Small 3")};
        if (warning.isEmpty())
            expected.prepend(QStringLiteral("Big %1").arg(points));
        QCOMPARE(names, expected);
    }

    void unnamedDataGpxTrack() {
        const QString gpx = GpxBuilder().track().points(3, 1, 1).text();
        // Without an unnamed area it is inserted with an empty name; with one it is an outline.
        QVERIFY(c.import(c.write(ArchiveBuilder().addJson(R"({"app":"Kelmora"})").addFile(QByteArray("data.gpx"), gpx.toUtf8()))).success);
        QCOMPARE(c.rows(QStringLiteral("SELECT nazev_trasy FROM tracks"))[0].readString("nazev_trasy"), QString());
        c.reset();
        // The area here has no name, so the unnamed track's empty name equals it and the track is
        // skipped as an outline.
        QVERIFY(c.import(c.write(ArchiveBuilder().addJson(R"({"app":"Kelmora","prospections":[{"id":1,"points":[]}]})")
                                     .addFile(QByteArray("data.gpx"), gpx.toUtf8()))).success);
        QCOMPARE(c.count("tracks"), 0);
    }

    // Broken entries: data.gpx ends mid-tag; a/bad.gpx starts with bytes that are not valid UTF-8;
    // a/empty.gpx has a track with no points; old.gpx is a folder; a/nan.gpx has non-numeric
    // coordinates. The last entry uses a backslash path and an upper-case extension.
    void brokenGpxEntries() {
        ArchiveBuilder b;
        b.addJson(R"({"app":"Kelmora","tracks":[{"name":"Doc","points":[{"lat":1,"lon":2}]}]})")
            .addFile(QByteArray("data.gpx"), "<gpx><trk><name>x</name><trkseg><trkpt lat=\"1\"")
            .addFile(QByteArray("a/bad.gpx"), "\xFF\xFE<gpx/>")
            .addFile(QByteArray("a/empty.gpx"), GpxBuilder().track(QStringLiteral("E")).bytes())
            .addFolder("old.gpx")
            .addFile(QByteArray("a/nan.gpx"), GpxBuilder().track(QStringLiteral("N")).rawPoint(QStringLiteral("nan"), QStringLiteral("inf")).bytes())
            .addFile(QByteArray("b\\Good_one.GPX"), GpxBuilder().track().points(2, 3, 3).bytes());
        const ImportResult r = c.import(c.write(b));
        QVERIFY(r.success);
        // Parse failures of entries only reach the log, so the result carries no warnings and the
        // import still succeeds.
        QVERIFY(r.warnings.isEmpty());
        const auto rows = c.rows(QStringLiteral("SELECT nazev_trasy, filename FROM tracks ORDER BY id"));
        // Only the document track and the good entry are inserted, in that order.
        QCOMPARE(rows.size(), 2);
        // The unnamed track is named from the entry's file name, with underscores turned to spaces
        // and the extension kept. The folder part before the backslash is dropped from both name
        // and filename.
        QCOMPARE(rows[1].readString("nazev_trasy"), QStringLiteral("Good one.GPX"));
        QCOMPARE(rows[1].readString("filename"), QStringLiteral("Good_one.GPX"));
        QVERIFY(logLines().filter(QStringLiteral("Failed to parse data.gpx: FormatException: XML")).size() == 1);
        QVERIFY(logLines().filter(QStringLiteral("Failed to import GPX a/bad.gpx: FormatException: Invalid UTF-8")).size() == 1);
    }

    // Three document tracks: one has a point without a longitude, one has a start_time that cannot
    // be read, and one has neither id nor name.
    void badDocumentTrack() {
        const Json tracks = Json::array({{{"name", "Bad point"}, {"points", Json::array({{{"lat", 1}}})}},
                                         {{"name", "Bad time"}, {"points", pointsFrom(1, 1, 2)}, {"start_time", "soon"}},
                                         {{"points", pointsFrom(2, 2, 2)}}});
        QVERIFY(c.import(c.write(withTracks(tracks))).success);
        const auto rows = c.rows(QStringLiteral("SELECT nazev_trasy, filename FROM tracks"));
        QCOMPARE(rows.size(), 1);
        // The track with no id or name is named as id 0, giving "Track 0" and import_0.gpx.
        QCOMPARE(rows[0].readString("nazev_trasy"), QStringLiteral("Track 0"));
        QCOMPARE(rows[0].readString("filename"), QStringLiteral("import_0.gpx"));
        // Each bad track is logged and skipped on its own, without stopping the rest.
        QCOMPARE(logLines().filter(QStringLiteral("Failed to import JSON track: FormatException")).size(), 2);
    }

    void reimportAddsNoTrack() {
        const QString gpx = GpxBuilder().track(QStringLiteral("G")).points(3, 5, 5).text();
        // A has id 1 while B has none. G arrives in data.gpx and S in a separate entry, which
        // makes four tracks in all.
        const Json tracks = Json::array({{{"id", 1}, {"name", "A"}, {"points", pointsFrom(1, 1, 3)}}, {{"name", "B"}, {"points", pointsFrom(2, 2, 3)}}});
        const QString path = c.write(ArchiveBuilder().addJson(text(withTracks(tracks))).addFile(QByteArray("data.gpx"), gpx.toUtf8())
                                         .addFile(QByteArray("x/S.gpx"), GpxBuilder().track(QStringLiteral("S")).points(2, 8, 8).bytes()));
        QVERIFY(c.import(path).success);
        QCOMPARE(c.count("tracks"), 4);
        QVERIFY(c.import(path).success);
        // With the switch on, a second run recognises all four tracks.
        QCOMPARE(c.count("tracks"), 4);
        // Without the switch the position still recognises document and data.gpx tracks, not other entries.
        QVERIFY(c.import(path, true, true, false).success);
        // Only S, which position cannot recognise, is inserted again, giving five.
        QCOMPARE(c.count("tracks"), 5);
        QVERIFY(logLines().contains(QStringLiteral("Skipping duplicate GPX track (GPS match): G")));
    }

    // --- helpers of the duplicate tests ---

    void localDaysAcrossTimeChanges() {
        // For every start, checks a point every 731 s across three days: 259200 s divided by 731
        // gives about 355 checks. Each must land on the same local date Qt reports, across a clock
        // change.
        ImportMatching::LocalDays days;
        for (const char *start : {"2024-03-30T00:00:00Z", "2024-10-26T00:00:00Z", "1980-04-05T00:00:00Z"}) {
            const qint64 from = QDateTime::fromString(QString::fromLatin1(start), Qt::ISODate).toSecsSinceEpoch();
            for (qint64 s = from; s < from + 3 * 86400; s += 731)
                QCOMPARE(days.dayOf(s), QDateTime::fromSecsSinceEpoch(s).date());
        }
    }

    // --- GPX file import ---

    void importGpxFileTwice() {
        // A file with two tracks, of which the file import takes only the first.
        const QString path = GpxBuilder().track(QStringLiteral("Walk")).points(3, 49, 16).track(QStringLiteral("Second")).points(2, 1, 1)
                                 .write(c.dir.filePath(QStringLiteral("walk_2024.gpx")));
        GpxService gpx;
        const qint64 first = gpx.importGpxFile(path, *c.db);
        const qint64 second = gpx.importGpxFile(path, *c.db);
        // File import does no duplicate check, so the second run adds a second row with a new id.
        QVERIFY(first != second);
        const auto rows = c.rows(QStringLiteral("SELECT * FROM tracks ORDER BY id"));
        QCOMPARE(rows.size(), 2);
        // Both rows take their name from the first track and their filename from the base file
        // name. Local_path is the full path.
        for (const Row &r : rows) {
            QCOMPARE(r.readString("nazev_trasy"), QStringLiteral("Walk"));
            QCOMPARE(r.readString("filename"), QStringLiteral("walk_2024.gpx"));
            QCOMPARE(r.readString("local_path"), path);
            // Points are stored as lat/lon JSON objects in file order, with whole numbers written
            // as 49.0.
            QCOMPARE(r.readString("points_json"), QStringLiteral("[{\"lat\":49.0,\"lon\":16.0},{\"lat\":49.0001,\"lon\":16.0001},{\"lat\":49.0002,\"lon\":16.0002}]"));
            QCOMPARE(r.readInt("point_count"), 3);
            // The file's points have no times, so start_time and end_time stay NULL.
            QVERIFY(r.isNull("start_time") && r.isNull("end_time"));
            QCOMPARE(r.readString("color"), QStringLiteral("#FF5722"));
        }
    }

    // A file whose first track is empty imports its first track with points, in a file as in an archive.
    void emptyFirstTrack() {
        // The first track has no points; after it come a 3-point and a 5-point track.
        const QString text = GpxBuilder().track(QStringLiteral("Empty")).track(QStringLiteral("Walk")).points(3, 49, 16)
                                 .track(QStringLiteral("Later")).points(5, 1, 1).text();
        QFile f(c.dir.filePath(QStringLiteral("walk.gpx")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        // File import skips the pointless "Empty" track and takes "Walk", not the later "Later".
        const qint64 id = GpxService().importGpxFile(f.fileName(), *c.db);
        const Row r = c.rows(QStringLiteral("SELECT * FROM tracks WHERE id = %1").arg(id))[0];
        QCOMPARE(r.readString("nazev_trasy"), QStringLiteral("Walk"));
        QCOMPARE(r.readInt("point_count"), 3);
        // With the switch off, the entry is not recognised as the file import's row, so a second
        // row is added. That row has the same first track with points, and its filename drops the
        // x/ folder.
        QVERIFY(c.import(c.write(ArchiveBuilder().addJson(R"({"app":"Kelmora"})").addFile(QByteArray("x/walk.gpx"), text.toUtf8())), true, true, false).success);
        const auto rows = c.rows(QStringLiteral("SELECT nazev_trasy, point_count, filename FROM tracks ORDER BY id"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].readString("nazev_trasy"), QStringLiteral("Walk"));
        QCOMPARE(rows[1].readInt("point_count"), 3);
        QCOMPARE(rows[1].readString("filename"), QStringLiteral("walk.gpx"));
    }

    // A file with only a waypoint fails with a FormatException naming the missing <trk>. Its text,
    // read through the KelmoraError base class, starts with the exception's class name.
    void importGpxFileFailures() {
        GpxService gpx;
        const QString noTrk = GpxBuilder().waypoint(1, 1).write(c.dir.filePath(QStringLiteral("w.gpx")));
        QString error;
        try {
            gpx.importGpxFile(noTrk, *c.db);
        } catch (const KelmoraError &e) {
            error = e.text();
        }
        QCOMPARE(error, QStringLiteral("FormatException: GPX file does not contain a <trk> element"));
        // The failure leaves the database without any track.
        QCOMPARE(c.count("tracks"), 0);
    }

    // Every real-world file imports with its name and point count, or fails with its message.
    void realWorldFilesImport() {
        GpxService gpx;
        QDir dir(TestEnv::testDataPath(QStringLiteral("gpx-real")));
        int imported = 0, failed = 0;
        for (const QString &name : dir.entryList({QStringLiteral("*.gpx")}, QDir::Files)) {
            const QString path = dir.filePath(name);
            try {
                const QVariantMap info = gpx.getGpxInfo(path);
                const qint64 id = gpx.importGpxFile(path, *c.db);
                const Row r = c.rows(QStringLiteral("SELECT * FROM tracks WHERE id = %1").arg(id))[0];
                QCOMPARE(r.readString("nazev_trasy"), info.value(QStringLiteral("name")).toString());
                QCOMPARE(r.readInt("point_count"), info.value(QStringLiteral("pointCount")).toInt());
                // No "NaN" may reach the stored points, even from files with unusual values.
                QVERIFY(!r.readString("points_json").contains(QStringLiteral("NaN")));
                ++imported;
            } catch (const FormatException &e) {
                // The only failures accepted are a file with no <trk> and a file with no track
                // points. Any other text fails the check, naming the file.
                QVERIFY2(e.text() == QStringLiteral("FormatException: GPX file does not contain a <trk> element") ||
                             e.text() == QStringLiteral("FormatException: GPX file does not contain any track points"),
                         qPrintable(name + ": " + e.text()));
                ++failed;
            }
        }
        // Together 18 imported and 10 failed make up every file in the folder, and each import
        // added exactly one row.
        QCOMPARE(imported, 18);
        QCOMPARE(failed, 10);
        QCOMPARE(c.count("tracks"), 18);
    }
};

KELMORA_TEST_MAIN_CORE(TestImportTracks)
#include "test_import_tracks.moc"
