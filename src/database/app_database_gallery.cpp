// The gallery's read of the finds its photos belong to.
#include "database/app_database.h"

QList<Find> AppDatabase::getFindsWithPhotos() {
    QList<Find> out;
    for (const Row &row : querySql(QStringLiteral("SELECT * FROM finds WHERE id IN (SELECT find_id FROM photos) ORDER BY id")))
        out.append(Find::fromRow(row));
    return out;
}
