/*
 * Times how the import code performs on the synthetic catalogue. It loads the find keys twice from
 * one open database (cold, then warm) and builds a FindMatcher from the second set. It then times
 * 5000 insertFind calls into an empty database and into the big one.
 */
#include "database/app_database.h"
#include "services/import_records.h"
#include "services/import_matching.h"
#include "support/synthetic_catalogue.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
static double inserts(const QString &p) {
    AppDatabase db(p);
    // The count is made before the timer starts, so opening the database stays outside the timed
    // loop.
    db.countFinds();
    QElapsedTimer t; t.start();
    for (int i = 0; i < 5000; ++i) {
        FindsCompanion c;
        c.name = QStringLiteral("N %1").arg(i); c.material = QStringLiteral("B"); c.condition = QStringLiteral("D");
        // Each find gets distinct coordinates and a date 1000 s after the previous one, so no two
        // inserted rows are alike.
        c.latitude = 48.0 + i * 0.0013; c.longitude = 14.0 + i * 0.0017; c.discoveryDate = QDateTime::fromSecsSinceEpoch(1700000000 + i * 1000);
        db.insertFind(c);
    }
    return t.nsecsElapsed() / 1e6;
}
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir d;
    const QString big = d.filePath("big.db"), empty = d.filePath("empty.db");
    // The catalogue file is filled here once; the insert run on big below adds to this same file.
    SyntheticCatalogue::generate(big);
    { AppDatabase db(big); db.countFinds(); QElapsedTimer t; t.start(); auto k = ImportRecords::loadFindKeys(db); printf("load cold %.0f ms\n", t.nsecsElapsed()/1e6);
      t.restart(); auto k2 = ImportRecords::loadFindKeys(db); printf("load warm %.0f ms\n", t.nsecsElapsed()/1e6);
      t.restart(); ImportMatching::FindMatcher m(k2, {}); printf("matcher %.0f ms\n", t.nsecsElapsed()/1e6); }
    // The empty database runs first, so each figure is for a separate file of very different size.
    printf("inserts empty %.0f ms\n", inserts(empty));
    printf("inserts big %.0f ms\n", inserts(big));
}
