// The map page by keyboard and as assistive tools read it: the panel's tabs report the focus
// only while they have it, the track rows come in Tab order where they sit, the track style
// dialog is an active window with its colours named in the interface's language, and markers
// and clusters are reached, named and tapped by keys.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "providers/locale_provider.h"
#include "providers/prospections_provider.h"
#include "providers/tracks_provider.h"
#include "screens/desktop/map/color_dot_button.h"
#include "screens/desktop/map/map_desktop_screen.h"
#include "screens/desktop/map/map_info_card.h"
#include "screens/desktop/map/map_list_row.h"
#include "screens/desktop/map/map_side_panel.h"
#include "screens/desktop/map/map_style_dialog.h"
#include "screens/desktop/map/swatch_button.h"
#include "screens/desktop/map/toggle_switch.h"
#include "support/sample_find.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include "support/tile_server.h"

#include <cmath>

namespace {
const QString kTwoPoints = QStringLiteral("[{\"lat\":49.0,\"lon\":16.0},{\"lat\":49.1,\"lon\":16.1}]");
}  // namespace

class MapScreenKeysUiTest : public QObject {
    Q_OBJECT

    TileServer server_;
    QTemporaryDir tiles_;
    std::unique_ptr<ScreenHost> screenHost_;
    AppContext *context_ = nullptr;
    MapDesktopScreen *screen_ = nullptr;

    AppDatabase &db() { return *context_->databaseProvider()->database(); }

    void addFind(const QString &name, double lat, double lon) {
        db().insertFind(sampleFind(name, lat, lon, QDateTime(QDate(2024, 5, 1), QTime(12, 0))));
    }
    void addTrack(const QString &name, const QString &color = QStringLiteral("#2196F3")) {
        db().insertTrack({.name = name, .filename = name + QStringLiteral(".gpx"), .localPath = QString(),
                          .pointsJson = kTwoPoints, .pointCount = qint64(2), .color = color, .strokeWidth = 3.0,
                          .isVisible = true});
    }

    void openScreen() {
        screen_ = new MapDesktopScreen(context_, screenHost_->window(), MapTileServices::atAddress(server_.address()),
                                       tiles_.path());
        screen_->setGeometry(0, 0, 1100, 760);
        QSignalSpy loaded(screen_, &MapDesktopScreen::findsLoaded);
        screen_->show();
        QVERIFY(loaded.wait(5000));
        const int tracks = int(db().getAllTracks().size()), areas = int(db().getAllProspections().size());
        QTRY_COMPARE(int(context_->tracksProvider()->tracks().size()), tracks);
        QTRY_COMPARE(int(context_->prospectionsProvider()->prospections().size()), areas);
        QTRY_COMPARE(int(screen_->sidePanel()->rows(MapSidePanel::TracksTab).size()), tracks);
    }

    template <typename T = QWidget>
    T *child(const char *name) {
        T *w = screen_->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qWarning("no child %s", name);
        return w;
    }

    static void key(Qt::Key k) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, k);
    }

    // Tab until the focus is on `target`; false when the cycle does not get there.
    static bool tabTo(QWidget *target) {
        for (int i = 0; i < 60 && QApplication::focusWidget() != target; ++i) {
            QWidget *focus = QApplication::focusWidget();
            if (!focus)
                return false;
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        return QApplication::focusWidget() == target;
    }

    // The name of the map's accessible child in the focus ring (empty when none).
    QString ringed() {
        QAccessibleInterface *map = QAccessible::queryAccessibleInterface(screen_->mapView());
        QAccessibleInterface *item = map ? map->focusChild() : nullptr;
        return item ? item->text(QAccessible::Name) : QString();
    }

private slots:
    void initTestCase() { QVERIFY(server_.start()); }

    void init() {
        screenHost_ = std::make_unique<ScreenHost>(ScreenHost::Options{.size = {1100, 760}, .theme = QStringLiteral("light")});
        context_ = screenHost_->context();
        QVERIFY(screenHost_->show());
    }

    void cleanup() {
        screen_ = nullptr;
        screenHost_.reset();
        context_ = nullptr;
    }

    // The current tab is selected throughout, but focused only while the bar has the focus.
    void panelTabIsFocusedOnlyWhileTheBarIs() {
        addFind(QStringLiteral("Coin"), 49.2, 16.6);
        addTrack(QStringLiteral("Walk"));
        openScreen();
        QTabBar *tabs = screen_->sidePanel()->tabBar();
        child("mapPanelCollapseButton")->setFocus(Qt::OtherFocusReason);
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tabs);
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(tabs);
        QList<QAccessibleInterface *> pageTabs;
        for (int i = 0; i < bar->childCount(); ++i)
            if (bar->child(i)->role() == QAccessible::PageTab)
                pageTabs << bar->child(i);
        QCOMPARE(pageTabs.size(), 2);
        QAccessibleInterface *tracks = pageTabs[0], *areas = pageTabs[1];
        QCOMPARE(tracks->text(QAccessible::Name), QStringLiteral("Tracks (1)"));
        QVERIFY(tracks->state().focused);
        QVERIFY(!areas->state().focused);
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child("mapSearchField"));
        QVERIFY(!tracks->state().focused);
        QVERIFY(!bar->focusChild());
        // The current tab reads as selected, the other not.
        QVERIFY(tracks->state().selected);
        QVERIFY(!areas->state().selected);
        // The other tab by its press action: selected, and not focused while the bar is not.
        areas->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(tabs->currentIndex(), int(MapSidePanel::AreasTab));
        QVERIFY(areas->state().selected && !areas->state().focused);
        QVERIFY(!tracks->state().selected);
    }

    // After the search field come the rows of the list shown, each row with its dot, switch and
    // delete button, then the style menus; the zoom buttons come after all of the panel.
    void trackRowsComeInTabOrderWhereTheySit() {
        addFind(QStringLiteral("Coin"), 49.2, 16.6);
        addTrack(QStringLiteral("Walk"));
        addTrack(QStringLiteral("Road"));
        db().insertProspection({.name = QStringLiteral("Field"), .pointsJson = kTwoPoints, .pointCount = qint64(2),
                                .color = QStringLiteral("#4CAF50")});
        openScreen();
        QList<QWidget *> expected;
        for (MapListRow *r : screen_->sidePanel()->rows(MapSidePanel::TracksTab))
            expected << r << r->dot() << r->visibilitySwitch() << r->deleteButton();
        QCOMPARE(expected.size(), 8);
        expected << child("tileStyleButton") << child("markerStyleButton");
        child("mapSearchField")->setFocus(Qt::OtherFocusReason);
        QList<QWidget *> order;
        for (int i = 0; i < 30 && QApplication::focusWidget() != child("zoom_in"); ++i) {
            key(Qt::Key_Tab);
            order << QApplication::focusWidget();
        }
        QCOMPARE(order.mid(0, expected.size()), expected);
        QVERIFY(order.contains(child("zoom_in")));
        // Backwards the same way.
        child("tileStyleButton")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), expected[7]);
    }

    // Opened by keys, the style dialog is a window of its own: listed among the application's
    // windows as a dialog, active, the focus on the track's colour; the swatches are named by
    // their colours in the interface's language.
    void styleDialogIsAnActiveWindowWithNamedColours_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("firstNames");
        QTest::newRow("en") << "en" << QStringList{"Red", "Pink", "Purple"};
        QTest::newRow("cs") << "cs" << QStringList{"Červená", "Růžová", "Fialová"};
        QTest::newRow("de") << "de" << QStringList{"Rot", "Rosa", "Lila"};
    }
    void styleDialogIsAnActiveWindowWithNamedColours() {
        QFETCH(QString, language);
        QFETCH(QStringList, firstNames);
        addFind(QStringLiteral("Coin"), 49.2, 16.6);
        addTrack(QStringLiteral("Walk"), QStringLiteral("#E91E63"));
        openScreen();
        QVERIFY(context_->localeProvider()->setLocale(language));
        MapListRow *walk = screen_->sidePanel()->rows(MapSidePanel::TracksTab).first();
        walk->dot()->setFocus(Qt::OtherFocusReason);
        key(Qt::Key_Space);
        auto *dialog = screen_->findChild<MapStyleDialog *>(QStringLiteral("trackStyleDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isActiveWindow());
        QAccessibleInterface *app = QAccessible::queryAccessibleInterface(qApp);
        bool listed = false;
        for (int i = 0; i < app->childCount(); ++i)
            listed |= app->child(i)->object() == dialog;
        QVERIFY(listed);
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(dialog);
        QCOMPARE(window->role(), QAccessible::Dialog);
        QVERIFY(window->state().active);
        QStringList names;
        for (SwatchButton *s : dialog->swatches().mid(0, 3))
            names << s->accessibleName();
        QCOMPARE(names, firstNames);
        for (SwatchButton *s : dialog->swatches()) {
            QVERIFY2(!s->accessibleName().startsWith(QLatin1Char('#')), qPrintable(s->accessibleName()));
            QCOMPARE(s->toolTip(), s->accessibleName());
        }
        QCOMPARE(QApplication::focusWidget(), dialog->swatches().at(1));  // the track's pink
        // By keys: the next colour, saved at once.
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->swatches().at(2));
        key(Qt::Key_Space);
        QCOMPARE(db().getAllTracks().first().color, QStringLiteral("#9C27B0"));
        // A click outside closes it, and does not reach what is under it.
        const double zoom = screen_->mapView()->zoom();
        QPointer<MapStyleDialog> open(dialog);
        QTest::mouseClick(child("zoom_in"), Qt::LeftButton);
        QTRY_VERIFY(!open || !open->isVisible());
        QCOMPARE(screen_->mapView()->zoom(), zoom);
    }

    // Tab comes into the map with the ring on the item nearest its middle; the arrows go from
    // item to item, each a button named by its find or its count, none under the side panel; Return on the cluster zooms
    // into it, Return on a marker opens its card, which Tab goes to next.
    void markersAndClustersByKeys() {
        // Three finds a few metres apart (one cluster at zoom 13), one to the east, one to the south.
        addFind(QStringLiteral("Spona"), 49.2, 16.6);
        addFind(QStringLiteral("Přezka"), 49.2003, 16.6004);
        addFind(QStringLiteral("Střep"), 49.2006, 16.6001);
        addFind(QStringLiteral("Denár"), 49.2, 16.66);
        addFind(QStringLiteral("Hrot"), 49.17, 16.6);
        addFind(QStringLiteral("Mince"), 49.2, 16.54);  // under the side panel: not stepped to
        openScreen();
        MapView *view = screen_->mapView();
        screen_->setFocus(Qt::OtherFocusReason);
        QVERIFY(tabTo(view));
        QCOMPARE(ringed(), QStringLiteral("Cluster of 3 finds"));
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(view)->focusChild();
        QCOMPARE(item->role(), QAccessible::Button);
        QVERIFY(item->state().focused);
        const struct {
            Qt::Key key;
            const char *to;
        } steps[] = {{Qt::Key_Right, "Denár"}, {Qt::Key_Left, "Cluster of 3 finds"}, {Qt::Key_Left, "Cluster of 3 finds"},
                     {Qt::Key_Down, "Hrot"}, {Qt::Key_Up, "Cluster of 3 finds"}};
        for (const auto &s : steps) {
            key(s.key);
            QCOMPARE(ringed(), QString::fromUtf8(s.to));
        }
        key(Qt::Key_Return);
        QTRY_VERIFY(view->zoom() > 15 && !view->isAnimating() && !view->isClusterTransitionRunning());
        const QStringList parts{QStringLiteral("Spona"), QStringLiteral("Přezka"), QStringLiteral("Střep")};
        QTRY_VERIFY2(parts.contains(ringed()), qPrintable(ringed()));
        QVERIFY(!screen_->selectedFindId());
        const QString chosen = ringed();
        key(Qt::Key_Return);
        QVERIFY(screen_->selectedFindId());
        MapInfoCard *card = screen_->infoCard();
        QVERIFY(card->isVisible());
        QCOMPARE(card->find().name, chosen);
        key(Qt::Key_Tab);
        QVERIFY(card->isAncestorOf(QApplication::focusWidget()));
    }

    // The cluster's name follows the interface's language.
    void clusterNameFollowsTheLanguage() {
        addFind(QStringLiteral("Spona"), 49.2, 16.6);
        addFind(QStringLiteral("Přezka"), 49.2003, 16.6004);
        openScreen();
        QVERIFY(context_->localeProvider()->setLocale(QStringLiteral("cs")));
        screen_->setFocus(Qt::OtherFocusReason);
        QVERIFY(tabTo(screen_->mapView()));
        QCOMPARE(ringed(), QStringLiteral("Skupina nálezů: 2"));
    }
};

KELMORA_TEST_MAIN_WIDGETS(MapScreenKeysUiTest)
#include "test_map_screen_keys_ui.moc"
