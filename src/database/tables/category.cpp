#include "database/tables/category.h"

#include "database/tables/record_support.h"
#include "database/tables/table_readers.h"
#include "utils/errors.h"

using namespace RecordSupport;

TableReaders::Columns<4> TableReaders::categoryColumns(const Statement &stmt) {
    static constexpr const char *names[] = {"id", "name", "parent_id", "created_at"};
    Columns<4> c;
    for (size_t i = 0; i < 4; ++i) {
        c.index[i] = stmt.columnIndex(names[i]);
        if (c.index[i] < 0)
            throw StateError(QStringLiteral("No column named %1").arg(QLatin1String(names[i])));
    }
    return c;
}

Category TableReaders::readCategory(const Statement &s, const Columns<4> &c) {
    const auto &i = c.index;
    Category r;
    r.id = s.columnInt(i[0]);
    r.name = s.columnText(i[1]);
    if (!s.isNull(i[2]))
        r.parentId = s.columnInt(i[2]);
    r.createdAt = SqlTime::fromUnixSeconds(s.columnInt(i[3]));
    return r;
}

Category Category::fromRow(const Row &row, const QString &p) {
    Category r;
    r.id = cell(row, p, "id").toInt();
    r.name = cell(row, p, "name").toString();
    r.parentId = cell(row, p, "parent_id").toOptionalInt();
    r.createdAt = cell(row, p, "created_at").toDateTime();
    return r;
}

Category Category::copyWith(const CategoriesCompanion &c) const {
    Category r = *this;
    take(r.id, c.id); take(r.name, c.name); take(r.parentId, c.parentId);
    take(r.createdAt, c.createdAt);
    return r;
}

ColumnValues Category::toColumns(bool nullToAbsent) const {
    ColumnValues out;
    out.append({QStringLiteral("id"), id});
    out.append({QStringLiteral("name"), name});
    if (parentId || !nullToAbsent)
        out.append({QStringLiteral("parent_id"), parentId});
    out.append({QStringLiteral("created_at"), createdAt});
    return out;
}

QString Category::toString() const {
    return QStringLiteral("Category(id: ") + text(id) + QStringLiteral(", name: ") + text(name) +
           QStringLiteral(", parentId: ") + text(parentId) + QStringLiteral(", createdAt: ") +
           text(createdAt) + QLatin1Char(')');
}

QJsonObject Category::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), json(id));
    o.insert(QStringLiteral("name"), json(name));
    o.insert(QStringLiteral("parentId"), json(parentId));
    o.insert(QStringLiteral("createdAt"), json(createdAt));
    return o;
}

size_t qHash(const Category &c, size_t seed) {
    size_t h = seed;
    h = hashOf(c.id, h); h = hashOf(c.name, h); h = hashOf(c.parentId, h);
    h = hashOf(c.createdAt, h);
    return h;
}

CategoriesCompanion CategoriesCompanion::copyWith(const CategoriesCompanion &c) const {
    CategoriesCompanion r = *this;
    take(r.id, c.id); take(r.name, c.name); take(r.parentId, c.parentId);
    take(r.createdAt, c.createdAt);
    return r;
}

ColumnValues CategoriesCompanion::toColumns() const {
    ColumnValues out;
    put(out, "id", id); put(out, "name", name); put(out, "parent_id", parentId);
    put(out, "created_at", createdAt);
    return out;
}

QString CategoriesCompanion::toString() const {
    return QStringLiteral("CategoriesCompanion(id: ") + text(id) + QStringLiteral(", name: ") +
           text(name) + QStringLiteral(", parentId: ") + text(parentId) +
           QStringLiteral(", createdAt: ") + text(createdAt) + QLatin1Char(')');
}
