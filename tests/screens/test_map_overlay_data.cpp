// The map's point-list caches of one kind of overlay, without widgets: what a decode brings is
// kept only for the latest reload and for rows still there, rows that go take their lists with
// them, and a row takes one write at a time.
#include <QGuiApplication>
#include <QTest>
#include <algorithm>

#include "screens/desktop/map/map_overlay_data.h"
#include "support/test_main.h"

namespace {
MapOverlayEntry entry(qint64 id, const QString &points = QStringLiteral("[{\"lat\":49.1,\"lon\":16.6}]")) {
    MapOverlayEntry e;
    e.id = id;
    e.name = QStringLiteral("Row %1").arg(id);
    e.pointsText = points;
    return e;
}

QVector<MapOverlayData::Decoded> decodeAll(const QVector<MapOverlayData::Job> &jobs) {
    QVector<MapOverlayData::Decoded> out;
    for (const MapOverlayData::Job &job : jobs)
        out.push_back(MapOverlayData::decode(job));
    return out;
}

QList<qint64> jobIds(const QVector<MapOverlayData::Job> &jobs) {
    QList<qint64> ids;
    for (const MapOverlayData::Job &job : jobs)
        ids << job.id;
    return ids;
}
}  // namespace

class MapOverlayDataTest : public QObject {
    Q_OBJECT
private slots:
    void decodeKeepsOnlyPositionsTheMapCanShow_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");  // -1: does not read
        QTest::newRow("two points") << R"([{"lat":49.1,"lon":16.6},{"lat":49.2,"lon":16.7}])" << 2;
        QTest::newRow("latitude past the pole") << R"([{"lat":91,"lon":16.6},{"lat":49.2,"lon":16.7}])" << 1;
        QTest::newRow("longitude past 180") << R"([{"lat":49.1,"lon":180.5}])" << 0;
        QTest::newRow("empty list") << "[]" << 0;
        QTest::newRow("not a list") << "{\"lat\":49.1}" << -1;
        QTest::newRow("cut off") << R"([{"lat":49.1,"lon":)" << -1;
    }
    void decodeKeepsOnlyPositionsTheMapCanShow() {
        QFETCH(QString, text);
        QFETCH(int, count);
        const auto points = MapOverlayData::decodePoints(text);
        QCOMPARE(points ? int(points->size()) : -1, count);
        // A list that does not read is decoded once, to nothing, and not tried again.
        MapOverlayData data;
        const auto jobs = data.sync({entry(7, text)});
        QVERIFY(data.accept(data.serial(), decodeAll(jobs), {7}));
        QVERIFY(data.contains(7));
        QCOMPARE(int(data.points(7).size()), std::max(count, 0));
        QVERIFY(data.sync({entry(7, text)}).isEmpty());
    }

    void decodesAreAskedOnceAndKeptOnlyForTheLatestReload() {
        MapOverlayData data;
        const auto first = data.sync({entry(1), entry(2)});
        QCOMPARE(jobIds(first), (QList<qint64>{1, 2}));
        QVERIFY(data.sync({entry(1), entry(2)}).isEmpty());  // already being decoded
        const quint64 before = data.serial();
        data.forget();  // a reload while the first decode runs
        const auto second = data.sync({entry(1), entry(2)});
        QCOMPARE(jobIds(second), (QList<qint64>{1, 2}));
        QVERIFY(!data.accept(before, decodeAll(first), {1, 2}));
        QVERIFY(!data.contains(1) && data.isPending(1));
        QVERIFY(data.accept(data.serial(), decodeAll(second), {1, 2}));
        QVERIFY(data.contains(1) && data.contains(2) && !data.isPending(1));
        QVERIFY(data.shape(1));
    }

    void listsGoWithTheirRows() {
        MapOverlayData data;
        QVERIFY(data.accept(data.serial(), decodeAll(data.sync({entry(1), entry(2), entry(3)})), {1, 2, 3}));
        // Row 2 deleted elsewhere while its decode ran: not kept, and decoded again should it come back.
        const auto jobs = data.sync({entry(1), entry(3), entry(4)});
        QCOMPARE(jobIds(jobs), QList<qint64>{4});
        QVERIFY(!data.contains(2) && !data.shape(2));
        QVERIFY(data.accept(data.serial(), decodeAll(jobs), {1, 3}));
        QVERIFY(!data.contains(4) && !data.isPending(4));
        QCOMPARE(jobIds(data.sync({entry(1), entry(3), entry(4)})), QList<qint64>{4});
        data.remove(3);
        QVERIFY(!data.contains(3) && !data.shape(3));
        QVERIFY(data.contains(1));
    }

    void aRowTakesOneWriteAtATime() {
        MapOverlayData data;
        QVERIFY(data.startWrite(1));
        QVERIFY(!data.startWrite(1));
        QVERIFY(data.startWrite(2));
        data.endWrite(1);
        QVERIFY(data.startWrite(1));
        data.endWrites();
        QVERIFY(data.startWrite(1) && data.startWrite(2));
    }
};

KELMORA_TEST_MAIN_GUI(MapOverlayDataTest)
#include "test_map_overlay_data.moc"
