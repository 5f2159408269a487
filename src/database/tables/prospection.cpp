#include "database/tables/prospection.h"

#include "database/tables/record_support.h"
#include "database/tables/table_readers.h"
#include "utils/errors.h"

using namespace RecordSupport;

TableReaders::Columns<8> TableReaders::prospectionColumns(const Statement &stmt) {
    static constexpr const char *names[] = {"id", "nazev_prospekce", "popis", "points_json",
                                            "point_count", "color", "is_visible", "created_at"};
    Columns<8> c;
    for (size_t i = 0; i < 8; ++i) {
        c.index[i] = stmt.columnIndex(names[i]);
        if (c.index[i] < 0)
            throw StateError(QStringLiteral("No column named %1").arg(QLatin1String(names[i])));
    }
    return c;
}

Prospection TableReaders::readProspection(const Statement &s, const Columns<8> &c) {
    const auto &i = c.index;
    Prospection r;
    r.id = s.columnInt(i[0]);
    r.name = s.columnText(i[1]);
    if (!s.isNull(i[2]))
        r.description = s.columnText(i[2]);
    r.pointsJson = s.columnText(i[3]);
    r.pointCount = s.columnInt(i[4]);
    r.color = s.columnText(i[5]);
    r.isVisible = s.columnInt(i[6]) != 0;
    r.createdAt = SqlTime::fromUnixSeconds(s.columnInt(i[7]));
    return r;
}

Prospection Prospection::fromRow(const Row &row, const QString &p) {
    Prospection r;
    r.id = cell(row, p, "id").toInt();
    r.name = cell(row, p, "nazev_prospekce").toString();
    r.description = cell(row, p, "popis").toOptionalString();
    r.pointsJson = cell(row, p, "points_json").toString();
    r.pointCount = cell(row, p, "point_count").toInt();
    r.color = cell(row, p, "color").toString();
    r.isVisible = cell(row, p, "is_visible").toBool();
    r.createdAt = cell(row, p, "created_at").toDateTime();
    return r;
}

Prospection Prospection::copyWith(const ProspectionsCompanion &c) const {
    Prospection r = *this;
    take(r.id, c.id); take(r.name, c.name); take(r.description, c.description);
    take(r.pointsJson, c.pointsJson); take(r.pointCount, c.pointCount); take(r.color, c.color);
    take(r.isVisible, c.isVisible); take(r.createdAt, c.createdAt);
    return r;
}

ColumnValues Prospection::toColumns(bool nullToAbsent) const {
    ColumnValues out;
    out.append({QStringLiteral("id"), id});
    out.append({QStringLiteral("nazev_prospekce"), name});
    if (description || !nullToAbsent)
        out.append({QStringLiteral("popis"), description});
    out.append({QStringLiteral("points_json"), pointsJson});
    out.append({QStringLiteral("point_count"), pointCount});
    out.append({QStringLiteral("color"), color});
    out.append({QStringLiteral("is_visible"), isVisible});
    out.append({QStringLiteral("created_at"), createdAt});
    return out;
}

QString Prospection::toString() const {
    return QStringLiteral("Prospection(id: ") + text(id) + QStringLiteral(", name: ") + text(name) +
           QStringLiteral(", description: ") + text(description) +
           QStringLiteral(", pointsJson: ") + text(pointsJson) + QStringLiteral(", pointCount: ") +
           text(pointCount) + QStringLiteral(", color: ") + text(color) +
           QStringLiteral(", isVisible: ") + text(isVisible) + QStringLiteral(", createdAt: ") +
           text(createdAt) + QLatin1Char(')');
}

QJsonObject Prospection::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), json(id));
    o.insert(QStringLiteral("name"), json(name));
    o.insert(QStringLiteral("description"), json(description));
    o.insert(QStringLiteral("pointsJson"), json(pointsJson));
    o.insert(QStringLiteral("pointCount"), json(pointCount));
    o.insert(QStringLiteral("color"), json(color));
    o.insert(QStringLiteral("isVisible"), json(isVisible));
    o.insert(QStringLiteral("createdAt"), json(createdAt));
    return o;
}

size_t qHash(const Prospection &p, size_t seed) {
    size_t h = seed;
    h = hashOf(p.id, h); h = hashOf(p.name, h); h = hashOf(p.description, h);
    h = hashOf(p.pointsJson, h); h = hashOf(p.pointCount, h); h = hashOf(p.color, h);
    h = hashOf(p.isVisible, h); h = hashOf(p.createdAt, h);
    return h;
}

ProspectionsCompanion ProspectionsCompanion::copyWith(const ProspectionsCompanion &c) const {
    ProspectionsCompanion r = *this;
    take(r.id, c.id); take(r.name, c.name); take(r.description, c.description);
    take(r.pointsJson, c.pointsJson); take(r.pointCount, c.pointCount); take(r.color, c.color);
    take(r.isVisible, c.isVisible); take(r.createdAt, c.createdAt);
    return r;
}

ColumnValues ProspectionsCompanion::toColumns() const {
    ColumnValues out;
    put(out, "id", id); put(out, "nazev_prospekce", name); put(out, "popis", description);
    put(out, "points_json", pointsJson); put(out, "point_count", pointCount);
    put(out, "color", color); put(out, "is_visible", isVisible); put(out, "created_at", createdAt);
    return out;
}

QString ProspectionsCompanion::toString() const {
    return QStringLiteral("ProspectionsCompanion(id: ") + text(id) + QStringLiteral(", name: ") +
           text(name) + QStringLiteral(", description: ") + text(description) +
           QStringLiteral(", pointsJson: ") + text(pointsJson) + QStringLiteral(", pointCount: ") +
           text(pointCount) + QStringLiteral(", color: ") + text(color) +
           QStringLiteral(", isVisible: ") + text(isVisible) + QStringLiteral(", createdAt: ") +
           text(createdAt) + QLatin1Char(')');
}
