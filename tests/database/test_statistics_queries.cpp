// The statistics queries on small seeded catalogues (time zone Europe/Prague).
#include "database/app_database.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <memory>

namespace {

// Default values for one inserted find. The SqlValue{} fields are empty values, which the tests
// treat as NULL.
struct Seed {
    QString material = QStringLiteral("Bronz");
    QString condition = QStringLiteral("dobrý");
    SqlValue depth{};
    QDateTime discovered = QDateTime(QDate(2024, 5, 1), QTime(12, 0));
    SqlValue categoryId{};
    SqlValue prospectionId{};
};

// Builds a time in the process's local zone. The noon default keeps each date clear of midnight
// and of UTC day changes.
QDateTime local(int y, int m, int d, int h = 12, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

QStringList keysOf(const TextCounts &counts) { return counts.keys(); }

// Counts are taken in entries() order, which follows the query's own order, so keys and values
// stay paired by index.
QList<qint64> valuesOf(const TextCounts &counts) {
    QList<qint64> out;
    for (const auto &e : counts.entries())
        out.append(e.count);
    return out;
}

}  // namespace

// init gives each test a new file (s1.db, s2.db and so on) and cleanup destroys its object, so no
// test sees another's finds.
class TestStatisticsQueries : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_db;
    int m_fileNo = 0;

    void add(const Seed &seed) {
        // Every find has the same name and coordinates. Condition goes to stav and depth to
        // hloubka, and the discovery time is stored as seconds since the epoch.
        m_db->executeSql(QStringLiteral("INSERT INTO finds (nazev, material, stav, hloubka, latitude, longitude, "
                                        "datum_nalezeni, category_id, prospection_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("F"), seed.material, seed.condition, seed.depth, 49.2, 16.6,
                          seed.discovered.toSecsSinceEpoch(), seed.categoryId, seed.prospectionId});
    }
    void addMany(int n, Seed seed) {
        for (int i = 0; i < n; ++i)
            add(seed);
    }
    // last_insert_rowid runs on the same connection as the insert, so it returns that row's id.
    // The NULL parent default makes a root category.
    qint64 category(const QString &name, SqlValue parent = SqlValue()) {
        m_db->executeSql(QStringLiteral("INSERT INTO categories (name, parent_id) VALUES (?, ?)"), {name, parent});
        return m_db->querySql(QStringLiteral("SELECT last_insert_rowid() AS id")).first().readInt(QStringLiteral("id"));
    }

private slots:
    void init() { m_db = std::make_unique<AppDatabase>(m_dir.filePath(QStringLiteral("s%1.db").arg(++m_fileNo))); }
    void cleanup() { m_db.reset(); }

    void emptyCatalogue() {
        QVERIFY(m_db->getMaterialCounts().isEmpty());
        QVERIFY(m_db->getConditionCounts().isEmpty());
        QVERIFY(m_db->getCategoryCounts().isEmpty());
        QVERIFY(m_db->getProspectionFindsCounts().isEmpty());
        QVERIFY(m_db->getFindsByYear().isEmpty());
        const TextCounts depth = m_db->getDepthDistribution();
        // All six bands appear even when empty, labelled with en dashes between the limits.
        QCOMPARE(keysOf(depth), (QStringList{"<10", QStringLiteral("10\u201320"), QStringLiteral("20\u201330"), QStringLiteral("30\u201340"),
                                             QStringLiteral("40\u201350"), ">50"}));
        QCOMPARE(valuesOf(depth), (QList<qint64>{0, 0, 0, 0, 0, 0}));
        const QList<TimelineMonth> timeline = m_db->getFindsTimeline();
        // The timeline always has twelve months, each with a zero count when the catalogue is
        // empty.
        QCOMPARE(timeline.size(), 12);
        for (const TimelineMonth &m : timeline)
            QCOMPARE(m.count, 0);
    }

    void depthBands() {
        for (const SqlValue &d : {SqlValue(qint64(9)), SqlValue(qint64(10)), SqlValue(qint64(19)), SqlValue(qint64(20)),
                                  SqlValue(qint64(49)), SqlValue(qint64(50)), SqlValue(qint64(-3)), SqlValue()})
            add(Seed{.depth = d});
        // 9 and -3 below ten; 10 and 19 in the first band; exactly 50 above; NULL nowhere.
        QCOMPARE(valuesOf(m_db->getDepthDistribution()), (QList<qint64>{2, 2, 1, 0, 1, 1}));
    }

    void groupedTextsInSqliteOrder() {
        for (const char *m : {"bronz", "Zlato", "Železo", "bronz", "Zlato", "bronz"})
            add(Seed{.material = QString::fromUtf8(m), .condition = QString::fromUtf8(m).toUpper()});
        // Byte order: upper-case ASCII before lower-case, multi-byte UTF-8 after both.
        const TextCounts materials = m_db->getMaterialCounts();
        QCOMPARE(keysOf(materials), (QStringList{"Zlato", "bronz", QStringLiteral("Železo")}));
        // 2 Zlato, 3 bronz and 1 Železo, in key order.
        QCOMPARE(valuesOf(materials), (QList<qint64>{2, 3, 1}));
        QCOMPARE(keysOf(m_db->getConditionCounts()), (QStringList{"BRONZ", "ZLATO", QStringLiteral("ŽELEZO")}));
    }

    void categoriesSummedByNameInOrderOfFirstId() {
        const qint64 keramika = category(QStringLiteral("Keramika"));
        const qint64 fragmentA = category(QStringLiteral("Fragment"), keramika);
        const qint64 antika = category(QStringLiteral("Antika"));
        const qint64 fragmentB = category(QStringLiteral("Fragment"), antika);
        addMany(3, Seed{.categoryId = fragmentA});
        addMany(2, Seed{.categoryId = antika});
        addMany(5, Seed{.categoryId = fragmentB});
        addMany(4, Seed{.categoryId = SqlValue()});
        // Ids 900 and 901 have no category row.
        addMany(1, Seed{.categoryId = qint64(900)});
        addMany(2, Seed{.categoryId = qint64(901)});
        addMany(1, Seed{.categoryId = keramika});
        // Ordered by the first id of each name, not by name; the two "Fragment" sum to 3 + 5,
        // the two deleted categories to 1 + 2; finds without a category are counted nowhere.
        const TextCounts counts = m_db->getCategoryCounts();
        QCOMPARE(keysOf(counts), (QStringList{"Keramika", "Fragment", "Antika", "?"}));
        // Keramika 1, Fragment 3 + 5 = 8, Antika 2, and "?" 1 + 2 = 3.
        QCOMPARE(valuesOf(counts), (QList<qint64>{1, 8, 2, 3}));
    }

    void areaCounts() {
        addMany(2, Seed{.prospectionId = qint64(7)});
        addMany(3, Seed{.prospectionId = qint64(2)});
        // Four finds without a prospection are counted under no id.
        addMany(4, Seed{});
        const IdCounts counts = m_db->getProspectionFindsCounts();
        // Ids come back ascending, and an absent id such as 5 reads as 0.
        QCOMPARE(counts.keys(), (QList<qint64>{2, 7}));
        QCOMPARE(counts.value(2), 3);
        QCOMPARE(counts.value(7), 2);
        QCOMPARE(counts.value(5), 0);
    }

    void yearsAscendingInLocalTime() {
        add(Seed{.discovered = local(2019, 6, 1)});
        add(Seed{.discovered = local(2021, 6, 1)});
        // Inserted out of year order; the result is still ascending.
        add(Seed{.discovered = local(2020, 6, 1)});
        // 23:30 on New Year's Eve is still the old year; 00:30 on 1 January (23:30 UTC) the new one.
        add(Seed{.discovered = local(2020, 12, 31, 23, 30)});
        add(Seed{.discovered = local(2021, 1, 1, 0, 30)});
        const TextCounts years = m_db->getFindsByYear();
        QCOMPARE(keysOf(years), (QStringList{"2019", "2020", "2021"}));
        // 2019 has June; 2020 has June and New Year's Eve; 2021 has June and the first half hour
        // of 1 January.
        QCOMPARE(valuesOf(years), (QList<qint64>{1, 2, 2}));
    }

    void timeline_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("firstMonth");
        QTest::addColumn<QList<qint64>>("counts");
        // Finds below: 15 Jan 2026, 1 Feb 2026 00:30 (23:30 UTC in January), 31 Mar 2026,
        // 1 Dec 2026 00:10, 31 Jan 2027 23:30, 1 Feb 2027 00:30.
        QTest::newRow("January 2027") << local(2027, 1, 15) << QDate(2026, 2, 1)
                                      << QList<qint64>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
        // For December 2026 the months run Jan to Dec 2026, counting 15 Jan, the 1 Feb find, 31
        // Mar and 1 Dec.
        QTest::newRow("December 2026") << local(2026, 12, 14) << QDate(2026, 1, 1)
                                       << QList<qint64>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    }
    void timeline() {
        QFETCH(QDateTime, now);
        QFETCH(QDate, firstMonth);
        QFETCH(QList<qint64>, counts);
        for (const QDateTime &t : {local(2026, 1, 15), local(2026, 2, 1, 0, 30), local(2026, 3, 31, 23, 59),
                                   local(2026, 12, 1, 0, 10), local(2027, 1, 31, 23, 30), local(2027, 2, 1, 0, 30)})
            add(Seed{.discovered = t});
        const QList<TimelineMonth> timeline = m_db->getFindsTimeline(now);
        QCOMPARE(timeline.size(), 12);
        QList<qint64> got;
        for (int i = 0; i < 12; ++i) {
            // Each month's key is local midnight on its first day, eleven months back to the month
            // of now.
            QCOMPARE(timeline[i].month, QDateTime(firstMonth.addMonths(i), QTime(0, 0)));
            got.append(timeline[i].count);
        }
        QCOMPARE(got, counts);
    }

    void failureReachesCaller() {
        // With finds gone, each statistics query must throw rather than return an empty result.
        m_db->executeSql(QStringLiteral("DROP TABLE finds"));
        QVERIFY_THROWS_EXCEPTION(std::exception, m_db->getMaterialCounts());
        QVERIFY_THROWS_EXCEPTION(std::exception, m_db->getFindsTimeline());
    }
};

KELMORA_TEST_MAIN_CORE(TestStatisticsQueries)
#include "test_statistics_queries.moc"
