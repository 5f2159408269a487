// The archive import and its preview: a standard archive row by row and file by file, repeated
// imports, one-to-one duplicate matching, warnings and bad input.
#include "test_import_fixture.h"

#include "support/gpx_builder.h"
#include "utils/errors.h"

#include <QJsonArray>
#include <QThread>

using namespace ImportFixture;

namespace {

// Builds a document with one area, one JSON track and one find that refer to each other. The
// find's prospection_id 5 is the area's id, and its foto_files names the photo entry that
// standardArchive adds.
Json standardDocument() {
    // 4283215696 is 0xFF4CAF50, and the stored row holds "#4CAF50": the top byte is dropped. The
    // three polygon points come out in points_json with .0 on whole numbers.
    Json area = {{"id", 5}, {"name", "Pole u lesa"}, {"description", "Orané pole"},
                 {"polygon", Json::array({{{"lat", 49}, {"lon", 16}}, {{"lat", 49.001}, {"lon", 16}}, {{"lat", 49.001}, {"lon", 16.001}}})},
                 {"color", 4283215696LL}, {"created_at", "2024-04-01T08:00:00Z"}};
    // The blanks around the name are trimmed on import. start_time and end_time become Unix
    // seconds 5400 apart.
    Json track = {{"id", 7}, {"name", "  Morning walk "},
                  {"points", Json::array({{{"lat", 49.1}, {"lon", 16.1}}, {{"lat", 49.2}, {"lon", 16.2}}})},
                  {"start_time", "2024-05-01T08:00:00Z"}, {"end_time", "2024-05-01T09:30:00Z"}};
    Json f = find(QStringLiteral("Mince"), QStringLiteral("2024-05-01T10:15:00"), 49.0005, 16.0005);
    f["source_uuid"] = "6f1c0b7e-5a7d-4a3e-9b1e-2f0d3c4b5a69";
    // 12.9 is stored as 12 in the integer hloubka column.
    f["hloubka"] = 12.9;
    f["gps_satellites"] = 7;
    f["gps_hdop"] = 0.9;
    f["gps_accuracy_cm"] = 350.5;
    f["poznamka"] = "U cesty";
    f["gps_source"] = "gps";
    // 5 names the area of this archive, not a stored row. The import replaces it with the id the
    // area gets in the catalogue.
    f["prospection_id"] = 5;
    // The listed path must match an archive entry name. The stored copy is renamed with the new
    // find's id as prefix.
    f["foto_files"] = Json::array({"photos/12_a.jpg"});
    return Json{{"app", "Kelmora"}, {"version", "2.1.0"}, {"export_date", "2024-05-03T12:00:00"},
                {"prospections", Json::array({area})}, {"tracks", Json::array({track})}, {"finds", Json::array({f})}};
}

// Adds data.json, two GPX files and one photo. The first track of data.gpx is named like the area,
// with a trailing blank, and is skipped as the area's outline. The unnamed track in
// gpx/Hill_climb.gpx takes its name from the file. Together with the JSON track this makes three
// stored tracks.
ArchiveBuilder standardArchive(const Json &doc = standardDocument()) {
    ArchiveBuilder b;
    b.addJson(text(doc));
    b.addFile(QByteArray("data.gpx"), GpxBuilder().track(QStringLiteral("Pole u lesa ")).points(3, 49.0, 16.0)
                                          .track(QStringLiteral("Evening loop")).points(4, 50.0, 17.0).bytes());
    b.addFile(QByteArray("gpx/Hill_climb.gpx"), GpxBuilder().track().points(3, 48.0, 15.0).bytes());
    b.addFile(QByteArray("photos/12_a.jpg"), "JPEGDATA1");
    return b;
}

}  // namespace

class TestImportArchive : public QObject {
    Q_OBJECT
    Catalogue c;

private slots:
    // Installs the captureLog handler once, so logLines() can be searched for the service's log
    // messages in any slot.
    void initTestCase() { qInstallMessageHandler(captureLog); }
    void init() { c.reset(); }

    void minimalArchive() {
        const QString path = c.write(Json{{"app", "Kelmora"}});
        // A document holding only the app name still previews: version and export date stay empty,
        // and every count is zero.
        const ZipInfo info = c.service->getZipInfo(path);
        QCOMPARE(info.app, QStringLiteral("Kelmora"));
        QVERIFY(!info.version && !info.exportDate);
        QCOMPARE(info.findsCount + info.prospectionsCount + info.tracksCount + info.photosCount, 0);
        // fileSize is the archive's size on disk.
        QCOMPARE(info.fileSize, QFileInfo(path).size());
        QStringList keys;
        // toOrderedMap yields key/value pairs in a fixed order, and the joined keys pin that
        // order.
        for (const auto &kv : info.toOrderedMap())
            keys << kv.first;
        QCOMPARE(keys.join(','), QStringLiteral("app,version,exportDate,findsCount,newFindsCount,duplicateFindsCount,"
                                                "photosCount,prospectionsCount,newProspectionsCount,duplicateProspectionsCount,"
                                                "tracksCount,newTracksCount,duplicateTracksCount,fileSize"));
        const ImportResult r = c.import(path);
        QVERIFY(r.success);
        QCOMPARE(r.importedCount, 0);
        QCOMPARE(r.duplicatesSkipped, 0);
        // A success without warnings carries no message at all, while a run with warnings carries
        // a count message, as in warnings().
        QVERIFY(!r.message);
        QVERIFY(r.warnings.isEmpty());
        QVERIFY(logLines().contains(QStringLiteral("Import completed: 0 finds imported, 0 duplicates skipped")));
    }

    void standardArchiveRowByRow() {
        const QString path = c.write(standardArchive());
        const ImportResult r = c.import(path);
        QVERIFY2(r.success, qPrintable(r.message.value_or(QString())));
        QCOMPARE(r.importedCount, 1);
        QCOMPARE(r.duplicatesSkipped, 0);
        QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join('\n')));

        const auto areas = c.rows(QStringLiteral("SELECT * FROM prospections"));
        QCOMPARE(areas.size(), 1);
        const Row &a = areas[0];
        QCOMPARE(a.readString("nazev_prospekce"), QStringLiteral("Pole u lesa"));
        QCOMPARE(a.readString("popis"), QStringLiteral("Orané pole"));
        QCOMPARE(a.readString("points_json"), QStringLiteral("[{\"lat\":49.0,\"lon\":16.0},{\"lat\":49.001,\"lon\":16.0},{\"lat\":49.001,\"lon\":16.001}]"));
        QCOMPARE(a.readInt("point_count"), 3);
        // The archive's integer colour is written as a #RRGGBB text.
        QCOMPARE(a.readString("color"), QStringLiteral("#4CAF50"));
        // The created_at text is stored as Unix seconds.
        QCOMPARE(a.readInt("created_at"), 1711958400);

        const auto tracks = c.rows(QStringLiteral("SELECT * FROM tracks ORDER BY id"));
        QCOMPARE(tracks.size(), 3);
        QCOMPARE(tracks[0].readString("nazev_trasy"), QStringLiteral("Morning walk"));
        // A JSON track has no file of its own. Its filename is made from its archive id 7, and
        // local_path stays empty.
        QCOMPARE(tracks[0].readString("filename"), QStringLiteral("import_7.gpx"));
        QCOMPARE(tracks[0].readString("local_path"), QString());
        QCOMPARE(tracks[0].readString("points_json"), QStringLiteral("[{\"lat\":49.1,\"lon\":16.1},{\"lat\":49.2,\"lon\":16.2}]"));
        QCOMPARE(tracks[0].readInt("point_count"), 2);
        QCOMPARE(tracks[0].readInt("start_time"), 1714550400);
        // 1714555800 − 1714550400 = 5400 s, the 90 minutes from start_time to end_time.
        QCOMPARE(tracks[0].readInt("end_time"), 1714555800);
        // The JSON track has no colour, so the track default is stored.
        QCOMPARE(tracks[0].readString("color"), QStringLiteral("#FF5722"));
        QCOMPARE(tracks[1].readString("nazev_trasy"), QStringLiteral("Evening loop"));
        // A track read from an archive GPX file keeps that file's name, and its start_time stays
        // NULL when its points carry no times.
        QCOMPARE(tracks[1].readString("filename"), QStringLiteral("data.gpx"));
        QCOMPARE(tracks[1].readInt("point_count"), 4);
        QVERIFY(tracks[1].isNull("start_time"));
        QCOMPARE(tracks[2].readString("nazev_trasy"), QStringLiteral("Hill climb"));
        // The folder part "gpx/" is dropped from filename, while the name turns underscores into
        // blanks.
        QCOMPARE(tracks[2].readString("filename"), QStringLiteral("Hill_climb.gpx"));
        QCOMPARE(tracks[2].readInt("point_count"), 3);

        const auto finds = c.rows(QStringLiteral("SELECT * FROM finds"));
        QCOMPARE(finds.size(), 1);
        const Row &f = finds[0];
        QCOMPARE(f.readString("nazev"), QStringLiteral("Mince"));
        QCOMPARE(f.readString("material"), QStringLiteral("Bronz"));
        QCOMPARE(f.readString("stav"), QStringLiteral("Dobrý"));
        QCOMPARE(f.readDouble("latitude"), 49.0005);
        QCOMPARE(f.readDouble("longitude"), 16.0005);
        QCOMPARE(f.readInt("datum_nalezeni"), 1714551300);  // 10:15 in Prague, summer time
        QCOMPARE(f.readInt("hloubka"), 12);
        QCOMPARE(f.readInt("gps_satellites"), 7);
        QCOMPARE(f.readDouble("gps_hdop"), 0.9);
        QCOMPARE(f.readDouble("gps_accuracy_cm"), 350.5);
        QCOMPARE(f.readString("poznamka"), QStringLiteral("U cesty"));
        QCOMPARE(f.readString("gps_source"), QStringLiteral("gps"));
        // Fields missing from the archive stay NULL rather than taking a default.
        QVERIFY(f.isNull("gps_fix_quality") && f.isNull("lokalita_typ") && f.isNull("detektor_typ"));
        QVERIFY(f.isNull("category_id"));
        // The archive id 5 was replaced by the stored area's id.
        QCOMPARE(f.readInt("prospection_id"), a.readInt("id"));
        // The archive's source_uuid becomes the stored find_uuid.
        QCOMPARE(f.readString("find_uuid"), QStringLiteral("6f1c0b7e-5a7d-4a3e-9b1e-2f0d3c4b5a69"));

        const qint64 findId = f.readInt("id");
        const auto photos = c.rows(QStringLiteral("SELECT * FROM photos"));
        QCOMPARE(photos.size(), 1);
        // Stored photo files carry the new find id as prefix, so equally named photos of different
        // finds do not collide. The filename column keeps the archive's own name.
        const QString own = QStringLiteral("%1_12_a.jpg").arg(findId);
        QCOMPARE(photos[0].readString("filename"), QStringLiteral("12_a.jpg"));
        QCOMPARE(photos[0].readString("local_path"), DataFolder::path() + QStringLiteral("/photos/") + own);
        // 9 is the length of "JPEGDATA1", the bytes written into the entry.
        QCOMPARE(photos[0].readInt("file_size"), 9);
        QCOMPARE(photos[0].readString("photo_type"), QStringLiteral("field"));
        QCOMPARE(c.photoFiles(), QStringList{own});
        QFile file(photos[0].readString("local_path"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("JPEGDATA1"));

        // The data.gpx track "Pole u lesa " was taken for the area's outline and not stored, which
        // leaves three tracks.
        QVERIFY(logLines().contains(QStringLiteral("Skipping prospection polygon in data.gpx: Pole u lesa")));
        QVERIFY(logLines().contains(QStringLiteral("Imported JSON track: Morning walk (2 points)")));
        QVERIFY(logLines().contains(QStringLiteral("Imported standalone GPX: Hill climb (3 points)")));

        // The second run adds nothing and finds everything.
        logLines().clear();
        // duplicatesSkipped counts finds only. The area and all three tracks are skipped too, as
        // the counts and log lines below show, yet the result reports 1.
        const ImportResult again = c.import(path);
        QVERIFY(again.success);
        QCOMPARE(again.importedCount, 0);
        QCOMPARE(again.duplicatesSkipped, 1);
        QCOMPARE(c.count("prospections"), 1);
        QCOMPARE(c.count("tracks"), 3);
        QCOMPARE(c.count("finds"), 1);
        QCOMPARE(c.count("photos"), 1);
        // The photo is neither stored nor copied again.
        QCOMPARE(c.photoFiles(), QStringList{own});
        // Each kind of track has its own duplicate test: a JSON track by its archive id, an
        // archive GPX track by name, and a standalone GPX file on its own rule.
        QVERIFY(logLines().contains(QStringLiteral("Skipping duplicate track (import ID): Morning walk")));
        QVERIFY(logLines().contains(QStringLiteral("Skipping duplicate GPX track (name): Evening loop")));
        QVERIFY(logLines().contains(QStringLiteral("Skipping duplicate standalone GPX track: Hill climb")));
        QVERIFY(logLines().contains(QStringLiteral("Skipping duplicate by UUID: Mince (6f1c0b7e-5a7d-4a3e-9b1e-2f0d3c4b5a69)")));
    }

    void preview() {
        const QString path = c.write(standardArchive());
        // getZipInfo runs the same duplicate matching as the import without writing anything.
        // Before the import everything is new; after it everything is a duplicate.
        auto m = zipInfoMap(c.service->getZipInfo(path));
        QCOMPARE(m.value("version").toString(), QStringLiteral("2.1.0"));
        QCOMPARE(m.value("exportDate").toString(), QStringLiteral("2024-05-03T12:00:00"));
        QCOMPARE(m.value("findsCount").toInt(), 1);
        QCOMPARE(m.value("newFindsCount").toInt(), 1);
        QCOMPARE(m.value("photosCount").toInt(), 1);
        QCOMPARE(m.value("prospectionsCount").toInt(), 1);
        QCOMPARE(m.value("newProspectionsCount").toInt(), 1);
        // The three tracks are the JSON track plus one from each GPX file. The data.gpx track
        // taken for the area's outline is not counted.
        QCOMPARE(m.value("tracksCount").toInt(), 3);  // Evening loop, Morning walk, Hill climb
        QCOMPARE(m.value("newTracksCount").toInt(), 3);
        QVERIFY(c.import(path).success);
        m = zipInfoMap(c.service->getZipInfo(path));
        QCOMPARE(m.value("duplicateFindsCount").toInt(), 1);
        QCOMPARE(m.value("newFindsCount").toInt(), 0);
        QCOMPARE(m.value("duplicateProspectionsCount").toInt(), 1);
        QCOMPARE(m.value("duplicateTracksCount").toInt(), 3);
        QCOMPARE(m.value("newTracksCount").toInt(), 0);
        QVERIFY(logLines().contains(QStringLiteral("getZipInfo: finds=1 (0 new, 1 dup), prospections=1 (0 new, 1 dup)")));
    }

    void photosCountCountsEntriesUnderPhotos() {
        ArchiveBuilder b;
        b.addJson(text(Json{{"app", "Kelmora"}})).addFolder("photos");
        for (int i = 0; i < 12; ++i)
            b.addFile(QStringLiteral("photos/%1.jpg").arg(i), "x");
        b.addFile(QByteArray("Photos/other.jpg"), "x");
        // Twelve files, the "photos" folder entry and "Photos/other.jpg" make fourteen entries
        // besides data.json, and thirteen of them are counted.
        QCOMPARE(c.service->getZipInfo(c.write(b)).photosCount, 13);
    }

    // Czech names in other letter case are recognised on re-import.
    void reimportWithCzechNames() {
        // Builds the same three records in lower or upper case. The upper-case find also moves to
        // 48.5, so it can match only by name and date, not by position.
        auto doc = [](bool upper) {
            auto cs = [&](const char *lower, const char *up) { return upper ? up : lower; };
            Json area = {{"id", 1}, {"name", cs("Šumava", "ŠUMAVA")}, {"points", Json::array({{{"lat", 48.9}, {"lon", 13.5}}})}};
            Json track = {{"name", cs("Údolí Říčky", "ÚDOLÍ ŘÍČKY")}, {"points", Json::array({{{"lat", 48.91}, {"lon", 13.51}}})}};
            Json f = find(QString::fromUtf8(cs("Mince česká", "MINCE ČESKÁ")), QStringLiteral("2024-05-01T10:00:00"),
                          upper ? 48.5 : 48.9, 13.5);
            return Json{{"app", "Kelmora"}, {"prospections", Json::array({area})}, {"tracks", Json::array({track})},
                        {"finds", Json::array({f})}};
        };
        QVERIFY(c.import(c.write(doc(false))).success);
        const QString second = c.write(doc(true));
        const ZipInfo info = c.service->getZipInfo(second);
        // Case is ignored for Czech letters as well, in the preview as in the import, for areas,
        // tracks and finds alike.
        QCOMPARE(info.duplicateProspectionsCount, 1);
        QCOMPARE(info.duplicateTracksCount, 1);
        QCOMPARE(info.duplicateFindsCount, 1);
        const ImportResult r = c.import(second);
        QVERIFY(r.success);
        QCOMPARE(r.duplicatesSkipped, 1);
        QCOMPARE(c.count("prospections"), 1);
        QCOMPARE(c.count("tracks"), 1);
        QCOMPARE(c.count("finds"), 1);
        QVERIFY(logLines().contains(QStringLiteral("Skipping duplicate by name+date: MINCE ČESKÁ (2024-05-01T10:00:00)")));
    }

    // Two coins named alike on one day are two finds, on the first import and on every re-import.
    void distinctFindsStayDistinct_data() {
        QTest::addColumn<bool>("withUuids");
        QTest::newRow("no UUIDs") << false;
        QTest::newRow("own UUIDs") << true;
    }
    void distinctFindsStayDistinct() {
        QFETCH(bool, withUuids);
        // Same name, same spot, same day; only the hour differs. A stored find can be claimed by
        // just one archive find, so on re-import the two archive finds take the two stored finds
        // one each and add nothing.
        Json a = find(QStringLiteral("Mince"), QStringLiteral("2024-05-01T10:00:00"), 49.1, 16.1);
        Json b = find(QStringLiteral("Mince"), QStringLiteral("2024-05-01T15:00:00"), 49.1, 16.1);
        if (withUuids) {
            a["find_uuid"] = "uuid-a";
            b["find_uuid"] = "uuid-b";
        }
        const QString path = c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({a, b})}});
        QCOMPARE(c.service->getZipInfo(path).newFindsCount, 2);
        ImportResult r = c.import(path);
        QCOMPARE(r.importedCount, 2);
        QCOMPARE(r.duplicatesSkipped, 0);
        // Two more rounds show the result stays the same, in the preview as in the import.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(c.service->getZipInfo(path).duplicateFindsCount, 2);
            r = c.import(path);
            QCOMPARE(r.importedCount, 0);
            QCOMPARE(r.duplicatesSkipped, 2);
        }
        QCOMPARE(c.count("finds"), 2);
        if (withUuids) {
            const auto rows = c.rows(QStringLiteral("SELECT find_uuid FROM finds ORDER BY id"));
            QCOMPARE(rows[0].readString("find_uuid"), QStringLiteral("uuid-a"));
            QCOMPARE(rows[1].readString("find_uuid"), QStringLiteral("uuid-b"));
        }
    }

    // A fallback match never takes a stored find that belongs to another find of the archive,
    // and gives the archive UUID to the one it takes.
    void fallbackRespectsArchiveUuids() {
        Json stored = find(QStringLiteral("Mince"), QStringLiteral("2024-05-01T10:00:00"), 49.1, 16.1);
        stored["find_uuid"] = "uuid-a";
        QVERIFY(c.import(c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({stored})}})).success);
        Json other = find(QStringLiteral("Mince"), QStringLiteral("2024-05-01T12:00:00"), 49.1, 16.1);
        other["find_uuid"] = "uuid-b";
        // "other" comes first: by name and day it would take the find that is uuid-a's.
        const QString path = c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({other, stored})}});
        // "stored" matches its row by uuid-a, so "other" cannot take that row and is new: one
        // imported, one skipped.
        const ImportResult r = c.import(path);
        QCOMPARE(r.importedCount, 1);
        QCOMPARE(r.duplicatesSkipped, 1);
        const auto rows = c.rows(QStringLiteral("SELECT find_uuid FROM finds ORDER BY id"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].readString("find_uuid"), QStringLiteral("uuid-a"));
        QCOMPARE(rows[1].readString("find_uuid"), QStringLiteral("uuid-b"));

        // A stored find matched by name and day takes the archive's UUID.
        c.db->executeSql(QStringLiteral("UPDATE finds SET find_uuid = 'old' WHERE find_uuid = 'uuid-b'"));
        // With the uuid-b row renamed to 'old', "stored" still matches by uuid-a, and "other"
        // falls back to name and day on the 'old' row. Both are skipped.
        QCOMPARE(c.import(path).duplicatesSkipped, 2);
        // The fallback match wrote the archive's UUID into the 'old' row, so exactly one row holds
        // uuid-b again.
        QCOMPARE(c.rows(QStringLiteral("SELECT COUNT(*) AS n FROM finds WHERE find_uuid = 'uuid-b'"))[0].readInt("n"), 1);
    }

    // Two finds of one archive: equal UUIDs are one find (the first is imported, the second
    // skipped, in the preview as in the import); equal names and days or positions without a
    // shared UUID stay two finds.
    void pairInOneArchive_data() {
        QTest::addColumn<QString>("uuidA");
        QTest::addColumn<QString>("uuidB");
        QTest::addColumn<bool>("sameNameDayPlace");
        QTest::addColumn<int>("imported");
        QTest::addColumn<int>("skipped");
        // "same" goes into source_uuid for both finds, so they are one find although every other
        // field differs.
        QTest::newRow("same UUID, different finds") << "same" << "same" << false << 1 << 1;
        QTest::newRow("same UUID, same name and place") << "same" << "same" << true << 1 << 1;
        // The "f:" prefix puts "same" into find_uuid, which identifies a find just as source_uuid
        // does.
        QTest::newRow("same UUID by find_uuid") << "f:same" << "f:same" << false << 1 << 1;
        QTest::newRow("different UUIDs, same name and place") << "u1" << "u2" << true << 2 << 0;
        // Two equal finds without any UUID stay two finds within one archive.
        QTest::newRow("no UUIDs, same name and place") << "" << "" << true << 2 << 0;
        // An empty source_uuid is no UUID, so the two differing finds are both imported.
        QTest::newRow("empty source_uuid both") << "s:" << "s:" << false << 2 << 0;
    }
    void pairInOneArchive() {
        QFETCH(QString, uuidA);
        QFETCH(QString, uuidB);
        QFETCH(bool, sameNameDayPlace);
        QFETCH(int, imported);
        QFETCH(int, skipped);
        Json a = find(QStringLiteral("Mince"), QStringLiteral("2024-05-01"), 49.1, 16.1);
        // b is a copy of a when sameNameDayPlace is set. Otherwise it differs in name, day and
        // position, so only a UUID can join the two.
        Json b = sameNameDayPlace ? a : find(QStringLiteral("Spona"), QStringLiteral("2024-06-01"), 50.1, 17.1);
        // Encodes the UUID column as a prefix: "f:" puts the rest into find_uuid, "s:" into
        // source_uuid even when the rest is empty, any other non-empty text goes whole into
        // source_uuid, and "" sets nothing.
        auto setUuid = [](Json &f, const QString &u) {
            if (u.startsWith("f:"))
                f["find_uuid"] = u.mid(2).toStdString();
            else if (u.startsWith("s:"))
                f["source_uuid"] = u.mid(2).toStdString();
            else if (!u.isEmpty())
                f["source_uuid"] = u.toStdString();
        };
        setUuid(a, uuidA);
        setUuid(b, uuidB);
        const QString path = c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({a, b})}});
        const ZipInfo info = c.service->getZipInfo(path);
        QCOMPARE(info.newFindsCount, imported);
        QCOMPARE(info.duplicateFindsCount, skipped);
        const ImportResult r = c.import(path);
        QCOMPARE(r.importedCount, imported);
        QCOMPARE(r.duplicatesSkipped, skipped);
        QCOMPARE(c.count("finds"), imported);
        const auto names = c.rows(QStringLiteral("SELECT nazev FROM finds ORDER BY id"));
        QCOMPARE(names.first().readString("nazev"), QStringLiteral("Mince"));  // the first one stays
        // When the pair shares a real UUID, the single stored row carries it.
        if (uuidA == uuidB && !uuidA.startsWith("s:") && !uuidA.isEmpty())
            QCOMPARE(c.rows(QStringLiteral("SELECT COUNT(DISTINCT find_uuid) AS n FROM finds"))[0].readInt("n"), 1);
        // Again: everything is found.
        const ImportResult again = c.import(path);
        QCOMPARE(again.importedCount, 0);
        // Every archive find is a duplicate now, also the second one of a pair that was merged:
        // several archive finds can match one stored find by UUID.
        QCOMPARE(again.duplicatesSkipped, 2);
        QCOMPARE(c.count("finds"), imported);
    }

    // A stored find and two archive finds of its UUID: both archive finds are that one find.
    void storedUuidTwiceInArchive() {
        Json a = find(QStringLiteral("A"), QStringLiteral("2024-05-01"), 49.1, 16.1);
        a["source_uuid"] = "kept";
        QVERIFY(c.import(c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({a})}})).success);
        Json b = find(QStringLiteral("B"), QStringLiteral("2024-06-01"), 50.1, 17.1);
        b["source_uuid"] = "kept";
        const QString path = c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({a, b})}});
        // Unlike matching by name and day, a UUID match is not one-to-one. A and B both land on
        // the one stored find, although B differs in name, day and position.
        QCOMPARE(c.service->getZipInfo(path).duplicateFindsCount, 2);
        const ImportResult r = c.import(path);
        QCOMPARE(r.importedCount, 0);
        QCOMPARE(r.duplicatesSkipped, 2);
    }

    // Day of discovery compared in local time on both sides.
    void localDayComparison() {
        QVERIFY(c.import(c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({find("Spona", "2024-05-02T00:30:00", 49.1, 16.1)})}})).success);
        // Lower case and a trailing blank still match the stored "Spona". The positions lie far
        // apart, so only name and day can join them.
        const QString path = c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({find("spona ", "2024-05-02T18:00:00", 50.0, 17.0)})}});
        QCOMPARE(c.service->getZipInfo(path).duplicateFindsCount, 1);
        QCOMPARE(c.import(path).duplicatesSkipped, 1);
        // A zone-qualified time is taken on its local day: 23:30Z on 1 May is 2 May in Prague.
        const QString zoned = c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({find("Spona", "2024-05-01T23:30:00Z", 51.0, 18.0)})}});
        QCOMPARE(c.import(zoned).duplicatesSkipped, 1);
    }

    void positionMatchesWhateverNameAndDay() {
        QVERIFY(c.import(c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({find("A", "2024-05-01", 49.12341, 16.56781)})}})).success);
        // B lies within rounding of A at four decimal places (49.1234 / 16.5678) and matches
        // although name and day differ. C's 49.1236 does not, and C is imported.
        const QString path = c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({find("B", "2023-01-01", 49.12344, 16.56784), find("C", "2023-01-01", 49.1236, 16.5678)})}});
        const ImportResult r = c.import(path);
        QCOMPARE(r.duplicatesSkipped, 1);
        QCOMPARE(r.importedCount, 1);
        QVERIFY(logLines().contains(QStringLiteral("Skipping duplicate by GPS: B (49.12344/16.56784)")));
        // Halves round as SQLite's ROUND does: 49.12345 (a hair below in binary) goes up to 49.1235.
        QVERIFY(c.import(c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({find("D", "2020-01-01", 49.12345, 16.99995)})}})).success);
        // E's 49.12354 and D's 49.12345 both end at 49.1235, and 17.00004 and 16.99995 both end at
        // 17.0000, which makes E a duplicate of D.
        const QString half = c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({find("E", "2021-01-01", 49.12354, 17.00004)})}});
        QCOMPARE(c.service->getZipInfo(half).duplicateFindsCount, 1);
        QCOMPARE(c.import(half).duplicatesSkipped, 1);
    }

    void withoutDuplicateTestsEverythingAgain() {
        const QString path = c.write(standardArchive());
        QVERIFY(c.import(path).success);
        // With the first flag false, the find is stored again and gets a second photo file of its
        // own. The area is still matched and not doubled.
        const ImportResult r = c.import(path, false, true, true);
        QCOMPARE(r.importedCount, 1);
        QCOMPARE(c.count("finds"), 2);
        QCOMPARE(c.count("photos"), 2);
        QCOMPARE(c.photoFiles().size(), 2);
        // Areas are not doubled; without their switch they are.
        QCOMPARE(c.count("prospections"), 1);
        // With the second flag false instead, the area is stored again.
        QVERIFY(c.import(path, true, false, true).success);
        QCOMPARE(c.count("prospections"), 2);
    }

    void areaIdsOfFinds() {
        QVERIFY(c.import(c.write(Json{{"app", "Kelmora"}, {"prospections", Json::array({{{"id", 1}, {"name", "Les"}, {"points", Json::array()}}})}})).success);
        const qint64 stored = c.rows(QStringLiteral("SELECT id FROM prospections"))[0].readInt("id");
        Json f1 = find("F1", "2024-01-01", 1, 1), f2 = find("F2", "2024-01-01", 2, 2), f3 = find("F3", "2024-01-01", 3, 3);
        f1["prospection_id"] = 10;
        f2["prospection_id"] = 11;
        f3["prospection_id"] = 99;
        // "LES" matches the stored "Les" regardless of case, so f1 takes the stored id. Area 11
        // has no points key and is skipped. Area 12 has neither name nor points. f3's 99 names no
        // area at all.
        const Json doc = {{"app", "Kelmora"},
                          {"prospections", Json::array({{{"id", 10}, {"name", "LES"}}, {{"id", 11}, {"name", "Bez obrysu"}}, {{"id", 12}}})},
                          {"finds", Json::array({f1, f2, f3})}};
        QVERIFY(c.import(c.write(doc)).success);
        const auto rows = c.rows(QStringLiteral("SELECT nazev, prospection_id FROM finds ORDER BY id"));
        QCOMPARE(rows[0].readInt("prospection_id"), stored);
        // A find whose archive area was skipped or never existed gets NULL, not the archive's
        // number.
        QVERIFY(rows[1].isNull("prospection_id"));
        QVERIFY(rows[2].isNull("prospection_id"));
        QCOMPARE(c.count("prospections"), 1);
        // The warning lists the keys the area entry did have.
        QVERIFY(logLines().contains(QStringLiteral("Prospection \"Bez obrysu\": missing polygon/points key, skipping. Keys: [id, name]")));
    }

    void areaColoursAndNames() {
        const Json doc = {{"app", "Kelmora"},
                          {"prospections", Json::array({{{"id", 1}, {"color", -16777216}, {"points", Json::array()}},
                                                        {{"id", 2}, {"color", "red"}, {"points", Json::array()}},
                                                        {{"id", 3}, {"color", 1.5}, {"points", Json::array()}},
                                                        {{"id", 4}, {"color", 0x12ABCD}, {"polygon", Json::array()}, {"points", Json::array({{{"lat", 1}, {"lon", 2}}})}},
                                                        {{"id", 5.0}, {"name", "Real id"}, {"points", Json::array()}}})}};
        // Area matching is off here, so every entry that is accepted gets its own row. Five
        // entries give four rows.
        QVERIFY(c.import(c.write(doc), true, false, true).success);
        const auto rows = c.rows(QStringLiteral("SELECT nazev_prospekce, color, point_count FROM prospections ORDER BY id"));
        QCOMPARE(rows.size(), 4);
        // An unnamed area is named from its archive id.
        QCOMPARE(rows[0].readString("nazev_prospekce"), QStringLiteral("Prospekce 1"));
        // -16777216 is 0xFF000000 read as a signed 32-bit value. Dropping the top byte leaves
        // #000000.
        QCOMPARE(rows[0].readString("color"), QStringLiteral("#000000"));
        // A colour given as text is stored as it stands.
        QCOMPARE(rows[1].readString("color"), QStringLiteral("red"));
        // 1.5 is no integer colour, so the area default #4CAF50 is stored.
        QCOMPARE(rows[2].readString("color"), QStringLiteral("#4CAF50"));
        // 0x12ABCD is written as six upper-case hex digits.
        QCOMPARE(rows[3].readString("color"), QStringLiteral("#12ABCD"));
        QCOMPARE(rows[3].readInt("point_count"), 0);  // the empty "polygon" comes first
    }

    // Each warning text, and what stays in the catalogue.
    void warnings() {
        Json missing = find("X", "2024-01-01", 1, 1);
        // Without "stav" the find lacks a required field; the warning names it by its nazev "X".
        missing.erase("stav");
        Json nullName = find("Y", "2024-01-01", 2, 2);
        // A null nazev counts as missing, and the warning then calls the find "unknown".
        nullName["nazev"] = nullptr;
        // 201 characters is one over the 200 allowed, which fails validation rather than the
        // required-field check.
        Json longName = find(QString(201, QLatin1Char('m')), "2024-01-01", 3, 3);
        Json emptyName = find("", "2024-01-01", 4, 4);
        Json photos = find("Foto", "2024-01-01", 5, 5);
        // Of four references, "photos/1.jpg" and "photos/3.jpg" exist. "missing.jpg" has no entry,
        // and "photos/dir/" is a folder entry without content.
        photos["foto_files"] = Json::array({"photos/1.jpg", "photos/missing.jpg", "photos/dir/", "photos/3.jpg"});
        const QString path = c.write(ArchiveBuilder()
                                         .addJson(text(Json{{"app", "Kelmora"}, {"finds", Json::array({missing, nullName, longName, emptyName, photos})}}))
                                         .addFile(QByteArray("photos/1.jpg"), "one")
                                         .addFolder("photos/dir")
                                         .addFile(QByteArray("photos/3.jpg"), "three"));
        const ImportResult r = c.import(path);
        QVERIFY(r.success);
        QCOMPARE(r.importedCount, 1);
        QCOMPARE(r.duplicatesSkipped, 0);
        // Four find warnings come first, in archive order, followed by the two photo warnings of
        // the one find that was stored.
        QCOMPARE(r.warnings.size(), 6);
        QCOMPARE(r.warnings[0], QStringLiteral("Skipping find with missing required fields: X"));
        QCOMPARE(r.warnings[1], QStringLiteral("Skipping find with missing required fields: unknown"));
        QVERIFY(r.warnings[2].startsWith(QStringLiteral("Failed to import find \"%1\": Sorry, FindsCompanion(").arg(QString(201, 'm'))));
        QVERIFY(r.warnings[2].endsWith(QStringLiteral("• name: Must at most be 200 characters long.\n")));
        QVERIFY(r.warnings[3].startsWith(QStringLiteral("Failed to import find \"\": Sorry, FindsCompanion(")));
        QVERIFY(r.warnings[3].endsWith(QStringLiteral("• name: Must at least be 1 characters long.\n")));
        QCOMPARE(r.warnings[4], QStringLiteral("Failed to import photo photos/missing.jpg: Exception: Photo not found: photos/missing.jpg"));
        QCOMPARE(r.warnings[5], QStringLiteral("Photo photos/dir/ has no content"));
        QCOMPARE(r.message, std::optional<QString>(QStringLiteral("6 warnings occurred")));
        // Only "Foto" is stored, with its two readable photos both in the table and on disk.
        QCOMPARE(c.count("finds"), 1);
        QCOMPARE(c.count("photos"), 2);
        QCOMPARE(c.photoFiles().size(), 2);
    }

    // A bad value fails its find before anything of it is written.
    void badValuesLeaveNoHalfFind_data() {
        QTest::addColumn<QByteArray>("findJson");
        QTest::addColumn<QString>("warning");
        // A valid find; each row adds or changes one field so that exactly that field fails.
        const QByteArray base = R"("nazev":"Z","material":"m","stav":"s","latitude":1,"longitude":2,"datum_nalezeni":"2024-01-01")";
        // 7.0 is a real in JSON and is refused for the integer column even though it is whole.
        QTest::newRow("integer written as real") << QByteArray("{" + base + R"(,"gps_satellites":7.0,"foto_files":["p.jpg"]})")
                                                 << "Failed to import find \"Z\": FormatException: Invalid value for \"gps_satellites\" (expected an integer): 7.0";
        QTest::newRow("photo item not a text") << QByteArray("{" + base + R"(,"foto_files":["p.jpg",3]})")
                                               << "Failed to import find \"Z\": FormatException: Invalid value for \"foto_files\" (expected a list of texts): [\"p.jpg\",3]";
        QTest::newRow("photo list not a list") << QByteArray("{" + base + R"(,"foto_files":"p.jpg"})")
                                               << "Failed to import find \"Z\": FormatException: Invalid value for \"foto_files\" (expected a list of texts): \"p.jpg\"";
        QTest::newRow("latitude a text") << QByteArray(R"({"nazev":"Z","material":"m","stav":"s","latitude":"1","longitude":2,"datum_nalezeni":"2024-01-01"})")
                                         << "Failed to import find \"Z\": FormatException: Invalid value for \"latitude\" (expected a number): \"1\"";
        QTest::newRow("date not a date") << QByteArray(R"({"nazev":"Z","material":"m","stav":"s","latitude":1,"longitude":2,"datum_nalezeni":"1.1.2024"})")
                                         << "Failed to import find \"Z\": FormatException: Invalid date format: 1.1.2024";
        QTest::newRow("notes a number") << QByteArray("{" + base + R"(,"poznamka":5})")
                                        << "Failed to import find \"Z\": FormatException: Invalid value for \"poznamka\" (expected a text): 5";
    }
    void badValuesLeaveNoHalfFind() {
        QFETCH(QByteArray, findJson);
        QFETCH(QString, warning);
        const QString path = c.write(ArchiveBuilder()
                                         .addJson(R"({"app":"Kelmora","finds":[)" + findJson + "]}")
                                         .addFile(QByteArray("p.jpg"), "photo"));
        const ImportResult r = c.import(path);
        QVERIFY(r.success);
        // Exactly one warning. p.jpg exists in the archive, yet neither a photo row nor a file is
        // written, because the find fails before it is stored.
        QCOMPARE(r.warnings, QStringList{warning});
        QCOMPARE(r.importedCount, 0);
        QCOMPARE(c.count("finds"), 0);
        QCOMPARE(c.count("photos"), 0);
        QVERIFY(c.photoFiles().isEmpty());
    }

    void depthAndSatellites() {
        Json f = find("H", "2024-01-01", 1, 1);
        f["hloubka"] = -3.7;
        f["gps_satellites"] = 7;
        Json g = find("I", "2024-01-01", 2, 2);
        g["hloubka"] = 35.0;
        QVERIFY(c.import(c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({f, g})}})).success);
        const auto rows = c.rows(QStringLiteral("SELECT hloubka, gps_satellites FROM finds ORDER BY id"));
        // -3.7 becomes -3: the value is truncated toward zero, not rounded down.
        QCOMPARE(rows[0].readInt("hloubka"), -3);
        QCOMPARE(rows[0].readInt("gps_satellites"), 7);
        QCOMPARE(rows[1].readInt("hloubka"), 35);
    }

    void uuidChoice() {
        Json a = find("A", "2024-01-01", 1, 1), b = find("B", "2024-01-01", 2, 2);
        a["source_uuid"] = "";
        a["find_uuid"] = "A1";
        b["find_uuid"] = "A1";
        // Find matching is off, so both finds are stored although they share find_uuid "A1".
        QVERIFY(c.import(c.write(Json{{"app", "Kelmora"}, {"finds", Json::array({a, b})}}), false, true, true).success);
        const auto rows = c.rows(QStringLiteral("SELECT find_uuid FROM finds ORDER BY id"));
        // a has an empty source_uuid next to find_uuid A1 and ends with a generated 36-character
        // UUID. b has only find_uuid and keeps A1.
        QVERIFY(rows[0].readString("find_uuid") != QStringLiteral("A1"));
        QCOMPARE(rows[0].readString("find_uuid").size(), 36);  // a random one of its own
        QCOMPARE(rows[1].readString("find_uuid"), QStringLiteral("A1"));
    }

    // Photo entry names never lead outside the photos folder.
    void photoNamesStayInsidePhotosFolder() {
        Json f = find("P", "2024-01-01", 1, 1);
        f["foto_files"] = Json::array({"../../evil.jpg", "photos/..", "a/b/./c.jpg"});
        const QString path = c.write(ArchiveBuilder()
                                         .addJson(text(Json{{"app", "Kelmora"}, {"finds", Json::array({f})}}))
                                         .addFile(QByteArray("..\\..\\evil.jpg"), "evil")
                                         .addFile(QByteArray("photos/.."), "dots")
                                         .addFile(QByteArray("a/b/./c.jpg"), "c"));
        // A list of every file under the home folder before the import, so the files the import
        // adds can be singled out afterwards.
        const QStringList before = Catalogue::allFiles(TestEnv::home());
        const ImportResult r = c.import(path);
        QVERIFY(r.success);
        QCOMPARE(r.importedCount, 1);
        // "photos/.." leaves no usable file name and is refused. The other two photos are stored
        // with their folders stripped.
        QCOMPARE(r.warnings, QStringList{QStringLiteral("Failed to import photo photos/..: Exception: Invalid photo file name: photos/..")});
        const qint64 id = c.rows(QStringLiteral("SELECT id FROM finds"))[0].readInt("id");
        QCOMPARE(c.photoFiles(), (QStringList{QStringLiteral("%1_c.jpg").arg(id), QStringLiteral("%1_evil.jpg").arg(id)}));
        QStringList added = Catalogue::allFiles(TestEnv::home());
        for (const QString &p : before)
            added.removeAll(p);
        // Every added file lies in the photos folder or starts with the database file path, which
        // also covers side files named after the database.
        for (const QString &p : added)
            QVERIFY2(p.startsWith(DataFolder::path() + QStringLiteral("/photos/")) || p.startsWith(DataFolder::databaseFilePath()), qPrintable(p));
    }

    void brokenPhotoEntry() {
        Json f = find("P", "2024-01-01", 1, 1);
        f["foto_files"] = Json::array({"photos/bad.jpg", "photos/good.jpg"});
        const QString path = c.write(ArchiveBuilder()
                                         .addJson(text(Json{{"app", "Kelmora"}, {"finds", Json::array({f})}}))
                                         .addBadCrc("photos/bad.jpg", "corrupted bytes")
                                         .addFile(QByteArray("photos/good.jpg"), "good"));
        const ImportResult r = c.import(path);
        QCOMPARE(r.importedCount, 1);
        QCOMPARE(r.warnings.size(), 1);
        QVERIFY2(r.warnings[0].startsWith(QStringLiteral("Failed to import photo photos/bad.jpg: Exception: Cannot read entry photos/bad.jpg")), qPrintable(r.warnings[0]));
        // The readable photo is stored and the find stays imported.
        QCOMPARE(c.count("photos"), 1);
    }

    // Archives that fail: the import's result and the preview's error; nothing is written.
    void badArchives_data() {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("importError");
        QTest::addColumn<QString>("previewError");
        QTest::newRow("not a ZIP") << QByteArray("plain text") << "FormatException: Invalid ZIP archive" << "FormatException: Invalid ZIP archive";
        QTest::newRow("truncated directory") << ArchiveBuilder().addJson(R"({"app":"Kelmora"})").addFile(QByteArray("x"), "y").truncateCentralDirectory().bytes()
                                             << "FormatException: Invalid ZIP archive" << "FormatException: Invalid ZIP archive";
        // data.json inside a folder does not count: the document must sit at the archive's top
        // level. The import and the preview report this with different texts.
        QTest::newRow("no data.json") << ArchiveBuilder().addFile(QByteArray("export/data.json"), R"({"app":"Kelmora"})").bytes()
                                      << "FormatException: data.json not found in ZIP" << "Bad state: No element";
        // 22 bytes of the document precede the 0xFF, which is why the offset reads 22.
        QTest::newRow("invalid UTF-8") << ArchiveBuilder().addJson("{\"app\":\"Kelmora\",\"x\":\"\xFF\"}").bytes()
                                       << "FormatException: Invalid UTF-8 byte (at offset 22)" << "FormatException: Invalid UTF-8 byte (at offset 22)";
        QTest::newRow("not JSON") << ArchiveBuilder().addJson("{\"app\":").bytes()
                                  << "FormatException: [json.exception.parse_error.101]" << "FormatException: [json.exception.parse_error.101]";
        // The root of the document must be a JSON object; a list is refused.
        QTest::newRow("root a list") << ArchiveBuilder().addJson("[]").bytes()
                                     << "FormatException: data.json does not hold a JSON object" << "FormatException: data.json does not hold a JSON object";
        const QString czech = QString::fromUtf8("FormatException: Nepodporovaný formát souboru. Importovat lze pouze zálohy z aplikace Kelmora.");
        // The app name must match exactly, with no blank and no change of case, and the preview
        // reports a different text than the import.
        QTest::newRow("other app") << ArchiveBuilder().addJson(R"({"app":"Other","finds":[]})").bytes()
                                   << "FormatException: Invalid ZIP format - not from Kelmora app" << czech;
        QTest::newRow("app with a space") << ArchiveBuilder().addJson(R"({"app":"Kelmora "})").bytes()
                                          << "FormatException: Invalid ZIP format - not from Kelmora app" << czech;
        QTest::newRow("app in lower case") << ArchiveBuilder().addJson(R"({"app":"kelmora"})").bytes()
                                           << "FormatException: Invalid ZIP format - not from Kelmora app" << czech;
        // Valid areas and tracks come before "finds", yet a wrong "finds" fails the whole archive
        // and leaves no area or track behind.
        const QByteArray goodParts = R"("prospections":[{"id":1,"name":"A","points":[]}],"tracks":[{"name":"T","points":[{"lat":1,"lon":2}]}])";
        QTest::newRow("finds not a list") << ArchiveBuilder().addJson(R"({"app":"Kelmora",)" + goodParts + R"(,"finds":{"a":1}})").bytes()
                                          << "FormatException: Invalid value for \"finds\" (expected a list): {\"a\":1}"
                                          << "FormatException: Invalid value for \"finds\" (expected a list): {\"a\":1}";
        QTest::newRow("tracks not a list") << ArchiveBuilder().addJson(R"({"app":"Kelmora","prospections":[{"id":1,"name":"A","points":[]}],"tracks":"T"})").bytes()
                                           << "FormatException: Invalid value for \"tracks\" (expected a list): \"T\""
                                           << "FormatException: Invalid value for \"tracks\" (expected a list): \"T\"";
    }
    void badArchives() {
        QFETCH(QByteArray, archive);
        QFETCH(QString, importError);
        QFETCH(QString, previewError);
        // ++c.archives gives every row its own file name in the shared directory.
        const QString path = c.dir.filePath(QStringLiteral("bad%1.zip").arg(++c.archives));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(archive);
        f.close();
        QString got;
        // getZipInfo reports failure by throwing. Its text is compared by prefix, because some
        // texts go on after the fixed part.
        try {
            c.service->getZipInfo(path);
            got = QStringLiteral("<no error>");
        } catch (const KelmoraError &e) {
            got = e.text();
        }
        QVERIFY2(got.startsWith(previewError), qPrintable(got));
        const ImportResult r = c.import(path);
        QVERIFY(!r.success);
        QVERIFY2(r.message && r.message->startsWith(importError), qPrintable(r.message.value_or("<none>")));
        QCOMPARE(r.importedCount, 0);
        QVERIFY(r.warnings.isEmpty());
        // A failed archive writes no area, track or find.
        QCOMPARE(c.count("prospections") + c.count("tracks") + c.count("finds"), 0);
    }

    // Entries larger than the limits are entry errors, whatever their headers claim.
    void entryLimits() {
        Json f = find("Big", "2024-01-01", 1, 1);
        f["foto_files"] = Json::array({"photos/big.jpg", "photos/lies.jpg", "photos/small.jpg"});
        const QString path = c.write(ArchiveBuilder()
                                         .addJson(text(Json{{"app", "Kelmora"}, {"finds", Json::array({f})}}))
                                         .addFile(QByteArray("photos/big.jpg"), QByteArray(3000, 'x'))
                                         .addWithClaimedSize("photos/lies.jpg", QByteArray(2000, 'y'), 10)
                                         .addFile(QByteArray("photos/small.jpg"), "small"));
        // The first number limits data.json, as the {16, 1024} run below shows. Photos over 1024
        // bytes fail one by one while the find is imported.
        ImportServiceDesktop limited(*c.db, *c.photos, ArchiveLimits{1024, 1024});
        const ImportResult r = limited.importZipFile(path, true, true, true);
        QVERIFY(r.success);
        QCOMPARE(r.importedCount, 1);
        QCOMPARE(r.warnings.size(), 2);
        QCOMPARE(r.warnings[0], QStringLiteral("Failed to import photo photos/big.jpg: Exception: Entry photos/big.jpg is larger than 1024 bytes"));
        QVERIFY2(r.warnings[1].startsWith(QStringLiteral("Failed to import photo photos/lies.jpg: Exception: ")), qPrintable(r.warnings[1]));
        QCOMPARE(c.count("photos"), 1);
        // A document over its limit fails the import before anything is written.
        ImportServiceDesktop tiny(*c.db, *c.photos, ArchiveLimits{16, 1024});
        // data.json is larger than 16 bytes, so the whole import fails with a plain Exception. The
        // finds count stays at the 1 from the run above.
        const ImportResult t = tiny.importZipFile(path, true, true, true);
        QVERIFY(!t.success);
        QCOMPARE(*t.message, QStringLiteral("Exception: Entry data.json is larger than 16 bytes"));
        QCOMPARE(c.count("finds"), 1);
    }

    void missingFile() {
        // A path that does not exist gives a plain Exception, not a FormatException.
        const ImportResult r = c.import(c.dir.filePath(QStringLiteral("nothing.zip")));
        QVERIFY(!r.success);
        QVERIFY(r.message->startsWith(QStringLiteral("Exception: Cannot open file")));
    }

    // The import runs on a worker thread with its own connection and reports progress.
    void workerThreadWithProgress() {
        QJsonArray dummy;
        Json finds = Json::array();
        for (int i = 0; i < 25; ++i)
            finds.push_back(find(QStringLiteral("F%1").arg(i), QStringLiteral("2024-01-01"), 40 + i, 10));
        const QString path = c.write(Json{{"app", "Kelmora"}, {"finds", finds}});
        // The UI thread's connection is opened first, so the worker's own connection to the same
        // database file exists beside it.
        c.count("finds");  // the UI thread's connection is open
        ImportResult result;
        QList<QPair<int, int>> steps;
        QThread *worker = QThread::create([&] {
            // The worker builds its own database, photo service and import service. Nothing
            // created on the UI thread is used inside it.
            AppDatabase db(DataFolder::databaseFilePath());
            PhotoService photos(db);
            ImportServiceDesktop service(db, photos);
            // The progress callback runs on the worker thread. steps and result are read only
            // after wait() has returned.
            result = service.importZipFile(path, true, true, true, [&](int done, int total) { steps.append({done, total}); });
        });
        worker->start();
        // Waits up to 30 s for the thread to finish.
        QVERIFY(worker->wait(30000));
        delete worker;
        QVERIFY(result.success);
        QCOMPARE(result.importedCount, 25);
        // One progress call per find, the last reporting 25 of 25.
        QCOMPARE(steps.size(), 25);
        QCOMPARE(steps.last(), qMakePair(25, 25));
        QCOMPARE(c.count("finds"), 25);
        // The log also reports progress, with a line at 20 of 25.
        QVERIFY(logLines().contains(QStringLiteral("Imported 20/25 finds...")));
    }
};

KELMORA_TEST_MAIN_CORE(TestImportArchive)
#include "test_import_archive.moc"
