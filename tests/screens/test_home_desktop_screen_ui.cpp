/*
 * Exercises the home screen: a rail of nine destinations, a title, and one page widget at a time,
 * built by page factories registered on the AppContext. Pages are reached by mouse, by
 * accessibility actions, by keys and through the home navigator. Each time the test compares the
 * selected index, the title, the checked rail button and the current page's object name with the
 * pageName table. Further slots cover Escape back to the finds list, the context help dialog,
 * retranslation on a locale switch, the language fallback, the Tab order through the rail, the
 * focus ring's colour and the logo's URL. init builds a fresh host for every slot.
 */
#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_cs.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"
#include "providers/locale_provider.h"
#include "screens/desktop/desktop_pages.h"
#include "screens/desktop/home/home_desktop_screen.h"
#include "screens/desktop/map/map_desktop_screen.h"
#include "support/memory_preferences_store.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/navigation_rail.h"
#include "widgets/desktop/paragraph_label.h"

namespace {
// The object name of the screen each rail index shows.
QString pageName(int index) {
    // Indices 0 to 8 follow the rail's order; any other index yields an empty string, which
    // matches no page name.
    switch (index) {
    case 0: return QStringLiteral("findsListScreen");
    case 1: return QStringLiteral("mapScreen");
    case 2: return QStringLiteral("galleryScreen");
    case 3: return QStringLiteral("importScreen");
    case 4: return QStringLiteral("settingsScreen");
    case 5: return QStringLiteral("categoriesScreen");
    case 6: return QStringLiteral("statisticsScreen");
    case 7: return QStringLiteral("databaseAdminScreen");
    case 8: return QStringLiteral("helpScreen");
    default: return QString();
    }
}

}  // namespace

// clickRail clicks a rail destination by index. Every slot starts from a fresh host and home
// screen made in init, so the selection starts at the finds list in each one.
class HomeDesktopScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenHost> host_;
    AppContext *context_ = nullptr;
    HomeDesktopScreen *home_ = nullptr;

    void clickRail(int index) { QTest::mouseClick(home_->rail()->destination(index), Qt::LeftButton); }

private slots:
    void init() {
        // A fixed size keeps the rail and the page layout the same on every run.
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{.size = {1200, 760}});
        context_ = host_->context();
        // This installs every page factory; the map registration that follows must come after it
        // to be the one the home screen uses.
        registerDesktopPages(*context_);
        // The map's tiles from nowhere: the test reaches no tile server.
        context_->registerPage(DesktopPage::Map, [](AppContext *c) {
            // The map screen gets a tile service at a loopback address, so its requests go to no
            // outside server.
            return new MapDesktopScreen(c, nullptr, MapTileServices::atAddress(QStringLiteral("http://127.0.0.1:1")));
        });
        home_ = new HomeDesktopScreen(context_, host_->window());
        host_->layout()->addWidget(home_);
        QVERIFY(host_->show());
    }
    void cleanup() { host_.reset(); }

    void startsOnFindsList() {
        // A new home screen selects index 0, checks its destination and shows the English title.
        QCOMPARE(home_->selectedIndex(), 0);
        QVERIFY(home_->rail()->destination(0)->isChecked());
        QCOMPARE(home_->title(), QStringLiteral("Finds"));
        // The page may take the keyboard focus itself; it must stay inside the home screen.
        QVERIFY(home_->hasFocus() || home_->isAncestorOf(QApplication::focusWidget()));
    }

    void railSwitchesEveryPage_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("pageName");
        const char *titles[] = {"Finds", "Map", "Gallery", "Import", "Settings", "Categories", "Statistics", "Admin", "Help"};
        // One row per rail index: the index, the English title the header must show and the object
        // name the page must carry.
        for (int i = 0; i < 9; ++i) {
            QTest::addRow("%d", i) << i << QString::fromLatin1(titles[i]) << pageName(i);
        }
    }
    void railSwitchesEveryPage() {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QString, pageName);
        clickRail(index == 0 ? 1 : 0);  // start elsewhere so every index is a change
        clickRail(index);
        QCOMPARE(home_->selectedIndex(), index);
        QCOMPARE(home_->title(), title);
        // currentPage must exist before its name is read, and it must be visible, so the page was
        // shown and not only created.
        QVERIFY(home_->currentPage());
        QCOMPARE(home_->currentPage()->objectName(), pageName);
        QVERIFY(home_->currentPage()->isVisible());
        // Exactly one rail button is checked, the chosen one.
        for (int i = 0; i < 9; ++i)
            QCOMPARE(home_->rail()->destination(i)->isChecked(), i == index);
    }

    // A destination chosen without a click must switch the page too: a screen reader's press or
    // toggle action (the toggle sends no click), and Space on the focused destination.
    void railSwitchesByAccessibilityAndKeyboard_data() {
        // Each of the nine indices gets three rows: an accessible press, an accessible toggle and
        // a Space key.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("how");
        for (int i = 0; i < 9; ++i) {
            QTest::addRow("%d press", i) << i << QAccessibleActionInterface::pressAction();
            QTest::addRow("%d toggle", i) << i << QAccessibleActionInterface::toggleAction();
            QTest::addRow("%d space", i) << i << QStringLiteral("space");
        }
    }
    void railSwitchesByAccessibilityAndKeyboard() {
        QFETCH(int, index);
        QFETCH(QString, how);
        // Starting on another page makes the switch observable for every index, including 0.
        clickRail(index == 0 ? 1 : 0);
        RailDestination *destination = home_->rail()->destination(index);
        if (how == QLatin1String("space")) {
            // Space only acts on the focused destination, so the focus is set first, as a Tab
            // would set it.
            destination->setFocus(Qt::TabFocusReason);
            QTest::keyClick(destination, Qt::Key_Space);
        } else {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(destination);
            // The button must offer both an accessible interface and an action interface before
            // any action can be sent.
            QVERIFY(iface && iface->actionInterface());
            // The toggle is what a checkable button offers; the press still reaches it by name.
            if (how == QAccessibleActionInterface::toggleAction())
                QVERIFY(iface->actionInterface()->actionNames().contains(how));
            // The action is sent by its name, the same way a screen reader sends it.
            iface->actionInterface()->doAction(how);
        }
        // QTRY_COMPARE runs the event loop until the index matches or the timeout passes, since an
        // accessibility action may switch the page after the call returns.
        QTRY_COMPARE(home_->selectedIndex(), index);
        QCOMPARE(home_->currentPage()->objectName(), pageName(index));
        for (int i = 0; i < 9; ++i)
            QCOMPARE(home_->rail()->destination(i)->isChecked(), i == index);
    }

    // What a screen reader says for each visible button of a page: never nothing, in English and
    // German. The finds list has finds, a filter chip and a search text, so its cards, chips and
    // the search field's clear button are among them.
    void everyVisibleButtonIsNamed_data() {
        // Rows are named like "en 0" to "de 8": every page in both languages.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("language");
        for (const char *language : {"en", "de"})
            for (int i = 0; i < 9; ++i)
                QTest::addRow("%s %d", language, i) << i << QString::fromLatin1(language);
    }
    void everyVisibleButtonIsNamed() {
        QFETCH(int, index);
        QFETCH(QString, language);
        // setLocale must accept the code; a refusal would leave the texts in the earlier language.
        QVERIFY(context_->localeProvider()->setLocale(language));
        // Seven finds, with every other one a favourite, give the finds list cards, a favourites
        // chip and a search text, so their buttons are among those checked.
        if (index == 0) {
            AppDatabase &db = *context_->databaseProvider()->database();
            for (int i = 0; i < 7; ++i) {
                FindsCompanion c;
                c.name = QStringLiteral("Fibula %1").arg(i);
                c.material = QStringLiteral("Bronz");
                c.condition = QStringLiteral("good");
                c.latitude = 49.2;
                c.longitude = 16.6;
                // Dates run from the first to the seventh day of the month, one per find.
                c.discoveryDate = QDateTime(QDate(2024, 1, 1 + i), QTime(12, 0));
                // Finds 0, 2, 4 and 6 are favourites, so the favourites filter still leaves cards
                // to show.
                c.isFavorite = i % 2 == 0;
                db.insertFind(c);
            }
            // Leaving to the map here and coming back below deletes the finds page and builds it
            // anew, so it loads the rows just inserted.
            clickRail(1);
        }
        clickRail(index == 0 ? 1 : 0);
        clickRail(index);
        QWidget *page = home_->currentPage();
        QVERIFY(page);
        if (index == 0) {
            // QTRY_VERIFY waits because the rebuilt page may show its cards only after loading.
            QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("findCard")) &&
                        page->findChild<QWidget *>(QStringLiteral("findCard"))->isVisible());
            auto *favorites = page->findChild<QAbstractButton *>(QStringLiteral("favoritesButton"));
            QVERIFY(favorites);
            // The chip is clicked and all seven names contain "Fib", so the filters add their
            // controls while a card stays visible.
            favorites->click();
            auto *search = page->findChild<QLineEdit *>(QStringLiteral("searchField"));
            QVERIFY(search);
            search->setText(QStringLiteral("Fib"));
            QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("findCard"))->isVisible());
        }
        // Pending layout and show events are handled before the visibility of each button is read.
        QApplication::processEvents();
        int checked = 0;
        QStringList unnamed;
        for (QAbstractButton *button : home_->findChildren<QAbstractButton *>()) {
            // Only buttons visible within the home screen count; hidden buttons are never
            // announced.
            if (!button->isVisibleTo(home_))
                continue;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
            QVERIFY(iface);
            // A name made only of spaces counts as no name. Each offender is listed as object name
            // and class, for the failure message.
            if (iface->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << button->objectName() + QLatin1Char('/') + QLatin1String(button->metaObject()->className());
            ++checked;
        }
        // The failure message lists every unnamed button at once rather than only the first.
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        QVERIFY(checked > 9);  // the rail at least
    }

    // Clicking the current destination keeps the same page object, switching away deletes it (the
    // QPointer turns null, possibly after the event loop runs, hence QTRY_VERIFY), and coming back
    // builds a new page with the same name.
    void pageIsCreatedAnewOnlyWhenTheIndexChanges() {
        clickRail(1);
        QPointer<QWidget> map = home_->currentPage();
        clickRail(1);
        QCOMPARE(home_->currentPage(), map.data());
        clickRail(2);
        QTRY_VERIFY(map.isNull());
        clickRail(1);
        QVERIFY(home_->currentPage() != nullptr);
        QCOMPARE(home_->currentPage()->objectName(), pageName(1));
    }

    // Rows start at 1, since Escape on the finds list itself is checked by its own slot.
    void escapeReturnsToFindsList_data() {
        QTest::addColumn<int>("from");
        for (int i = 1; i < 9; ++i)
            QTest::addRow("page %d", i) << i;
    }
    void escapeReturnsToFindsList() {
        QFETCH(int, from);
        clickRail(from);
        QCOMPARE(home_->selectedIndex(), from);
        // Escape from wherever the keyboard focus is inside the home screen.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : home_;
        // The key goes to whatever holds the focus, so the home screen must catch Escape even when
        // a child of the page has it.
        QTest::keyClick(target, Qt::Key_Escape);
        QCOMPARE(home_->selectedIndex(), 0);
        QCOMPARE(home_->title(), QStringLiteral("Finds"));
        QVERIFY(home_->rail()->destination(0)->isChecked());
        QCOMPARE(home_->currentPage()->objectName(), pageName(0));
    }

    // Two Escapes on the finds list keep index 0 and the very same page object, so Escape there
    // neither leaves nor rebuilds the page.
    void escapeOnFindsListDoesNothing() {
        QPointer<QWidget> page = home_->currentPage();
        QTest::keyClick(home_, Qt::Key_Escape);
        QTest::keyClick(home_, Qt::Key_Escape);
        QCOMPARE(home_->selectedIndex(), 0);
        QCOMPARE(home_->currentPage(), page.data());
    }

    void navigatorSwitchesToImport() {
        QVERIFY(context_->homeNavigator());
        // The navigator taken from the context switches the home screen as the rail would; index 3
        // is Import.
        context_->homeNavigator()->navigateToTab(3);
        QCOMPARE(home_->selectedIndex(), 3);
        QVERIFY(home_->rail()->destination(3)->isChecked());
        QCOMPARE(home_->title(), QStringLiteral("Import"));
    }

    void contextHelpShowsThePageText_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        AppLocalizationsEn en;
        // The texts are listed in rail order, so row i holds the help for page i.
        const QString texts[] = {en.helpContextFinds(), en.helpContextMap(), en.helpContextGallery(),
                                 en.helpContextImport(), en.helpContextSettings(), en.helpContextCategories(),
                                 en.helpContextStats(), en.helpContextAdmin(), en.helpContextHelp()};
        for (int i = 0; i < 9; ++i)
            QTest::addRow("%d", i) << i << texts[i];
    }
    void contextHelpShowsThePageText() {
        QFETCH(int, index);
        QFETCH(QString, text);
        // navigateToTab selects the page without the rail, then the help button opens the dialog
        // for that page.
        home_->navigateToTab(index);
        auto *button = home_->findChild<QAbstractButton *>(QStringLiteral("contextHelpButton"));
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("Quick Help"));
        QTest::mouseClick(button, Qt::LeftButton);
        // The dialog is held by a QPointer so its deletion after closing can be seen.
        QPointer<ContextHelpDialog> dialog = home_->contextHelpDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->text(), text);
        auto *title = dialog->findChild<QLabel *>(QStringLiteral("contextHelpTitle"));
        QCOMPARE(title->text(), QStringLiteral("Quick Help"));
        auto *close = dialog->findChild<QAbstractButton *>(QStringLiteral("contextHelpClose"));
        QCOMPARE(close->text(), QStringLiteral("Close"));
        QTest::mouseClick(close, Qt::LeftButton);
        // Closing deletes the dialog rather than hiding it, and the page that was shown stays
        // selected.
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(home_->selectedIndex(), index);
    }

    void escapeClosesContextHelpAndKeepsThePage() {
        home_->navigateToTab(6);
        home_->showContextHelp();
        QPointer<ContextHelpDialog> dialog = home_->contextHelpDialog();
        QTRY_VERIFY(dialog && dialog->isVisible());
        // Escape goes to the dialog and closes only it; the home screen's Escape-to-finds does not
        // fire, so index 6 stays.
        QTest::keyClick(dialog.data(), Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(home_->selectedIndex(), 6);
    }

    void languageChangeRetranslatesAndKeepsThePage() {
        home_->navigateToTab(6);
        QPointer<QWidget> page = home_->currentPage();
        // The locale changes while the statistics page is shown; the same page object must remain,
        // so it is retranslated in place.
        QVERIFY(context_->localeProvider()->setLocale(QStringLiteral("de")));
        QCOMPARE(home_->selectedIndex(), 6);
        QCOMPARE(home_->currentPage(), page.data());
        AppLocalizationsDe de;
        QCOMPARE(home_->title(), de.desktopNavStats());
        QCOMPARE(home_->rail()->destination(0)->text(), de.desktopNavFinds());
        QCOMPARE(home_->findChild<QAbstractButton *>(QStringLiteral("contextHelpButton"))->toolTip(),
                 de.helpContextTitle());
        // The page's own title is retranslated too, not only the home screen's header and rail.
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("statsTitle"))->text(), de.statsTitle());
    }

    void unsupportedLanguageShowsCzech() {
        // A store, context and home screen of its own, on the stack and apart from the host. The
        // stored code "it" is not a supported language, so the context reports "cs" and the title
        // is the Czech finds label.
        MemoryPreferencesStore store;
        store.values.insert(QStringLiteral("language"), QStringLiteral("it"));
        AppContext context(&store);
        HomeDesktopScreen home(&context);
        QCOMPARE(context.languageCode(), QStringLiteral("cs"));
        QCOMPARE(home.title(), AppLocalizationsCs().desktopNavFinds());
    }

    // The rail is one Tab stop, at the current page's item, also after a mouse choice made while
    // the arrow keys had moved the focus elsewhere; a Tab cycle passes no stop that cannot show
    // the focus (the home screen, the page itself, a page's scroll area).
    void railTabStopIsTheCurrentPage_data() {
        // The finds row comes last and covers the case where the chosen page is the one shown from
        // the start.
        QTest::addColumn<int>("chosen");
        QTest::newRow("map") << 1;
        QTest::newRow("settings") << 4;
        QTest::newRow("help") << 8;
        QTest::newRow("finds") << 0;
    }
    void railTabStopIsTheCurrentPage() {
        QFETCH(int, chosen);
        // The window must be active for key presses to move the focus between widgets.
        home_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(home_));
        NavigationRail *rail = home_->rail();
        const auto focused = [] { return QApplication::focusWidget(); };
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            // Keys go to the focused widget or, when none has the focus, to the home screen.
            QWidget *target = focused() ? focused() : home_;
            QTest::keyClick(target, key, mods);
        };
        // Returns -1 for a null widget or for any widget that is not a rail destination.
        const auto railIndexOf = [&](QWidget *w) {
            for (int i = 0; i < rail->count(); ++i)
                if (rail->destination(i) == w)
                    return i;
            return -1;
        };
        // Into the rail by keyboard, two steps down with the arrows: the focus moves, the page not.
        for (int i = 0; i < 200 && railIndexOf(focused()) < 0; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(railIndexOf(focused()), 0);
        // Two Down presses move the focus to destination 2 without changing the selected page.
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QCOMPARE(railIndexOf(focused()), 2);
        QCOMPARE(home_->selectedIndex(), 0);
        // The mouse now chooses a page while the focus sits on destination 2; the rail's Tab stop
        // must follow the choice, not the arrows.
        clickRail(chosen);
        QCOMPARE(home_->selectedIndex(), chosen);

        // One whole Tab cycle, from the first stop after wherever the page put the focus.
        press(Qt::Key_Tab);
        QList<QWidget *> cycle;
        QWidget *first = focused();
        QVERIFY(first);
        // Records each stop for up to 400 presses until the focus comes back to the first; the
        // check after the loop fails if the cycle never closed.
        for (int i = 0; i < 400; ++i) {
            cycle.append(focused());
            press(Qt::Key_Tab);
            if (focused() == first)
                break;
        }
        QCOMPARE(focused(), first);
        QList<int> railStops;
        for (QWidget *w : cycle) {
            QVERIFY(w);
            if (railIndexOf(w) >= 0)
                railStops.append(railIndexOf(w));
            // Neither the home screen nor the page itself may be a Tab stop, since neither shows
            // the focus.
            QVERIFY2(w != home_ && w != home_->currentPage(), qPrintable(w->objectName()));
            // Only plain QScrollArea objects are refused: the exact metaObject is compared, so
            // subclasses of it pass.
            QVERIFY2(!(qobject_cast<QScrollArea *>(w) && w->metaObject() == &QScrollArea::staticMetaObject),
                     qPrintable(w->objectName()));
        }
        // The whole cycle meets the rail once, and only at the chosen destination.
        QCOMPARE(railStops, QList<int>{chosen});

        // Space where Tab lands keeps the chosen page; Shift+Tab from the header comes back to it.
        while (railIndexOf(focused()) < 0)
            press(Qt::Key_Tab);
        // Space on the rail's stop presses the chosen destination again, which keeps the
        // selection.
        press(Qt::Key_Space);
        QCOMPARE(home_->selectedIndex(), chosen);
        home_->findChild<QWidget *>(QStringLiteral("contextHelpButton"))->setFocus(Qt::TabFocusReason);
        // Shift+Tab from the context help button must land on the chosen destination, so the
        // rail's stop is the one before that button.
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(railIndexOf(focused()), chosen);
    }

    // Arrows move the focus, Enter picks; leaving the rail puts its stop back on the current page.
    void railArrowsMoveAndEnterPicks() {
        home_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(home_));
        NavigationRail *rail = home_->rail();
        // The focus starts on destination 3. End jumps to the last destination (8) and Up moves to
        // 7, while the selection stays at 0.
        rail->destination(3)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), rail->destination(8));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), rail->destination(7));
        QCOMPARE(home_->selectedIndex(), 0);
        // Return picks the focused destination, so 7 becomes the selected page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(home_->selectedIndex(), 7);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QCOMPARE(QApplication::focusWidget(), rail->destination(0));
        // While the focus is in the rail, its Tab stop follows the focus to destination 0.
        QCOMPARE(rail->tabStop(), rail->destination(0));
        home_->findChild<QWidget *>(QStringLiteral("contextHelpButton"))->setFocus(Qt::TabFocusReason);
        // Once the focus leaves the rail, its Tab stop goes back to the selected destination 7.
        QCOMPARE(rail->tabStop(), rail->destination(7));
    }

    // A focused destination draws a ring in the theme's primary colour; chosen or not.
    void focusedDestinationShowsARing_data() {
        QTest::addColumn<int>("index");
        // Index 0 is the destination already chosen and 5 is one not chosen, so the ring must show
        // in both states.
        QTest::newRow("current page") << 0;
        QTest::newRow("other page") << 5;
    }
    void focusedDestinationShowsARing() {
        QFETCH(int, index);
        home_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(home_));
        QTest::mouseMove(home_->currentPage() ? home_->currentPage() : home_);  // no hover
        RailDestination *destination = home_->rail()->destination(index);
        // The focus is moved off the destination first, so the plain image has no ring.
        home_->findChild<QWidget *>(QStringLiteral("contextHelpButton"))->setFocus(Qt::TabFocusReason);
        // Both images are converted to RGB32, so the pixel comparisons ignore alpha and the source
        // format.
        const QImage plain = destination->grab().toImage().convertToFormat(QImage::Format_RGB32);
        destination->setFocus(Qt::TabFocusReason);
        QVERIFY(destination->hasFocus());
        const QImage focused = destination->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(focused != plain);
        const QColor primary = context_->colors().primary;
        // Two colours are near when the summed channel distances stay under 40; for example
        // (250,100,20) against (240,110,25) gives 10+10+5 = 25, which is near.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
        };
        // The ring's left and right sides at mid height, and its top in the middle.
        const int mid = focused.height() / 2;
        // Scans x0 to x1 inclusive, along the middle row, or down the middle column when vertical
        // is set (then x is used as the row), and reports whether any pixel is near the primary
        // colour.
        const auto ringAt = [&](int x0, int x1, bool vertical) {
            for (int x = x0; x <= x1; ++x) {
                const QColor c = vertical ? focused.pixelColor(focused.width() / 2, x) : focused.pixelColor(x, mid);
                if (near(c, primary))
                    return true;
            }
            return false;
        };
        // Left side: columns 1 to 5 at mid height.
        QVERIFY(ringAt(1, 5, false));
        // Right side: the five columns ending two pixels inside the right edge.
        QVERIFY(ringAt(focused.width() - 6, focused.width() - 2, false));
        // Top: rows 1 to 4 in the middle column.
        QVERIFY(ringAt(1, 4, true));
        // The unfocused image has no primary colour at the left side, so the ring comes from the
        // focus alone.
        QVERIFY(!near(plain.pixelColor(3, mid), primary));
    }

    void logoOpensTheWebSite() {
        QList<QUrl> opened;
        // The opener records the URL instead of launching a browser.
        context_->setUrlOpener([&](const QUrl &url) { opened.append(url); });
        QTest::mouseClick(home_->rail()->logo(), Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        // The logo's tooltip must equal exactly the host part of the URL it opens.
        QCOMPARE(opened[0].host(), home_->rail()->logo()->toolTip());
    }
};

KELMORA_TEST_MAIN_WIDGETS(HomeDesktopScreenTest)
#include "test_home_desktop_screen_ui.moc"
