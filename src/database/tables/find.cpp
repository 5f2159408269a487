#include "database/tables/find.h"

#include "database/tables/record_support.h"
#include "database/tables/table_readers.h"
#include "utils/errors.h"

using namespace RecordSupport;

namespace {
constexpr std::array<const char *, 24> kColumns = {
    "id", "nazev", "material", "stav", "hloubka", "latitude", "longitude", "gps_accuracy_cm",
    "gps_source", "gps_fix_quality", "gps_satellites", "gps_hdop", "datum_nalezeni", "poznamka",
    "lokalita_typ", "detektor_typ", "imported_at", "created_at", "synced", "server_id",
    "category_id", "prospection_id", "is_favorite", "find_uuid"};

int need(const Statement &stmt, const char *column) {
    const int i = stmt.columnIndex(column);
    if (i < 0)
        throw StateError(QStringLiteral("No column named %1").arg(QLatin1String(column)));
    return i;
}

std::optional<qint64> optInt(const Statement &s, int i) {
    return s.isNull(i) ? std::nullopt : std::optional<qint64>(s.columnInt(i));
}
std::optional<double> optDouble(const Statement &s, int i) {
    return s.isNull(i) ? std::nullopt : std::optional<double>(s.columnDouble(i));
}
std::optional<QString> optText(const Statement &s, int i) {
    return s.isNull(i) ? std::nullopt : std::optional<QString>(s.columnText(i));
}
QDateTime time(const Statement &s, int i) { return SqlTime::fromUnixSeconds(s.columnInt(i)); }
}  // namespace

TableReaders::Columns<24> TableReaders::findColumns(const Statement &stmt) {
    Columns<24> c;
    for (size_t i = 0; i < kColumns.size(); ++i)
        c.index[i] = need(stmt, kColumns[i]);
    return c;
}

Find TableReaders::readFind(const Statement &s, const Columns<24> &c) {
    const auto &i = c.index;
    Find f;
    f.id = s.columnInt(i[0]);
    f.name = s.columnText(i[1]);
    f.material = s.columnText(i[2]);
    f.condition = s.columnText(i[3]);
    f.depth = optInt(s, i[4]);
    f.latitude = s.columnDouble(i[5]);
    f.longitude = s.columnDouble(i[6]);
    f.gpsAccuracy = optDouble(s, i[7]);
    f.gpsSource = optText(s, i[8]);
    f.gpsFixQuality = optText(s, i[9]);
    f.gpsSatellites = optInt(s, i[10]);
    f.gpsHdop = optDouble(s, i[11]);
    f.discoveryDate = time(s, i[12]);
    f.notes = optText(s, i[13]);
    f.localityType = optText(s, i[14]);
    f.detectorType = optText(s, i[15]);
    f.importedAt = time(s, i[16]);
    f.createdAt = time(s, i[17]);
    f.synced = s.columnInt(i[18]) != 0;
    f.serverId = optInt(s, i[19]);
    f.categoryId = optInt(s, i[20]);
    f.prospectionId = optInt(s, i[21]);
    f.isFavorite = s.columnInt(i[22]) != 0;
    f.findUuid = optText(s, i[23]);
    return f;
}

Find Find::fromRow(const Row &row, const QString &p) {
    Find f;
    f.id = cell(row, p, "id").toInt();
    f.name = cell(row, p, "nazev").toString();
    f.material = cell(row, p, "material").toString();
    f.condition = cell(row, p, "stav").toString();
    f.depth = cell(row, p, "hloubka").toOptionalInt();
    f.latitude = cell(row, p, "latitude").toDouble();
    f.longitude = cell(row, p, "longitude").toDouble();
    f.gpsAccuracy = cell(row, p, "gps_accuracy_cm").toOptionalDouble();
    f.gpsSource = cell(row, p, "gps_source").toOptionalString();
    f.gpsFixQuality = cell(row, p, "gps_fix_quality").toOptionalString();
    f.gpsSatellites = cell(row, p, "gps_satellites").toOptionalInt();
    f.gpsHdop = cell(row, p, "gps_hdop").toOptionalDouble();
    f.discoveryDate = cell(row, p, "datum_nalezeni").toDateTime();
    f.notes = cell(row, p, "poznamka").toOptionalString();
    f.localityType = cell(row, p, "lokalita_typ").toOptionalString();
    f.detectorType = cell(row, p, "detektor_typ").toOptionalString();
    f.importedAt = cell(row, p, "imported_at").toDateTime();
    f.createdAt = cell(row, p, "created_at").toDateTime();
    f.synced = cell(row, p, "synced").toBool();
    f.serverId = cell(row, p, "server_id").toOptionalInt();
    f.categoryId = cell(row, p, "category_id").toOptionalInt();
    f.prospectionId = cell(row, p, "prospection_id").toOptionalInt();
    f.isFavorite = cell(row, p, "is_favorite").toBool();
    f.findUuid = cell(row, p, "find_uuid").toOptionalString();
    return f;
}

Find Find::copyWith(const FindsCompanion &c) const {
    Find f = *this;
    take(f.id, c.id);
    take(f.name, c.name);
    take(f.material, c.material);
    take(f.condition, c.condition);
    take(f.depth, c.depth);
    take(f.latitude, c.latitude);
    take(f.longitude, c.longitude);
    take(f.gpsAccuracy, c.gpsAccuracy);
    take(f.gpsSource, c.gpsSource);
    take(f.gpsFixQuality, c.gpsFixQuality);
    take(f.gpsSatellites, c.gpsSatellites);
    take(f.gpsHdop, c.gpsHdop);
    take(f.discoveryDate, c.discoveryDate);
    take(f.notes, c.notes);
    take(f.localityType, c.localityType);
    take(f.detectorType, c.detectorType);
    take(f.importedAt, c.importedAt);
    take(f.createdAt, c.createdAt);
    take(f.synced, c.synced);
    take(f.serverId, c.serverId);
    take(f.categoryId, c.categoryId);
    take(f.prospectionId, c.prospectionId);
    take(f.isFavorite, c.isFavorite);
    take(f.findUuid, c.findUuid);
    return f;
}

FindsCompanion Find::toCompanion(bool nullToAbsent) const {
    FindsCompanion c;
    c.id = id;
    c.name = name;
    c.material = material;
    c.condition = condition;
    c.latitude = latitude;
    c.longitude = longitude;
    c.discoveryDate = discoveryDate;
    c.importedAt = importedAt;
    c.createdAt = createdAt;
    c.synced = synced;
    c.isFavorite = isFavorite;
    auto opt = [nullToAbsent](auto &entry, const auto &field) {
        if (field || !nullToAbsent)
            entry = field;
    };
    opt(c.depth, depth);
    opt(c.gpsAccuracy, gpsAccuracy);
    opt(c.gpsSource, gpsSource);
    opt(c.gpsFixQuality, gpsFixQuality);
    opt(c.gpsSatellites, gpsSatellites);
    opt(c.gpsHdop, gpsHdop);
    opt(c.notes, notes);
    opt(c.localityType, localityType);
    opt(c.detectorType, detectorType);
    opt(c.serverId, serverId);
    opt(c.categoryId, categoryId);
    opt(c.prospectionId, prospectionId);
    opt(c.findUuid, findUuid);
    return c;
}

ColumnValues Find::toColumns(bool nullToAbsent) const { return toCompanion(nullToAbsent).toColumns(); }

QString Find::toString() const {
    return QStringLiteral("Find(id: ") + text(id) + QStringLiteral(", name: ") + text(name) +
           QStringLiteral(", material: ") + text(material) + QStringLiteral(", condition: ") +
           text(condition) + QStringLiteral(", depth: ") + text(depth) +
           QStringLiteral(", latitude: ") + text(latitude) + QStringLiteral(", longitude: ") +
           text(longitude) + QStringLiteral(", gpsAccuracy: ") + text(gpsAccuracy) +
           QStringLiteral(", gpsSource: ") + text(gpsSource) + QStringLiteral(", gpsFixQuality: ") +
           text(gpsFixQuality) + QStringLiteral(", gpsSatellites: ") + text(gpsSatellites) +
           QStringLiteral(", gpsHdop: ") + text(gpsHdop) + QStringLiteral(", discoveryDate: ") +
           text(discoveryDate) + QStringLiteral(", notes: ") + text(notes) +
           QStringLiteral(", localityType: ") + text(localityType) +
           QStringLiteral(", detectorType: ") + text(detectorType) +
           QStringLiteral(", importedAt: ") + text(importedAt) + QStringLiteral(", createdAt: ") +
           text(createdAt) + QStringLiteral(", synced: ") + text(synced) +
           QStringLiteral(", serverId: ") + text(serverId) + QStringLiteral(", categoryId: ") +
           text(categoryId) + QStringLiteral(", prospectionId: ") + text(prospectionId) +
           QStringLiteral(", isFavorite: ") + text(isFavorite) + QStringLiteral(", findUuid: ") +
           text(findUuid) + QLatin1Char(')');
}

QJsonObject Find::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), json(id));
    o.insert(QStringLiteral("name"), json(name));
    o.insert(QStringLiteral("material"), json(material));
    o.insert(QStringLiteral("condition"), json(condition));
    o.insert(QStringLiteral("depth"), json(depth));
    o.insert(QStringLiteral("latitude"), json(latitude));
    o.insert(QStringLiteral("longitude"), json(longitude));
    o.insert(QStringLiteral("gpsAccuracy"), json(gpsAccuracy));
    o.insert(QStringLiteral("gpsSource"), json(gpsSource));
    o.insert(QStringLiteral("gpsFixQuality"), json(gpsFixQuality));
    o.insert(QStringLiteral("gpsSatellites"), json(gpsSatellites));
    o.insert(QStringLiteral("gpsHdop"), json(gpsHdop));
    o.insert(QStringLiteral("discoveryDate"), json(discoveryDate));
    o.insert(QStringLiteral("notes"), json(notes));
    o.insert(QStringLiteral("localityType"), json(localityType));
    o.insert(QStringLiteral("detectorType"), json(detectorType));
    o.insert(QStringLiteral("importedAt"), json(importedAt));
    o.insert(QStringLiteral("createdAt"), json(createdAt));
    o.insert(QStringLiteral("synced"), json(synced));
    o.insert(QStringLiteral("serverId"), json(serverId));
    o.insert(QStringLiteral("categoryId"), json(categoryId));
    o.insert(QStringLiteral("prospectionId"), json(prospectionId));
    o.insert(QStringLiteral("isFavorite"), json(isFavorite));
    o.insert(QStringLiteral("findUuid"), json(findUuid));
    return o;
}

size_t qHash(const Find &f, size_t seed) {
    size_t h = seed;
    h = hashOf(f.id, h); h = hashOf(f.name, h); h = hashOf(f.material, h);
    h = hashOf(f.condition, h); h = hashOf(f.depth, h); h = hashOf(f.latitude, h);
    h = hashOf(f.longitude, h); h = hashOf(f.gpsAccuracy, h); h = hashOf(f.gpsSource, h);
    h = hashOf(f.gpsFixQuality, h); h = hashOf(f.gpsSatellites, h); h = hashOf(f.gpsHdop, h);
    h = hashOf(f.discoveryDate, h); h = hashOf(f.notes, h); h = hashOf(f.localityType, h);
    h = hashOf(f.detectorType, h); h = hashOf(f.importedAt, h); h = hashOf(f.createdAt, h);
    h = hashOf(f.synced, h); h = hashOf(f.serverId, h); h = hashOf(f.categoryId, h);
    h = hashOf(f.prospectionId, h); h = hashOf(f.isFavorite, h); h = hashOf(f.findUuid, h);
    return h;
}

FindsCompanion FindsCompanion::copyWith(const FindsCompanion &c) const {
    FindsCompanion r = *this;
    take(r.id, c.id); take(r.name, c.name); take(r.material, c.material);
    take(r.condition, c.condition); take(r.depth, c.depth); take(r.latitude, c.latitude);
    take(r.longitude, c.longitude); take(r.gpsAccuracy, c.gpsAccuracy);
    take(r.gpsSource, c.gpsSource); take(r.gpsFixQuality, c.gpsFixQuality);
    take(r.gpsSatellites, c.gpsSatellites); take(r.gpsHdop, c.gpsHdop);
    take(r.discoveryDate, c.discoveryDate); take(r.notes, c.notes);
    take(r.localityType, c.localityType); take(r.detectorType, c.detectorType);
    take(r.importedAt, c.importedAt); take(r.createdAt, c.createdAt); take(r.synced, c.synced);
    take(r.serverId, c.serverId); take(r.categoryId, c.categoryId);
    take(r.prospectionId, c.prospectionId); take(r.isFavorite, c.isFavorite);
    take(r.findUuid, c.findUuid);
    return r;
}

ColumnValues FindsCompanion::toColumns() const {
    ColumnValues out;
    put(out, "id", id); put(out, "nazev", name); put(out, "material", material);
    put(out, "stav", condition); put(out, "hloubka", depth); put(out, "latitude", latitude);
    put(out, "longitude", longitude); put(out, "gps_accuracy_cm", gpsAccuracy);
    put(out, "gps_source", gpsSource); put(out, "gps_fix_quality", gpsFixQuality);
    put(out, "gps_satellites", gpsSatellites); put(out, "gps_hdop", gpsHdop);
    put(out, "datum_nalezeni", discoveryDate); put(out, "poznamka", notes);
    put(out, "lokalita_typ", localityType); put(out, "detektor_typ", detectorType);
    put(out, "imported_at", importedAt); put(out, "created_at", createdAt);
    put(out, "synced", synced); put(out, "server_id", serverId);
    put(out, "category_id", categoryId); put(out, "prospection_id", prospectionId);
    put(out, "is_favorite", isFavorite); put(out, "find_uuid", findUuid);
    return out;
}

QString FindsCompanion::toString() const {
    return QStringLiteral("FindsCompanion(id: ") + text(id) + QStringLiteral(", name: ") +
           text(name) + QStringLiteral(", material: ") + text(material) +
           QStringLiteral(", condition: ") + text(condition) + QStringLiteral(", depth: ") +
           text(depth) + QStringLiteral(", latitude: ") + text(latitude) +
           QStringLiteral(", longitude: ") + text(longitude) + QStringLiteral(", gpsAccuracy: ") +
           text(gpsAccuracy) + QStringLiteral(", gpsSource: ") + text(gpsSource) +
           QStringLiteral(", gpsFixQuality: ") + text(gpsFixQuality) +
           QStringLiteral(", gpsSatellites: ") + text(gpsSatellites) +
           QStringLiteral(", gpsHdop: ") + text(gpsHdop) + QStringLiteral(", discoveryDate: ") +
           text(discoveryDate) + QStringLiteral(", notes: ") + text(notes) +
           QStringLiteral(", localityType: ") + text(localityType) +
           QStringLiteral(", detectorType: ") + text(detectorType) +
           QStringLiteral(", importedAt: ") + text(importedAt) + QStringLiteral(", createdAt: ") +
           text(createdAt) + QStringLiteral(", synced: ") + text(synced) +
           QStringLiteral(", serverId: ") + text(serverId) + QStringLiteral(", categoryId: ") +
           text(categoryId) + QStringLiteral(", prospectionId: ") + text(prospectionId) +
           QStringLiteral(", isFavorite: ") + text(isFavorite) + QStringLiteral(", findUuid: ") +
           text(findUuid) + QLatin1Char(')');
}
