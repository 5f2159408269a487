// The gallery's paged read of every photo and the finds they name.
#include "database/app_database.h"

#include "database/tables/table_readers.h"

#include <algorithm>

namespace {

// Only the columns the gallery shows; the photo times are never read here.
const QString kGalleryColumns = QStringLiteral("SELECT id, find_id, filename, local_path, file_size, photo_type FROM photos ");

// SQLite's limit on "?" in one statement is far above this; a batch keeps statements short.
constexpr int kIdsPerStatement = 500;

// Appends nothing when there is no row. Column positions are looked up once, after the first step,
// and reused for every row.
void readGalleryPhotos(Statement &s, QList<Photo> &out) {
    if (!s.step())
        return;
    const int id = s.columnIndex("id"), findId = s.columnIndex("find_id"), filename = s.columnIndex("filename"),
              path = s.columnIndex("local_path"), size = s.columnIndex("file_size"), type = s.columnIndex("photo_type");
    do {
        Photo p;
        p.id = s.columnInt(id);
        p.findId = s.columnInt(findId);
        p.filename = s.columnText(filename);
        p.localPath = s.columnText(path);
        // A NULL size or type leaves the field unset.
        if (!s.isNull(size))
            p.fileSize = s.columnInt(size);
        if (!s.isNull(type))
            p.photoType = s.columnText(type);
        out.append(std::move(p));
    } while (s.step());
}

}  // namespace

// Two queries: a page of at least max(1, minRows) photos by find_id, then id, and then the rest of
// the last find's photos. For example, with minRows 3, find 5 holds photo 4 and find 7 holds
// photos 10–13. The first query gives 4, 10 and 11, the second gives 12 and 13, and the next call
// passes 7.
QList<Photo> AppDatabase::getGalleryPhotos(std::optional<qint64> afterFindId, int minRows) {
    QList<Photo> out;
    out.reserve(std::max(0, minRows));
    {
        Statement s(db(), afterFindId ? kGalleryColumns + QStringLiteral("WHERE find_id > ? ORDER BY find_id ASC, id ASC LIMIT ?")
                                      : kGalleryColumns + QStringLiteral("ORDER BY find_id ASC, id ASC LIMIT ?"));
        SqlArgs args;
        if (afterFindId)
            args.append(*afterFindId);
        args.append(qint64(std::max(1, minRows)));
        s.bindAll(args);
        readGalleryPhotos(s, out);
    }
    // The limit may have cut the last find's photos short: the rest of them come along.
    if (out.size() >= std::max(1, minRows)) {
        Statement s(db(), kGalleryColumns + QStringLiteral("WHERE find_id = ? AND id > ? ORDER BY id ASC"));
        const Photo &last = out.last();
        const SqlArgs args{last.findId, last.id};
        s.bindAll(args);
        readGalleryPhotos(s, out);
    }
    return out;
}

PhotoTypeCounts AppDatabase::getPhotoTypeCounts() {
    // SUM over a comparison counts the matching rows. photo_type = ? is NULL for NULL types, so
    // those rows count only as field. COALESCE gives 0 where SUM of an empty table is NULL.
    Statement s(db(), QStringLiteral("SELECT COUNT(*) AS total, "
                                     "COALESCE(SUM(photo_type IS NULL OR photo_type = ?), 0) AS field, "
                                     "COALESCE(SUM(photo_type = ?), 0) AS cleaned, "
                                     "COALESCE(SUM(photo_type = ?), 0) AS home FROM photos"));
    s.bindAll({QStringLiteral("field"), QStringLiteral("cleaned"), QStringLiteral("home")});
    PhotoTypeCounts counts;
    if (s.step()) {
        counts.all = s.columnInt(s.columnIndex("total"));
        counts.field = s.columnInt(s.columnIndex("field"));
        counts.cleaned = s.columnInt(s.columnIndex("cleaned"));
        counts.home = s.columnInt(s.columnIndex("home"));
    }
    return counts;
}

// The ids go out in batches of 500, and the result is sorted by id because batches and IN return
// rows in any order. An empty list runs no query at all.
QList<Find> AppDatabase::getFindsByIds(const QList<qint64> &ids) {
    QList<Find> out;
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerStatement) {
        const qsizetype n = std::min<qsizetype>(kIdsPerStatement, ids.size() - from);
        QStringList marks;
        SqlArgs args;
        for (qsizetype i = 0; i < n; ++i) {
            marks.append(QStringLiteral("?"));
            args.append(ids[from + i]);
        }
        Statement s(db(), QStringLiteral("SELECT * FROM finds WHERE id IN (%1)").arg(marks.join(QStringLiteral(", "))));
        s.bindAll(args);
        if (!s.step())
            continue;
        // Column positions are read once per batch, from its first row.
        const auto columns = TableReaders::findColumns(s);
        do {
            out.append(TableReaders::readFind(s, columns));
        } while (s.step());
    }
    std::sort(out.begin(), out.end(), [](const Find &a, const Find &b) { return a.id < b.id; });
    return out;
}

void AppDatabase::readTransaction(const std::function<void()> &work) {
    Connection &c = db();
    // Already inside a transaction, the work simply runs within it and shares that snapshot.
    if (c.inTransaction()) {
        work();
        return;
    }
    // A deferred transaction takes no lock until the first read, which fixes the snapshot for the
    // rest of the work.
    c.exec(QStringLiteral("BEGIN DEFERRED;"));
    try {
        work();
    } catch (...) {
        try {
            c.exec(QStringLiteral("ROLLBACK;"));
        } catch (...) {
            // The original failure is the one worth reporting.
        }
        throw;
    }
    c.exec(QStringLiteral("COMMIT;"));
}
