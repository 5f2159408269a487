// The statistics page on the 100,000-find synthetic catalogue, offscreen.
//  stats-queries-100k: the twelve queries of the page through AppDatabase (with the derived table
//                      figures), against the same SQL stepped through bare sqlite3 with the same
//                      counting in plain C++ (localtime_r for the years and months).
//  stats-screen-100k:  from creating the page to its painted window (worker load, apply, layout,
//                      paint), against the same bare SQL.
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "providers/preferences_store.h"
#include "screens/desktop/statistics/statistics_data.h"
#include "screens/desktop/statistics/statistics_desktop_screen.h"
#include "support/bench_app.h"
#include "support/synthetic_catalogue.h"
#include "utils/icon_font.h"
#include "widgets/desktop/app_context.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>
#include <QPixmap>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The page's SQL on a bare connection, counted in plain C++; returns a checksum.
long long bareStatistics(const std::string &path) {
    // The catalogue is opened read-only, so this bare path cannot change the file that AppDatabase
    // is timed on.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    long long check = 0;
    // each prepares one fixed statement with no parameters, passes every result row to row and
    // finalizes it.
    auto each = [&](const char *sql, auto &&row) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            row(s);
        sqlite3_finalize(s);
    };
    // The text is copied with its byte length; a NULL column becomes an empty string.
    auto text = [](sqlite3_stmt *s, int i) {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
        return t ? std::string(t, size_t(sqlite3_column_bytes(s, i))) : std::string();
    };
    // Every count is added to check, which main adds to the printed sink, so none of the work goes
    // unused.
    each("SELECT COUNT(id) FROM finds", [&](sqlite3_stmt *s) { check += sqlite3_column_int64(s, 0); });
    each("SELECT COUNT(id) FROM photos", [&](sqlite3_stmt *s) { check += sqlite3_column_int64(s, 0); });
    std::vector<std::pair<std::string, long long>> materials;
    each("SELECT material, COUNT(id) FROM finds GROUP BY material",
         [&](sqlite3_stmt *s) { materials.emplace_back(text(s, 0), sqlite3_column_int64(s, 1)); });
    // Category names are loaded first so the per-category counts below can be keyed by name.
    std::unordered_map<long long, std::string> names;
    each("SELECT id, name FROM categories", [&](sqlite3_stmt *s) { names[sqlite3_column_int64(s, 0)] = text(s, 1); });
    std::vector<std::pair<std::string, long long>> categories;
    // A NULL category_id is skipped and an unknown id becomes "?". Ids sharing a name are merged:
    // ids 3 and 7 both named "Coins" with 10 and 5 finds give one entry of 15.
    each("SELECT category_id, COUNT(id) FROM finds GROUP BY category_id", [&](sqlite3_stmt *s) {
        if (sqlite3_column_type(s, 0) == SQLITE_NULL)
            return;
        const auto it = names.find(sqlite3_column_int64(s, 0));
        const std::string name = it == names.end() ? "?" : it->second;
        const auto same = std::find_if(categories.begin(), categories.end(), [&](const auto &e) { return e.first == name; });
        if (same == categories.end())
            categories.emplace_back(name, sqlite3_column_int64(s, 1));
        else
            same->second += sqlite3_column_int64(s, 1);
    });
    {
        // The window starts at local midnight on the first day of the current month one year back.
        // In February 2025 it starts on 1 February 2024; tm_isdst -1 lets mktime choose the
        // daylight-saving state.
        const time_t now = time(nullptr);
        tm local{};
        localtime_r(&now, &local);
        tm start{};
        start.tm_year = local.tm_year - 1;
        start.tm_mon = local.tm_mon;
        start.tm_mday = 1;
        start.tm_isdst = -1;
        const long long from = mktime(&start);
        std::map<int, long long> perMonth;
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "SELECT datum_nalezeni FROM finds WHERE datum_nalezeni >= ? ORDER BY datum_nalezeni ASC", -1, &s, nullptr);
        // The bound value is in epoch seconds, the form datum_nalezeni is read back in below.
        sqlite3_bind_int64(s, 1, from);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const time_t t = sqlite3_column_int64(s, 0);
            tm m{};
            localtime_r(&t, &m);
            // The key tm_year * 12 + tm_mon runs on across years. February 2025 is 125 * 12 + 1 =
            // 1501, and eleven back is 1490, March 2024.
            ++perMonth[m.tm_year * 12 + m.tm_mon];
        }
        sqlite3_finalize(s);
        // Only the twelve months ending with the current one are summed; rows of the month a year
        // back are counted but left out. operator[] inserts zero for empty months.
        for (int n = 11; n >= 0; --n)
            check += perMonth[local.tm_year * 12 + local.tm_mon - n];
    }
    std::vector<std::pair<std::string, long long>> conditions;
    each("SELECT stav, COUNT(id) FROM finds GROUP BY stav",
         [&](sqlite3_stmt *s) { conditions.emplace_back(text(s, 0), sqlite3_column_int64(s, 1)); });
    std::map<std::string, long long> years;
    {
        // Years are counted in a hash and then moved into a map keyed by the year as text, so they
        // come out ordered as strings.
        std::unordered_map<int, long long> perYear;
        each("SELECT datum_nalezeni FROM finds", [&](sqlite3_stmt *s) {
            const time_t t = sqlite3_column_int64(s, 0);
            tm y{};
            localtime_r(&t, &y);
            ++perYear[y.tm_year + 1900];
        });
        for (const auto &[year, count] : perYear)
            years[std::to_string(year)] = count;
    }
    // Depths fall into six 10-unit bands, with 50 and above in the last; 25 goes to band 2 and any
    // value under 10 to band 0, while NULL depths are skipped.
    long long bands[6] = {};
    each("SELECT hloubka FROM finds", [&](sqlite3_stmt *s) {
        if (sqlite3_column_type(s, 0) == SQLITE_NULL)
            return;
        const double d = sqlite3_column_double(s, 0);
        ++bands[d < 10 ? 0 : d < 20 ? 1 : d < 30 ? 2 : d < 40 ? 3 : d < 50 ? 4 : 5];
    });
    // rows gathers every column of every row from prospections, tracks and the newest find as
    // text; only its size enters the checksum.
    std::vector<std::string> rows;
    each("SELECT * FROM prospections ORDER BY created_at DESC", [&](sqlite3_stmt *s) {
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            rows.push_back(text(s, i));
    });
    std::vector<std::pair<long long, long long>> perArea;
    each("SELECT prospection_id, COUNT(id) FROM finds WHERE prospection_id IS NOT NULL GROUP BY prospection_id",
         [&](sqlite3_stmt *s) { perArea.emplace_back(sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1)); });
    each("SELECT * FROM tracks ORDER BY created_at DESC", [&](sqlite3_stmt *s) {
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            rows.push_back(text(s, i));
    });
    each("SELECT * FROM finds ORDER BY datum_nalezeni DESC LIMIT 1", [&](sqlite3_stmt *s) {
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            rows.push_back(text(s, i));
    });
    sqlite3_close(db);
    // The lists add only their sizes, while the counts, the twelve months and the bands add their
    // values.
    check += static_cast<long long>(materials.size() + categories.size() + conditions.size() + years.size() + rows.size() + perArea.size());
    for (long long b : bands)
        check += b;
    return check;
}

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    prepareBenchEnvironment(home.path());
    QApplication app(argc, argv);
    setUpBenchApp(app);

    // The page and loadStatisticsFromFile read the same file that bareStatistics opens by path.
    const QString dbPath = SyntheticCatalogue::generateCatalogueFile();
    const std::string path = dbPath.toStdString();

    BenchPrefs prefs;
    AppContext context(&prefs);
    // The app's connection is asked for once here, before any timing starts.
    context.databaseProvider()->database()->connection();
    QWidget window;
    window.resize(1280, 800);
    window.show();
    // The loop waits up to 100 rounds of 10 ms for the window to be exposed before any page is
    // timed.
    for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // Page creation to the painted window.
    auto screenRun = [&]() {
        QElapsedTimer t;
        t.start();
        auto *page = new StatisticsDesktopScreen(&context, &window);
        page->setGeometry(window.rect());
        page->show();
        bool ok = false;
        {
            QEventLoop loop;
            // The loaded flag becomes ok; the 30 s single shot quits the loop with ok still false,
            // which is reported below.
            QObject::connect(page, &StatisticsDesktopScreen::loaded, &loop, [&](bool result) {
                ok = result;
                loop.quit();
            });
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const double loadedAt = double(t.nsecsElapsed()) / 1e6;
        // Delivering the posted events left by applying the data gives the layout share of the
        // split.
        QCoreApplication::sendPostedEvents();
        const double laidOutAt = double(t.nsecsElapsed()) / 1e6;
        // The whole window drawn once, as its first frame would be.
        const QPixmap frame = window.grab();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (qEnvironmentVariableIsSet("KELMORA_BENCH_SPLIT"))
            std::fprintf(stderr, "split: loaded %.1f, posted events %.1f, paint %.1f ms\n", loadedAt,
                         laidOutAt - loadedAt, ms - laidOutAt);
        if (!ok)
            std::fprintf(stderr, "warning: the page did not load\n");
        // The page is deleted and the leftover events are handled so the next round starts from an
        // empty window.
        delete page;
        QCoreApplication::processEvents();
        return ms;
    };

    // sink adds up each checksum and total and is printed at the end, so the timed work is used.
    long long sink = 0;
    // Warm-up: the page cache, the statement paths, fonts and icons.
    sink += bareStatistics(path);
    sink += loadStatisticsFromFile(dbPath).data ? 1 : 0;
    screenRun();
    // Rounds of the three, side by side, so a busy machine slows all three alike.
    const int rounds = 11;
    std::vector<double> queries, baseline, screen;
    // Each round times the bare SQL, the AppDatabase load and the page in that order.
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        sink += bareStatistics(path);
        baseline.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        const StatisticsOutcome outcome = loadStatisticsFromFile(dbPath);
        queries.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!outcome.data)
            std::fprintf(stderr, "warning: load failed: %s\n", qPrintable(outcome.error));
        else
            sink += outcome.data->totalFinds;
        screen.push_back(screenRun());
    }

    // For people to look at: the whole page on the synthetic catalogue.
    const QString shot = qEnvironmentVariable("KELMORA_BENCH_SCREENSHOT");
    // The screenshot page has no parent and is 3400 px tall so the whole page fits; its loop has
    // no timeout and waits for loaded.
    if (!shot.isEmpty()) {
        auto *page = new StatisticsDesktopScreen(&context);
        page->resize(1280, 3400);
        page->show();
        QEventLoop loop;
        QObject::connect(page, &StatisticsDesktopScreen::loaded, &loop, &QEventLoop::quit);
        loop.exec();
        QCoreApplication::processEvents();
        page->grab().save(shot);
        delete page;
    }

    // Both ratios divide by the same bare SQL median, so the screen ratio includes its load,
    // layout and paint.
    const double b = median(baseline);
    const double q = median(queries);
    const double s = median(screen);
    std::printf("bench stats-queries-100k: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", q / b, q, b);
    std::printf("bench stats-screen-100k: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", s / b, s, b);
    std::fflush(stdout);
    std::fprintf(stderr, "(checksum %lld)\n", sink);
    return 0;
}
