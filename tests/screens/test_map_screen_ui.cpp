// The map page on a seeded catalogue in the test's own data folder, tiles from the local test
// server: body states, markers and the card, the detail's answer, the worker load, and the side
// panel's search, rows, style dialog and deletes.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/finds_provider.h"
#include "providers/prospections_provider.h"
#include "providers/tracks_provider.h"
#include "screens/desktop/map/color_dot_button.h"
#include "screens/desktop/map/elided_label.h"
#include "screens/desktop/map/map_list_row.h"
#include "screens/desktop/map/map_desktop_screen.h"
#include "screens/desktop/map/map_info_card.h"
#include "screens/desktop/map/map_side_panel.h"
#include "screens/desktop/map/map_style_dialog.h"
#include "screens/desktop/map/swatch_button.h"
#include "screens/desktop/map/toggle_switch.h"
#include "screens/desktop/map/width_sample_button.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "support/memory_preferences_store.h"
#include "support/sample_find.h"
#include "support/screen_host.h"
#include "utils/icon_font.h"
#include "support/test_main.h"
#include "support/tile_server.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/centered_state_view.h"
#include "widgets/desktop/home_navigator.h"

namespace {
// Builds the JSON text of a point list, one {"lat":…,"lon":…} object per pair, the pair's first
// value as latitude and its second as longitude. Seventeen significant digits in 'g' form let each
// double be read back exactly, so fit and centre checks can compare to 1e-9. For example, {{49.0,
// 16.0}} gives [{"lat":49,"lon":16}], and an empty vector gives "[]".
QString pointsText(const QVector<QPair<double, double>> &points) {
    QStringList parts;
    for (const auto &p : points)
        parts << QStringLiteral("{\"lat\":%1,\"lon\":%2}").arg(p.first, 0, 'g', 17).arg(p.second, 0, 'g', 17);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}
}  // namespace

// Each test gets a new ScreenHost, with its own context and database, and a HomeNavigator that
// records where it was sent. openScreen then builds the map page over the local tile server, with
// tiles_ as its tile folder, and waits until finds, tracks and areas have all loaded. The helpers
// seed rows straight into the context's database, so the screen reads exactly what the test wrote.
class MapScreenUiTest : public QObject {
    Q_OBJECT

    TileServer server_;
    // Temporary tile folder handed to every screen. It belongs to the test object, so tiles
    // written in one test are still there in the next.
    QTemporaryDir tiles_;
    std::unique_ptr<ScreenHost> screenHost_;
    AppContext *context_ = nullptr;
    // Owned here and set on the context in init. cleanup takes it off the context before
    // destroying it, so the context never holds a destroyed navigator.
    std::unique_ptr<HomeNavigator> navigator_;
    QWidget *host_ = nullptr;
    // Parented to host_ when created. cleanup only drops the pointer and does not delete the
    // screen.
    MapDesktopScreen *screen_ = nullptr;
    // Indexes passed to the navigator's callback, cleared in each init. The empty-catalogue test
    // expects exactly {3}.
    QList<int> navigated_;

    // The context's live database. Tests seed and inspect rows here, and break its tables on
    // purpose.
    AppDatabase &db() { return *context_->databaseProvider()->database(); }

    // Inserts sampleFind's find at the given position and time, overlaid with changes (depth,
    // locality, area id), and returns the new row id.
    qint64 addFind(const QString &name, double lat = 49.2, double lon = 16.6, const FindsCompanion &changes = {}) {
        return db().insertFind(sampleFind(name, lat, lon, QDateTime(QDate(2024, 5, 1), QTime(12, 0))).copyWith(changes));
    }
    // Inserts a track whose point list is taken as raw text, so it can hold malformed JSON on
    // purpose. pointCount is always stored as 3, whatever the list holds, and the file name is the
    // track name plus ".gpx".
    qint64 addTrack(const QString &name, const QString &points, const QString &color = QStringLiteral("#2196F3"),
                    bool visible = true, double width = 3.0) {
        return db().insertTrack({.name = name, .filename = name + QStringLiteral(".gpx"), .localPath = QString(),
                                 .pointsJson = points, .pointCount = qint64(3), .color = color,
                                 .strokeWidth = width, .isVisible = visible});
    }
    // Inserts a survey area from raw point text. pointCount is always stored as 4, and the area is
    // green unless a colour is given.
    qint64 addArea(const QString &name, const QString &points, const QString &color = QStringLiteral("#4CAF50")) {
        return db().insertProspection({.name = name, .pointsJson = points, .pointCount = qint64(4), .color = color});
    }

    // Builds the page at the host's full size and shows it, then waits in turn for the finds, for
    // both providers to hold as many rows as the database, and for a decoded point list for each
    // track and area. Tests read these straight after, and all of them arrive from workers at
    // different times.
    void openScreen() {
        screen_ = new MapDesktopScreen(context_, host_, MapTileServices::atAddress(server_.address()),
                                       tiles_.path());
        screen_->setGeometry(0, 0, 1100, 760);
        // The spy exists before show(), so an emission during show() is still counted.
        QSignalSpy loaded(screen_, &MapDesktopScreen::findsLoaded);
        screen_->show();
        QVERIFY(loaded.wait(5000));
        // Tracks and areas load on workers too, and their point lists are decoded there.
        const int tracks = int(db().getAllTracks().size()), areas = int(db().getAllProspections().size());
        QTRY_COMPARE(int(context_->tracksProvider()->tracks().size()), tracks);
        QTRY_COMPARE(int(context_->prospectionsProvider()->prospections().size()), areas);
        // The decoded list of each track appears only after its worker has finished, so each one
        // is waited for separately.
        for (const Track &t : context_->tracksProvider()->tracks())
            QTRY_VERIFY(screen_->trackPoints(t.id));
        for (const Prospection &a : context_->prospectionsProvider()->prospections())
            QTRY_VERIFY(screen_->areaPoints(a.id));
    }

    // Finds a named descendant of the screen of type T. When none is found it warns with the name,
    // so the test log says which child was missing.
    template <typename T = QWidget>
    T *child(const char *name) {
        T *w = screen_->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qWarning("no child %s", name);
        return w;
    }

    // Paints the map so its hit boxes are current, then taps a find's marker.
    void tapFind(double lat, double lon) {
        MapView *view = screen_->mapView();
        QTRY_VERIFY(!view->isAnimating() && !view->isClusterTransitionRunning());
        view->repaint();
        view->tapAt(view->camera().toScreen(LatLng{lat, lon}));
    }

    // Returns the first row in that tab whose item has the given name, or nullptr. Tests call it
    // again after each change instead of keeping an older row pointer.
    MapListRow *row(MapSidePanel::Tab tab, const QString &name) {
        for (MapListRow *r : screen_->sidePanel()->rows(tab))
            if (r->item().name == name)
                return r;
        return nullptr;
    }

private slots:
    // One tile server is started for the whole test case and shared by every test.
    void initTestCase() { QVERIFY(server_.start()); }

    // The host window is 1100×760, the same size openScreen gives the screen. The screen's parent
    // is the window itself.
    void init() {
        screenHost_ = std::make_unique<ScreenHost>(ScreenHost::Options{.size = {1100, 760}, .theme = QStringLiteral("light")});
        context_ = screenHost_->context();
        host_ = screenHost_->window();
        navigated_.clear();
        // Records each index the screen navigates to, instead of switching pages.
        navigator_ = std::make_unique<HomeNavigator>([this](int index) { navigated_ << index; });
        context_->setHomeNavigator(navigator_.get());
        QVERIFY(screenHost_->show());
    }

    // Order matters: the navigator is taken off the context before it is reset, and the host goes
    // after that. The pointers are cleared so that nothing from this test reaches the next init.
    void cleanup() {
        screen_ = nullptr;
        context_->setHomeNavigator(nullptr);
        navigator_.reset();
        screenHost_.reset();
        context_ = nullptr;
        host_ = nullptr;
    }

    // Renaming the finds table makes the page's load fail. The page must then show the error
    // state, with the message naming the table and loading switched off, and its retry button must
    // recover once the table is back.
    void brokenFindsTableShowsErrorAndRetryRecovers() {
        addFind(QStringLiteral("Coin"));
        // The row is inserted before the rename, so after recovery exactly one find, with a known
        // id, must come back.
        db().executeSql(QStringLiteral("ALTER TABLE finds RENAME TO finds_away"));
        openScreen();
        QCOMPARE(screen_->bodyState(), QStringLiteral("error"));
        QVERIFY(screen_->stateView()->messageLabel()->text().startsWith(QStringLiteral("Error: ")));
        QVERIFY(screen_->stateView()->messageLabel()->text().contains(QStringLiteral("finds")));
        QVERIFY(!screen_->isLoading());

        db().executeSql(QStringLiteral("ALTER TABLE finds_away RENAME TO finds"));
        // The spy is made before the click, because the reload it starts may finish quickly.
        QSignalSpy loaded(screen_, &MapDesktopScreen::findsLoaded);
        QTest::mouseClick(screen_->stateView()->button(), Qt::LeftButton);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(screen_->bodyState(), QStringLiteral("map"));
        QTRY_COMPARE(screen_->mapView()->markers().size(), 1);
        // Marker keys are "find_" followed by the find's database id.
        QCOMPARE(screen_->mapView()->markers().first().key, QStringLiteral("find_%1").arg(db().getFindsForMap().first().id));
    }

    // With no finds at all, the page shows the empty state, and its button sends the navigator to
    // index 3.
    void emptyCatalogueOffersTheImport() {
        openScreen();
        QVERIFY2(screen_->bodyState() == QLatin1String("empty"),
                 qPrintable(screen_->bodyState() + QStringLiteral(": ") + screen_->stateView()->messageLabel()->text()));
        QCOMPARE(screen_->stateView()->titleLabel()->text(), QStringLiteral("No finds on map"));
        QTest::mouseClick(screen_->stateView()->button(), Qt::LeftButton);
        QCOMPARE(navigated_, QList<int>{3});
    }

    // Only a track, and no find: the page still shows the map, at the default centre 50.0755,
    // 14.4378 and zoom 13. The fit button leaves the camera there, because the track alone does
    // not make the fit run.
    void tracksOnlyShowDefaultCentreAndFitDoesNothing() {
        addTrack(QStringLiteral("Walk"), pointsText({{49.0, 16.0}, {49.1, 16.2}}));
        openScreen();
        QCOMPARE(screen_->bodyState(), QStringLiteral("map"));
        MapView *view = screen_->mapView();
        QCOMPARE(view->center().lat, 50.0755);
        QCOMPARE(view->center().lon, 14.4378);
        QCOMPARE(view->zoom(), 13.0);
        QTest::mouseClick(child<QToolButton>("fit_bounds"), Qt::LeftButton);
        QCOMPARE(view->center().lat, 50.0755);
        QCOMPARE(view->zoom(), 13.0);
    }

    // Latitude 95 and longitude 200 are outside the valid range, so those finds get no marker and
    // are left out of the fit. The box then spans Here and There only, with centre about 49.55,
    // 16.6, the midpoints of 49.5–49.6 and 16.5–16.7.
    void outOfRangeFindsGetNoMarkerAndWidenNoFit() {
        addFind(QStringLiteral("Pole"), 95.0, 16.0);
        addFind(QStringLiteral("Far"), 49.0, 200.0);
        addFind(QStringLiteral("Here"), 49.5, 16.5);
        addFind(QStringLiteral("There"), 49.6, 16.7);
        openScreen();
        // The first find with a real position sets the centre.
        QCOMPARE(screen_->mapView()->center().lat, 49.5);
        // Four finds are stored but only two are in range, so two markers are shown.
        QTRY_COMPARE(screen_->mapView()->markers().size(), 2);
        QTest::mouseClick(child<QToolButton>("fit_bounds"), Qt::LeftButton);
        const LatLng c = screen_->mapView()->center();
        QVERIFY(std::abs(c.lat - 49.55) < 0.01 && std::abs(c.lon - 16.6) < 0.01);
        QVERIFY(screen_->mapView()->zoom() > 8);
    }

    // The fit takes in the finds and the positions of the shown tracks only.
    void fitTakesInTheShownTracksOnly_data() {
        QTest::addColumn<QString>("points");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("widens");
        // Its corners are 49.0, 16.0 and 49.8, 17.2, so a shown walk widens the finds' box well
        // past 49.2–49.3 and 16.2–16.4.
        const QString walk = pointsText({{49.0, 16.0}, {49.5, 16.9}, {49.8, 17.2}});
        QTest::newRow("shown track") << walk << true << true;
        QTest::newRow("hidden track") << walk << false << false;
        // The object has no "lon", so the list does not read, and the box stays that of the finds.
        QTest::newRow("list that does not read") << QStringLiteral("[{\"lat\":49.8}]") << true << false;
        QTest::newRow("empty list") << QStringLiteral("[]") << true << false;
        // The only point has latitude 95, so nothing valid is added.
        QTest::newRow("only a position out of range") << pointsText({{95.0, 17.2}}) << true << false;
    }
    // The expected camera comes from MapGeometry::fitBounds over the same box, the view's size, a
    // 50 px margin, 0 and kMaxZoom. The screen has to reach the same zoom and centre within 1e-9.
    void fitTakesInTheShownTracksOnly() {
        QFETCH(QString, points);
        QFETCH(bool, visible);
        QFETCH(bool, widens);
        addFind(QStringLiteral("A"), 49.2, 16.2);
        addFind(QStringLiteral("B"), 49.3, 16.4);
        addTrack(QStringLiteral("Walk"), points, QStringLiteral("#2196F3"), visible);
        openScreen();
        MapView *view = screen_->mapView();
        QTest::mouseClick(child<QToolButton>("fit_bounds"), Qt::LeftButton);
        // The two finds alone: 49.2–49.3 north and 16.2–16.4 east.
        LatLngBounds box({49.2, 16.2}, {49.3, 16.4});
        if (widens) {
            box.extend({49.0, 16.0});
            box.extend({49.8, 17.2});
        }
        const MapGeometry::CameraFit want = MapGeometry::fitBounds(box, view->size(), 50, 0, MapGeometry::kMaxZoom);
        QVERIFY2(std::abs(view->zoom() - want.zoom) < 1e-9, qPrintable(QString::number(view->zoom())));
        QVERIFY(std::abs(view->center().lat - want.center.lat) < 1e-9);
        QVERIFY(std::abs(view->center().lon - want.center.lon) < 1e-9);
    }

    // A stored track of many points is drawn from its simplified copy, not point by point.
    void longTrackDrawnFromFewPoints() {
        addFind(QStringLiteral("A"), 49.2, 16.2);
        QVector<QPair<double, double>> walk;
        // 200,000 points spread over 0.02° of latitude, with the longitude switching by 1e-8
        // between neighbours. The line is almost straight, so simplifying it should leave very few
        // points.
        for (int i = 0; i < 200000; ++i)
            walk.append({49.2 + i * 1e-7, 16.2 + (i % 2) * 1e-8});
        addTrack(QStringLiteral("Long"), pointsText(walk));
        openScreen();
        MapView *view = screen_->mapView();
        QTRY_COMPARE(view->polylines().size(), 1);
        // Each try grabs the view to force a paint. It counts only once simplifying has stopped,
        // so the number read is that of the finished copy.
        auto drawn = [&] {
            view->grab();
            return view->drawnLinePoints() > 0 && !view->isSimplifyingLines();
        };
        QTRY_VERIFY(drawn());
        view->grab();
        QVERIFY2(view->drawnLinePoints() < 100, qPrintable(QString::number(view->drawnLinePoints())));
    }

    // On a turned map the fit button still brings every find inside the margins, and a
    // marker tap selects as it does north up.
    void fitAndSelectionOnATurnedMap() {
        // Four finds inside 49.0–49.3 north and 16.0–16.45 east, so that a 45° turn moves the
        // corners of their box.
        const QVector<LatLng> spots{{49.0, 16.0}, {49.02, 16.4}, {49.3, 16.1}, {49.25, 16.45}};
        for (int i = 0; i < spots.size(); ++i)
            addFind(QStringLiteral("F%1").arg(i), spots[i].lat, spots[i].lon);
        openScreen();
        MapView *view = screen_->mapView();
        // The controller returns true once the map is turned, and the fit that follows must keep
        // the 45° turn.
        QVERIFY(screen_->controller()->rotate(45));
        QTest::mouseClick(child<QToolButton>("fit_bounds"), Qt::LeftButton);
        QCOMPARE(view->rotation(), 45.0);
        // After the fit, each find's screen point must lie inside the 50 px margin on every side,
        // allowing 1e-6 for rounding.
        for (const LatLng &p : spots) {
            const QPointF at = view->camera().toScreen(p);
            QVERIFY2(at.x() >= 50 - 1e-6 && at.x() <= view->width() - 50 + 1e-6 && at.y() >= 50 - 1e-6 &&
                         at.y() <= view->height() - 50 + 1e-6,
                     qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
        }
        // Moves the camera onto the third find at zoom 17 before the tap, so the tap is checked
        // close in on the turned map.
        screen_->controller()->move(spots[2], 17);
        tapFind(spots[2].lat, spots[2].lon);
        QVERIFY(screen_->selectedFindId());
        // The card's last row gives the find's position to six decimals.
        QCOMPARE(screen_->infoCard()->rowTexts().last(), QStringLiteral("GPS: 49.300000, 16.100000"));
        QCOMPARE(view->rotation(), 45.0);
    }

    void cardShowsOnlyTheRowsThatApply_data() {
        QTest::addColumn<bool>("withDepthAndLocality");
        QTest::addColumn<QStringList>("rows");
        // A locality stored as an empty string gives no locality row, and a missing depth gives no
        // depth row. Material and condition come from sampleFind's values.
        QTest::newRow("no depth, empty locality")
            << false << QStringList{"Material: Bronz", "Condition: good", "GPS: 49.500000, 16.250000"};
        QTest::newRow("depth and locality")
            << true
            << QStringList{"Material: Bronz", "Condition: good", "Depth: 25 cm", "Locality: field", "GPS: 49.500000, 16.250000"};
    }
    void cardShowsOnlyTheRowsThatApply() {
        QFETCH(bool, withDepthAndLocality);
        QFETCH(QStringList, rows);
        FindsCompanion changes;
        if (withDepthAndLocality) {
            changes.depth = std::optional<qint64>(25);
            changes.localityType = std::optional<QString>(QStringLiteral("field"));
        } else {
            // An explicitly empty locality, not a missing one: the card must leave out the row in
            // this case too.
            changes.localityType = std::optional<QString>(QString());
        }
        // The name holds HTML tags, so the card has to show them as literal text.
        addFind(QStringLiteral("<b>Fibula</b>"), 49.5, 16.25, changes);
        openScreen();
        tapFind(49.5, 16.25);
        QVERIFY(screen_->selectedFindId());
        MapInfoCard *card = screen_->infoCard();
        QVERIFY(card->isVisible());
        QCOMPARE(card->rowTexts(), rows);
        QCOMPARE(card->nameLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(card->nameLabel()->text(), QStringLiteral("<b>Fibula</b>"));
        // Selecting a find zooms the map to 15 and marks its marker as selected.
        QCOMPARE(screen_->mapView()->zoom(), 15.0);
        QVERIFY(screen_->mapView()->markers().first().selected);
        // A tap on the bare map clears the selection.
        QTRY_VERIFY(!screen_->mapView()->isAnimating());
        // The tap lands away from the only marker, on the bare map.
        screen_->mapView()->tapAt(QPointF(900, 600));
        QVERIFY(!screen_->selectedFindId());
        QVERIFY(!card->isVisible());
        QVERIFY(!screen_->mapView()->markers().first().selected);
    }

    // The detail's answer: true means the find was deleted and the page must reload; false means
    // it was only closed and the selection stays.
    void detailAnswerDecidesTheReload_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("deleted") << true;
        QTest::newRow("closed") << false;
    }
    void detailAnswerDecidesTheReload() {
        QFETCH(bool, answer);
        addFind(QStringLiteral("Coin"), 49.5, 16.25);
        AppContext::ResultCallback onClosed;
        // Starts with one element, so the later isEmpty check proves the screen passed an empty
        // list.
        QList<Find> handedList{Find{}};
        int handedIndex = -1;
        // Stands in for the detail page. It keeps the list, the index and the callback, so the
        // test can answer later.
        context_->setFindDetailOpener([&](AppContext *, const Find &, const QList<Find> &list, int index,
                                          AppContext::ResultCallback done) {
            handedList = list;
            handedIndex = index;
            onClosed = std::move(done);
        });
        openScreen();
        tapFind(49.5, 16.25);
        QTest::mouseClick(child<QPushButton>("mapOpenDetailButton"), Qt::LeftButton);
        QVERIFY(onClosed);
        // The screen passes an empty list with index 0, not the catalogue.
        QVERIFY(handedList.isEmpty());
        QCOMPARE(handedIndex, 0);
        QSignalSpy loaded(screen_, &MapDesktopScreen::findsLoaded);
        onClosed(answer);
        if (answer) {
            QVERIFY(!screen_->selectedFindId());
            QVERIFY(loaded.wait(5000));
        } else {
            // Gives a reload that was started by mistake time to emit, then checks that none came.
            QTest::qWait(50);
            QCOMPARE(loaded.count(), 0);
            QVERIFY(screen_->selectedFindId());
        }
    }

    void savedEditShowsOnTheCardWithoutAReload() {
        const qint64 id = addFind(QStringLiteral("Coin"), 49.5, 16.25);
        const qint64 other = addFind(QStringLiteral("Other"), 49.0, 16.0);
        AppContext::ResultCallback onClosed;
        context_->setFindDetailOpener([&](AppContext *, const Find &, const QList<Find> &, int,
                                          AppContext::ResultCallback done) { onClosed = std::move(done); });
        openScreen();
        tapFind(49.5, 16.25);
        QTest::mouseClick(child<QPushButton>("mapOpenDetailButton"), Qt::LeftButton);
        QVERIFY(onClosed);
        // The detail's editor saves a new name and condition, then the detail is left.
        Find saved = *db().getFindById(id);
        saved.name = QStringLiteral("Denarius");
        saved.condition = QStringLiteral("worn");
        saved.material = QStringLiteral("Keramika");
        saved.latitude = 49.502;  // and a corrected position, some 200 m north
        QVERIFY(db().updateFind(saved));
        // Counts reloads of the finds provider. Zero here shows the screen read back only the
        // selected find.
        QSignalSpy changes(context_->findsProvider(), &FindsProvider::changed);
        onClosed(false);
        QCOMPARE(screen_->selectedFindId(), std::optional<qint64>(id));
        MapInfoCard *card = screen_->infoCard();
        QVERIFY(card->isVisible());
        QCOMPARE(card->nameLabel()->text(), QStringLiteral("Denarius"));
        QVERIFY(card->rowTexts().contains(QStringLiteral("Condition: worn")));
        QCOMPARE(changes.count(), 0);  // the one find was read, not the catalogue
        // Its marker takes the new material's colour (ceramics: deep orange); the other stays blue.
        const auto markerColour = [&](qint64 find) {
            for (const MapMarker &m : screen_->mapView()->markers())
                if (m.key == QStringLiteral("find_%1").arg(find))
                    return m.color;
            return QColor();
        };
        QCOMPARE(markerColour(id), QColor(0xFF, 0x57, 0x22));
        // The other find keeps the blue of its unchanged material.
        QCOMPARE(markerColour(other), QColor(0x21, 0x96, 0xF3));
        // The marker moves to the saved position, still selected; the other stays where it was.
        const auto markerOf = [&](qint64 find) {
            for (const MapMarker &m : screen_->mapView()->markers())
                if (m.key == QStringLiteral("find_%1").arg(find))
                    return std::optional<MapMarker>(m);
            return std::optional<MapMarker>();
        };
        // Waited for, because the marker's new position is not applied at once.
        QTRY_COMPARE(markerOf(id)->position.lat, 49.502);
        QCOMPARE(markerOf(id)->position.lon, 16.25);
        QVERIFY(markerOf(id)->selected);
        QCOMPARE(markerOf(other)->position.lat, 49.0);
        QCOMPARE(changes.count(), 0);
        // Selected again from its marker at its new place, it still shows what was saved.
        QTRY_VERIFY(!screen_->mapView()->isAnimating());
        // The selection is cleared first, so the tap that follows has to select again from the
        // moved marker.
        screen_->mapView()->tapAt(QPointF(900, 600));
        QVERIFY(!screen_->selectedFindId());
        tapFind(49.502, 16.25);
        QCOMPARE(screen_->selectedFindId(), std::optional<qint64>(id));
        QCOMPARE(card->nameLabel()->text(), QStringLiteral("Denarius"));
    }

    // A loader that blocks the worker lets the test see the page still loading on the UI thread
    // while a second load of the provider overtakes it. After the worker is released, only the
    // later result, two finds, may remain.
    void loadRunsOffTheUiThreadAndALaterPageLoadWins() {
        for (int i = 0; i < 6; ++i)
            addFind(QStringLiteral("F%1").arg(i), 49.0 + i * 0.01, 16.0);
        FindsProvider *provider = context_->findsProvider();
        QSemaphore release;
        QThread *loaderThread = nullptr;
        // Records the thread it runs on, blocks until the test releases it, then reads through its
        // own AppDatabase on the given path instead of the UI thread's db().
        provider->setMapLoader([&](const QString &path) {
            loaderThread = QThread::currentThread();
            release.acquire();
            AppDatabase other(path);
            return other.getFindsForMap();
        });
        screen_ = new MapDesktopScreen(context_, host_, MapTileServices::atAddress(server_.address()),
                                       tiles_.path());
        screen_->setGeometry(0, 0, 1100, 760);
        QSignalSpy loaded(screen_, &MapDesktopScreen::findsLoaded);
        screen_->show();
        QTRY_VERIFY(loaderThread);
        QVERIFY(loaderThread != QThread::currentThread());
        QCOMPARE(screen_->bodyState(), QStringLiteral("loading"));  // and the UI keeps running
        // Started while the screen's load is still blocked. Only this later load's two finds
        // should end up in the provider and on the map.
        provider->loadFinds(db(), 2);  // the finds list's page, started meanwhile
        // findsLoaded has already fired once, even though the blocked worker has not returned yet.
        QCOMPARE(loaded.count(), 1);     // the screen's load is over: it was overtaken
        release.release();
        // Waits until the released worker finishes, then lets its queued result arrive and be
        // dropped.
        WorkerPool::instance()->waitForDone();
        QTest::qWait(50);
        QCOMPARE(provider->finds().size(), 2);
        QVERIFY(!provider->isLoading());
        QVERIFY(!screen_->isLoading());
        QCOMPARE(screen_->bodyState(), QStringLiteral("map"));
        QTRY_COMPARE(screen_->mapView()->markers().size(), 2);
    }

    // "ab" matches "Abbey" regardless of case, and neither "Road" nor "Field" contains it. The
    // rows are filtered, but the tab titles still count every track and area, and the empty areas
    // list shows a dash.
    void searchFiltersRowsButKeepsCounts() {
        addTrack(QStringLiteral("Road"), pointsText({{49.0, 16.0}}));
        addTrack(QStringLiteral("Abbey"), pointsText({{49.1, 16.1}}));
        addArea(QStringLiteral("Field"), pointsText({{49.0, 16.0}, {49.1, 16.0}, {49.1, 16.1}}));
        openScreen();
        MapSidePanel *panel = screen_->sidePanel();
        QCOMPARE(panel->rows(MapSidePanel::TracksTab).size(), 2);
        QTest::keyClicks(child<QLineEdit>("mapSearchField"), QStringLiteral("ab"));
        QCOMPARE(panel->rows(MapSidePanel::TracksTab).size(), 1);
        QCOMPARE(panel->rows(MapSidePanel::TracksTab).first()->item().name, QStringLiteral("Abbey"));
        QCOMPARE(panel->tabBar()->tabText(0), QStringLiteral("Tracks (2)"));
        QCOMPARE(panel->tabBar()->tabText(1), QStringLiteral("Survey Areas (1)"));
        QVERIFY(panel->rows(MapSidePanel::AreasTab).isEmpty());
        QCOMPARE(panel->emptyLabel(MapSidePanel::AreasTab)->text(), QStringLiteral("\u2014"));
    }

    // A hidden track's row is clicked 20 px left of its centre. The click must save the track as
    // visible and fit the map to it, with centre about 49.1, 16.2, the midpoints of 49.0–49.2 and
    // 16.0–16.4.
    void tappingAHiddenRowShowsAndFitsIt() {
        addFind(QStringLiteral("Coin"), 50.5, 14.0);
        const qint64 id = addTrack(QStringLiteral("Walk"), pointsText({{49.0, 16.0}, {49.2, 16.4}}),
                                   QStringLiteral("#2196F3"), false);
        openScreen();
        MapListRow *r = row(MapSidePanel::TracksTab, QStringLiteral("Walk"));
        QVERIFY(r);
        QVERIFY(!r->visibilitySwitch()->isChecked());
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(r->width() / 2 - 20, r->height() / 2));
        QCOMPARE(db().getAllTracks().first().isVisible, true);  // saved, not only shown
        QTRY_VERIFY(row(MapSidePanel::TracksTab, QStringLiteral("Walk"))->visibilitySwitch()->isChecked());
        const LatLng c = screen_->mapView()->center();
        QVERIFY(std::abs(c.lat - 49.1) < 0.01 && std::abs(c.lon - 16.2) < 0.01);
        // The id is kept only to show which track was added. The checks go through the row and the
        // database.
        Q_UNUSED(id);
    }

    // The track spans under 0.0001° each way. Flying to it gives zoom 15, centred on its
    // south-west corner, the smallest latitude and longitude (49.0, 16.0), not on the midpoint.
    void tinyTrackGoesToZoom15AtItsSouthWestCorner() {
        addFind(QStringLiteral("Coin"), 50.5, 14.0);
        addTrack(QStringLiteral("Spot"), pointsText({{49.00005, 16.00002}, {49.0, 16.0}, {49.00008, 16.00009}}));
        openScreen();
        // Invokes the row's flyRequested signal directly with the row's own id, as the row would
        // when asked to fly.
        QMetaObject::invokeMethod(row(MapSidePanel::TracksTab, QStringLiteral("Spot")), "flyRequested",
                                  Q_ARG(qint64, row(MapSidePanel::TracksTab, QStringLiteral("Spot"))->id()));
        QCOMPARE(screen_->mapView()->zoom(), 15.0);
        QVERIFY(std::abs(screen_->mapView()->center().lat - 49.0) < 1e-9);
        QVERIFY(std::abs(screen_->mapView()->center().lon - 16.0) < 1e-9);
    }

    // The colour dot's name and the style dialog's words follow the interface's language.
    void styleTextsFollowTheLanguage() {
        addFind(QStringLiteral("Coin"));
        addTrack(QStringLiteral("Walk"), pointsText({{49.0, 16.0}, {49.1, 16.1}}));
        openScreen();
        QVERIFY(context_->localeProvider()->setLocale(QStringLiteral("de")));
        MapListRow *walk = row(MapSidePanel::TracksTab, QStringLiteral("Walk"));
        // Waited for, because the row picks up the new language only after the change is handled.
        QTRY_COMPARE(walk->dot()->toolTip(), QStringLiteral("Trackstil ändern"));
        QTest::mouseClick(walk->dot(), Qt::LeftButton);
        auto *dialog = screen_->findChild<MapStyleDialog *>(QStringLiteral("trackStyleDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->accessibleName(), QStringLiteral("Trackstil"));
        QStringList labels;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            labels << label->text();
        QCOMPARE(labels, (QStringList{QStringLiteral("Trackstil"), QStringLiteral("Farbe"), QStringLiteral("Linienstärke")}));
        QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("closeButton"))->text(), QStringLiteral("Schließen"));
        dialog->close();
    }

    void styleDialogSavesEveryTapAndMarksOnlyExactValues() {
        addFind(QStringLiteral("Coin"));
        // Stored as lower-case "#f44336" with width 3.0, so no swatch or width sample should match
        // exactly.
        addTrack(QStringLiteral("Walk"), pointsText({{49.0, 16.0}, {49.1, 16.1}}), QStringLiteral("#f44336"), true, 3.0);
        openScreen();
        QTest::mouseClick(row(MapSidePanel::TracksTab, QStringLiteral("Walk"))->dot(), Qt::LeftButton);
        auto *dialog = screen_->findChild<MapStyleDialog *>(QStringLiteral("trackStyleDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        // Lower case reads red but is not the palette's text; 3.0 is none of the four widths.
        for (SwatchButton *s : dialog->swatches())
            QVERIFY2(!s->isSelected(), qPrintable(s->colorText()));
        for (WidthSampleButton *s : dialog->widthSamples())
            QVERIFY(!s->isSelected());
        QCOMPARE(dialog->widthSamples().first()->barHeight(), 1.5);
        QCOMPARE(dialog->widthSamples().last()->barHeight(), 6.5);

        QSignalSpy reloads(context_->tracksProvider(), &TracksProvider::changed);
        // Each tap saves its colour to the database straight away and marks that swatch. The
        // provider's reload catches up later, one reload per tap, three in all.
        for (const char *text : {"#2196F3", "#4CAF50", "#795548"}) {
            SwatchButton *swatch = nullptr;
            for (SwatchButton *s : dialog->swatches())
                if (s->colorText() == QLatin1String(text))
                    swatch = s;
            QVERIFY(swatch);
            QTest::mouseClick(swatch, Qt::LeftButton);
            QCOMPARE(db().getAllTracks().first().color, QString::fromLatin1(text));
            QVERIFY(swatch->isSelected());
            QTRY_COMPARE(context_->tracksProvider()->tracks().first().color, QString::fromLatin1(text));
        }
        QCOMPARE(reloads.count(), 3);
        // Taps faster than the reloads: the last reload started is what the map keeps.
        for (SwatchButton *s : dialog->swatches().mid(0, 3))
            QTest::mouseClick(s, Qt::LeftButton);
        const QString last = dialog->swatches().at(2)->colorText();
        QCOMPARE(db().getAllTracks().first().color, last);
        QTRY_VERIFY(!context_->tracksProvider()->isLoading());
        WorkerPool::instance()->waitForDone();
        QTest::qWait(20);  // overtaken reloads are delivered and dropped
        QCOMPARE(context_->tracksProvider()->tracks().first().color, last);
        // The widest sample is named "6.5" for screen readers and saves 6.5 as the stroke width.
        WidthSampleButton *widest = dialog->widthSamples().last();
        QCOMPARE(widest->accessibleName(), QStringLiteral("6.5"));
        QTest::mouseClick(widest, Qt::LeftButton);
        QCOMPARE(db().getAllTracks().first().strokeWidth, 6.5);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        // Closing removes the dialog from the screen's children, so it is waited for.
        QTRY_VERIFY(!screen_->findChild<MapStyleDialog *>(QStringLiteral("trackStyleDialog")));
        QCOMPARE(db().getAllTracks().first().color, last);
        QTRY_COMPARE(context_->tracksProvider()->tracks().first().strokeWidth, 6.5);
    }

    // Deleting an area through its row's confirm dialog removes the area but keeps the find inside
    // it, now with no area id, and drops the area's decoded points.
    void deletingAnAreaKeepsItsFinds() {
        const qint64 area = addArea(QStringLiteral("Field"), pointsText({{49.0, 16.0}, {49.1, 16.0}, {49.1, 16.1}}));
        FindsCompanion inArea;
        inArea.prospectionId = std::optional<qint64>(area);
        addFind(QStringLiteral("Coin"), 49.05, 16.05, inArea);
        openScreen();
        screen_->sidePanel()->tabBar()->setCurrentIndex(MapSidePanel::AreasTab);
        MapListRow *r = row(MapSidePanel::AreasTab, QStringLiteral("Field"));
        QVERIFY(r);
        QTest::mouseClick(r->deleteButton(), Qt::LeftButton);
        auto *dialog = screen_->findChild<QDialog *>(QStringLiteral("deleteAreaDialog"));
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        QVERIFY(db().getAllProspections().isEmpty());
        const QList<Find> finds = db().getFindsForMap();
        QCOMPARE(finds.size(), 1);
        QCOMPARE(finds.first().prospectionId, std::nullopt);
        QTRY_VERIFY(screen_->sidePanel()->rows(MapSidePanel::AreasTab).isEmpty());
        QVERIFY(!screen_->areaPoints(area));
    }

    // A write's reload runs on a worker: the UI thread goes on at once, and a second toggle of
    // the row before the reload lands is ignored (it would write the same flag again).
    void secondToggleWhileTheReloadRunsIsIgnored() {
        addFind(QStringLiteral("Coin"));
        addTrack(QStringLiteral("Walk"), pointsText({{49.0, 16.0}}));
        openScreen();
        TracksProvider *tracks = context_->tracksProvider();
        MapListRow *r = row(MapSidePanel::TracksTab, QStringLiteral("Walk"));
        // Both toggles before the event loop runs again, as two quick clicks can be.
        QMetaObject::invokeMethod(r, "visibilityToggled", Q_ARG(qint64, r->id()));
        QVERIFY(tracks->isLoading());
        QCOMPARE(tracks->tracks().first().isVisible, true);  // not reloaded on this thread
        QMetaObject::invokeMethod(r, "visibilityToggled", Q_ARG(qint64, r->id()));
        // Only the first toggle reached the database. A second write would have set the flag back
        // to true.
        QCOMPARE(db().getAllTracks().first().isVisible, false);
        QTRY_VERIFY(!tracks->isLoading());
        QCOMPARE(tracks->tracks().first().isVisible, false);
        QVERIFY(!row(MapSidePanel::TracksTab, QStringLiteral("Walk"))->visibilitySwitch()->isChecked());
        // Once it has landed the row takes the next toggle.
        QTest::mouseClick(row(MapSidePanel::TracksTab, QStringLiteral("Walk"))->visibilitySwitch(), Qt::LeftButton);
        QCOMPARE(db().getAllTracks().first().isVisible, true);
        QTRY_VERIFY(row(MapSidePanel::TracksTab, QStringLiteral("Walk"))->visibilitySwitch()->isChecked());
    }

    // Long names are cut with an ellipsis to the panel's width; the whole name stays the row's
    // tooltip and the name screen readers hear.
    void longNamesAreElidedWithTheWholeNameKept() {
        addFind(QStringLiteral("Coin"));
        // Long enough to be cut at the panel's width.
        const QString longName = QStringLiteral("Walk along the old abbey road to the northern field and back again");
        addTrack(longName, pointsText({{49.0, 16.0}}));
        addTrack(QStringLiteral("Road"), pointsText({{49.1, 16.1}}));
        openScreen();
        MapListRow *r = row(MapSidePanel::TracksTab, longName);
        QVERIFY(r);
        QTRY_VERIFY(r->nameLabel()->width() > 0);
        ElidedLabel *name = r->nameLabel();
        QVERIFY(name->isElided());
        QVERIFY(name->text().endsWith(QChar(0x2026)));
        // What is shown, ellipsis included, fits inside the label's contents rect.
        QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <= name->contentsRect().width());
        QCOMPARE(name->toolTip(), longName);
        QCOMPARE(name->accessibleName(), longName);
        // The row itself does not reach past the panel's right edge.
        QVERIFY(r->geometry().right() <= screen_->sidePanel()->width());
        ElidedLabel *shortName = row(MapSidePanel::TracksTab, QStringLiteral("Road"))->nameLabel();
        QVERIFY(!shortName->isElided());
        QCOMPARE(shortName->text(), QStringLiteral("Road"));
    }

    // A trigger makes every UPDATE on tracks abort. A click on the switch must then log the
    // failure, leave the stored flag as it was, and keep the switch showing the provider's
    // unchanged value.
    void failingWriteLeavesTheSwitchAsTheProviderHasIt() {
        addFind(QStringLiteral("Coin"));
        addTrack(QStringLiteral("Walk"), pointsText({{49.0, 16.0}}));
        openScreen();
        db().executeSql(QStringLiteral(
            "CREATE TRIGGER no_track_writes BEFORE UPDATE ON tracks BEGIN SELECT RAISE(ABORT, 'read only'); END"));
        MapListRow *r = row(MapSidePanel::TracksTab, QStringLiteral("Walk"));
        QVERIFY(r->visibilitySwitch()->isChecked());
        // The expected warning is declared before the click, so the test does not count it as a
        // failure.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("track visibility failed")));
        QTest::mouseClick(r->visibilitySwitch(), Qt::LeftButton);
        QVERIFY(row(MapSidePanel::TracksTab, QStringLiteral("Walk"))->visibilitySwitch()->isChecked());
        QCOMPARE(db().getAllTracks().first().isVisible, true);
        db().executeSql(QStringLiteral("DROP TRIGGER no_track_writes"));
    }

    // Tracks and areas take the same ways from their rows: the switch saves the flag and the
    // row follows the reload, the dot opens that kind's dialog (widths for tracks only), and
    // the delete question removes the row and its drawn list.
    void eachKindShowsHidesRestylesAndDeletesFromItsRow_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("styleDialog");
        QTest::addColumn<int>("widths");
        QTest::addColumn<QString>("deleteDialog");
        // Tracks offer four width samples and areas none. Each kind has its own names for the
        // style and delete dialogs.
        QTest::newRow("track") << int(MapSidePanel::TracksTab) << "trackStyleDialog" << 4 << "deleteTrackDialog";
        QTest::newRow("area") << int(MapSidePanel::AreasTab) << "areaColorDialog" << 0 << "deleteAreaDialog";
    }
    void eachKindShowsHidesRestylesAndDeletesFromItsRow() {
        QFETCH(int, tab);
        QFETCH(QString, styleDialog);
        QFETCH(int, widths);
        QFETCH(QString, deleteDialog);
        const auto kind = MapSidePanel::Tab(tab);
        const bool track = kind == MapSidePanel::TracksTab;
        addFind(QStringLiteral("Coin"));
        const QString points = pointsText({{49.0, 16.0}, {49.1, 16.0}, {49.1, 16.1}});
        // Both kinds use the same name, so finding no row of that name in the other tab shows the
        // lists are kept apart.
        const qint64 id = track ? addTrack(QStringLiteral("Walk"), points) : addArea(QStringLiteral("Walk"), points);
        openScreen();
        // Shows the tab of the kind under test before its row is clicked.
        screen_->sidePanel()->tabBar()->setCurrentIndex(tab);
        auto savedVisible = [&] {
            return track ? db().getAllTracks().first().isVisible : db().getAllProspections().first().isVisible;
        };
        auto drawn = [&] {
            return track ? screen_->mapView()->polylines().size() : screen_->mapView()->polygons().size();
        };
        QCOMPARE(drawn(), 1);

        QTest::mouseClick(row(kind, QStringLiteral("Walk"))->visibilitySwitch(), Qt::LeftButton);
        QCOMPARE(savedVisible(), false);
        QTRY_VERIFY(!row(kind, QStringLiteral("Walk"))->visibilitySwitch()->isChecked());
        QCOMPARE(drawn(), 0);
        // The other tab's index is 1 − tab, with tracks at 0 and areas at 1.
        QCOMPARE(row(MapSidePanel::Tab(1 - tab), QStringLiteral("Walk")), nullptr);  // the other list has none

        QTest::mouseClick(row(kind, QStringLiteral("Walk"))->dot(), Qt::LeftButton);
        auto *dialog = screen_->findChild<MapStyleDialog *>(styleDialog);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(int(dialog->widthSamples().size()), widths);
        // The first swatch is saved as soon as it is tapped, and the row takes that colour after
        // the reload.
        QTest::mouseClick(dialog->swatches().first(), Qt::LeftButton);
        const QString colour = dialog->swatches().first()->colorText();
        QCOMPARE(track ? db().getAllTracks().first().color : db().getAllProspections().first().color, colour);
        QTRY_COMPARE(row(kind, QStringLiteral("Walk"))->item().color, QColor(colour));
        dialog->close();

        QTest::mouseClick(row(kind, QStringLiteral("Walk"))->deleteButton(), Qt::LeftButton);
        auto *question = screen_->findChild<QDialog *>(deleteDialog);
        QVERIFY(question);
        QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        QVERIFY(track ? db().getAllTracks().isEmpty() : db().getAllProspections().isEmpty());
        QTRY_VERIFY(screen_->sidePanel()->rows(kind).isEmpty());
        // Deleting also drops the decoded point list for that id.
        QVERIFY(!(track ? screen_->trackPoints(id) : screen_->areaPoints(id)));
    }
};

KELMORA_TEST_MAIN_WIDGETS(MapScreenUiTest)
#include "test_map_screen_ui.moc"
