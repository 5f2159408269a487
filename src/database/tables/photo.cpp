#include "database/tables/photo.h"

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
std::optional<qint64> optInt(const Statement &s, int i) {
    return s.isNull(i) ? std::nullopt : std::optional<qint64>(s.columnInt(i));
}
}  // namespace

TableReaders::Columns<10> TableReaders::photoColumns(const Statement &stmt) {
    static constexpr const char *names[] = {"id", "find_id", "filename", "local_path", "file_size",
                                            "width", "height", "captured_at", "photo_type", "created_at"};
    Columns<10> c;
    for (size_t i = 0; i < 10; ++i)
        c.index[i] = need(stmt, names[i]);
    return c;
}

Photo TableReaders::readPhoto(const Statement &s, const Columns<10> &c) {
    const auto &i = c.index;
    Photo p;
    p.id = s.columnInt(i[0]);
    p.findId = s.columnInt(i[1]);
    p.filename = s.columnText(i[2]);
    p.localPath = s.columnText(i[3]);
    p.fileSize = optInt(s, i[4]);
    p.width = optInt(s, i[5]);
    p.height = optInt(s, i[6]);
    if (!s.isNull(i[7]))
        p.capturedAt = SqlTime::fromUnixSeconds(s.columnInt(i[7]));
    if (!s.isNull(i[8]))
        p.photoType = s.columnText(i[8]);
    p.createdAt = SqlTime::fromUnixSeconds(s.columnInt(i[9]));
    return p;
}

Photo Photo::fromRow(const Row &row, const QString &p) {
    Photo r;
    r.id = cell(row, p, "id").toInt();
    r.findId = cell(row, p, "find_id").toInt();
    r.filename = cell(row, p, "filename").toString();
    r.localPath = cell(row, p, "local_path").toString();
    r.fileSize = cell(row, p, "file_size").toOptionalInt();
    r.width = cell(row, p, "width").toOptionalInt();
    r.height = cell(row, p, "height").toOptionalInt();
    r.capturedAt = cell(row, p, "captured_at").toOptionalDateTime();
    r.photoType = cell(row, p, "photo_type").toOptionalString();
    r.createdAt = cell(row, p, "created_at").toDateTime();
    return r;
}

Photo Photo::copyWith(const PhotosCompanion &c) const {
    Photo r = *this;
    take(r.id, c.id); take(r.findId, c.findId); take(r.filename, c.filename);
    take(r.localPath, c.localPath); take(r.fileSize, c.fileSize); take(r.width, c.width);
    take(r.height, c.height); take(r.capturedAt, c.capturedAt); take(r.photoType, c.photoType);
    take(r.createdAt, c.createdAt);
    return r;
}

ColumnValues Photo::toColumns(bool nullToAbsent) const {
    ColumnValues out;
    auto add = [&](const char *col, const SqlValue &v) {
        if (!(nullToAbsent && v.isNull()))
            out.append({QLatin1String(col), v});
    };
    add("id", id); add("find_id", findId); add("filename", filename);
    add("local_path", localPath); add("file_size", fileSize); add("width", width);
    add("height", height); add("captured_at", capturedAt); add("photo_type", photoType);
    add("created_at", createdAt);
    return out;
}

QString Photo::toString() const {
    return QStringLiteral("Photo(id: ") + text(id) + QStringLiteral(", findId: ") + text(findId) +
           QStringLiteral(", filename: ") + text(filename) + QStringLiteral(", localPath: ") +
           text(localPath) + QStringLiteral(", fileSize: ") + text(fileSize) +
           QStringLiteral(", width: ") + text(width) + QStringLiteral(", height: ") + text(height) +
           QStringLiteral(", capturedAt: ") + text(capturedAt) + QStringLiteral(", photoType: ") +
           text(photoType) + QStringLiteral(", createdAt: ") + text(createdAt) + QLatin1Char(')');
}

QJsonObject Photo::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), json(id));
    o.insert(QStringLiteral("findId"), json(findId));
    o.insert(QStringLiteral("filename"), json(filename));
    o.insert(QStringLiteral("localPath"), json(localPath));
    o.insert(QStringLiteral("fileSize"), json(fileSize));
    o.insert(QStringLiteral("width"), json(width));
    o.insert(QStringLiteral("height"), json(height));
    o.insert(QStringLiteral("capturedAt"), json(capturedAt));
    o.insert(QStringLiteral("photoType"), json(photoType));
    o.insert(QStringLiteral("createdAt"), json(createdAt));
    return o;
}

size_t qHash(const Photo &p, size_t seed) {
    size_t h = seed;
    h = hashOf(p.id, h); h = hashOf(p.findId, h); h = hashOf(p.filename, h);
    h = hashOf(p.localPath, h); h = hashOf(p.fileSize, h); h = hashOf(p.width, h);
    h = hashOf(p.height, h); h = hashOf(p.capturedAt, h); h = hashOf(p.photoType, h);
    h = hashOf(p.createdAt, h);
    return h;
}

PhotosCompanion PhotosCompanion::insert(qint64 findId, const QString &filename,
                                        const QString &localPath, NullableValue<qint64> fileSize,
                                        NullableValue<QString> photoType, NullableValue<qint64> width,
                                        NullableValue<qint64> height,
                                        NullableValue<QDateTime> capturedAt,
                                        Value<QDateTime> createdAt) {
    PhotosCompanion c;
    c.findId = findId;
    c.filename = filename;
    c.localPath = localPath;
    c.fileSize = fileSize;
    c.width = width;
    c.height = height;
    c.capturedAt = capturedAt;
    c.photoType = photoType;
    c.createdAt = createdAt;
    return c;
}

PhotosCompanion PhotosCompanion::copyWith(const PhotosCompanion &c) const {
    PhotosCompanion r = *this;
    take(r.id, c.id); take(r.findId, c.findId); take(r.filename, c.filename);
    take(r.localPath, c.localPath); take(r.fileSize, c.fileSize); take(r.width, c.width);
    take(r.height, c.height); take(r.capturedAt, c.capturedAt); take(r.photoType, c.photoType);
    take(r.createdAt, c.createdAt);
    return r;
}

ColumnValues PhotosCompanion::toColumns() const {
    ColumnValues out;
    put(out, "id", id); put(out, "find_id", findId); put(out, "filename", filename);
    put(out, "local_path", localPath); put(out, "file_size", fileSize); put(out, "width", width);
    put(out, "height", height); put(out, "captured_at", capturedAt);
    put(out, "photo_type", photoType); put(out, "created_at", createdAt);
    return out;
}

QString PhotosCompanion::toString() const {
    return QStringLiteral("PhotosCompanion(id: ") + text(id) + QStringLiteral(", findId: ") +
           text(findId) + QStringLiteral(", filename: ") + text(filename) +
           QStringLiteral(", localPath: ") + text(localPath) + QStringLiteral(", fileSize: ") +
           text(fileSize) + QStringLiteral(", width: ") + text(width) +
           QStringLiteral(", height: ") + text(height) + QStringLiteral(", capturedAt: ") +
           text(capturedAt) + QStringLiteral(", photoType: ") + text(photoType) +
           QStringLiteral(", createdAt: ") + text(createdAt) + QLatin1Char(')');
}
