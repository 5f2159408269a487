// Every record, fully set and with every nullable column NULL, through each conversion it has:
// result row -> record (by name, with a prefix, and by index) -> companion -> columns -> row,
// and to its text and JSON forms. The columns are those SQLite lists for the created tables,
// their kinds come from the list below, so a column one operation leaves out fails by name.
#include "database/statement.h"
#include "database/tables/category.h"
#include "database/tables/find.h"
#include "database/tables/photo.h"
#include "database/tables/prospection.h"
#include "database/tables/schema.h"
#include "database/tables/table_readers.h"
#include "database/tables/track.h"
#include "support/test_main.h"
#include "utils/errors.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

namespace {

// Kind of each column in column order: i integer, r real, t text, b boolean, d date-time.
// Kept apart from the code on purpose: it is what the records are checked against.
const char *kindsOf(const QString &table) {
    // Each string holds one letter per column in cid order, and its length must equal the number
    // of columns SQLite lists for that table.
    if (table == QLatin1String("finds"))
        return "itttirrrttirdtttddbiiibt";
    if (table == QLatin1String("photos"))
        return "iittiiidtd";
    if (table == QLatin1String("tracks"))
        return "ittttitrbddd";
    if (table == QLatin1String("categories"))
        return "itid";
    if (table == QLatin1String("prospections"))
        return "itttitbd";
    // An unknown table gets an empty string, so every one of its columns gets the kind '?' and
    // fails the kind check in roundTrip.
    return "";
}

// One column of a fixture: its SQL name, the record field the schema maps it to (empty when the
// schema has no such column), its kind letter and the value used for it.
struct Cell {
    QString column;
    QString field;
    char kind;
    SqlValue value;
};
using Fixture = QList<Cell>;

// Values unlike the records' defaults (booleans differ between the two variants, so a field
// that keeps its default is caught in one of them).
SqlValue valueFor(char kind, int index, bool full) {
    // Values depend on the column's index, so two columns swapped in some conversion show: for
    // index 3 an integer is 103, a real 3.25, a date 1700010800 and a text "text 3".
    switch (kind) {
    case 'i': return qint64(100 + index);
    case 'r': return index + 0.25;
    // The fully set variant uses 1 and the other 0; a field whose default is true or false thus
    // differs from its default in one of the two.
    case 'b': return qint64(full ? 1 : 0);
    case 'd': return qint64(1700000000 + 3600 * index);
    default: return QStringLiteral("text %1").arg(index);
    }
}

// The columns as SQLite lists them for the created table, so one that the table description
// leaves out shows too.
Fixture fixture(Connection &db, const Schema::TableInfo &table, bool full) {
    const QByteArray kinds = kindsOf(QLatin1String(table.name));
    Statement s(db, QStringLiteral("SELECT name, \"notnull\" FROM pragma_table_info(?) ORDER BY cid"));
    s.bind(1, QLatin1String(table.name));
    Fixture out;
    for (int i = 0; s.step(); ++i) {
        const QString column = s.columnText(0);
        const bool nullable = s.columnInt(1) == 0;
        QString field;
        // Matches the SQL column to a schema entry by name; when none matches, the field stays
        // empty and roundTrip names the column.
        for (const Schema::ColumnInfo &c : table.columns)
            if (column == QLatin1String(c.sqlName))
                field = QLatin1String(c.fieldName);
        // A table with more columns than kind letters gives '?' to the extra ones.
        const char kind = i < kinds.size() ? kinds.at(i) : '?';
        // In the all-absent variant only nullable columns are NULL; NOT NULL columns still get a
        // value, with booleans set to 0.
        out.append({column, field, kind, (nullable && !full) ? SqlValue() : valueFor(kind, i, full)});
    }
    return out;
}

// The Row holds its column names through a shared pointer, so many rows could share one list.
Row rowOf(const QStringList &names, const QList<SqlValue> &values) {
    return Row(std::make_shared<const QStringList>(names), values);
}
// With prefix "t" a column "id" is named "t.id", as a join would name it.
Row rowOf(const Fixture &f, const QString &prefix = QString()) {
    QStringList names;
    QList<SqlValue> values;
    for (const Cell &c : f) {
        names.append(prefix.isEmpty() ? c.column : prefix + QLatin1Char('.') + c.column);
        values.append(c.value);
    }
    return rowOf(names, values);
}
// Builds a row from the (name, value) pairs a record or companion writes, in their order.
Row rowOf(const ColumnValues &columns) {
    QStringList names;
    QList<SqlValue> values;
    for (const auto &pair : columns) {
        names.append(pair.first);
        values.append(pair.second);
    }
    return rowOf(names, values);
}

// A value of the cell changed so that the record must change with it.
SqlValue changed(const Cell &c) {
    // A NULL cell gets the value of index 7 instead, so an integer column changes from NULL to
    // 107.
    if (c.value.isNull())
        return valueFor(c.kind, 7, true);
    switch (c.kind) {
    // Booleans flip between 0 and 1, reals move by 0.5 (3.25 becomes 3.75), integers and dates by
    // 1 (a date by one second), and texts get an "x" appended.
    case 'b': return qint64(c.value.toInt() ? 0 : 1);
    case 'r': return c.value.toDouble() + 0.5;
    case 'i':
    case 'd': return c.value.toInt() + 1;
    default: return c.value.toString() + QLatin1Char('x');
    }
}

// Dates are expected in JSON as milliseconds, so 1700000000 seconds becomes 1700000000000;
// booleans as JSON booleans and NULL as JSON null.
QJsonValue expectedJson(const Cell &c) {
    if (c.value.isNull())
        return QJsonValue(QJsonValue::Null);
    switch (c.kind) {
    case 'i': return c.value.toInt();
    case 'r': return c.value.toDouble();
    case 'b': return c.value.toInt() != 0;
    case 'd': return c.value.toInt() * 1000;
    default: return c.value.toString();
    }
}

// NULL is written "null", booleans "true" or "false", and dates as local date and time with
// milliseconds, formatted through SqlTime from the stored Unix seconds.
QString expectedText(const Cell &c) {
    if (c.value.isNull())
        return QStringLiteral("null");
    switch (c.kind) {
    case 'i': return QString::number(c.value.toInt());
    case 'r': return QString::number(c.value.toDouble());
    case 'b': return c.value.toInt() ? QStringLiteral("true") : QStringLiteral("false");
    case 'd':
        return SqlTime::fromUnixSeconds(c.value.toInt()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    default: return c.value.toString();
    }
}

// "Kind(field: value, ...)", each value through `wrap`.
QString expectedForm(const QString &kind, const Fixture &f, QString (*wrap)(const Cell &)) {
    // Fields appear in fixture order, that is the table's column order; with presentText a cell
    // holding 100 contributes "field: Value(100)".
    QStringList parts;
    for (const Cell &c : f)
        parts.append(c.field + QStringLiteral(": ") + wrap(c));
    return kind + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}
QString plainText(const Cell &c) { return expectedText(c); }
QString presentText(const Cell &c) { return QStringLiteral("Value(") + expectedText(c) + QLatin1Char(')'); }
// An empty companion shows every field absent, whatever its value in the fixture.
QString absentText(const Cell &) { return QStringLiteral("Value.absent()"); }

// Compares columns with the fixture by name and order; `skipNulls` drops the NULL cells.
void compareColumns(const ColumnValues &actual, const Fixture &f, bool skipNulls, const char *what) {
    // With skipNulls only the non-NULL cells are expected, in their column order.
    Fixture expected;
    for (const Cell &c : f)
        if (!(skipNulls && c.value.isNull()))
            expected.append(c);
    // Runs to the longer list, so a column missing from either side is reported against "(none)"
    // instead of being cut off.
    for (int i = 0; i < qMax(actual.size(), expected.size()); ++i) {
        const QString want = i < expected.size() ? expected.at(i).column : QStringLiteral("(none)");
        const QString got = i < actual.size() ? actual.at(i).first : QStringLiteral("(none)");
        QVERIFY2(got == want, qPrintable(QStringLiteral("%1: column %2 is %3, expected %4").arg(what).arg(i).arg(got, want)));
        // Reached only when the names matched, and a name other than "(none)" comes from an
        // existing entry, so both lists have index i here.
        QVERIFY2(actual.at(i).second == expected.at(i).value,
                 qPrintable(QStringLiteral("%1: %2 is %3, expected %4")
                                .arg(what, want, actual.at(i).second.debugText(), expected.at(i).value.debugText())));
    }
}

// Maps each record type to its companion type, its schema table and the reader used when rows are
// read by position.
template <typename R>
struct Traits;
template <>
struct Traits<Find> {
    using Companion = FindsCompanion;
    static const Schema::TableInfo &table() { return Schema::finds(); }
    // The column map is built from this same statement and the record is then read through it, as
    // the bulk read path does.
    static Find read(const Statement &s) { return TableReaders::readFind(s, TableReaders::findColumns(s)); }
};
template <>
struct Traits<Photo> {
    using Companion = PhotosCompanion;
    static const Schema::TableInfo &table() { return Schema::photos(); }
    static Photo read(const Statement &s) { return TableReaders::readPhoto(s, TableReaders::photoColumns(s)); }
};
template <>
struct Traits<Track> {
    using Companion = TracksCompanion;
    static const Schema::TableInfo &table() { return Schema::tracks(); }
    static Track read(const Statement &s) { return TableReaders::readTrack(s, TableReaders::trackColumns(s)); }
};
template <>
struct Traits<Category> {
    using Companion = CategoriesCompanion;
    static const Schema::TableInfo &table() { return Schema::categories(); }
    static Category read(const Statement &s) {
        return TableReaders::readCategory(s, TableReaders::categoryColumns(s));
    }
};
template <>
struct Traits<Prospection> {
    using Companion = ProspectionsCompanion;
    static const Schema::TableInfo &table() { return Schema::prospections(); }
    static Prospection read(const Statement &s) {
        return TableReaders::readProspection(s, TableReaders::prospectionColumns(s));
    }
};

// The bulk read path: the fixture as a SELECT of bound values, read by index.
template <typename R>
R readByIndex(Connection &db, const Fixture &f) {
    QStringList select;
    SqlArgs args;
    // Reversed, so reading by position instead of by name shows.
    for (auto it = f.crbegin(); it != f.crend(); ++it) {
        // Each value is a bound parameter named after its column, so the result columns carry the
        // table's names but in reversed positions.
        select.append(QStringLiteral("? AS \"%1\"").arg(it->column));
        args.append(it->value);
    }
    Statement s(db, QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")));
    s.bindAll(args);
    // A SELECT without FROM yields one row; no row would mean the statement failed, and the test
    // then ends by the exception.
    if (!s.step())
        throw StateError(QStringLiteral("no row"));
    return Traits<R>::read(s);
}

template <typename R>
void roundTrip(Connection &db, const QString &kind, const QString &companionKind, bool full) {
    using Companion = typename Traits<R>::Companion;
    const Fixture f = fixture(db, Traits<R>::table(), full);
    // Adding a column to a table without adding its letter to kindsOf fails here.
    QCOMPARE(f.size(), qsizetype(qstrlen(kindsOf(QLatin1String(Traits<R>::table().name)))));
    for (const Cell &c : f) {
        // A kind of '?' marks a column with no letter, which fails here by the column's name.
        QVERIFY2(QByteArray("irtbd").contains(c.kind), qPrintable(QStringLiteral("no kind for column ") + c.column));
        QVERIFY2(!c.field.isEmpty(), qPrintable(QStringLiteral("no field for column ") + c.column));
    }

    // Row -> record, three ways.
    const R record = R::fromRow(rowOf(f));
    const R prefixed = R::fromRow(rowOf(f, QStringLiteral("t")), QStringLiteral("t"));
    const R byIndex = readByIndex<R>(db, f);

    // Record -> columns -> row -> record.
    compareColumns(record.toColumns(false), f, false, "fromRow, toColumns(false)");
    compareColumns(record.toColumns(true), f, true, "fromRow, toColumns(true)");
    compareColumns(prefixed.toColumns(false), f, false, "fromRow with prefix");
    compareColumns(byIndex.toColumns(false), f, false, "read by index");
    // A failing QVERIFY2 returns only from compareColumns, so the test's failed state is read here
    // to stop before comparisons that would only repeat the fault.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(prefixed, record);
    QCOMPARE(byIndex, record);
    // Writing a record to columns and reading those back must give an equal record.
    QCOMPARE(R::fromRow(rowOf(record.toColumns(false))), record);

    // Record -> companion -> columns, and back through copyWith.
    const Companion companion = record.toCompanion(false);
    compareColumns(companion.toColumns(), f, false, "toCompanion(false).toColumns()");
    compareColumns(record.toCompanion(true).toColumns(), f, true, "toCompanion(true).toColumns()");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(R::fromRow(rowOf(companion.toColumns())), record);
    QCOMPARE(companion.toString(), expectedForm(companionKind, f, presentText));
    // An all-absent companion changes nothing, whether it is copied onto the full one or the full
    // one onto it.
    QCOMPARE(Companion{}.copyWith(companion), companion);
    QCOMPARE(companion.copyWith(Companion{}), companion);
    // A default record given every field by the companion must equal the record, NULL fields
    // included, so no default survives a present null.
    QCOMPARE(R{}.copyWith(companion), record);
    QCOMPARE(record.copyWith(Companion{}), record);
    // An empty companion writes no columns at all.
    QCOMPARE(Companion{}.toColumns().size(), 0);
    QCOMPARE(Companion{}.toString(), expectedForm(companionKind, f, absentText));

    // Text and JSON forms, field by field.
    QCOMPARE(record.toString(), expectedForm(kind, f, plainText));
    const QJsonObject json = record.toJson();
    for (const Cell &c : f)
        QVERIFY2(json.value(c.field) == expectedJson(c),
                 qPrintable(QStringLiteral("toJson: %1 is %2").arg(c.field, json.value(c.field).toVariant().toString())));
    // Equal sizes mean the JSON has no key beyond the fixture's fields.
    QCOMPARE(json.size(), f.size());

    // Each column on its own changes equality, the hash and both forms.
    for (int i = 0; i < f.size(); ++i) {
        Fixture other = f;
        other[i].value = changed(f.at(i));
        const R changedRecord = R::fromRow(rowOf(other));
        const QByteArray field = f.at(i).field.toUtf8();
        QVERIFY2(!(changedRecord == record), field.constData());
        QVERIFY2(qHash(changedRecord) != qHash(record), field.constData());
        QVERIFY2(changedRecord.toString() != record.toString(), field.constData());
        QVERIFY2(changedRecord.toJson() != record.toJson(), field.constData());
    }
}

}  // namespace

class TestRecordRoundTrip : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // One connection for all rows; the tables are created once in initTestCase and only queried
    // afterwards.
    Connection m_db;

private slots:
    void initTestCase() {
        m_db.open(m_dir.filePath("round-trip.db"));
        for (const Schema::TableInfo *t : Schema::allTables())
            m_db.exec(Schema::createTableSql(QLatin1String(t->name)));
    }

    // Ten rows: each of the five record kinds, once fully set and once with every nullable column
    // NULL, named like "Find fully set".
    void everyRecord_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("companion");
        QTest::addColumn<bool>("full");
        const QList<std::pair<const char *, const char *>> kinds = {
            {"Find", "FindsCompanion"}, {"Photo", "PhotosCompanion"}, {"Track", "TracksCompanion"},
            {"Category", "CategoriesCompanion"}, {"Prospection", "ProspectionsCompanion"}};
        for (const auto &[kind, companion] : kinds) {
            QTest::addRow("%s fully set", kind) << QString(kind) << QString(companion) << true;
            QTest::addRow("%s all absent", kind) << QString(kind) << QString(companion) << false;
        }
    }
    void everyRecord() {
        QFETCH(QString, kind);
        QFETCH(QString, companion);
        QFETCH(bool, full);
        // Dispatches the row's kind name to the template; any name not matched before falls
        // through to Prospection.
        if (kind == "Find")
            roundTrip<Find>(m_db, kind, companion, full);
        else if (kind == "Photo")
            roundTrip<Photo>(m_db, kind, companion, full);
        else if (kind == "Track")
            roundTrip<Track>(m_db, kind, companion, full);
        else if (kind == "Category")
            roundTrip<Category>(m_db, kind, companion, full);
        else
            roundTrip<Prospection>(m_db, kind, companion, full);
    }
};

KELMORA_TEST_MAIN_CORE(TestRecordRoundTrip)
#include "test_record_round_trip.moc"
