#pragma once
// The five tables as SQL: the creation statements, the seven indexes, and the column
// descriptions the check before every write walks.
#include "database/tables/column_values.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Schema {

inline constexpr int version = 10;

struct ColumnInfo {
    const char *sqlName;
    const char *fieldName;
    bool nullable;
    bool required;    // must be present in an insert
    int minLength;    // text length limits in UTF-16 code units; 0/0 when unchecked
    int maxLength;
};

struct TableInfo {
    const char *name;
    QList<ColumnInfo> columns;
    QStringList sqlColumnNames() const;
};

const TableInfo &finds();
const TableInfo &photos();
const TableInfo &tracks();
const TableInfo &categories();
const TableInfo &prospections();
// In creation order: finds, photos, tracks, categories, prospections.
QList<const TableInfo *> allTables();

// CREATE TABLE IF NOT EXISTS "<table>" (...); for one of the five tables.
QString createTableSql(const QString &table);
// The seven CREATE INDEX statements in creation order.
QStringList indexStatements();

// The check before a write. `values` holds the record's present columns (any order);
// `recordText` gives the record's text form, asked for only when something failed.
// Throws InvalidDataException with the full report.
void validate(const TableInfo &table, const ColumnValues &values, bool asInsert,
              const std::function<QString()> &recordText);

template <typename Record>
void validate(const TableInfo &table, const ColumnValues &values, bool asInsert, const Record &record) {
    validate(table, values, asInsert, std::function<QString()>([&record] { return record.toString(); }));
}

}  // namespace Schema
