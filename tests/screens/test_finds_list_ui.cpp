// The finds list on a seeded catalogue in the test's own data folder, driven through its real
// widgets: paging with the step back, search, filters, sort, chips, cards, the star, the
// detail opener, the error view and the two exports.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QScrollBar>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/finds_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "screens/desktop/finds_list/finds_list_desktop_screen.h"
#include "screens/desktop/finds_list/find_card.h"
#include "screens/desktop/finds_list/find_thumbnail.h"
#include "screens/desktop/finds_list/list_rules.h"
#include "utils/image_decode.h"
#include "widgets/desktop/active_filter_chip.h"
#include "widgets/desktop/find_chip.h"
#include "widgets/desktop/menu_box_button.h"
#include "widgets/desktop/menu_item_button.h"
#include "widgets/desktop/notes_label.h"
#include "widgets/desktop/progress_dialog.h"
#include "widgets/desktop/stat_card.h"
#include "utils/app_colors.h"
#include "utils/app_theme.h"
#include "utils/icon_font.h"
#include "support/menu_rows.h"
#include "support/sample_find.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/slide_up_route.h"
#include "widgets/desktop/thumbnail_cache.h"
#include "map/tile_provider.h"
#include "screens/desktop/find_detail/find_detail_desktop_screen.h"
#include "support/tile_server.h"
#include "utils/material_helpers.h"

// Drives the finds list screen end to end against a small seeded catalogue, checking what a person
// would see and what reaches the database. Each case gets a fresh ScreenHost from init with
// emptied tables, seeds rows through addFind or addFinds, and then builds the screen with
// openScreen, which waits for the first findsLoaded. The case then clicks, types and reads back
// widgets found by object name through child(). Cases that open a card swap in a detail opener
// lambda that keeps the result callback, so the case can change the database as the detail would
// and then answer. FindsCompanion is registered as a metatype so that cardChips_data can use it as
// a data column.
Q_DECLARE_METATYPE(FindsCompanion)

namespace {

// A solid picture file, written as PNG so that its colour reads back exactly.
QString solidImage(const QString &path, const QColor &color) {
    // A 400 x 300 solid fill; PNG is lossless, so a pixel read back from the thumbnail can be
    // compared exactly with the requested colour, unlike the JPG photo elsewhere, which needs a
    // tolerance.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(color);
    // The save result is not checked; the path is returned so a caller can hand it straight to
    // insertPhoto.
    image.save(path, "PNG");
    return path;
}

// What the thumbnail shows beside its middle (clear of the fall-back's icon).
QColor thumbnailColour(FindThumbnail *thumbnail) {
    // Reads a single pixel of the grabbed widget image, which is enough because every picture
    // shown here is one solid colour or the material's solid fall-back.
    return thumbnail->grab().toImage().pixelColor(20, 50);
}

// Names in the order the cards are laid out, which for this screen is newest discovery day first,
// so addFinds(10) gives F09 down to F05 on the first page.
QStringList cardNames(FindsListDesktopScreen *screen) {
    QStringList out;
    for (FindCard *card : screen->visibleCards())
        out << card->find().name;
    return out;
}

}  // namespace

// Each slot below is one case; QtTest calls init before and cleanup after every one, so no case
// sees another's finds, host or screen.
class FindsListUiTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Owns the window, context and database for one case; resetting it in cleanup also destroys
    // the screen, which openScreen parents to the host's window.
    std::unique_ptr<ScreenHost> host_;
    AppContext *context_ = nullptr;
    // Scripted save dialogs: each save call is recorded in calls and answered from saveAnswers in
    // order, with an empty answer standing for a cancelled dialog.
    ScriptedFileDialogs *dialogs_ = nullptr;
    MessageBar *bar_ = nullptr;
    // Borrowed like context_, dialogs_ and bar_; set by openScreen or by the cases that build the
    // screen on a page stack themselves.
    FindsListDesktopScreen *screen_ = nullptr;

    // Only valid between init and cleanup, since it dereferences the host's context.
    AppDatabase &db() { return *context_->databaseProvider()->database(); }

    // findRow builds a row from name, day and material, and copyWith overlays whatever fields
    // changes sets, so an empty companion leaves the defaults; the new find's id is returned for
    // photos and later lookups.
    qint64 addFind(const QString &name, int day, const QString &material = QStringLiteral("Bronz"),
                   const FindsCompanion &changes = {}) {
        return db().insertFind(findRow(name, day, material).copyWith(changes));
    }

    // Names are padded to two digits so that sorting by name and by day agree: F00 is day 0 and
    // F09 day 9, making F09 the newest.
    void addFinds(int n) {
        for (int i = 0; i < n; ++i)
            addFind(QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')), i);
    }

    // Makes the screen and waits for the loads of its first frame.
    void openScreen() {
        // Parented to the host window so that host_.reset() in cleanup deletes it.
        screen_ = new FindsListDesktopScreen(context_, host_->window());
        // The same 1100 x 820 the host is made with, so the card grid lays out as it does in the
        // application.
        screen_->setGeometry(0, 0, 1100, 820);
        screen_->show();
        // The three loads run one after the other in the first frame's action.
        QSignalSpy loaded(screen_, &FindsListDesktopScreen::findsLoaded);
        // The spy is made after show because the loads only run once the event loop turns; a
        // failed QVERIFY here returns from this helper only, with the failure already recorded for
        // the case.
        QVERIFY(loaded.wait(5000));
    }

    // Looks up a named descendant of the screen; a missing one only prints a warning, so callers
    // that dereference the result at once crash instead of failing cleanly.
    template <typename T = QWidget>
    T *child(const char *name) {
        T *w = screen_->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qWarning("no child %s", name);
        return w;
    }

    // Refuses hidden controls, naming them in the failure, so a click never silently lands on a
    // widget that a person could not reach.
    void click(const char *name) {
        QWidget *w = child(name);
        QVERIFY(w);
        QVERIFY2(w->isVisible(), name);
        QTest::mouseClick(w, Qt::LeftButton);
    }

    // Opens the filter menu and picks the item with that value.
    void pickFilter(const QString &value) {
        // Menu row values are "material:" followed by the material, or "category:" followed by the
        // category id, as the cases below pass them.
        screen_->openFilterMenu();
        QMenu *menu = screen_->filterMenu();
        // Polled, because the popup becomes visible after the event loop has processed its show.
        QTRY_VERIFY(menu->isVisible());
        MenuItemButton *item = menuRowWithValue(menu, value);
        QVERIFY2(item, qPrintable(value));
        QTest::mouseClick(item, Qt::LeftButton);
        // Picking a row must also close the menu; a following pickFilter reopens it.
        QVERIFY(!menu->isVisible());
    }

    // Types and presses Return because the list searches only on Enter or on the clear button,
    // never while typing.
    void search(const QString &text) {
        auto *field = child<QLineEdit>("searchField");
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Visible filter chips in a fixed order, favourites, material, category, joined by '|', for
    // example "Favorites|Stříbro|Coins"; hidden chips are skipped, so no filter gives an empty
    // string.
    QString chipTexts() {
        QStringList out;
        for (const char *name : {"favoritesFilterChip", "materialFilterChip", "categoryFilterChip"}) {
            auto *chip = child<ActiveFilterChip>(name);
            if (chip && chip->isVisible())
                out << chip->text();
        }
        return out.join(QLatin1Char('|'));
    }

private slots:
    // English and the light theme are fixed so that the texts and colours compared below are
    // stable.
    void init() {
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{
            .size = {1100, 820}, .language = QStringLiteral("en"), .theme = QStringLiteral("light"),
            .scriptedDialogs = true});
        context_ = host_->context();
        dialogs_ = host_->dialogs();
        bar_ = host_->bar();
        QVERIFY(host_->show());
        // One catalogue file per run: start every case from empty tables.
        for (const char *table : {"photos", "finds", "categories", "prospections"})
            db().executeSql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        // The trigger made by the star case would otherwise abort every later update of
        // is_favorite in the same catalogue file.
        db().executeSql(QStringLiteral("DROP TRIGGER IF EXISTS no_favourites"));
    }

    // Borrowed pointers are cleared first because resetting the host destroys the objects they
    // point at.
    void cleanup() {
        screen_ = nullptr;
        context_ = nullptr;
        host_.reset();
    }

    // Ten finds at five cards a page fill exactly two pages: F09 to F05, then F04 to F00. Because
    // the second page came back full, Next stays enabled and leads to the empty third page, from
    // which the screen returns to the second; only one findsLoaded reaches the spy for that step.
    void exactlyTenFindsStepBackFromTheEmptyThirdPage() {
        addFinds(10);
        openScreen();
        QCOMPARE(screen_->bodyState(), QStringLiteral("list"));
        // The first page is the five newest days; Previous is disabled only on page index 0.
        QCOMPARE(cardNames(screen_), (QStringList{"F09", "F08", "F07", "F06", "F05"}));
        auto *next = child<QPushButton>("nextPageButton");
        auto *previous = child<QPushButton>("previousPageButton");
        QVERIFY(next->isEnabled());
        QVERIFY(!previous->isEnabled());
        click("nextPageButton");
        QCOMPARE(screen_->currentPage(), 1);
        QCOMPARE(cardNames(screen_), (QStringList{"F04", "F03", "F02", "F01", "F00"}));
        QVERIFY(next->isEnabled());  // the page came back full
        QSignalSpy loads(screen_, &FindsListDesktopScreen::findsLoaded);
        click("nextPageButton");
        // Page index 2 is empty: back on index 1 with its five finds and Next still offered.
        QCOMPARE(loads.count(), 1);
        QCOMPARE(screen_->currentPage(), 1);
        QCOMPARE(cardNames(screen_), (QStringList{"F04", "F03", "F02", "F01", "F00"}));
        QVERIFY(next->isEnabled());
        QVERIFY(previous->isEnabled());
        QCOMPARE(child<QLabel>("pageLabel")->text(), QStringLiteral("Page 2"));
        QCOMPARE(child<QLabel>("findsShowingLabel")->text(), QStringLiteral("Showing 5 finds"));
        // The statistics cover the whole catalogue, not the page shown.
        QCOMPARE(child<StatCard>("statTotal")->value(), QStringLiteral("10"));
        // The latest discovery comes from F09, day 9, the newest row.
        QCOMPARE(child<StatCard>("statLatest")->value(), QStringLiteral("10.01.2024"));
    }

    // An empty page after the first, wherever it comes from, ends on the last page with finds.
    void stepBackFromEveryEmptyPage_data() {
        QTest::addColumn<int>("finds");
        QTest::addColumn<int>("nexts");         // Next pressed from the first page
        QTest::addColumn<bool>("deleteOnPage");  // then the page's only find deleted in the detail
        QTest::addColumn<int>("landsOn");
        QTest::addColumn<QStringList>("names");
        const QStringList firstPage{"F04", "F03", "F02", "F01", "F00"};
        QTest::newRow("one full page, then Next") << 5 << 1 << false << 0 << firstPage;
        QTest::newRow("only find of the second page deleted")
            << 6 << 1 << true << 0 << QStringList{"F05", "F04", "F03", "F02", "F01"};
        QTest::newRow("only find of the third page deleted")
            << 11 << 2 << true << 1 << QStringList{"F05", "F04", "F03", "F02", "F01"};
    }
    void stepBackFromEveryEmptyPage() {
        QFETCH(int, finds);
        QFETCH(int, nexts);
        QFETCH(bool, deleteOnPage);
        QFETCH(int, landsOn);
        QFETCH(QStringList, names);
        addFinds(finds);
        // Filled by the opener below; the case calls it as the detail screen would when it closes.
        AppContext::ResultCallback onClosed;
        context_->setFindDetailOpener([&](AppContext *, const Find &, const QList<Find> &, int,
                                          AppContext::ResultCallback done) { onClosed = std::move(done); });
        openScreen();
        for (int i = 0; i < nexts; ++i)
            click("nextPageButton");
        if (deleteOnPage) {
            QCOMPARE(screen_->currentPage(), nexts);
            // In each deleting row the page reached holds exactly one find, F00.
            QCOMPARE(screen_->visibleCards().size(), 1);
            QTest::mouseClick(screen_->visibleCards().first(), Qt::LeftButton);
            QVERIFY(onClosed);
            // The find is deleted before the callback runs, as the detail would, so the reload
            // finds the page empty.
            db().deleteFind(screen_->visibleCards().first()->find().id);
            onClosed(true);
        }
        QCOMPARE(screen_->currentPage(), landsOn);
        QCOMPARE(screen_->bodyState(), QStringLiteral("list"));
        QCOMPARE(cardNames(screen_), names);
        QCOMPARE(child<QLabel>("pageLabel")->text(), QStringLiteral("Page %1").arg(landsOn + 1));
        // In every row the page landed on holds five finds, so it counts as full and Next stays
        // offered.
        QVERIFY(child<QPushButton>("nextPageButton")->isEnabled());  // the page came back full
    }

    // Seven finds give page 0 with F06 to F02 and page 1 with only F01 and F00. The spy on the
    // provider's changed signal shows whether a key started a query at all.
    void shiftArrowsPageOnlyWhereThereIsAPage() {
        addFinds(7);
        openScreen();
        // Polled, because the screen takes focus after it has been shown.
        QTRY_VERIFY(screen_->hasFocus());
        QSignalSpy changes(context_->findsProvider(), &FindsProvider::changed);
        QTest::keyClick(screen_, Qt::Key_Left, Qt::ShiftModifier);  // page 0: nothing
        QCOMPARE(changes.count(), 0);
        QTest::keyClick(screen_, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(screen_->currentPage(), 1);
        // The second page is short, two finds, which is what disables Next below.
        QCOMPARE(cardNames(screen_), (QStringList{"F01", "F00"}));
        changes.clear();
        // A short page offers no next page: Shift+Right does nothing, not even a query.
        QTest::keyClick(screen_, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(screen_->currentPage(), 1);
        QVERIFY(!child<QPushButton>("nextPageButton")->isEnabled());
        QTest::keyClick(screen_, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(screen_->currentPage(), 0);
        // Back on page 0, which holds five cards again.
        QCOMPARE(cardNames(screen_).size(), 5);
    }

    // The menu value "material:Bronze:Age" must be split only at its first colon: the filter then
    // matches "Bronze:Age" as a whole and neither "Bronze" nor "Age". Only the two "age" finds
    // show, day 2 before day 1.
    void materialWithAColonIsFilteredWholeAndToggledOff() {
        addFind(QStringLiteral("age a"), 1, QStringLiteral("Bronze:Age"));
        addFind(QStringLiteral("age b"), 2, QStringLiteral("Bronze:Age"));
        addFind(QStringLiteral("plain"), 3, QStringLiteral("Bronze"));
        addFind(QStringLiteral("other"), 4, QStringLiteral("Age"));
        openScreen();
        auto *filter = child<MenuBoxButton>("filterButton");
        // The filter button is highlighted only while a material or category filter is set.
        QVERIFY(!filter->isHighlighted());
        pickFilter(QStringLiteral("material:Bronze:Age"));
        QCOMPARE(screen_->selectedMaterial(), std::optional<QString>(QStringLiteral("Bronze:Age")));
        QCOMPARE(cardNames(screen_), (QStringList{"age b", "age a"}));
        QCOMPARE(chipTexts(), QStringLiteral("Bronze:Age"));
        QVERIFY(filter->isHighlighted());
        // The active material is marked in the menu; choosing it again removes the filter.
        screen_->openFilterMenu();
        // Every marked row is checked, so exactly one marked row means no other material or
        // category is marked.
        int marked = 0;
        for (MenuItemButton *b : screen_->filterMenu()->findChildren<MenuItemButton *>())
            if (b->isMarked()) {
                ++marked;
                QCOMPARE(b->value(), QStringLiteral("material:Bronze:Age"));
            }
        QCOMPARE(marked, 1);
        // Closed by hand so that pickFilter opens it fresh.
        screen_->filterMenu()->close();
        pickFilter(QStringLiteral("material:Bronze:Age"));
        QCOMPARE(screen_->selectedMaterial(), std::nullopt);
        // With the filter removed all four finds show again and the chip row hides.
        QCOMPARE(cardNames(screen_).size(), 4);
        QVERIFY(!child("findsActiveFilters")->isVisible());
        QVERIFY(!filter->isHighlighted());
    }

    // Coins holds Denars as its child. Filtering on the root takes the finds of the root and of
    // its direct children, and its chip names only the root; filtering on the child takes only
    // that child's finds, and the chip reads parent › child.
    void categoryFilterTakesDirectChildrenAndChipNamesTheParent() {
        const qint64 root = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Coins")});
        const qint64 kid = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Denars"), .parentId = root});
        addFind(QStringLiteral("in root"), 1, QStringLiteral("Bronz"), FindsCompanion{.categoryId = root});
        addFind(QStringLiteral("in child"), 2, QStringLiteral("Bronz"), FindsCompanion{.categoryId = kid});
        addFind(QStringLiteral("none"), 3);
        openScreen();
        pickFilter(QStringLiteral("category:%1").arg(root));
        QCOMPARE(cardNames(screen_), (QStringList{"in child", "in root"}));
        QCOMPARE(chipTexts(), QStringLiteral("Coins"));
        pickFilter(QStringLiteral("category:%1").arg(kid));
        QCOMPARE(cardNames(screen_), (QStringList{"in child"}));
        // The chip text joins parent and child names with a single right-pointing angle quote.
        QCOMPARE(chipTexts(), QStringLiteral("Coins \u203A Denars"));
        // Closing the chip turns that filter off.
        QTest::mouseClick(child<ActiveFilterChip>("categoryFilterChip")->closeButton(), Qt::LeftButton);
        QCOMPARE(screen_->selectedCategoryId(), std::nullopt);
        // All three finds again, including the one without a category.
        QCOMPARE(cardNames(screen_).size(), 3);
    }

    // Four filters are set at once and narrow the list to one find; Refresh then keeps
    // favourites-only and clears the search, material and category. The two favourites are left,
    // other fav (day 2) before Mince fav (day 1).
    void refreshKeepsFavouritesOnlyAndClearsTheRest() {
        const qint64 cat = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Coins")});
        addFind(QStringLiteral("Mince fav"), 1, QStringLiteral("Stříbro"),
                FindsCompanion{.categoryId = cat, .isFavorite = true});
        addFind(QStringLiteral("other fav"), 2, QStringLiteral("Bronz"), FindsCompanion{.isFavorite = true});
        addFind(QStringLiteral("Mince plain"), 3, QStringLiteral("Stříbro"), FindsCompanion{.categoryId = cat});
        openScreen();
        click("favoritesButton");
        search(QStringLiteral("Mince"));
        pickFilter(QStringLiteral("material:Stříbro"));
        pickFilter(QStringLiteral("category:%1").arg(cat));
        QCOMPARE(cardNames(screen_), (QStringList{"Mince fav"}));
        QCOMPARE(chipTexts(), QStringLiteral("Favorites|Stříbro|Coins"));
        click("refreshButton");
        QCOMPARE(child<QLineEdit>("searchField")->text(), QString());
        QCOMPARE(screen_->selectedMaterial(), std::nullopt);
        QCOMPARE(screen_->selectedCategoryId(), std::nullopt);
        QVERIFY(screen_->showFavoritesOnly());
        QCOMPARE(cardNames(screen_), (QStringList{"other fav", "Mince fav"}));
        QCOMPARE(chipTexts(), QStringLiteral("Favorites"));
    }

    // Clear filters turns off favourites and material but leaves the search text, so both finds
    // whose names contain Mince show again, newest first.
    void clearFiltersKeepsTheSearchText() {
        addFind(QStringLiteral("Mince 1"), 1, QStringLiteral("Stříbro"), FindsCompanion{.isFavorite = true});
        addFind(QStringLiteral("Mince 2"), 2, QStringLiteral("Bronz"));
        addFind(QStringLiteral("Spona"), 3, QStringLiteral("Stříbro"));
        openScreen();
        search(QStringLiteral("Mince"));
        pickFilter(QStringLiteral("material:Stříbro"));
        click("favoritesButton");
        QCOMPARE(cardNames(screen_), (QStringList{"Mince 1"}));
        click("clearFiltersButton");
        QVERIFY(!screen_->isFilterActive());
        QCOMPARE(child<QLineEdit>("searchField")->text(), QStringLiteral("Mince"));
        QCOMPARE(cardNames(screen_), (QStringList{"Mince 2", "Mince 1"}));
        QVERIFY(!child("findsActiveFilters")->isVisible());
    }

    // Typing alone sends no query, as the zero count on the changed spy shows, and the three cards
    // stay. Return runs the search, the clear button empties the field and searches at once, and a
    // search without matches keeps the list view.
    void searchRunsOnEnterOrClearOnly() {
        addFind(QStringLiteral("Mince"), 1);
        // Notes of three spaces, used below to show that a whitespace search is not trimmed away.
        addFind(QStringLiteral("Spona"), 2, QStringLiteral("Bronz"), FindsCompanion{.notes = QStringLiteral("   ")});
        addFind(QStringLiteral("Prsten"), 3);
        openScreen();
        auto *field = child<QLineEdit>("searchField");
        QSignalSpy changes(context_->findsProvider(), &FindsProvider::changed);
        QTest::keyClicks(field, QStringLiteral("Mince"));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(cardNames(screen_).size(), 3);
        // The line edit's built-in clear action; it is visible only while the field holds text.
        auto *clear = field->findChild<QAction *>(QStringLiteral("searchClearButton"));
        QVERIFY(clear && clear->isVisible());
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(cardNames(screen_), (QStringList{"Mince"}));
        // Spaces are sent as typed: they match the notes of spaces.
        field->clear();
        QTest::keyClicks(field, QStringLiteral("  "));
        QTest::keyClick(field, Qt::Key_Return);
        // Two spaces match Spona's notes of three spaces; none of the names contains a space.
        QCOMPARE(cardNames(screen_), (QStringList{"Spona"}));
        // The clear button empties the field and searches at once.
        QWidget *clearButton = nullptr;
        // The action's associated widgets are the field itself and the button that shows the
        // action; the button is the one to click.
        for (QObject *o : clear->associatedObjects())
            if (auto *w = qobject_cast<QWidget *>(o); w && w != field)
                clearButton = w;
        QVERIFY(clearButton);
        QTest::mouseClick(clearButton, Qt::LeftButton);
        QCOMPARE(field->text(), QString());
        QCOMPARE(cardNames(screen_).size(), 3);
        // With the field empty again the clear action hides.
        QVERIFY(!clear->isVisible());
        // A search that matches nothing keeps the list view with its toolbar.
        search(QStringLiteral("zzz"));
        QCOMPARE(screen_->bodyState(), QStringLiteral("list"));
        QCOMPARE(child<QLabel>("findsShowingLabel")->text(), QStringLiteral("Showing 0 finds"));
        QVERIFY(child("findsToolbar")->isVisible());
    }

    // Twelve finds. The case moves to page 1, switches the sort to name, and checks that this
    // returns to page 0; then Next again, and the direction toggle also returns to page 0.
    void sortAndDirectionGoBackToTheFirstPage() {
        addFinds(12);
        openScreen();
        click("nextPageButton");
        QCOMPARE(screen_->currentPage(), 1);
        screen_->openSortMenu();
        QTRY_VERIFY(screen_->sortMenu()->isVisible());
        auto *dateItem = screen_->sortMenu()->findChild<MenuItemButton *>(QStringLiteral("sortItem_discoveryDate"));
        // Discovery date is the sort in force when the screen opens, so its row is the marked one.
        QVERIFY(dateItem && dateItem->isMarked());
        auto *nameItem = screen_->sortMenu()->findChild<MenuItemButton *>(QStringLiteral("sortItem_name"));
        QVERIFY(nameItem && !nameItem->isMarked());
        QTest::mouseClick(nameItem, Qt::LeftButton);
        QCOMPARE(screen_->sortBy(), QStringLiteral("name"));
        QCOMPARE(screen_->currentPage(), 0);
        QCOMPARE(child<MenuBoxButton>("sortButton")->text(), QStringLiteral("Name"));
        // Name sort starts descending, so F11 comes first.
        QCOMPARE(cardNames(screen_).first(), QStringLiteral("F11"));
        auto *direction = child<QToolButton>("sortDirectionButton");
        QCOMPARE(direction->toolTip(), QStringLiteral("Descending"));
        click("nextPageButton");
        click("sortDirectionButton");
        QVERIFY(screen_->sortAscending());
        QCOMPARE(screen_->currentPage(), 0);
        QCOMPARE(direction->toolTip(), QStringLiteral("Ascending"));
        // Ascending by name puts F00 first on page 0.
        QCOMPARE(cardNames(screen_).first(), QStringLiteral("F00"));
    }

    // An empty catalogue without filters shows the welcome view, whose import button asks the home
    // navigator for index 3. Once finds exist, favourites-only with no favourites is a filtered
    // empty list and keeps the list view, not the welcome.
    void welcomeViewOnlyForAnEmptyUnfilteredCatalogue() {
        int navigatedTo = -1;
        HomeNavigator navigator([&](int index) { navigatedTo = index; });
        // The navigator lives on this stack frame, so it is taken out of the context again before
        // the case goes on.
        context_->setHomeNavigator(&navigator);
        openScreen();
        QCOMPARE(screen_->bodyState(), QStringLiteral("welcome"));
        QCOMPARE(child<QLabel>("findsWelcomeTitle")->text(), QStringLiteral("Welcome to Kelmora Desktop"));
        click("findsImportButton");
        QCOMPARE(navigatedTo, 3);
        context_->setHomeNavigator(nullptr);
        // The first screen is deleted by hand before openScreen replaces screen_ with a new one
        // over the seeded finds.
        delete screen_;

        // Finds, none a favourite: favourites only shows the empty list, not the welcome.
        addFinds(2);
        openScreen();
        QVERIFY(child("findsStatsBar")->isVisible());
        click("favoritesButton");
        QCOMPARE(screen_->bodyState(), QStringLiteral("list"));
        QCOMPARE(chipTexts(), QStringLiteral("Favorites"));
        QCOMPARE(child<QLabel>("findsShowingLabel")->text(), QStringLiteral("Showing 0 finds"));
        QVERIFY(screen_->visibleCards().isEmpty());
        // The pager hides when no card is shown.
        QVERIFY(!child("findsPager")->isVisible());
    }

    // The area chip's colour as the areas table holds it; anything unreadable is green.
    void parseHexColor_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("expected");
        const QRgb green = qRgb(0x4C, 0xAF, 0x50);
        QTest::newRow("six digits") << QStringLiteral("#FF5722") << qRgb(0xFF, 0x57, 0x22);
        QTest::newRow("lower case") << QStringLiteral("#ff5722") << qRgb(0xFF, 0x57, 0x22);
        QTest::newRow("alpha as written") << QStringLiteral("#80FF5722") << qRgba(0xFF, 0x57, 0x22, 0x80);
        QTest::newRow("three digits") << QStringLiteral("#FFF") << green;
        QTest::newRow("seven digits") << QStringLiteral("#FF57221") << green;
        QTest::newRow("no hash") << QStringLiteral("FF5722") << green;
        QTest::newRow("not hex") << QStringLiteral("#GG5722") << green;
        QTest::newRow("colour name") << QStringLiteral("red") << green;
        QTest::newRow("empty") << QString() << green;
    }
    void parseHexColor() {
        QFETCH(QString, text);
        QFETCH(QRgb, expected);
        // Compared as rgba so that the alpha of the eight-digit row is checked as well.
        QCOMPARE(ListRules::parseHexColor(text).rgba(), expected);
    }

    // Each row gives the chips a card must show, as kind=text in order, and the accent colour of
    // its category or area chip. The base chips are material, condition and date; the optional
    // depth chip goes between condition and date, and category, locality and area follow at the
    // end.
    void cardChips_data() {
        QTest::addColumn<FindsCompanion>("changes");
        QTest::addColumn<QString>("category");  // "", "root", "child", "deleted"
        QTest::addColumn<QString>("area");      // "", an area colour, or "deleted"
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("accent");    // colour of the category or area chip

        // The chip texts every card in this case shows, since each row uses the same material,
        // condition and day.
        const QString base = QStringLiteral("material=Bronz|condition=good|date=11.01.2024");
        // more is inserted at index 2, after condition; tail is split on '|' with empty parts
        // dropped, so an empty tail adds nothing.
        auto chips = [&](const QString &more, const QString &tail = QString()) {
            QStringList list = base.split(QLatin1Char('|'));
            if (!more.isEmpty())
                list.insert(2, more);
            list << tail.split(QLatin1Char('|'), Qt::SkipEmptyParts);
            return list;
        };
        // A depth of 0 is still shown, as "0 cm"; only an unset depth leaves the chip out.
        QTest::newRow("depth 0 shows 0 cm") << FindsCompanion{.depth = 0} << "" << ""
                                            << chips("depth=0 cm", "category=Unassigned") << "#9e9e9e";
        QTest::newRow("no depth, no chip") << FindsCompanion{} << "" << "" << chips("", "category=Unassigned")
                                           << "#9e9e9e";
        QTest::newRow("root category") << FindsCompanion{} << "root" << "" << chips("", "category=Coins")
                                       << "#ff5722";
        QTest::newRow("child category") << FindsCompanion{} << "child" << ""
                                        << chips("", "category=Coins \u203A Denars") << "#ff5722";
        // A category id that no longer exists reads as Unassigned, yet its chip keeps the colour a
        // real category's chip has.
        QTest::newRow("deleted category") << FindsCompanion{} << "deleted" << ""
                                          << chips("", "category=Unassigned") << "#ff5722";
        QTest::newRow("locality") << FindsCompanion{.localityType = QStringLiteral("field")} << "" << ""
                                  << chips("", "category=Unassigned|locality=field") << "#9e9e9e";
        // An empty locality type gives no locality chip, the same as none at all.
        QTest::newRow("empty locality") << FindsCompanion{.localityType = QString()} << "" << ""
                                        << chips("", "category=Unassigned") << "#9e9e9e";
        QTest::newRow("area, six hex digits") << FindsCompanion{} << "" << "#1E88E5"
                                              << chips("", "category=Unassigned|area=North field") << "#1e88e5";
        // Area colours go through ListRules::parseHexColor, so a word or four digits gives its
        // green.
        QTest::newRow("area, a word") << FindsCompanion{} << "" << "blue"
                                      << chips("", "category=Unassigned|area=North field") << "#4caf50";
        QTest::newRow("area, eight digits") << FindsCompanion{} << "" << "#801E88E5"
                                            << chips("", "category=Unassigned|area=North field") << "#801e88e5";
        QTest::newRow("area, four digits") << FindsCompanion{} << "" << "#1E88"
                                           << chips("", "category=Unassigned|area=North field") << "#4caf50";
        // With the area's row gone there is no area chip, and the accent is the category chip's
        // grey.
        QTest::newRow("deleted area") << FindsCompanion{} << "" << "deleted" << chips("", "category=Unassigned")
                                      << "#9e9e9e";
    }
    void cardChips() {
        QFETCH(FindsCompanion, changes);
        QFETCH(QString, category);
        QFETCH(QString, area);
        QFETCH(QStringList, chips);
        QFETCH(QString, accent);
        // A copy, so the category and area ids can be set before the find is inserted.
        FindsCompanion c = changes;
        const qint64 root = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Coins")});
        const qint64 kid = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Denars"), .parentId = root});
        if (category == QLatin1String("root"))
            c.categoryId = root;
        else if (category == QLatin1String("child"))
            c.categoryId = kid;
        else if (category == QLatin1String("deleted"))
            c.categoryId = kid + 100;
        if (!area.isEmpty()) {
            const qint64 areaId = db().insertProspection(ProspectionsCompanion{
                .name = QStringLiteral("North field"),
                .pointsJson = QStringLiteral("[]"),
                .pointCount = 0,
                .color = area == QLatin1String("deleted") ? QStringLiteral("#000000") : area});
            c.prospectionId = areaId;
            if (area == QLatin1String("deleted"))
                db().executeSql(QStringLiteral("DELETE FROM prospections WHERE id = ?"), {areaId});
        }
        addFind(QStringLiteral("card"), 10, QStringLiteral("Bronz"), c);
        openScreen();
        QCOMPARE(screen_->visibleCards().size(), 1);
        FindCard *card = screen_->visibleCards().first();
        QStringList shown;
        // Grey unless a category or area chip sets it; the category chip is shown in every row,
        // and a later area chip replaces its colour.
        QString accentShown = QStringLiteral("#9e9e9e");
        for (FindChip *chip : card->chips()) {
            // Chips are collected in card order, so the comparison below also checks their order.
            shown << chip->kind() + QLatin1Char('=') + chip->text();
            // The accent names its alpha when it has one (an "#AARRGGBB" area colour is taken as written).
            if (chip->kind() == QLatin1String("category") || chip->kind() == QLatin1String("area"))
                accentShown = chip->color().name(chip->color().alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
            else
                QCOMPARE(chip->color().alpha(), 255);
        }
        QCOMPARE(shown, chips);
        QCOMPARE(accentShown, accent);
    }

    // Three cards, newest first: a find with a 1600 x 1200 photo and a position, one whose first
    // photo's file is missing, and one with long notes. The card shows a reduced thumbnail filling
    // its box, a position to four decimals, notes only when there are any, elided notes, and a
    // shadow that follows the pointer.
    void cardPositionNotesStarAndThumbnail() {
        const QString photo = dir_.filePath(QStringLiteral("big.jpg"));
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // JPG is lossy, so the colour checks on this photo allow a small difference.
        QVERIFY(image.save(photo, "JPG"));
        const qint64 withPhoto = addFind(QStringLiteral("photo"), 3, QStringLiteral("Bronz"),
                                         FindsCompanion{.latitude = 50.123456, .longitude = 14.5});
        db().insertPhoto(PhotosCompanion::insert(withPhoto, QStringLiteral("big.jpg"), photo));
        // The first photo's file is missing: the fall-back, though the second one exists.
        const qint64 missingFirst = addFind(QStringLiteral("missing first"), 2, QStringLiteral("Bronz"),
                                            FindsCompanion{.notes = QStringLiteral("   ")});
        // Only the first photo in table order is tried, so this card falls back even though its
        // second photo exists.
        db().insertPhoto(PhotosCompanion::insert(missingFirst, QStringLiteral("gone.jpg"), dir_.filePath("gone.jpg")));
        db().insertPhoto(PhotosCompanion::insert(missingFirst, QStringLiteral("big.jpg"), photo));
        addFind(QStringLiteral("long notes"), 1, QStringLiteral("Bronz"),
                FindsCompanion{.notes = QStringLiteral("word ").repeated(200)});
        openScreen();
        const QList<FindCard *> cards = screen_->visibleCards();
        QCOMPARE(cards.size(), 3);
        // Four decimals: 50.123456 rounds to 50.1235, and 14.5 is padded to 14.5000.
        QCOMPARE(cards[0]->positionText(), QStringLiteral("50.1235, 14.5000"));
        QTRY_VERIFY(cards[0]->thumbnail()->showsPhoto());
        // The card holds the photo decoded at the reduced width, not its 1600 x 1200 pixels,
        // and paints it over its whole box.
        QCOMPARE(cards[0]->thumbnail()->imageSize(), QSize(200, 150));
        const QImage shown = cards[0]->thumbnail()->grab().toImage();
        // The grab is in device pixels, so the 100 x 100 box is scaled by the ratio.
        QCOMPARE(shown.size(), QSize(100, 100) * shown.devicePixelRatio());
        // Samples at the middle and near both side edges: a 4:3 picture only covers a square box
        // to its edges when it is scaled to fill.
        for (const QPoint at : {QPoint(50, 50), QPoint(5, 50), QPoint(95, 50)})
            QVERIFY(qAbs(shown.pixelColor(at * shown.devicePixelRatio()).green() - QColor(Qt::darkGreen).green()) < 12);
        QVERIFY(!cards[0]->notesShown());
        QVERIFY(!cards[1]->thumbnail()->showsPhoto());
        QVERIFY(cards[1]->notesShown());
        // Whitespace-only notes still count as notes and are shown as written after the label.
        QCOMPARE(cards[1]->notesText(), QStringLiteral("Notes:    "));
        QVERIFY(cards[2]->notesShown());
        auto *notes = cards[2]->findChild<NotesLabel *>();
        QTRY_VERIFY(notes->width() > 100);
        // 200 repeats of "word " are cut to two lines, the second ending in an ellipsis.
        QCOMPARE(notes->visibleLines().size(), 2);
        QVERIFY(notes->visibleLines().last().endsWith(QChar(0x2026)));
        QVERIFY(!cards[1]->thumbnail()->isWaiting());
        // With no readable photo the thumbnail shows the material's colour.
        QCOMPARE(thumbnailColour(cards[1]->thumbnail()), MaterialHelpers::getMaterialColor(QStringLiteral("Bronz")));
        QCOMPARE(cards[0]->star()->toolTip(), QStringLiteral("Favorites"));
        // The shadow lifts while the pointer is over the card and settles when it leaves.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(cards[0], &enter);
        QVERIFY(cards[0]->isHovered());
        // Polled, because the lift is animated towards 1.0 and back to 0.0.
        QTRY_COMPARE(cards[0]->lift(), 1.0);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(cards[0], &leave);
        QVERIFY(!cards[0]->isHovered());
        QTRY_COMPARE(cards[0]->lift(), 0.0);
    }

    // The first click stores the favourite in the database and in the card's copy of the find. The
    // trigger then aborts every update of is_favorite, so the second click's write fails: the
    // expected warning is consumed, and the star, the provider and the message bar stay as they
    // were.
    void starTogglesTheFavouriteAndSurvivesAFailedUpdate() {
        const qint64 id = addFind(QStringLiteral("star"), 1);
        openScreen();
        QTest::mouseClick(screen_->visibleCards().first()->star(), Qt::LeftButton);
        QVERIFY(db().getFindById(id)->isFavorite);
        QVERIFY(screen_->visibleCards().first()->find().isFavorite);
        // A write that fails leaves the star as it was, without a reload or a message.
        db().executeSql(QStringLiteral("CREATE TRIGGER no_favourites BEFORE UPDATE OF is_favorite ON finds "
                                       "BEGIN SELECT RAISE(ABORT, 'read only'); END"));
        QSignalSpy changes(context_->findsProvider(), &FindsProvider::changed);
        // The warning must match this pattern, otherwise the test reports it as an unexpected
        // message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("favourite of find .*read only")));
        QTest::mouseClick(screen_->visibleCards().first()->star(), Qt::LeftButton);
        QCOMPARE(changes.count(), 0);
        QVERIFY(db().getFindById(id)->isFavorite);
        QVERIFY(screen_->visibleCards().first()->find().isFavorite);
        QVERIFY(!bar_->isShowing());
    }

    // The opener records what the card hands over: the page's finds and the index of the clicked
    // card. Deleting the first find of the page and answering true reloads the page and the
    // statistics.
    void openingACardHandsThePageAndReloadsAfterwards() {
        addFinds(6);
        QList<Find> handedList;
        int handedIndex = -1;
        AppContext::ResultCallback onClosed;
        context_->setFindDetailOpener([&](AppContext *, const Find &, const QList<Find> &list, int index,
                                          AppContext::ResultCallback done) {
            handedList = list;
            handedIndex = index;
            onClosed = std::move(done);
        });
        openScreen();
        // A click on the card's name opens it as well as one on the card itself.
        QTest::mouseClick(screen_->visibleCards().at(1)->findChild<QLabel *>(QStringLiteral("findName")), Qt::LeftButton);
        QCOMPARE(handedIndex, 1);
        QTest::mouseClick(screen_->visibleCards().at(2), Qt::LeftButton);
        QCOMPARE(handedIndex, 2);
        // The list handed over is exactly the page held by the provider.
        QCOMPARE(handedList, context_->findsProvider()->finds());
        // The detail deletes the page's first find and answers; page and statistics are read again.
        db().deleteFind(handedList.first().id);
        QVERIFY(onClosed);
        onClosed(true);
        QCOMPARE(child<StatCard>("statTotal")->value(), QStringLiteral("5"));
        // F05 was the page's first find; the five left are F04 to F00.
        QCOMPARE(cardNames(screen_), (QStringList{"F04", "F03", "F02", "F01", "F00"}));
        // Five finds are left, so the reloaded first page came back full and still offers Next.
        QCOMPARE(screen_->currentPage(), 0);
        QVERIFY(child<QPushButton>("nextPageButton")->isEnabled());
        QVERIFY(!child<QPushButton>("previousPageButton")->isEnabled());
    }

    // Keyboard and screen reader reach a card as a button named after its find.
    void cardOpensByKeyboardAndAccessibilityAction_data() {
        QTest::addColumn<QString>("how");
        for (const char *how : {"press", "Return", "Enter", "Space"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void cardOpensByKeyboardAndAccessibilityAction() {
        QFETCH(QString, how);
        addFinds(3);
        int handedIndex = -1;
        context_->setFindDetailOpener([&](AppContext *, const Find &, const QList<Find> &, int index,
                                          AppContext::ResultCallback) { handedIndex = index; });
        openScreen();
        FindCard *card = screen_->visibleCards().at(1);
        // StrongFocus lets the card take focus by Tab and by click.
        QCOMPARE(card->focusPolicy(), Qt::StrongFocus);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(card);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        // The accessible name is the find's name, so a screen reader announces which find it
        // opens.
        QCOMPARE(iface->text(QAccessible::Name), card->find().name);
        if (how == QLatin1String("press")) {
            QVERIFY(iface->actionInterface());
            QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            // Focus is set first, so the key event reaches the card the way a real key press does.
            card->setFocus(Qt::TabFocusReason);
            const Qt::Key key = how == QLatin1String("Return") ? Qt::Key_Return
                                : how == QLatin1String("Enter") ? Qt::Key_Enter
                                                                : Qt::Key_Space;
            QTest::keyClick(card, key);
        }
        // Each way opens the second card, index 1.
        QCOMPARE(handedIndex, 1);
    }

    // Renaming the table makes every query on finds fail, so the first load ends in the error
    // view; once the table has its name back, Retry loads the two finds.
    void failedPageShowsTheErrorUntilRetrySucceeds() {
        addFinds(2);
        db().executeSql(QStringLiteral("ALTER TABLE finds RENAME TO finds_away"));
        openScreen();
        QCOMPARE(screen_->bodyState(), QStringLiteral("error"));
        QVERIFY(child<QLabel>("findsErrorText")->text().startsWith(QStringLiteral("Error: ")));
        // The error text carries the database's message, which names the missing table.
        QVERIFY(child<QLabel>("findsErrorText")->text().contains(QStringLiteral("finds")));
        db().executeSql(QStringLiteral("ALTER TABLE finds_away RENAME TO finds"));
        click("findsRetryButton");
        QCOMPARE(screen_->bodyState(), QStringLiteral("list"));
        QCOMPARE(cardNames(screen_), (QStringList{"F01", "F00"}));
    }

    // Two materials and twelve root categories with three children each give 2 + 12 × 4 = 50 rows,
    // too many for the menu's maximum height, so they sit in a scrolling area. Materials come
    // first under their header, then categories under theirs.
    void filterMenuSectionsIndentAndHeightLimit() {
        addFind(QStringLiteral("a"), 1, QStringLiteral("Bronz"));
        addFind(QStringLiteral("b"), 2, QStringLiteral("Sklo"));
        for (int i = 0; i < 12; ++i) {
            const qint64 root = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Root %1").arg(i, 2, 10, QLatin1Char('0'))});
            for (int j = 0; j < 3; ++j)
                db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Child %1").arg(j), .parentId = root});
        }
        openScreen();
        screen_->openFilterMenu();
        QMenu *menu = screen_->filterMenu();
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->height() <= FindsListDesktopScreen::kFilterMenuMaxHeight);
        auto *scroll = menu->findChild<QScrollArea *>();
        QVERIFY(scroll && scroll->verticalScrollBar()->maximum() > 0);
        QVERIFY(menu->findChild<QLabel *>(QStringLiteral("filterHeaderMaterial")));
        QVERIFY(menu->findChild<QLabel *>(QStringLiteral("filterHeaderCategory")));
        const QList<MenuItemButton *> items = menu->findChildren<MenuItemButton *>();
        QCOMPARE(items.size(), 2 + 48);
        QCOMPARE(items[0]->value(), QStringLiteral("material:Bronz"));
        // Rows follow the headers' order: two material rows, then the first root category.
        QVERIFY(items[2]->value().startsWith(QStringLiteral("category:")));
        // The first child follows its root; its indentation keeps its size hint about as wide as
        // the root's even though "Child 0" is a shorter text than "Root 00", hence the margin of
        // 10.
        QVERIFY(items[3]->sizeHint().width() > items[2]->sizeHint().width() - 10);  // the child is indented
        menu->close();
    }

    // Both save dialogs answer with an empty path, meaning cancelled. Each dialog is asked once
    // with its suggested name and file type; nothing is written to the current folder or to the
    // home Documents folder, and no progress dialog or message appears.
    void cancelledSaveDialogsWriteNothing() {
        QTemporaryDir documents;
        // The working folder becomes an empty temporary one, so that any stray file written with a
        // relative path would show up in its listing.
        QDir::setCurrent(documents.path());
        addFinds(2);
        openScreen();
        dialogs_->saveAnswers = {QString(), QString()};
        click("exportCsvButton");
        click("exportPdfButton");
        QCOMPARE(dialogs_->calls.size(), 2);
        QCOMPARE(dialogs_->calls[0].suggestedName, QStringLiteral("finds_export.csv"));
        QCOMPARE(dialogs_->calls[0].groups.first().label, QStringLiteral("CSV"));
        QCOMPARE(dialogs_->calls[0].groups.first().extensions, QStringList{QStringLiteral("csv")});
        QCOMPARE(dialogs_->calls[1].suggestedName, QStringLiteral("finds_export.pdf"));
        QCOMPARE(dialogs_->calls[1].groups.first().label, QStringLiteral("PDF"));
        QVERIFY(!screen_->findChild<ProgressDialog *>());
        QVERIFY(!bar_->isShowing());
        QCOMPARE(QDir(documents.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(TestEnv::home() + QStringLiteral("/Documents")).entryList(QDir::Files), QStringList());
    }

    // Exports cover the whole catalogue even while a search narrows the list. The PDF export shows
    // a modal progress dialog that cannot be closed, whose lines count up to "3 / 3", then a
    // success message; the CSV export follows with its own message.
    void exportsWriteTheWholeCatalogueWithProgress() {
        addFinds(3);
        openScreen();
        search(QStringLiteral("F01"));  // the export ignores the list's search
        const QString pdf = dir_.filePath(QStringLiteral("all.pdf"));
        const QString csv = dir_.filePath(QStringLiteral("all.csv"));
        // Answers are used in order: the PDF dialog gets the first path, the CSV dialog the
        // second.
        dialogs_->saveAnswers = {pdf, csv};
        QSignalSpy done(screen_, &FindsListDesktopScreen::exportFinished);
        click("exportPdfButton");
        auto *dialog = screen_->findChild<ProgressDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        // Each line as the dialog shows it, visible and read out, while the export runs.
        QStringList lines;
        // A line counts as shown only if the dialog is visible, displays it, reads it out as its
        // accessible description, and the export has not finished yet; anything else is recorded
        // with a "not shown" prefix, which then fails the pattern check below.
        connect(dialog, &ProgressDialog::progressLineChanged, this, [&lines, dialog, &done](const QString &line) {
            if (dialog->isVisible() && dialog->progressLine() == line && dialog->accessibleDescription() == line &&
                done.isEmpty())
                lines << line;
            else
                lines << QStringLiteral("not shown: ") + line;
        });
        // The user cannot close it.
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Neither Escape nor close() may hide it while the export runs.
        dialog->close();
        QVERIFY(dialog->isVisible());
        QVERIFY(done.wait(20000));
        // The signal's first argument reports success.
        QCOMPARE(done.first().first().toBool(), true);
        // Qt may drop progress signals in between, never the last; what shows counts up to 3 / 3.
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last(), QStringLiteral("3 / 3"));
        // A line must be one digit from 0 to 3, a slash and the total of 3.
        static const QRegularExpression lineForm(QStringLiteral("^([0-3]) / 3$"));  // 0 / 3 as it starts
        int previous = -1;
        for (const QString &line : lines) {
            const QRegularExpressionMatch m = lineForm.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(lines.join(QStringLiteral(", "))));
            // Strictly rising, so a repeated or backwards count fails with the whole list in the
            // message.
            QVERIFY2(m.captured(1).toInt() > previous, qPrintable(lines.join(QStringLiteral(", "))));
            previous = m.captured(1).toInt();
        }
        // Polled, because the dialog is removed after the export finishes.
        QTRY_VERIFY(!screen_->findChild<ProgressDialog *>());
        QCOMPARE(bar_->text(), QStringLiteral("Exported 3 finds to PDF"));
        QCOMPARE(bar_->kind(), MessageBar::Kind::Success);
        QVERIFY(QFileInfo(pdf).size() > 0);

        click("exportCsvButton");
        QVERIFY(done.wait(20000));
        QCOMPARE(bar_->text(), QStringLiteral("Exported 3 finds to CSV"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The CSV has three CRLF line ends.
        QCOMPARE(f.readAll().count("\r\n"), 3);
    }

    // The answered path lies in folders that do not exist, so the write fails: exportFinished
    // reports false and the bar shows an error carrying the export's message.
    void failedExportShowsTheErrorBar() {
        addFinds(1);
        openScreen();
        dialogs_->saveAnswers = {dir_.filePath(QStringLiteral("no/such/folder/x.csv"))};
        QSignalSpy done(screen_, &FindsListDesktopScreen::exportFinished);
        click("exportCsvButton");
        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().first().toBool(), false);
        QVERIFY(bar_->text().startsWith(QStringLiteral("Error exporting CSV: ")));
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
    }

    // Switching to Czech changes the texts of the existing label and tooltip in place, and
    // switching to the dark theme keeps the same cards, so neither change rebuilds the list.
    void languageAndThemeChangeInPlace() {
        addFinds(6);
        openScreen();
        auto *showing = child<QLabel>("findsShowingLabel");
        FindCard *card = screen_->visibleCards().first();
        context_->localeProvider()->setLocale(QStringLiteral("cs"));
        QCOMPARE(child<QLabel>("findsShowingLabel"), showing);
        QCOMPARE(showing->text(), QStringLiteral("Zobrazeno 5 nálezů"));
        // The tooltip names the Shift+Right shortcut in the chosen language.
        QCOMPARE(child<QPushButton>("nextPageButton")->toolTip(), QStringLiteral("Další (Shift+\u2192)"));
        context_->themeProvider()->setThemeMode(ThemeMode::Dark);
        QCOMPARE(screen_->visibleCards().first(), card);
        QCOMPARE(screen_->bodyState(), QStringLiteral("list"));
    }

    // The map loads every find into the shared provider, the import its 50 newest: the list
    // shows none of them, only its own page, with never more than a page of cards.
    void anotherScreensListNeverBecomesCards_data() {
        QTest::addColumn<QString>("load");
        QTest::newRow("map, every find") << QStringLiteral("map");
        QTest::newRow("map, still on its worker") << QStringLiteral("map worker");
        QTest::newRow("import, the 50 newest") << QStringLiteral("import");
    }
    // Twenty thousand finds are seeded; the shared provider is first filled by another screen's
    // kind of load (all finds for the map, the same load on a worker thread, or the import's 50
    // newest). The list may only show its own page: it must never build more than a page of cards,
    // and while the provider still holds more than a page it may only be loading.
    void anotherScreensListNeverBecomesCards() {
        QFETCH(QString, load);
        const int total = 20000;
        // One transaction, so the 20000 inserts commit together.
        db().transaction([&] {
            for (int i = 0; i < total; ++i)
                addFind(QStringLiteral("F%1").arg(i, 5, 10, QLatin1Char('0')), i % 3000);
        });
        FindsProvider *provider = context_->findsProvider();
        bool workerDone = false;
        if (load == QLatin1String("map")) {
            provider->loadAllForMap(db());
            QCOMPARE(provider->finds().size(), total);
        } else if (load == QLatin1String("map worker")) {
            // The loader opens its own connection on the path it is given and sets workerDone when
            // its rows are read.
            provider->setMapLoader([&workerDone](const QString &path) {
                AppDatabase database(path);
                QList<Find> rows = database.getFindsForMap();
                database.close();
                workerDone = true;
                return rows;
            });
            provider->loadAllForMapInBackground(context_->databaseProvider()->leaseWorker());
        } else {
            provider->loadFinds(db());
            QCOMPARE(provider->finds().size(), 50);
        }
        int mostCards = 0;
        QStringList statesWhileForeign;
        // Records the most cards ever present and, while the provider holds more than a page, the
        // body state at that moment.
        auto watch = [&] {
            mostCards = std::max(mostCards, int(screen_->findChildren<FindCard *>().size()));
            if (provider->finds().size() > FindsListDesktopScreen::kPageSize)
                statesWhileForeign << screen_->bodyState();
        };
        screen_ = new FindsListDesktopScreen(context_, host_->window());
        screen_->setGeometry(0, 0, 1100, 820);
        // Connected before show, so every provider change during the screen's own load is seen.
        connect(provider, &FindsProvider::changed, screen_, watch);
        QSignalSpy loaded(screen_, &FindsListDesktopScreen::findsLoaded);
        watch();
        screen_->show();
        watch();
        QVERIFY(loaded.wait(20000));
        if (load == QLatin1String("map worker")) {
            QTRY_VERIFY_WITH_TIMEOUT(workerDone, 20000);
            // The short wait lets the worker's queued result arrive after the page load.
            QTest::qWait(50);  // the worker's result arrives (and is dropped: the page load came later)
        }
        watch();
        QVERIFY2(mostCards <= FindsListDesktopScreen::kPageSize, qPrintable(QString::number(mostCards)));
        // Every state seen while the provider held the foreign list was "loading".
        QCOMPARE(statesWhileForeign.size(), statesWhileForeign.count(QStringLiteral("loading")));
        QCOMPARE(screen_->bodyState(), QStringLiteral("list"));
        // The newest discovery dates first: day 2999 holds F02999, F05999, ... F17999.
        QCOMPARE(cardNames(screen_).size(), FindsListDesktopScreen::kPageSize);
        for (const QString &name : cardNames(screen_))
            QVERIFY2(QStringList({"F02999", "F05999", "F08999", "F11999", "F14999", "F17999"}).contains(name),
                     qPrintable(name));
        // After the page load the provider holds only that page.
        QCOMPARE(provider->finds().size(), FindsListDesktopScreen::kPageSize);
        // Paging on reuses the same cards.
        const QList<FindCard *> before = screen_->findChildren<FindCard *>();
        // Two pages on, the cards are the same widgets as before, and their count stays at one
        // page.
        click("nextPageButton");
        click("nextPageButton");
        QCOMPARE(screen_->findChildren<FindCard *>(), before);
        QCOMPARE(screen_->cardCount(), FindsListDesktopScreen::kPageSize);
    }

    // Closing the detail reloads the page; a card whose find's photos changed there shows its
    // new first photo, or the material's fall-back when none is left.
    void reloadAfterTheDetailShowsTheChangedPhotos_data() {
        QTest::addColumn<QStringList>("photos");  // colours of the find's photos, in table order
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("before");  // what the thumbnail shows: a colour or "fallback"
        QTest::addColumn<QString>("after");
        QTest::newRow("a photo added to a find without photos") << QStringList() << QStringLiteral("add red")
                                                                << QStringLiteral("fallback") << QStringLiteral("red");
        QTest::newRow("the only photo deleted") << QStringList{"green"} << QStringLiteral("delete first")
                                                << QStringLiteral("green") << QStringLiteral("fallback");
        QTest::newRow("the first photo deleted, the second shows")
            << QStringList{"green", "blue"} << QStringLiteral("delete first") << QStringLiteral("green")
            << QStringLiteral("blue");
        QTest::newRow("a new photo at the deleted photo's path")
            << QStringList{"green"} << QStringLiteral("replace with red at the same path") << QStringLiteral("green")
            << QStringLiteral("red");
        QTest::newRow("nothing changed") << QStringList{"green"} << QString() << QStringLiteral("green")
                                         << QStringLiteral("green");
    }
    void reloadAfterTheDetailShowsTheChangedPhotos() {
        QFETCH(QStringList, photos);
        QFETCH(QString, change);
        QFETCH(QString, before);
        QFETCH(QString, after);
        // older (day 1) only keeps the changed find, day 2, off the last place; changed is the
        // first card.
        addFind(QStringLiteral("older"), 1);
        const qint64 id = addFind(QStringLiteral("changed"), 2);
        QList<qint64> photoIds;
        for (int i = 0; i < photos.size(); ++i) {
            const QString file = solidImage(dir_.filePath(QStringLiteral("p%1.png").arg(i)), QColor(photos[i]));
            // Photo ids are kept in table order, so the first one can be deleted below.
            photoIds << db().insertPhoto(PhotosCompanion::insert(id, QFileInfo(file).fileName(), file));
        }
        AppContext::ResultCallback onClosed;
        context_->setFindDetailOpener([&](AppContext *, const Find &, const QList<Find> &, int,
                                          AppContext::ResultCallback done) { onClosed = std::move(done); });
        openScreen();
        FindCard *card = screen_->visibleCards().first();
        QCOMPARE(card->find().id, id);
        const QColor fallback = MaterialHelpers::getMaterialColor(QStringLiteral("Bronz"));
        // Turns a row's word into the colour the thumbnail must show.
        auto expected = [&](const QString &what) { return what == QLatin1String("fallback") ? fallback : QColor(what); };
        QTRY_VERIFY(!card->thumbnail()->isWaiting());
        QCOMPARE(thumbnailColour(card->thumbnail()), expected(before));

        QTest::mouseClick(card, Qt::LeftButton);
        QVERIFY(onClosed);
        if (change == QLatin1String("add red")) {
            const QString file = solidImage(dir_.filePath(QStringLiteral("added.png")), Qt::red);
            db().insertPhoto(PhotosCompanion::insert(id, QStringLiteral("added.png"), file));
        } else if (change == QLatin1String("delete first")) {
            db().executeSql(QStringLiteral("DELETE FROM photos WHERE id = %1").arg(photoIds.first()));
        } else if (change.startsWith(QLatin1String("replace"))) {
            // The replacement is written to p0.png, the deleted photo's path, so only the file's
            // new content tells the two photos apart.
            db().executeSql(QStringLiteral("DELETE FROM photos WHERE id = %1").arg(photoIds.first()));
            const QString file = solidImage(dir_.filePath(QStringLiteral("p0.png")), Qt::red);
            db().insertPhoto(PhotosCompanion::insert(id, QStringLiteral("p0.png"), file));
        }
        // Answered with false; the page is still read again, as the checks below show.
        onClosed(false);
        // The reload reuses the same card, whose thumbnail must load again.
        QCOMPARE(screen_->visibleCards().first(), card);
        QTRY_VERIFY(!card->thumbnail()->isWaiting());
        QCOMPARE(thumbnailColour(card->thumbnail()), expected(after));
        // showsPhoto is false only when the fall-back is shown.
        QCOMPARE(card->thumbnail()->showsPhoto(), after != QLatin1String("fallback"));
    }

    // Shift+Left / Shift+Right reach the screen from whatever control was clicked, as a
    // person's keys reach the focused widget; the search field keeps them for its selection.
    void pagingKeysWorkWhereverTheFocusIs_data() {
        QTest::addColumn<QString>("clicked");
        for (const char *clicked : {"card", "card name", "star", "nextPageButton", "previousPageButton", "refreshButton",
                                    "sortDirectionButton", "favoritesButton", "favoritesFilterChip close",
                                    "clearFiltersButton", "findsShowingLabel", "statTotal"})
            QTest::newRow(clicked) << QString::fromLatin1(clicked);
    }
    // Sixteen favourites make four pages (5, 5, 5 and 1), so the favourites filter narrows nothing
    // and Next is always available from pages 0 and 1. The no-op opener keeps clicked cards from
    // leaving the list. From page p the keys must reach p + 2 and back to p + 1, which always
    // holds five cards.
    void pagingKeysWorkWhereverTheFocusIs() {
        QFETCH(QString, clicked);
        for (int i = 0; i < 16; ++i)
            addFind(QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')), i, QStringLiteral("Bronz"),
                    FindsCompanion{.isFavorite = true});
        context_->setFindDetailOpener([](AppContext *, const Find &, const QList<Find> &, int,
                                         AppContext::ResultCallback) {});
        openScreen();
        if (clicked == QLatin1String("card")) {
            QTest::mouseClick(screen_->visibleCards().at(2), Qt::LeftButton);
        } else if (clicked == QLatin1String("card name")) {
            QTest::mouseClick(screen_->visibleCards().at(1)->findChild<QLabel *>(QStringLiteral("findName")),
                              Qt::LeftButton);
        } else if (clicked == QLatin1String("star")) {
            QTest::mouseClick(screen_->visibleCards().at(0)->star(), Qt::LeftButton);
        } else if (clicked == QLatin1String("previousPageButton")) {
            // Next, Next, Previous ends on page 1, with focus on the Previous button.
            click("nextPageButton");
            click("nextPageButton");
            click("previousPageButton");
        } else if (clicked.startsWith(QLatin1String("favoritesFilterChip"))) {
            click("favoritesButton");
            QTest::mouseClick(child<ActiveFilterChip>("favoritesFilterChip")->closeButton(), Qt::LeftButton);
        } else if (clicked == QLatin1String("clearFiltersButton")) {
            click("favoritesButton");
            click("clearFiltersButton");
        } else {
            click(qPrintable(clicked));
        }
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        // The focus must stay inside the screen, otherwise the keys would not reach it; the
        // failure names the focused widget's class.
        QVERIFY2(focused == screen_ || screen_->isAncestorOf(focused), focused->metaObject()->className());
        const int page = screen_->currentPage();
        QVERIFY(child<QPushButton>("nextPageButton")->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(screen_->currentPage(), page + 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(screen_->currentPage(), page + 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(screen_->currentPage(), page + 1);
        QCOMPARE(cardNames(screen_).size(), 5);
    }

    // Typing "F0" without Return starts no search, so the list keeps F11 first. Two Shift+Left
    // select both characters, and Shift+Right gives back one, leaving "0"; the page never changes.
    void pagingKeysSelectTextInTheSearchField() {
        addFinds(12);
        openScreen();
        auto *field = child<QLineEdit>("searchField");
        QTest::mouseClick(field, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("F0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(field->selectedText(), QStringLiteral("F0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(field->selectedText(), QStringLiteral("0"));
        QCOMPARE(screen_->currentPage(), 0);
        QCOMPARE(cardNames(screen_).first(), QStringLiteral("F11"));
    }

    // Back from the detail with Escape the focus is on the card that opened it; the keys page.
    void pagingKeysWorkAfterTheDetailClosesWithEscape() {
        TileServer tiles;
        QVERIFY(tiles.start());
        context_->setTileServices(MapTileServices::atAddress(tiles.address()));
        addFinds(12);
        auto stack = std::make_unique<PageStack>();
        stack->resize(1100, 820);
        context_->setPageStack(stack.get());
        context_->setFindDetailOpener([](AppContext *c, const Find &find, const QList<Find> &list, int index,
                                         AppContext::ResultCallback done) {
            c->pageStack()->push(new FindDetailDesktopScreen(c, find, list, index), std::move(done));
        });
        // No parent: the stack holds it as its home page.
        screen_ = new FindsListDesktopScreen(context_);
        QSignalSpy loaded(screen_, &FindsListDesktopScreen::findsLoaded);
        stack->setHome(screen_);
        stack->show();
        QVERIFY(QTest::qWaitForWindowExposed(stack.get()));
        // The load may already have finished while waiting for the window, so the count is checked
        // before waiting.
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        FindCard *card = screen_->visibleCards().at(1);
        QTest::mouseClick(card, Qt::LeftButton);
        QCOMPARE(stack->depth(), 1);
        // Polled until the focus is inside the detail, so Escape goes to it.
        QTRY_VERIFY(QApplication::focusWidget() &&
                    (stack->top()->isAncestorOf(QApplication::focusWidget()) ||
                     QApplication::focusWidget() == stack->top()));
        loaded.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(stack->depth(), 0);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(QApplication::focusWidget(), card);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(screen_->currentPage(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(screen_->currentPage(), 0);
        // Cleared before the stack goes, so nothing keeps pointing at the screen.
        screen_ = nullptr;
        stack.reset();
    }

    // Stepped on in the detail, Escape gives the focus to the card of the find shown last.
    void escapeAfterSteppingFocusesTheCardShownLast() {
        TileServer tiles;
        QVERIFY(tiles.start());
        context_->setTileServices(MapTileServices::atAddress(tiles.address()));
        addFinds(6);
        auto stack = std::make_unique<PageStack>();
        stack->resize(1100, 820);
        context_->setPageStack(stack.get());
        context_->setFindDetailOpener([](AppContext *c, const Find &find, const QList<Find> &list, int index,
                                         AppContext::ResultCallback done) {
            c->pageStack()->push(new FindDetailDesktopScreen(c, find, list, index), std::move(done));
        });
        screen_ = new FindsListDesktopScreen(context_);
        QSignalSpy loaded(screen_, &FindsListDesktopScreen::findsLoaded);
        stack->setHome(screen_);
        stack->show();
        QVERIFY(QTest::qWaitForWindowExposed(stack.get()));
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        // Kept before opening, so that the card focused after Escape can be compared with the same
        // widget.
        const QList<FindCard *> cards = screen_->visibleCards();
        QTest::mouseClick(cards.at(1), Qt::LeftButton);
        QCOMPARE(stack->depth(), 1);
        auto *detail = qobject_cast<FindDetailDesktopScreen *>(stack->top());
        QVERIFY(detail);
        QTRY_VERIFY(QApplication::focusWidget() &&
                    (detail->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == detail));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(detail->currentIndex(), 3);
        // The id of the find shown when Escape is pressed, which the focused card must hold.
        const qint64 shown = detail->currentFind().id;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(stack->depth(), 0);
        QCOMPARE(QApplication::focusWidget(), cards.at(3));
        QCOMPARE(cards.at(3)->find().id, shown);
        screen_ = nullptr;
        stack.reset();
    }

};

// Builds the test runner for this widget test class through the shared support macro.
KELMORA_TEST_MAIN_WIDGETS(FindsListUiTest)
#include "test_finds_list_ui.moc"
