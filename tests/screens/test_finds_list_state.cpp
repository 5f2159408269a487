// What the finds list asks for after each person's action, without widgets: the page, the
// query that page reads, and how many loads the actions start; and the step back from an empty
// page after a load.
#include <QCoreApplication>
#include <QSignalSpy>
#include <functional>

#include "screens/desktop/finds_list/finds_list_state.h"
#include "support/test_main.h"

using Steps = std::function<void(FindsListState &)>;
// Registering the std::function type lets QTest keep a Steps value in a data column and hand it
// back through QFETCH.
Q_DECLARE_METATYPE(Steps)

class FindsListStateTest : public QObject {
    Q_OBJECT

private slots:
    // Each row lists the actions to run on a fresh state, then the page and query it should end
    // with and how many changed signals those actions emit.
    void actions_data() {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("search");  // "-": no search
        QTest::addColumn<QString>("material");  // "-": none
        QTest::addColumn<qint64>("category");   // -1: none
        QTest::addColumn<bool>("favourites");
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("loads");  // changed signals, one load each

        const QString date = QStringLiteral("discoveryDate");
        // Each nextPage emits one changed signal. The rows count it that way, so two turns add two
        // to a row's loads.
        auto next = [](FindsListState &s, int n) {
            for (int i = 0; i < n; ++i)
                s.nextPage();
        };
        // A new state emits nothing. It starts on page 0, sorted by discoveryDate descending, with
        // no search or filters.
        QTest::newRow("defaults") << Steps([](FindsListState &) {}) << 0 << "-" << "-" << qint64(-1) << false << date
                                  << false << 0;
        QTest::newRow("typing alone neither loads nor leaves the page")
            << Steps([=](FindsListState &s) {
                   next(s, 2);
                   // The query already carries the typed text, but the page stays at 2 and no
                   // signal is emitted. The loads stay at 2, both from the page turns.
                   s.setSearchText(QStringLiteral("Mince"));
               })
            << 2 << "Mince" << "-" << qint64(-1) << false << date << false << 2;
        QTest::newRow("Enter searches from the first page")
            << Steps([=](FindsListState &s) {
                   next(s, 2);
                   s.setSearchText(QStringLiteral("Mince"));
                   // Searching drops back to page 0 and emits once: 2 page turns plus this one
                   // make 3.
                   s.search();
               })
            << 0 << "Mince" << "-" << qint64(-1) << false << date << false << 3;
        QTest::newRow("spaces only are a search")
            << Steps([](FindsListState &s) {
                   // Whitespace is not trimmed, so two spaces reach the query as the search text.
                   s.setSearchText(QStringLiteral("  "));
                   s.search();
               })
            << 0 << "  " << "-" << qint64(-1) << false << date << false << 1;
        QTest::newRow("an emptied field searches everything")
            << Steps([](FindsListState &s) {
                   s.setSearchText(QStringLiteral("x"));
                   s.search();
                   // An empty string maps to no search at all rather than an empty search.
                   s.setSearchText(QString());
                   s.search();
               })
            << 0 << "-" << "-" << qint64(-1) << false << date << false << 2;
        QTest::newRow("sort on page index 3")
            << Steps([=](FindsListState &s) {
                   next(s, 3);
                   // A new sort returns to page 0 and emits once: 3 turns plus 1 make 4.
                   s.setSort(QStringLiteral("name"));
               })
            << 0 << "-" << "-" << qint64(-1) << false << "name" << false << 4;
        QTest::newRow("the current sort again reloads the first page")
            << Steps([=](FindsListState &s) {
                   next(s, 1);
                   // Choosing the sort already in use still emits and resets the page, giving 2
                   // loads.
                   s.setSort(QStringLiteral("discoveryDate"));
               })
            << 0 << "-" << "-" << qint64(-1) << false << date << false << 2;
        QTest::newRow("direction on page index 1")
            << Steps([=](FindsListState &s) {
                   next(s, 1);
                   // Flipping the direction resets the page like a sort change does.
                   s.setAscending(!s.ascending());
               })
            << 0 << "-" << "-" << qint64(-1) << false << date << true << 2;
        QTest::newRow("a material with a colon is kept whole")
            << Steps([](FindsListState &s) { s.chooseMaterial(QStringLiteral("Bronze:Age")); }) << 0 << "-"
            << "Bronze:Age" << qint64(-1) << false << date << false << 1;
        QTest::newRow("the active material chosen again goes")
            << Steps([](FindsListState &s) {
                   s.chooseMaterial(QStringLiteral("Bronze:Age"));
                   // Choosing the material already active clears it. Both calls emit, so the row
                   // counts 2.
                   s.chooseMaterial(QStringLiteral("Bronze:Age"));
               })
            << 0 << "-" << "-" << qint64(-1) << false << date << false << 2;
        QTest::newRow("another material replaces it")
            << Steps([](FindsListState &s) {
                   s.chooseMaterial(QStringLiteral("Bronz"));
                   s.chooseMaterial(QStringLiteral("Sklo"));
               })
            << 0 << "-" << "Sklo" << qint64(-1) << false << date << false << 2;
        QTest::newRow("the active category chosen again goes")
            << Steps([](FindsListState &s) {
                   s.chooseCategory(7);
                   // A category chosen twice is toggled off the same way, with a signal each time.
                   s.chooseCategory(7);
               })
            << 0 << "-" << "-" << qint64(-1) << false << date << false << 2;
        // Trace: the typed text emits nothing, the two categories emit 2, the material 1,
        // favourites 1 and Next 1, for 5. Category 8 replaces 7, and the page is 1 because Next
        // comes last.
        QTest::newRow("filters combine with each other and the search")
            << Steps([=](FindsListState &s) {
                   s.setSearchText(QStringLiteral("M"));
                   s.chooseCategory(7);
                   s.chooseCategory(8);
                   s.chooseMaterial(QStringLiteral("Bronz"));
                   s.setFavoritesOnly(true);
                   next(s, 1);
               })
            << 1 << "M" << "Bronz" << qint64(8) << true << date << false << 5;
        QTest::newRow("a closed chip turns off its filter only")
            << Steps([](FindsListState &s) {
                   s.chooseCategory(7);
                   s.chooseMaterial(QStringLiteral("Bronz"));
                   s.setFavoritesOnly(true);
                   // Clearing only the material leaves the category and favourites in place,
                   // adding a fourth load.
                   s.setMaterial(std::nullopt);
               })
            << 0 << "-" << "-" << qint64(7) << true << date << false << 4;
        QTest::newRow("clear filters keeps the search text")
            << Steps([=](FindsListState &s) {
                   s.setSearchText(QStringLiteral("Mince"));
                   s.search();
                   s.chooseMaterial(QStringLiteral("Bronz"));
                   s.chooseCategory(3);
                   s.setFavoritesOnly(true);
                   next(s, 2);
                   // Trace: search 1, material 1, category 1, favourites 1, two turns 2 and clear
                   // 1 make 7. The clear returns to page 0 and keeps the searched text.
                   s.clearFilters();
               })
            << 0 << "Mince" << "-" << qint64(-1) << false << date << false << 7;
        QTest::newRow("refresh keeps favourites and the sort")
            << Steps([=](FindsListState &s) {
                   s.setSort(QStringLiteral("depth"));
                   s.setAscending(true);
                   s.setFavoritesOnly(true);
                   s.setSearchText(QStringLiteral("Mince"));
                   s.chooseMaterial(QStringLiteral("Bronz"));
                   s.chooseCategory(3);
                   next(s, 1);
                   // Trace: sort 1, direction 1, favourites 1, typed text 0, material 1, category
                   // 1, Next 1 and refresh 1 make 7. Refresh drops the search, material and
                   // category and keeps favourites and the sort.
                   s.refresh();
               })
            << 0 << "-" << "-" << qint64(-1) << true << "depth" << true << 7;
        // On page 0 previousPage neither moves nor emits.
        QTest::newRow("previous on the first page does nothing")
            << Steps([](FindsListState &s) { s.previousPage(); }) << 0 << "-" << "-" << qint64(-1) << false << date
            << false << 0;
        // Two turns forward and one back leave page 1 after 3 signals.
        QTest::newRow("next, next, previous")
            << Steps([=](FindsListState &s) {
                   next(s, 2);
                   s.previousPage();
               })
            << 1 << "-" << "-" << qint64(-1) << false << date << false << 3;
    }
    void actions() {
        QFETCH(Steps, steps);
        QFETCH(int, page);
        QFETCH(QString, search);
        QFETCH(QString, material);
        QFETCH(qint64, category);
        QFETCH(bool, favourites);
        QFETCH(QString, sortBy);
        QFETCH(bool, ascending);
        QFETCH(int, loads);
        FindsListState state;
        // The spy is attached before the steps run, so it counts every signal they cause.
        QSignalSpy changed(&state, &FindsListState::changed);
        steps(state);
        QCOMPARE(changed.count(), loads);
        QCOMPARE(state.page(), page);
        const FindQuery &q = state.query();
        QCOMPARE(q.limit, qint64(FindsListState::kPageSize));
        // The offset is the page index times the page size. The step-back rows assume a size of 5,
        // so page 2 reads from offset 10.
        QCOMPARE(q.offset, qint64(page) * FindsListState::kPageSize);
        // The "-" placeholder in the data stands for an absent optional.
        QCOMPARE(q.searchQuery, search == QLatin1String("-") ? std::nullopt : std::optional<QString>(search));
        QCOMPARE(q.materialFilter, material == QLatin1String("-") ? std::nullopt : std::optional<QString>(material));
        QCOMPARE(q.categoryFilter, category < 0 ? std::nullopt : std::optional<qint64>(category));
        // Off asks for every find, never for the finds that are not favourites.
        QCOMPARE(q.favoritesOnly, favourites ? std::optional<bool>(true) : std::nullopt);
        QCOMPARE(q.sortBy, sortBy);
        QCOMPARE(q.ascending, ascending);
        // The search text never counts as an active filter; only the material, the category or
        // favourites do.
        QCOMPARE(state.isFilterActive(), material != QLatin1String("-") || category >= 0 || favourites);
    }

    // The screen's loop after a page load: load, and again while the rule steps back.
    void stepBackAfterALoad_data() {
        // The data treats a load as empty when its offset is at or beyond this count.
        QTest::addColumn<int>("matching");  // finds the query matches when the load runs
        QTest::addColumn<int>("nexts");     // pages turned before
        QTest::addColumn<bool>("failing");  // every load fails
        QTest::addColumn<QList<qint64>>("offsets");  // of the loads, in order
        QTest::addColumn<int>("landsOn");
        // Page 1 reads offset 5, and 5 matches leave it empty, so the state steps back to offset
        // 0, which has finds.
        QTest::newRow("one full page, then Next") << 5 << 1 << false << QList<qint64>{5, 0} << 0;
        // Trace: page 2 reads offset 10 and finds nothing among 10 matches. Page 1 reads offset 5,
        // which is below 10, so the loop stops there.
        QTest::newRow("the only find of the last page deleted, 11 to 10") << 10 << 2 << false << QList<qint64>{10, 5} << 1;
        // Offsets 15, 10 and 5 are all at or past 3, so the state steps back three times to reach
        // page 0.
        QTest::newRow("several pages emptied at once") << 3 << 3 << false << QList<qint64>{15, 10, 5, 0} << 0;
        // An empty first page has nowhere to step back to, so only one load runs.
        QTest::newRow("an empty first page stays") << 0 << 0 << false << QList<qint64>{0} << 0;
        QTest::newRow("a page with finds stays") << 12 << 2 << false << QList<qint64>{10} << 2;
        // stepBack declines to move after a failure even when the page looks empty.
        QTest::newRow("a failed load never steps") << 0 << 2 << true << QList<qint64>{10} << 2;
    }
    void stepBackAfterALoad() {
        QFETCH(int, matching);
        QFETCH(int, nexts);
        QFETCH(bool, failing);
        QFETCH(QList<qint64>, offsets);
        QFETCH(int, landsOn);
        FindsListState state;
        // The page turns happen before the spy exists, so their signals are not counted below.
        for (int i = 0; i < nexts; ++i)
            state.nextPage();
        QSignalSpy changed(&state, &FindsListState::changed);
        QList<qint64> asked;
        bool empty = false;
        do {
            // This caps the loop at 10 loads, so a stepBack that keeps returning true fails the
            // test instead of looping forever.
            QVERIFY(asked.size() < 10);
            asked << state.query().offset;
            // The page is empty when its offset has passed the number of matching finds. For
            // example, 10 matches leave offset 10 empty and offset 5 not.
            empty = state.query().offset >= matching;
        } while (state.stepBack(empty, failing));
        QCOMPARE(asked, offsets);
        QCOMPARE(state.page(), landsOn);
        // The step back is the load's own: no second load from a signal.
        QCOMPARE(changed.count(), 0);
    }
};

KELMORA_TEST_MAIN_CORE(FindsListStateTest)
#include "test_finds_list_state.moc"
