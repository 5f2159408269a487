// The category page's reload after a rename, offscreen, on 100,000 synthetic finds.
//  categories-reload-default-100k: the 36 default categories.
//  categories-reload-1000:         1,000 categories (50 roots with 19 subcategories each).
// Ours: from the dialog's confirm click to the repainted window (the rename, the provider's
// reload, one count per category, the tiles updated, layout and paint). Baseline: the same count
// queries (a root's subcategory ids, then its IN count; a subcategory's own count) run bare
// through sqlite3 prepare / step on a connection of its own to the same file.
#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "providers/categories_provider.h"
#include "providers/preferences_store.h"
#include "screens/desktop/categories/categories_desktop_screen.h"
#include "screens/desktop/categories/root_category_tile.h"
#include "screens/desktop/categories/root_tile_header.h"
#include "support/bench_app.h"
#include "support/synthetic_catalogue.h"
#include "utils/icon_font.h"
#include "widgets/desktop/app_context.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <vector>

namespace {

QDialog *openDialog(const QString &name) {
    // Searches the visible top-level dialogs by object name, so it finds the dialog that the edit
    // click opened. It returns nullptr when none is shown, and runCase then gives up.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == name && d->isVisible())
            return d;
    return nullptr;
}

void exec(sqlite3 *db, const char *sql) {
    char *err = nullptr;
    // Any failure prints sqlite's message, or "?" when there is none, and ends the process with
    // status 1.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sql failed: %s\n", err ? err : "?");
        sqlite3_free(err);
        std::exit(1);
    }
}

// 50 roots x 19 children, ids 1..1000 in a fresh table; ~60 % of the finds get one of them.
void makeThousandCategories(const QString &path) {
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // The whole tree and the re-assignment of finds happen in one transaction.
    exec(db, "BEGIN");
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO categories (name, parent_id) VALUES (?, ?)", -1, &ins, nullptr);
    for (int r = 0; r < 50; ++r) {
        // Root names are zero-padded: r = 7 gives "Skupina 07".
        const QByteArray rootName = QStringLiteral("Skupina %1").arg(r, 2, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(ins, 1, rootName.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_null(ins, 2);
        sqlite3_step(ins);
        sqlite3_reset(ins);
        // The root's rowid becomes the parent_id of its 19 children, so 50 × (1 + 19) rows give
        // the 1,000 categories.
        const sqlite3_int64 rootId = sqlite3_last_insert_rowid(db);
        for (int c = 0; c < 19; ++c) {
            const QByteArray childName = QStringLiteral("Podskupina %1-%2").arg(r).arg(c).toUtf8();
            sqlite3_bind_text(ins, 1, childName.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(ins, 2, rootId);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
    }
    sqlite3_finalize(ins);
    // Finds whose id ends in 0 to 5 get a category and the rest get none. For example, id 3 gives
    // (3 × 7919) % 1000 + 1 = 758, and id 7 gets NULL. The result always lies in 1..1000.
    exec(db, "UPDATE finds SET category_id = CASE WHEN id % 10 < 6 THEN (id * 7919) % 1000 + 1 ELSE NULL END");
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// The page's count queries, bare.
double bareCounts(sqlite3 *db, const QList<Category> &all) {
    QElapsedTimer t;
    t.start();
    qint64 sum = 0;
    for (const Category &c : all) {
        // A subcategory counts only its own id. A root also counts every direct child, so it runs
        // the child query first.
        QList<qint64> ids{c.id};
        if (!c.parentId) {
            sqlite3_stmt *s = nullptr;
            sqlite3_prepare_v2(db, "SELECT id FROM categories WHERE parent_id = ?", -1, &s, nullptr);
            sqlite3_bind_int64(s, 1, c.id);
            while (sqlite3_step(s) == SQLITE_ROW)
                ids.append(sqlite3_column_int64(s, 0));
            sqlite3_finalize(s);
        }
        QByteArray sql = "SELECT COUNT(id) AS c FROM finds WHERE category_id ";
        // One id gives "= ?". A root with 19 children gives an IN list of 20 placeholders, which
        // are bound in order below.
        if (ids.size() == 1) {
            sql += "= ?";
        } else {
            sql += "IN (?";
            for (int i = 1; i < ids.size(); ++i)
                sql += ", ?";
            sql += ")";
        }
        sqlite3_stmt *s = nullptr;
        // Each statement is prepared, stepped and finalized for every category on every pass.
        sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
        for (int i = 0; i < ids.size(); ++i)
            sqlite3_bind_int64(s, i + 1, ids[i]);
        if (sqlite3_step(s) == SQLITE_ROW)
            sum += sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    // Checking the sum keeps the counts in use, so the loop's results are not discarded.
    if (sum < 0)
        std::fprintf(stderr, "impossible\n");
    // Returns the time of one full pass over all categories, in milliseconds.
    return double(t.nsecsElapsed()) / 1e6;
}

void runCase(const char *name, bool defaultTree) {
    const QString dbPath = DataFolder::databaseFilePath();
    // The database and its WAL and shared-memory files are removed, so each case starts from a
    // freshly generated file at the data folder's path.
    QFile::remove(dbPath);
    QFile::remove(dbPath + QStringLiteral("-wal"));
    QFile::remove(dbPath + QStringLiteral("-shm"));
    QDir().mkpath(QFileInfo(dbPath).absolutePath());
    std::fprintf(stderr, "%s: generating 100000 finds...\n", name);
    SyntheticCatalogue::Options options;
    options.photos = 0;
    options.defaultCategories = defaultTree;
    SyntheticCatalogue::generate(dbPath, options);
    // The 1,000-category case adds its tree on top of the generated catalogue before any window
    // opens.
    if (!defaultTree)
        makeThousandCategories(dbPath);

    BenchPrefs prefs;
    AppContext context(&prefs);
    QWidget window;
    window.resize(1280, 800);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *screen = new CategoriesDesktopScreen(&context, &window);
    layout->addWidget(screen);
    window.show();
    QElapsedTimer wait;
    wait.start();
    // Pumps events in 10 ms slices until a load has finished at least once, and gives up after 60
    // seconds.
    while ((screen->isLoading() || screen->loadCount() == 0) && wait.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    // Without tiles there is nothing to rename, so the case prints no ratio.
    if (screen->tiles().isEmpty()) {
        std::fprintf(stderr, "%s: no tree shown\n", name);
        return;
    }

    // A diagnostic breakdown only. The readings come from one running timer, so each printed part
    // is the difference of two readings.
    if (qEnvironmentVariableIsSet("KELMORA_BENCH_SPLIT")) {
        AppDatabase &db = *context.databaseProvider()->database();
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            const QList<Category> all = db.getAllCategories();
            const double a = t.nsecsElapsed() / 1e6;
            context.categoriesProvider()->loadCategories(db);
            const double b = t.nsecsElapsed() / 1e6;
            for (const Category &c : all)
                db.getFindsCountByCategory(c.id, !c.parentId);
            const double c = t.nsecsElapsed() / 1e6;
            std::fprintf(stderr, "parts: getAll %.2f, provider+tiles %.2f, counts %.2f ms\n", a, b - a, c - b);
        }
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            screen->loadData();
            const double a = t.nsecsElapsed() / 1e6;
            // Sent twice so that events posted while the first batch is handled are delivered as
            // well.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
            const double b = t.nsecsElapsed() / 1e6;
            window.repaint();
            std::fprintf(stderr, "bare load: load %.2f, posted %.2f, paint %.2f ms\n", a, b - a, t.nsecsElapsed() / 1e6 - b);
        }
    }
    // The first root tile's name is kept so that the rename can go back to it.
    RootCategoryTile *first = screen->tiles().first();
    const QString original = first->category().name;
    const int rounds = 20;
    std::vector<double> ours;
    // 23 rounds are run, and the first 3 only warm up and are dropped.
    for (int i = 0; i < rounds + 3; ++i) {
        // The first root is renamed back and forth; the dialog opens outside the timing.
        RootCategoryTile *tile = screen->tileFor(first->category().id);
        tile->header()->editButton()->click();
        QDialog *dialog = openDialog(QStringLiteral("categoryDialog"));
        if (!dialog) {
            std::fprintf(stderr, "%s: no dialog\n", name);
            return;
        }
        dialog->findChild<QLineEdit *>(QStringLiteral("categoryNameField"))
            ->setText(i % 2 == 0 ? original + QStringLiteral(" X") : original);
        auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("categoryDialogConfirm"));
        QElapsedTimer t;
        t.start();
        // The clock starts at the confirm click, so opening the dialog and typing are not
        // measured.
        confirm->click();
        const double clickMs = double(t.nsecsElapsed()) / 1e6;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        const double postedMs = double(t.nsecsElapsed()) / 1e6;
        // repaint paints synchronously, so the window is drawn before the last reading.
        window.repaint();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (qEnvironmentVariableIsSet("KELMORA_BENCH_SPLIT"))
            std::fprintf(stderr, "split: click %.2f, posted %.2f, paint %.2f ms\n", clickMs, postedMs - clickMs, ms - postedMs);
        if (i >= 3)
            ours.push_back(ms);
        // Leftover events are handled after the reading, so they fall outside the next round's
        // time.
        QCoreApplication::processEvents();
    }

    sqlite3 *bare = nullptr;
    // The baseline uses its own read-only connection to the same file and shares no statements
    // with the program.
    sqlite3_open_v2(dbPath.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
    // The categories are taken from the provider after the renames, so the baseline counts the
    // same tree.
    const QList<Category> all = context.categoriesProvider()->categories();
    std::vector<double> baseline;
    for (int i = 0; i < rounds + 3; ++i) {
        const double ms = bareCounts(bare, all);
        if (i >= 3)
            baseline.push_back(ms);
    }
    sqlite3_close(bare);
    // Takes the median of the 20 kept times on each side; the ratio is ours over the baseline.
    const double o = median(ours);
    const double b = median(baseline);
    std::printf("bench %s: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", name, o / b, o, b);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    // The temporary folder's path is handed over before the QApplication is created.
    prepareBenchEnvironment(home.path());
    QApplication app(argc, argv);
    setUpBenchApp(app);
    runCase("categories-reload-default-100k", true);
    // The second case deletes and regenerates the database file that the first one used.
    runCase("categories-reload-1000", false);
    return 0;
}
