// The drop-down menus of the finds list, the map and the find editor worked as a keyboard user
// and a screen reader would: Tab to the button, Space opens, the arrows and Home/End move the
// highlight, Enter or Space picks, Escape closes; Return and Enter open them too; keys go to
// whatever has the focus, and the effect is checked on the screen (list filtered, sort, map
// style, category).
#include <QApplication>
#include <QAccessible>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "map/tile_provider.h"
#include "screens/desktop/find_editor/edit_find_desktop_screen.h"
#include "screens/desktop/finds_list/find_card.h"
#include "screens/desktop/finds_list/finds_list_desktop_screen.h"
#include "screens/desktop/map/map_desktop_screen.h"
#include "support/focused_keys.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include "support/tile_server.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/menu_item_button.h"
#include "widgets/desktop/slide_up_route.h"

namespace {

// Wraps the Qt lookup so the checks below read the same interface an assistive tool would get for
// a widget; the result can be null, so the keyboard test and the opener checks verify it before
// use.
QAccessibleInterface *accessible(QWidget *w) { return QAccessible::queryAccessibleInterface(w); }

}  // namespace

// Each test function runs once per data row; init builds a new host, window and seeded database
// for the row, and cleanup destroys them, so the QPointer members turn null rather than dangling
// once their screen is gone.
class MenusKeyboardUiTest : public QObject {
    Q_OBJECT

    TileServer tiles_;
    // Disk cache for map tiles, created once for the whole run; initTestCase fails every row if it
    // could not be made.
    QTemporaryDir tileCache_;
    // Recreated in init for each data row and reset in cleanup, so no row sees another row's
    // window, focus or data.
    std::unique_ptr<ScreenHost> host_;
    QPointer<FindsListDesktopScreen> list_;
    QPointer<MapDesktopScreen> map_;
    QPointer<EditFindDesktopScreen> editor_;
    // Category name to id, filled by seed; resolve turns names in data rows into ids, and effect
    // maps an id back to its name.
    QHash<QString, qint64> categories_;
    // Find name to id; openScreen reads the "Coin" entry to choose the find the editor edits.
    QHash<QString, qint64> finds_;

    // Only valid between init and cleanup, while host_ exists.
    AppDatabase &db() { return *host_->context()->databaseProvider()->database(); }

    // Three finds in two materials and three categories (one a child).
    void seed() {
        // Empties the three tables so each row starts from the same three finds; photos and finds
        // go before the categories they may point at.
        for (const char *table : {"photos", "finds", "categories"})
            db().executeSql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        // Coins is inserted on its own first because the Denars insert needs its id as parentId.
        const qint64 coins = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Coins")});
        categories_ = {{QStringLiteral("Coins"), coins},
                       {QStringLiteral("Denars"),
                        db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Denars"), .parentId = coins})},
                       {QStringLiteral("Pottery"), db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Pottery")})}};
        // Ring and Coin share Bronz, and Bead alone is Sklo; Ring is in Denars, a child of Coins.
        // Hence material:Bronz leaves Coin and Ring, and category Coins also leaves Coin and Ring,
        // since its child's find counts.
        const struct {
            const char *name, *material, *category;
            int depth;
        } rows[] = {{"Ring", "Bronz", "Denars", 30}, {"Bead", "Sklo", "Pottery", 10}, {"Coin", "Bronz", "Coins", 20}};
        // day gives each find its own date and latitude: Ring day 0 at 49.20, Bead day 1 at 49.21,
        // Coin day 2 at 49.22; day++ runs inside the date, after latitude used the old value.
        int day = 0;
        for (const auto &r : rows) {
            FindsCompanion c;
            c.name = QString::fromLatin1(r.name);
            c.material = QString::fromLatin1(r.material);
            c.condition = QStringLiteral("good");
            c.latitude = 49.2 + day * 0.01;
            c.longitude = 16.6;
            c.depth = r.depth;
            c.categoryId = categories_.value(QString::fromLatin1(r.category));
            c.discoveryDate = QDateTime(QDate(2024, 5, 1).addDays(day++), QTime(12, 0));
            finds_.insert(QString::fromLatin1(r.name), db().insertFind(c));
        }
    }

    // Opens the screen that holds the opener; setup names the edited find's category ("" none).
    QWidget *openScreen(const QString &screen, const QString &setup) {
        // Each branch spies on the screen's load signal before the screen is added or pushed, and
        // returns null if it does not fire within five seconds, which callers turn into a failure.
        AppContext *context = host_->context();
        if (screen == QLatin1String("finds")) {
            list_ = new FindsListDesktopScreen(context, host_->window());
            QSignalSpy loaded(list_.data(), &FindsListDesktopScreen::findsLoaded);
            host_->layout()->addWidget(list_);
            if (!loaded.wait(5000))
                return nullptr;
            return list_;
        }
        if (screen == QLatin1String("map")) {
            // Tiles come from the local test server and are cached in the temporary directory.
            map_ = new MapDesktopScreen(context, host_->window(), MapTileServices::atAddress(tiles_.address()),
                                        tileCache_.path());
            QSignalSpy loaded(map_.data(), &MapDesktopScreen::findsLoaded);
            host_->layout()->addWidget(map_);
            if (!loaded.wait(5000))
                return nullptr;
            return map_;
        }
        // The editor always edits Coin, and setup changes only this local copy's category: empty
        // means none, otherwise the named category's id, so the menu opens on that value.
        Find find = *db().getFindById(finds_.value(QStringLiteral("Coin")));
        find.categoryId = setup.isEmpty() ? std::nullopt : std::optional<qint64>(categories_.value(setup));
        editor_ = new EditFindDesktopScreen(context, find);
        QSignalSpy loaded(editor_.data(), &EditFindDesktopScreen::categoriesLoaded);
        // The editor is pushed onto the page stack, which init only creates for "editor" rows; the
        // result callback does nothing.
        host_->stack()->push(editor_, [](bool) {});
        if (!loaded.wait(5000))
            return nullptr;
        return editor_;
    }

    // What the pick changed, as the screen shows it.
    QString effect(const QString &opener) {
        // Each opener maps to what the screen shows after a pick: sort key, visible card names,
        // numeric tile or marker style, and any other opener falls through to the editor's
        // category.
        if (opener == QLatin1String("sortButton"))
            return QStringLiteral("sort:") + list_->sortBy();
        if (opener == QLatin1String("filterButton")) {
            QStringList names;
            for (FindCard *card : list_->visibleCards())
                names << card->find().name;
            // Sorting makes the string independent of the list's own order, e.g. Ring and Coin
            // visible gives "cards:Coin,Ring".
            names.sort();
            return QStringLiteral("cards:") + names.join(QLatin1Char(','));
        }
        if (opener == QLatin1String("tileStyleButton"))
            return QStringLiteral("tile:") + QString::number(int(map_->tileStyle()));
        if (opener == QLatin1String("markerStyleButton"))
            return QStringLiteral("marker:") + QString::number(int(map_->markerStyle()));
        const std::optional<qint64> id = editor_->selectedCategoryId();
        // key() reverses the name-to-id map, so Pottery's id reads "category:Pottery" and no
        // category reads "category:none".
        return QStringLiteral("category:") + (id ? categories_.key(*id) : QStringLiteral("none"));
    }

    // Tabs from wherever the focus is until it reaches the opener.
    [[nodiscard]] bool tabTo(QWidget *opener) {
        // Presses Tab on whatever has focus, at most 200 times; it fails at once when nothing is
        // focused, and a tab cycle that never reaches the opener ends in false instead of looping
        // forever.
        for (int i = 0; i < 200 && QApplication::focusWidget() != opener; ++i) {
            QWidget *at = QApplication::focusWidget();
            if (!at)
                return false;
            QTest::keyClick(at, Qt::Key_Tab);
        }
        return QApplication::focusWidget() == opener;
    }

    // "%Name" in a row value: the id of that category.
    QString resolve(const QString &value) const {
        // Only the text after the first '%' is looked up: "category:%Pottery" becomes "category:"
        // plus Pottery's id from seed, and "depth" comes back unchanged.
        const qsizetype at = value.indexOf(QLatin1Char('%'));
        return at < 0 ? value : value.left(at) + QString::number(categories_.value(value.mid(at + 1)));
    }

    // Columns shared by the keyboard and accessibility tests: the screen, the objectName of the
    // menu's opener, the editor's starting category and the value expected to be marked checked.
    static void addCaseColumns() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("current");  // the row announced as checked ("" none)
    }

private slots:
    void initTestCase() {
        // Server and cache start once, since every map row uses the same address and directory.
        QVERIFY(tiles_.start());
        QVERIFY(tileCache_.isValid());
    }

    void init() {
        // Only editor rows get a page stack, chosen by the data tag prefix, so editor row names
        // must start with "editor".
        const bool editor = QByteArray(QTest::currentDataTag()).startsWith("editor");
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{
            .size = {1280, 860}, .theme = QStringLiteral("light"), .pageStack = editor});
        // The context gets the local tile server too, not only the map screen built in openScreen.
        host_->context()->setTileServices(MapTileServices::atAddress(tiles_.address()));
        QVERIFY(host_->show());
        // Under a bare X server no window manager activates the window.
        host_->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host_->window()));
        // Seeding per row after the window is up means ids in categories_ and finds_ always match
        // this row's database.
        seed();
    }

    void cleanup() {
        // A popup left open by a failed row would keep the input grab, so it is closed before the
        // host is destroyed.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        host_.reset();
        // Background work is waited for so none of it runs after this row's host and database are
        // gone.
        WorkerPool::instance()->waitForDone();
    }

    void keysWorkTheMenus_data() {
        addCaseColumns();
        QTest::addColumn<QString>("keys");       // after Space opened the menu
        QTest::addColumn<QString>("opening");    // the row highlighted as it opens
        QTest::addColumn<QString>("beforeLast"); // the row highlighted before the last key
        QTest::addColumn<QString>("effect");

        // Unfiltered result: all three seeded finds.
        const QString all = QStringLiteral("cards:Bead,Coin,Ring");
        // The sort menu opens on its current key, discoveryDate; Down reaches name, Down Down
        // reaches depth and End reaches material, which is the last row.
        QTest::newRow("sort-down-return") << "finds" << "sortButton" << "" << "discoveryDate" << "Down Return"
                                          << "discoveryDate" << "name" << "sort:name";
        QTest::newRow("sort-down-down-space") << "finds" << "sortButton" << "" << "discoveryDate"
                                              << "Down Down Space" << "discoveryDate" << "depth" << "sort:depth";
        QTest::newRow("sort-end-return") << "finds" << "sortButton" << "" << "discoveryDate" << "End Return"
                                         << "discoveryDate" << "material" << "sort:material";
        // Escape after moving the highlight leaves the sort at discoveryDate.
        QTest::newRow("sort-escape") << "finds" << "sortButton" << "" << "discoveryDate" << "Down Escape"
                                     << "discoveryDate" << "name" << "sort:discoveryDate";
        // The filter menu has no checked row and opens on its first, material:Bronz; Down reaches
        // material:Sklo, so only Bead stays.
        QTest::newRow("filter-down-return") << "finds" << "filterButton" << "" << "" << "Down Return"
                                            << "material:Bronz" << "material:Sklo" << "cards:Bead";
        QTest::newRow("filter-first-enter") << "finds" << "filterButton" << "" << "" << "Enter" << "material:Bronz"
                                            << "material:Bronz" << "cards:Coin,Ring";
        // Up on the first row wraps to the last, category Pottery, while End then Up reaches
        // Denars, just before it.
        QTest::newRow("filter-up-wraps-to-last") << "finds" << "filterButton" << "" << "" << "Up Return"
                                                 << "material:Bronz"
                                                 << "category:%Pottery" << "cards:Bead";
        QTest::newRow("filter-end-up-return") << "finds" << "filterButton" << "" << "" << "End Up Return"
                                              << "material:Bronz" << "category:%Denars"
                                              << "cards:Ring";
        // Tab inside the menu moves the highlight down like Down: after Home it lands on
        // material:Sklo.
        QTest::newRow("filter-end-home-tab-return") << "finds" << "filterButton" << "" << ""
                                                    << "End Home Tab Return" << "material:Bronz"
                                                    << "material:Sklo" << "cards:Bead";
        QTest::newRow("filter-escape") << "finds" << "filterButton" << "" << "" << "Down Down Escape"
                                       << "material:Bronz" << "category:%Coins" << all;
        // Map styles are numbered from 0, the current one; the tile menu's End reaches 2, and the
        // marker menu's Up from 0 wraps to 2.
        QTest::newRow("map-tile-down-return") << "map" << "tileStyleButton" << "" << "0" << "Down Return" << "0"
                                              << "1" << "tile:1";
        QTest::newRow("map-tile-end-space") << "map" << "tileStyleButton" << "" << "0" << "End Space" << "0"
                                            << "2" << "tile:2";
        QTest::newRow("map-tile-escape") << "map" << "tileStyleButton" << "" << "0" << "Down Escape" << "0"
                                         << "1" << "tile:0";
        QTest::newRow("map-marker-down-down-return") << "map" << "markerStyleButton" << "" << "0"
                                                     << "Down Down Return" << "0" << "2" << "marker:2";
        QTest::newRow("map-marker-up-return") << "map" << "markerStyleButton" << "" << "0" << "Up Return" << "0"
                                              << "2" << "marker:2";
        // The category list opens on the value shown, like a combo box's.
        QTest::newRow("editor-none-down-return") << "editor" << "categoryField" << "" << "0" << "Down Return"
                                                 << "0" << "1" << "category:Coins";
        // Editor values are list positions: 0 none, 1 Coins, 2 Denars, 3 Pottery, so Pottery opens
        // at 3, Up picks Denars and Home picks none.
        QTest::newRow("editor-pottery-up-return") << "editor" << "categoryField" << "Pottery" << "3"
                                                  << "Up Return" << "3" << "2" << "category:Denars";
        QTest::newRow("editor-pottery-home-return") << "editor" << "categoryField" << "Pottery" << "3"
                                                    << "Home Return" << "3" << "0" << "category:none";
        QTest::newRow("editor-escape") << "editor" << "categoryField" << "Pottery" << "3" << "Up Escape" << "3"
                                       << "2" << "category:Pottery";
    }

    // Opens the screen, tabs to the opener, opens the menu with Space, checks each row as
    // assistive tools see it, plays the keys, then checks the menu closed, focus returned and the
    // screen changed.
    void keysWorkTheMenus() {
        QFETCH(QString, screen);
        QFETCH(QString, opener);
        QFETCH(QString, setup);
        QFETCH(QString, current);
        QFETCH(QString, keys);
        QFETCH(QString, opening);
        QFETCH(QString, beforeLast);
        QFETCH(QString, effect);
        // Resolved here, after init seeded, so "%Name" uses this row's ids.
        opening = resolve(opening);
        beforeLast = resolve(beforeLast);

        QWidget *page = openScreen(screen, setup);
        QVERIFY(page);
        auto *button = page->findChild<QWidget *>(opener);
        QVERIFY(button);
        // tabTo needs a focused widget to start from.
        if (!QApplication::focusWidget())
            page->setFocus();
        QVERIFY2(tabTo(button), "Tab never reached the menu's button");

        press(Qt::Key_Space);
        // The popup may only appear after events are processed, hence the retrying check.
        QTRY_VERIFY(QApplication::activePopupWidget());
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(qobject_cast<QMenu *>(popup));

        // Opened by a key: a row is highlighted at once, and it is the focus a screen reader reads.
        auto *row = qobject_cast<MenuItemButton *>(QApplication::focusWidget());
        QVERIFY2(row, "no row highlighted as the menu opened");
        // Rules out a MenuItemButton elsewhere in the window holding focus.
        QCOMPARE(row->window(), popup);
        QCOMPARE(row->value(), opening);
        // Every row is a menu item with its own text, checked only for the current choice.
        const QList<MenuItemButton *> rows = popup->findChildren<MenuItemButton *>();
        // Every menu in the data has at least three values: three styles, four editor positions,
        // several sort keys and filters.
        QVERIFY(rows.size() >= 3);
        for (MenuItemButton *r : rows) {
            QAccessibleInterface *a = accessible(r);
            QVERIFY(a);
            QCOMPARE(a->role(), QAccessible::MenuItem);
            QVERIFY(!a->text(QAccessible::Name).isEmpty());
            QCOMPARE(a->text(QAccessible::Name), r->text());
            QVERIFY(a->state().checkable);
            // Only the row equal to current is checked, none for the filter with current empty,
            // and only the highlighted row reports focus.
            QCOMPARE(bool(a->state().checked), r->value() == current);
            QCOMPARE(bool(a->state().focused), r == row);
        }

        // Key names are turned into keys by keyNamed; an unknown name fails with that name as the
        // message.
        const QStringList names = keys.split(QLatin1Char(' '));
        for (int i = 0; i < names.size(); ++i) {
            const Qt::Key key = keyNamed(names[i]);
            QVERIFY2(key != Qt::Key_unknown, qPrintable(names[i]));
            // The highlight is checked before the last key because that key closes the popup,
            // leaving no row to inspect.
            if (i == names.size() - 1) {
                auto *lit = qobject_cast<MenuItemButton *>(QApplication::focusWidget());
                QVERIFY2(lit, "no row highlighted before the last key");
                QCOMPARE(lit->value(), beforeLast);
                QVERIFY(lit->hasFocus());
                // For a person to look at the highlight (under Xvfb also as a user sees it).
                popup->grab().save(TestEnv::artifactPath(QStringLiteral("menu_keys_%1.png")
                                                             .arg(QString::fromLatin1(QTest::currentDataTag()))));
                // On xcb the whole screen is also grabbed, after a wait, to show what the display
                // really painted.
                if (QGuiApplication::platformName() == QLatin1String("xcb")) {
                    QTest::qWait(300);  // the X server paints the popup
                    QGuiApplication::primaryScreen()->grabWindow(0).save(TestEnv::artifactPath(
                        QStringLiteral("menu_keys_screen_%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
                }
            }
            press(key);
        }

        // Whether the last key picked or escaped, the menu must close and focus go back to the
        // opener.
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(QApplication::focusWidget(), button);
        // Retries because the change, such as the list refiltering, may land after the popup
        // closed.
        QTRY_COMPARE(this->effect(opener), effect);
    }

    // Return and Enter press the focused push buttons of the list and the map as Space does:
    // "@name" tabs to that control; the menus open and pick, Clear filters clears.
    void returnPressesTheButtons_data() {
        // Steps are space-separated: "@name" tabs to that control, anything else is a key name;
        // effect is read from the opener column's screen, so the filter row checks all cards are
        // back after Clear filters.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("opener");  // whose effect is read
        QTest::addColumn<QString>("effect");
        QTest::newRow("sort") << "finds" << "@sortButton Return Down Return" << "sortButton" << "sort:name";
        QTest::newRow("filter, then clear filters") << "finds" << "@filterButton Enter Down Return @clearFiltersButton Return"
                                                    << "filterButton" << "cards:Bead,Coin,Ring";
        QTest::newRow("map style") << "map" << "@tileStyleButton Return Down Return" << "tileStyleButton" << "tile:1";
        QTest::newRow("marker style") << "map" << "@markerStyleButton Enter End Enter" << "markerStyleButton"
                                      << "marker:2";
    }
    void returnPressesTheButtons() {
        QFETCH(QString, screen);
        QFETCH(QString, steps);
        QFETCH(QString, opener);
        QFETCH(QString, effect);
        QWidget *page = openScreen(screen, QString());
        QVERIFY(page);
        if (!QApplication::focusWidget())
            page->setFocus();
        // Tabbing starts from the current focus, so each "@" step moves on from wherever the last
        // key left it.
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            if (step.startsWith(QLatin1Char('@'))) {
                auto *target = page->findChild<QWidget *>(step.mid(1));
                // Retries because a control such as Clear filters may only show once a filter is
                // set.
                QTRY_VERIFY2(target && target->isVisible(), qPrintable(step));
                QVERIFY2(tabTo(target), qPrintable(step));
                continue;
            }
            press(keyNamed(step));
            // The short wait lets each key's effect, such as the popup opening, be processed
            // before the next key.
            QTest::qWait(10);
        }
        // Every menu must be closed before the effect is read.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTRY_COMPARE(this->effect(opener), effect);
    }

    // The same menus through the accessibility actions alone: the button's press (the combo
    // box's show-menu) opens it, a row's press picks it.
    void accessibilityActionsWorkTheMenus_data() {
        // row holds the value of the menu row pressed through its accessible action.
        addCaseColumns();
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("effect");
        QTest::newRow("sort") << "finds" << "sortButton" << "" << "discoveryDate" << "depth" << "sort:depth";
        QTest::newRow("filter") << "finds" << "filterButton" << "" << "" << "category:%Coins" << "cards:Coin,Ring";
        QTest::newRow("map-tile") << "map" << "tileStyleButton" << "" << "0" << "2" << "tile:2";
        QTest::newRow("map-marker") << "map" << "markerStyleButton" << "" << "0" << "1" << "marker:1";
        // The editor starts on Denars at position 2, and pressing position 3 picks Pottery.
        QTest::newRow("editor") << "editor" << "categoryField" << "Denars" << "2" << "3" << "category:Pottery";
    }

    void accessibilityActionsWorkTheMenus() {
        QFETCH(QString, screen);
        QFETCH(QString, opener);
        QFETCH(QString, setup);
        QFETCH(QString, current);
        QFETCH(QString, row);
        QFETCH(QString, effect);
        row = resolve(row);

        QWidget *page = openScreen(screen, setup);
        QVERIFY(page);
        auto *button = page->findChild<QWidget *>(opener);
        QVERIFY(button);
        QAccessibleInterface *a = accessible(button);
        QVERIFY(a && a->actionInterface());
        QVERIFY(!a->text(QAccessible::Name).isEmpty());
        const QStringList actions = a->actionInterface()->actionNames();
        // The show-menu action is used when the opener lists it, otherwise press; the failure
        // message lists what it does offer.
        const QString open = actions.contains(QAccessibleActionInterface::showMenuAction())
                                 ? QAccessibleActionInterface::showMenuAction()
                                 : QAccessibleActionInterface::pressAction();
        QVERIFY2(actions.contains(open), qPrintable(actions.join(QLatin1Char(','))));
        // No Tab is used here, so focus is set directly; the test later expects it back on this
        // button.
        button->setFocus();
        a->actionInterface()->doAction(open);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QWidget *popup = QApplication::activePopupWidget();

        MenuItemButton *target = nullptr;
        // Checks every row's checked state while looking for the row to press; if several had the
        // same value, the last would be pressed.
        for (MenuItemButton *r : popup->findChildren<MenuItemButton *>()) {
            QCOMPARE(bool(accessible(r)->state().checked), r->value() == current);
            if (r->value() == row)
                target = r;
        }
        QVERIFY2(target, qPrintable(row));
        QAccessibleActionInterface *pick = accessible(target)->actionInterface();
        QVERIFY(pick);
        QVERIFY(pick->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // The pick goes only through the row's accessible press action; no key or mouse event
        // reaches the menu.
        pick->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!popup->isVisible());
        QTRY_COMPARE(this->effect(opener), effect);
        QCOMPARE(QApplication::focusWidget(), button);
    }
};

KELMORA_TEST_MAIN_WIDGETS(MenusKeyboardUiTest)
#include "test_menus_keyboard_ui.moc"
