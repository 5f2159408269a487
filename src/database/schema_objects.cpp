/*
 * Checks a connection's schema against the objects a fresh in-memory AppDatabase holds after
 * opening. It builds that reference set once per process and keys it by lowercased name, with each
 * object's type and lowercased table. firstForeign reads every sqlite_master row before judging
 * any of them. It then makes two passes: first it checks names of ours for a wrong kind, a virtual
 * table or a wrong table, then it looks for names that are not ours. Objects of ours that are
 * absent are not reported.
 */
#include "database/schema_objects.h"

#include "database/app_database.h"
#include "database/statement.h"

#include <QHash>

namespace SchemaObjects {

namespace {

struct Object {
    QString type;
    QString table;
};

// SQLite compares names without regard to ASCII case.
QString key(const QString &name) { return name.toLower(); }

const QHash<QString, Object> &ours() {
    // A function-local static is initialised once, even under concurrent first calls, and the
    // in-memory database is closed once its names have been copied.
    static const QHash<QString, Object> objects = [] {
        AppDatabase fresh(QStringLiteral(":memory:"));
        QHash<QString, Object> out;
        for (const Row &r : fresh.querySql(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master")))
            out.insert(key(r.readString(QStringLiteral("name"))),
                       {r.readString(QStringLiteral("type")), key(r.readString(QStringLiteral("tbl_name")))});
        fresh.close();
        return out;
    }();
    return objects;
}

// Produces "an index" but "a trigger" or "a view".
QString withArticle(const QString &type) {
    return (type == QLatin1String("index") ? QStringLiteral("an ") : QStringLiteral("a ")) + type;
}

}  // namespace

QString firstForeign(const Connection &db) {
    const QHash<QString, Object> &allowed = ours();
    struct Found {
        QString type, name, table;
        qint64 rootPage;
    };
    QList<Found> found;
    // Ordering by rowid makes "first" deterministic; the full list is read up front so the misuse
    // pass can outrank an earlier foreign object.
    Statement s(db, QStringLiteral("SELECT type, name, tbl_name, rootpage FROM sqlite_master ORDER BY rowid"));
    while (s.step())
        found.append({s.columnText(0), s.columnText(1), s.columnText(2), s.columnInt(3)});
    // One of our names put to another use says more than the objects it needed beside it.
    for (const Found &f : found) {
        const auto known = allowed.constFind(key(f.name));
        if (known == allowed.cend())
            continue;
        if (f.type != known->type)
            return QStringLiteral("its %1 is %2, not %3").arg(f.name, withArticle(f.type), withArticle(known->type));
        // A virtual table has no pages of its own: a module answers for it.
        if (f.type == QLatin1String("table") && f.rootPage == 0)
            return QStringLiteral("its table %1 is a virtual table").arg(f.name);
        if (key(f.table) != known->table)
            return QStringLiteral("its index %1 is on %2, not %3").arg(f.name, f.table, known->table);
    }
    for (const Found &f : found) {
        if (allowed.contains(key(f.name)))
            continue;
        // Tables and views are named alone; anything else is named with its table, as in "it has a
        // trigger wipe on finds".
        if (f.type == QLatin1String("table") || f.type == QLatin1String("view"))
            return QStringLiteral("it has %1 %2").arg(withArticle(f.type), f.name);
        return QStringLiteral("it has %1 %2 on %3").arg(withArticle(f.type), f.name, f.table);
    }
    return QString();
}

}  // namespace SchemaObjects
