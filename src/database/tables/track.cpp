#include "database/tables/track.h"

#include "database/tables/record_support.h"
#include "database/tables/table_readers.h"
#include "utils/errors.h"

using namespace RecordSupport;

namespace {
int need(const Statement &stmt, const char *column) {
    const int i = stmt.columnIndex(column);
    if (i < 0)
        throw StateError(QStringLiteral("No column named %1").arg(QLatin1String(column)));
    return i;
}
std::optional<QDateTime> optTime(const Statement &s, int i) {
    return s.isNull(i) ? std::nullopt : std::optional<QDateTime>(SqlTime::fromUnixSeconds(s.columnInt(i)));
}
}  // namespace

TableReaders::Columns<12> TableReaders::trackColumns(const Statement &stmt) {
    static constexpr const char *names[] = {"id", "nazev_trasy", "filename", "local_path",
                                            "points_json", "point_count", "color", "stroke_width",
                                            "is_visible", "start_time", "end_time", "created_at"};
    Columns<12> c;
    for (size_t i = 0; i < 12; ++i)
        c.index[i] = need(stmt, names[i]);
    return c;
}

Track TableReaders::readTrack(const Statement &s, const Columns<12> &c) {
    const auto &i = c.index;
    Track t;
    t.id = s.columnInt(i[0]);
    t.name = s.columnText(i[1]);
    t.filename = s.columnText(i[2]);
    t.localPath = s.columnText(i[3]);
    t.pointsJson = s.columnText(i[4]);
    t.pointCount = s.columnInt(i[5]);
    t.color = s.columnText(i[6]);
    t.strokeWidth = s.columnDouble(i[7]);
    t.isVisible = s.columnInt(i[8]) != 0;
    t.startTime = optTime(s, i[9]);
    t.endTime = optTime(s, i[10]);
    t.createdAt = SqlTime::fromUnixSeconds(s.columnInt(i[11]));
    return t;
}

Track Track::fromRow(const Row &row, const QString &p) {
    Track t;
    t.id = cell(row, p, "id").toInt();
    t.name = cell(row, p, "nazev_trasy").toString();
    t.filename = cell(row, p, "filename").toString();
    t.localPath = cell(row, p, "local_path").toString();
    t.pointsJson = cell(row, p, "points_json").toString();
    t.pointCount = cell(row, p, "point_count").toInt();
    t.color = cell(row, p, "color").toString();
    t.strokeWidth = cell(row, p, "stroke_width").toDouble();
    t.isVisible = cell(row, p, "is_visible").toBool();
    t.startTime = cell(row, p, "start_time").toOptionalDateTime();
    t.endTime = cell(row, p, "end_time").toOptionalDateTime();
    t.createdAt = cell(row, p, "created_at").toDateTime();
    return t;
}

Track Track::copyWith(const TracksCompanion &c) const {
    Track r = *this;
    take(r.id, c.id); take(r.name, c.name); take(r.filename, c.filename);
    take(r.localPath, c.localPath); take(r.pointsJson, c.pointsJson);
    take(r.pointCount, c.pointCount); take(r.color, c.color); take(r.strokeWidth, c.strokeWidth);
    take(r.isVisible, c.isVisible); take(r.startTime, c.startTime); take(r.endTime, c.endTime);
    take(r.createdAt, c.createdAt);
    return r;
}

ColumnValues Track::toColumns(bool nullToAbsent) const {
    ColumnValues out;
    auto add = [&](const char *col, const SqlValue &v) {
        if (!(nullToAbsent && v.isNull()))
            out.append({QLatin1String(col), v});
    };
    add("id", id); add("nazev_trasy", name); add("filename", filename);
    add("local_path", localPath); add("points_json", pointsJson); add("point_count", pointCount);
    add("color", color); add("stroke_width", strokeWidth); add("is_visible", isVisible);
    add("start_time", startTime); add("end_time", endTime); add("created_at", createdAt);
    return out;
}

QString Track::toString() const {
    return QStringLiteral("Track(id: ") + text(id) + QStringLiteral(", name: ") + text(name) +
           QStringLiteral(", filename: ") + text(filename) + QStringLiteral(", localPath: ") +
           text(localPath) + QStringLiteral(", pointsJson: ") + text(pointsJson) +
           QStringLiteral(", pointCount: ") + text(pointCount) + QStringLiteral(", color: ") +
           text(color) + QStringLiteral(", strokeWidth: ") + text(strokeWidth) +
           QStringLiteral(", isVisible: ") + text(isVisible) + QStringLiteral(", startTime: ") +
           text(startTime) + QStringLiteral(", endTime: ") + text(endTime) +
           QStringLiteral(", createdAt: ") + text(createdAt) + QLatin1Char(')');
}

QJsonObject Track::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), json(id));
    o.insert(QStringLiteral("name"), json(name));
    o.insert(QStringLiteral("filename"), json(filename));
    o.insert(QStringLiteral("localPath"), json(localPath));
    o.insert(QStringLiteral("pointsJson"), json(pointsJson));
    o.insert(QStringLiteral("pointCount"), json(pointCount));
    o.insert(QStringLiteral("color"), json(color));
    o.insert(QStringLiteral("strokeWidth"), json(strokeWidth));
    o.insert(QStringLiteral("isVisible"), json(isVisible));
    o.insert(QStringLiteral("startTime"), json(startTime));
    o.insert(QStringLiteral("endTime"), json(endTime));
    o.insert(QStringLiteral("createdAt"), json(createdAt));
    return o;
}

size_t qHash(const Track &t, size_t seed) {
    size_t h = seed;
    h = hashOf(t.id, h); h = hashOf(t.name, h); h = hashOf(t.filename, h);
    h = hashOf(t.localPath, h); h = hashOf(t.pointsJson, h); h = hashOf(t.pointCount, h);
    h = hashOf(t.color, h); h = hashOf(t.strokeWidth, h); h = hashOf(t.isVisible, h);
    h = hashOf(t.startTime, h); h = hashOf(t.endTime, h); h = hashOf(t.createdAt, h);
    return h;
}

TracksCompanion TracksCompanion::copyWith(const TracksCompanion &c) const {
    TracksCompanion r = *this;
    take(r.id, c.id); take(r.name, c.name); take(r.filename, c.filename);
    take(r.localPath, c.localPath); take(r.pointsJson, c.pointsJson);
    take(r.pointCount, c.pointCount); take(r.color, c.color); take(r.strokeWidth, c.strokeWidth);
    take(r.isVisible, c.isVisible); take(r.startTime, c.startTime); take(r.endTime, c.endTime);
    take(r.createdAt, c.createdAt);
    return r;
}

ColumnValues TracksCompanion::toColumns() const {
    ColumnValues out;
    put(out, "id", id); put(out, "nazev_trasy", name); put(out, "filename", filename);
    put(out, "local_path", localPath); put(out, "points_json", pointsJson);
    put(out, "point_count", pointCount); put(out, "color", color);
    put(out, "stroke_width", strokeWidth); put(out, "is_visible", isVisible);
    put(out, "start_time", startTime); put(out, "end_time", endTime);
    put(out, "created_at", createdAt);
    return out;
}

QString TracksCompanion::toString() const {
    return QStringLiteral("TracksCompanion(id: ") + text(id) + QStringLiteral(", name: ") +
           text(name) + QStringLiteral(", filename: ") + text(filename) +
           QStringLiteral(", localPath: ") + text(localPath) + QStringLiteral(", pointsJson: ") +
           text(pointsJson) + QStringLiteral(", pointCount: ") + text(pointCount) +
           QStringLiteral(", color: ") + text(color) + QStringLiteral(", strokeWidth: ") +
           text(strokeWidth) + QStringLiteral(", isVisible: ") + text(isVisible) +
           QStringLiteral(", startTime: ") + text(startTime) + QStringLiteral(", endTime: ") +
           text(endTime) + QStringLiteral(", createdAt: ") + text(createdAt) + QLatin1Char(')');
}
