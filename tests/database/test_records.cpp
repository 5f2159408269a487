// Row and companion records: equality, copies, text forms and the check before a write.
#include "database/app_database.h"
#include "support/test_main.h"
#include "utils/errors.h"

#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <memory>

// Registers the function type with Qt's meta-type system, which QTest needs to carry it as a data
// column.
Q_DECLARE_METATYPE(std::function<void(AppDatabase &)>)

namespace {
using Write = std::function<void(AppDatabase &)>;

// Sets exactly the fields the rejection rows expect to find valid, so a row can break one of them
// and expect a single failure line.
FindsCompanion validFind(const QString &name = QStringLiteral("Mince")) {
    return FindsCompanion{.name = name, .material = QString("Bronz"), .condition = QString("dobrý"),
                          .latitude = 49.0, .longitude = 16.5,
                          .discoveryDate = QDateTime(QDate(2024, 5, 1), QTime(10, 0))};
}

// The failure lines of an invalid-data report (after its first line).
QStringList failureLines(const QString &report) {
    // The report's first line is the "Sorry, ... because: " header; each failure line ends with a
    // newline, so the split leaves a trailing empty entry, which the expected lists include.
    QStringList lines = report.split('\n');
    lines.removeFirst();
    return lines;
}
}  // namespace

class TestRecords : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created in initTestCase and reset in cleanupTestCase, so the database closes before the test
    // object and its temporary directory are destroyed.
    std::unique_ptr<AppDatabase> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<AppDatabase>(m_dir.filePath("r.db")); }
    void cleanupTestCase() { m_db.reset(); }

    void textForms() {
        const Category c{3, "Mince", std::nullopt, QDateTime(QDate(2025, 4, 7), QTime(18, 22, 5))};
        QCOMPARE(c.toString(), QString("Category(id: 3, name: Mince, parentId: null, createdAt: 2025-04-07 18:22:05.000)"));
        Track t;
        t.strokeWidth = 3.0;
        t.startTime = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6));
        // Whole reals keep their ".0", times show milliseconds, and an unset end time prints as
        // null.
        QVERIFY(t.toString().contains("strokeWidth: 3.0, isVisible: true, startTime: 2025-01-02 03:04:05.006, endTime: null"));
        Find f;
        f.latitude = 49.0;
        f.gpsHdop = 1e-7;
        QVERIFY(f.toString().contains("latitude: 49.0, longitude: 0.0"));
        // A very small real is written in exponent form as "1e-7", not as a long decimal.
        QVERIFY(f.toString().contains("gpsHdop: 1e-7"));
        QCOMPARE(CategoriesCompanion{.name = QString("X")}.toString(),
                 QString("CategoriesCompanion(id: Value.absent(), name: Value(X), parentId: Value.absent(), createdAt: Value.absent())"));
        // Setting a field to nullopt makes it present with a null value, shown as Value(null),
        // unlike an absent field.
        QCOMPARE(CategoriesCompanion{.parentId = std::nullopt}.toString(),
                 QString("CategoriesCompanion(id: Value.absent(), name: Value.absent(), parentId: Value(null), createdAt: Value.absent())"));
        // The JSON form holds dates as milliseconds since the epoch.
        QCOMPARE(c.toJson().value("createdAt").toInteger(), c.createdAt.toMSecsSinceEpoch());
        QVERIFY(c.toJson().value("parentId").isNull());
    }

    void equalityAndHash() {
        const qint64 id = m_db->insertFind(validFind().copyWith(FindsCompanion{.gpsHdop = 0.9, .notes = QString("n")}));
        const Find a = *m_db->getFindById(id);
        // The same row read by id and through a raw query must give equal records with equal
        // hashes.
        const Find b = Find::fromRow(m_db->querySql("SELECT * FROM finds WHERE id = ?", {id}).first());
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        // Each change alters one field; the coordinate changes of 1e-7 show that equality compares
        // exactly, not within a tolerance.
        const QList<FindsCompanion> changes = {
            {.name = QString("other")}, {.depth = 1}, {.notes = std::nullopt}, {.gpsHdop = 0.91},
            {.discoveryDate = a.discoveryDate.addSecs(1)}, {.isFavorite = true}, {.findUuid = QString("u")},
            {.latitude = a.latitude + 1e-7}, {.longitude = a.longitude - 1e-7}};
        for (const FindsCompanion &change : changes) {
            QVERIFY2(!(a.copyWith(change) == a), qPrintable(change.toString()));
            QVERIFY2(a.copyWith(change) == a.copyWith(change), qPrintable(change.toString()));
        }
        // Prefixed column names, as a join gives them.
        const Row joined = m_db->querySql("SELECT f.id AS \"finds.id\", f.nazev AS \"finds.nazev\", f.* FROM finds f").first();
        // With prefix "c" the record reads "c.id" and the other prefixed names, as they come from
        // a join.
        QCOMPARE(Category::fromRow(m_db->querySql("SELECT 5 AS \"c.id\", 'x' AS \"c.name\", NULL AS \"c.parent_id\", 0 AS \"c.created_at\"").first(), "c").id, 5);
        // The joined row holds both the prefixed "finds.nazev" and the plain columns from f.*, and
        // the prefixed one reads back as the find's name.
        QCOMPARE(joined.readString("finds.nazev"), a.name);
    }

    // A companion field has three states: absent keeps the record's value, a present nullopt
    // clears it and a present value replaces it.
    void copyWithThreeStates() {
        Find f;
        f.notes = "keep";
        f.depth = 4;
        QCOMPARE(f.copyWith({}).notes, std::optional<QString>("keep"));
        QCOMPARE(f.copyWith(FindsCompanion{.notes = std::nullopt}).notes, std::nullopt);
        QCOMPARE(f.copyWith(FindsCompanion{.notes = QString("new")}).notes, std::optional<QString>("new"));
        // Clearing notes leaves depth as it was, since only present fields are applied.
        QCOMPARE(f.copyWith(FindsCompanion{.notes = std::nullopt}).depth, std::optional<qint64>(4));
        const Category c{7, "A", 1, QDateTime::fromSecsSinceEpoch(0)};
        QCOMPARE(c.copyWith({.name = QString("B")}), (Category{7, "B", 1, c.createdAt}));
        QCOMPARE(c.copyWith({.parentId = std::nullopt}).parentId, std::nullopt);
        const FindsCompanion base = validFind();
        // Copying onto a companion also keeps the fields the argument leaves absent.
        QCOMPARE(base.copyWith({.name = QString("Z")}).material, base.material);
        QCOMPARE(base.copyWith({.name = QString("Z")}).name.value(), QString("Z"));
    }

    void toColumnsOrderAndNulls() {
        Category c{1, "A", std::nullopt, QDateTime::fromSecsSinceEpoch(10)};
        QCOMPARE(c.toColumns(false).size(), 4);
        QCOMPARE(c.toColumns(false).at(2).first, QString("parent_id"));
        QVERIFY(c.toColumns(false).at(2).second.isNull());
        // toColumns(true) drops the NULL parent_id, so four columns become three and created_at,
        // holding 10, moves to index 2.
        QCOMPARE(c.toColumns(true).size(), 3);
        QCOMPARE(c.toColumns(true).at(2).second.toInt(), 10);
        // A companion writes only its present fields, here one.
        QCOMPARE(CategoriesCompanion{.name = QString("A")}.toColumns().size(), 1);
        QCOMPARE(Find().toColumns(false).size(), 24);
    }

    void rejectedWrites_data() {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QStringList>("lines");
        const QString atLeast = "Must at least be 1 characters long.";
        const QString required = "This value was required, but isn't present";
        QTest::newRow("empty find name") << Write([](AppDatabase &db) { db.insertFind(validFind("")); })
                                         << QStringList{"• name: " + atLeast, ""};
        QTest::newRow("find name of 201") << Write([](AppDatabase &db) { db.insertFind(validFind(QString(201, 'x'))); })
                                          << QStringList{"• name: Must at most be 200 characters long.", ""};
        // Though only 101 characters long, each is a surrogate pair, so the name is 202 UTF-16
        // units and must exceed the 200 limit.
        QTest::newRow("find name of 101 surrogate pairs")
            << Write([](AppDatabase &db) { db.insertFind(validFind(QString::fromUtf8("\xF0\x9F\x8F\xBA").repeated(101))); })
            << QStringList{"• name: Must at most be 200 characters long.", ""};
        QTest::newRow("category name of 101") << Write([](AppDatabase &db) { db.insertCategory({.name = QString(101, 'c')}); })
                                              << QStringList{"• name: Must at most be 100 characters long.", ""};
        // Absent required fields are reported in field order, one line each.
        QTest::newRow("material and date missing")
            << Write([](AppDatabase &db) {
                   FindsCompanion c = validFind();
                   c.material = Value<QString>::absent();
                   c.discoveryDate = Value<QDateTime>::absent();
                   db.insertFind(c);
               })
            << QStringList{"• material: " + required, "• discoveryDate: " + required, ""};
        QTest::newRow("photo without its three")
            << Write([](AppDatabase &db) { db.insertPhoto(PhotosCompanion{.fileSize = 3}); })
            << QStringList{"• findId: " + required, "• filename: " + required, "• localPath: " + required, ""};
        QTest::newRow("empty track")
            << Write([](AppDatabase &db) { db.insertTrack({}); })
            << QStringList{"• name: " + required, "• filename: " + required, "• localPath: " + required,
                           "• pointsJson: " + required, "• pointCount: " + required, ""};
        QTest::newRow("empty area")
            << Write([](AppDatabase &db) { db.insertProspection({.color = QString("#000000")}); })
            << QStringList{"• name: " + required, "• pointsJson: " + required, "• pointCount: " + required, ""};
        // An update is checked too: emptying a category's name gives the same minimum-length
        // failure as an insert.
        QTest::newRow("emptied category rename")
            << Write([](AppDatabase &db) { db.updateCategory(Category{1, "", std::nullopt, QDateTime::currentDateTime()}); })
            << QStringList{"• name: " + atLeast, ""};
    }
    void rejectedWrites() {
        QFETCH(Write, write);
        QFETCH(QStringList, lines);
        // Counting finds before and after shows that a rejected write added no row, at least to
        // that table.
        const qint64 findsBefore = m_db->countFinds();
        try {
            write(*m_db);
            QFAIL("the write should be rejected");
        } catch (const InvalidDataException &e) {
            const QString text = e.text();
            QVERIFY2(text.startsWith("Sorry, "), qPrintable(text));
            // The header line must end with " cannot be used for that because: ", followed by the
            // failure lines.
            QVERIFY2(text.section('\n', 0, 0).endsWith(" cannot be used for that because: "), qPrintable(text));
            QCOMPARE(failureLines(text), lines);
        }
        QCOMPARE(m_db->countFinds(), findsBefore);
    }

    // An empty QString shows as "Value()", and the whole report, header and failure line, ends
    // with a newline.
    void wholeReportText() {
        try {
            m_db->insertCategory({.name = QString()});
            QFAIL("rejected");
        } catch (const InvalidDataException &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QString("Sorry, CategoriesCompanion(id: Value.absent(), name: Value(), parentId: Value.absent(), "
                             "createdAt: Value.absent()) cannot be used for that because: \n"
                             "• name: Must at least be 1 characters long.\n"));
        }
    }

    void acceptedWrites() {
        // Names exactly at their limits, 200 for a find and 100 for a category, are accepted.
        QVERIFY(m_db->insertFind(validFind(QString(200, 'x'))) > 0);
        QVERIFY(m_db->insertCategory({.name = QString(100, 'c')}) > 0);
        // A partial update does not need the required columns.
        const qint64 track = m_db->insertTrack({.name = QString("t"), .filename = QString("t.gpx"), .localPath = QString(""),
                                                .pointsJson = QString("[]"), .pointCount = qint64(0)});
        // A color-only update succeeds without the required fields, and the new color is what the
        // track reads back.
        m_db->updateTrackColor(track, "#123456");
        QCOMPARE(m_db->getAllTracks().first().color, QString("#123456"));
    }
};

KELMORA_TEST_MAIN_CORE(TestRecords)
#include "test_records.moc"
