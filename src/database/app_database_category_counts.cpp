// The number of finds the category screen shows beside each category.
#include "database/app_database.h"

qint64 AppDatabase::getFindsCountByCategory(qint64 categoryId, bool includeChildren) {
    SqlArgs args{categoryId};
    QString condition = QStringLiteral("category_id = ?");
    if (includeChildren) {
        const QList<qint64> children = getChildCategoryIds(categoryId);
        if (!children.isEmpty()) {
            // One "?" per id, the category's own first.
            QStringList marks{QStringLiteral("?")};
            for (qint64 child : children) {
                marks.append(QStringLiteral("?"));
                args.append(child);
            }
            condition = QStringLiteral("category_id IN (%1)").arg(marks.join(QStringLiteral(", ")));
        }
    }
    Statement s(db(), QStringLiteral("SELECT COUNT(id) AS c FROM finds WHERE ") + condition);
    s.bindAll(args);
    return s.step() && !s.isNull(0) ? s.columnInt(0) : 0;
}
