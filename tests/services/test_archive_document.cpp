// The bounds of data.json at their edges: nesting depth, values inside one record (counted per
// record, not across them) and records of a list.
#include "services/archive_document.h"
#include "support/test_files.h"
#include "support/test_main.h"
#include "utils/errors.h"

namespace {

// Joins `times` copies of `item` with a comma between each pair and none at the end. For example,
// "0" three times gives "0,0,0". The reserve allows one comma per copy, so it always covers the
// output. A count of zero gives an empty array.
QByteArray repeated(const QByteArray &item, qint64 times) {
    QByteArray out;
    out.reserve((item.size() + 1) * times);
    for (qint64 i = 0; i < times; ++i) {
        if (i)
            out += ',';
        out += item;
    }
    return out;
}

// Every document opens with the "app" member followed by a comma, so `members` must hold at least
// one member for the object to stay valid JSON.
QByteArray document(const QByteArray &members) { return QByteArray("{\"app\":\"Kelmora\",") + members + '}'; }

}  // namespace

class TestArchiveDocument : public QObject {
    Q_OBJECT

private slots:
    void bounds_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");  // empty: read
        QTest::addColumn<qint64>("finds");
        const qint64 depth = ArchiveDocument::kMaxDepth;
        // The root object is the first level.
        auto nestedTo = [](qint64 levels) {
            // Gives `levels` levels in all: the root object plus levels-1 nested arrays. At the
            // limit of 64, that is 63 '[' inside the root.
            return document("\"x\":" + QByteArray(levels - 1, '[') + QByteArray(levels - 1, ']'));
        };
        QTest::newRow("depth 64") << nestedTo(depth) << QString() << qint64(0);
        QTest::newRow("depth 65") << nestedTo(depth + 1)
                                  << QStringLiteral("FormatException: data.json nests deeper than 64 levels") << qint64(0);
        // Inside a find, the root, the "finds" list and the record already take three levels. So
        // depth-3 arrays reach exactly the limit, and depth-2 arrays in the next row go one past
        // it.
        QTest::newRow("depth 64 inside a find")
            << document("\"finds\":[{\"a\":" + QByteArray(depth - 3, '[') + QByteArray(depth - 3, ']') + "}]") << QString()
            << qint64(1);
        QTest::newRow("depth 65 inside a find")
            << document("\"finds\":[{\"a\":" + QByteArray(depth - 2, '[') + QByteArray(depth - 2, ']') + "}]")
            << QStringLiteral("FormatException: data.json nests deeper than 64 levels") << qint64(0);

        // 2,800,000 values in all, 4 in each record.
        QTest::newRow("700,000 finds of three values")
            << document("\"finds\":[" + repeated("{\"a\":1,\"b\":\"x\",\"c\":2.5}", 700000) + ']') << QString() << qint64(700000);
        // The record itself and its list count as two values.
        const qint64 values = ArchiveDocument::kMaxRecordValues;
        // The list holds values-2 zeros; with the two counted for the record and its list, that is
        // exactly the limit. The next row adds one zero and is refused. Because the count is per
        // record, the 700,000-record row above passes although its total is far larger.
        QTest::newRow("one record at the value limit")
            << document("\"finds\":[{\"a\":[" + repeated("0", values - 2) + "]}]") << QString() << qint64(1);
        QTest::newRow("one record past the value limit")
            << document("\"finds\":[{\"a\":[" + repeated("0", values - 1) + "]}]")
            << QStringLiteral("FormatException: data.json holds a record of more than 2000000 values in \"finds\"") << qint64(0);

        // The record limits are indexed by the list's enum value. Empty objects keep the document
        // small at the limit. The finds count stays zero in these rows because no "finds" member
        // is present.
        const qint64 tracks = ArchiveDocument::kMaxRecords[int(ArchiveDocument::List::Tracks)];
        QTest::newRow("tracks at the record limit") << document("\"tracks\":[" + repeated("{}", tracks) + ']') << QString()
                                                    << qint64(0);
        QTest::newRow("tracks past the record limit")
            << document("\"tracks\":[" + repeated("{}", tracks + 1) + ']')
            << QStringLiteral("FormatException: data.json holds more than 100000 tracks") << qint64(0);
    }
    // errorOf turns a thrown error into its text, or "<no error>" when nothing was thrown. A
    // refused document leaves `doc` null, so the read-back below is skipped for it.
    void bounds() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(qint64, finds);
        std::unique_ptr<ArchiveDocument> doc;
        QCOMPARE(errorOf([&] { doc = std::make_unique<ArchiveDocument>(bytes); }), error.isEmpty() ? QStringLiteral("<no error>") : error);
        if (!doc)
            return;
        QCOMPARE(doc->count(ArchiveDocument::List::Finds), finds);
        // Every record reads back whole.
        qint64 read = 0;
        // Walks the finds with the cursor and counts each record it yields. This shows that every
        // counted record can also be read, not only counted.
        auto cursor = doc->records(ArchiveDocument::List::Finds);
        for (ArchiveValues::Json f; cursor.next(f);)
            ++read;
        QCOMPARE(read, finds);
    }
};

KELMORA_TEST_MAIN_CORE(TestArchiveDocument)
#include "test_archive_document.moc"
