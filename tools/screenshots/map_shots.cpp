// The map page: the empty and error views, clusters with tracks and areas (also rotated), a
// selection with its card, a spread cluster, pins and dots, a search, the areas tab, the tile
// menu, the style dialogs, the delete questions, the side panel's stops in focus and the
// collapsed panel. Tiles from the local test server.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "map/map_view.h"
#include "map/tile_provider.h"
#include "providers/prospections_provider.h"
#include "providers/tracks_provider.h"
#include "screens/desktop/map/color_dot_button.h"
#include "screens/desktop/map/map_desktop_screen.h"
#include "screens/desktop/map/map_list_row.h"
#include "screens/desktop/map/map_side_panel.h"
#include "screens/desktop/map/map_style_dialog.h"
#include "screens/desktop/map/toggle_switch.h"
#include "shots.h"
#include "support/screen_host.h"
#include "support/tile_server.h"

namespace {

// Builds the JSON point list the database stores, as an array of {"lat":…,"lon":…} objects.
// Seventeen significant digits let each double be read back unchanged.
QString pointsText(const QVector<QPair<double, double>> &points) {
    QStringList parts;
    for (const auto &p : points)
        parts << QStringLiteral("{\"lat\":%1,\"lon\":%2}").arg(p.first, 0, 'g', 17).arg(p.second, 0, 'g', 17);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Makes the map pictures. server_ is started once for all rows and tileCache_ is a temporary tile
// folder. host_ is set only while shots() runs, and screen_ is the current screen.
class MapShots : public QObject {
    Q_OBJECT

    TileServer server_;
    QTemporaryDir tileCache_;
    ScreenHost *host_ = nullptr;
    MapDesktopScreen *screen_ = nullptr;

    // Valid only while host_ points at a live host.
    AppDatabase &db() { return *host_->context()->databaseProvider()->database(); }

    // Every find gets the condition "good" and the same discovery date; only name, place and
    // material vary.
    void addFind(const QString &name, double lat, double lon, const QString &material = QStringLiteral("Bronz")) {
        FindsCompanion c;
        c.name = name;
        c.material = material;
        c.condition = QStringLiteral("good");
        c.latitude = lat;
        c.longitude = lon;
        c.discoveryDate = QDateTime(QDate(2024, 5, 1), QTime(12, 0));
        db().insertFind(c);
    }
    // The point count is always stored as 3, whatever the list holds.
    void addTrack(const QString &name, const QString &points, const QString &color = QStringLiteral("#2196F3"),
                  double width = 3.0) {
        db().insertTrack({.name = name, .filename = name + QStringLiteral(".gpx"), .localPath = QString(),
                          .pointsJson = points, .pointCount = qint64(3), .color = color, .strokeWidth = width,
                          .isVisible = true});
    }

    // The screen fetches tiles from the local server and caches them in the temporary folder. The
    // spy is set up before show() so findsLoaded is not missed.
    void openScreen() {
        AppContext *context = host_->context();
        screen_ = new MapDesktopScreen(context, host_->window(), MapTileServices::atAddress(server_.address()),
                                       tileCache_.path());
        host_->layout()->addWidget(screen_);
        QSignalSpy loaded(screen_, &MapDesktopScreen::findsLoaded);
        screen_->show();
        QVERIFY(loaded.wait(5000));
        // Tracks and areas load on workers too, and their point lists are decoded there.
        QTRY_COMPARE(context->tracksProvider()->tracks().size(), db().getAllTracks().size());
        QTRY_COMPARE(context->prospectionsProvider()->prospections().size(), db().getAllProspections().size());
        for (const Track &t : context->tracksProvider()->tracks())
            QTRY_VERIFY(screen_->trackPoints(t.id));
        for (const Prospection &a : context->prospectionsProvider()->prospections())
            QTRY_VERIFY(screen_->areaPoints(a.id));
    }

    // Returns the first row of the tab with that name, or nullptr if none matches.
    MapListRow *row(MapSidePanel::Tab tab, const QString &name) {
        for (MapListRow *r : screen_->sidePanel()->rows(tab))
            if (r->item().name == name)
                return r;
        return nullptr;
    }

    // A picture of the screen waits, after settleMs, for the camera to stop and the tiles to be
    // in, so two runs of the same screen give the same pixels.
    void shot(QWidget *w, const QString &name, int settleMs = 0) {
        // Only the screen showing its map gets the camera and tile waits. Other widgets and other
        // body states just wait settleMs. After the waits a fixed 100 ms goes to Shots::save.
        if (w == screen_ && screen_->bodyState() == QLatin1String("map")) {
            QTest::qWait(settleMs);
            MapView *view = screen_->mapView();
            QTRY_VERIFY_WITH_TIMEOUT(!view->isAnimating() && !view->isClusterTransitionRunning(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(view->tileLayer()->isSettled(), 10000);
            settleMs = 100;
        }
        Shots::save(w, QStringLiteral("map_") + name, settleMs);
    }

    // Sixty finds lie in a grid of ten rows by six columns, split into two blocks 0.03 degrees
    // apart in latitude. For example, i = 37 sits at 49.19 + 0.028 + 0.03 = 49.248, 16.60 + 0.018
    // = 16.618. Five more share one spot for the spread picture, and the second area is stored
    // hidden.
    void seed() {
        const char *materials[] = {"Bronz", "Keramika", "Sklo", "Železo", "Stříbro", "Kost"};
        for (int i = 0; i < 60; ++i)
            addFind(QStringLiteral("Find %1").arg(i), 49.19 + (i % 10) * 0.004 + (i / 30) * 0.03,
                    16.60 + (i / 10) * 0.006, QString::fromUtf8(materials[i % 6]));
        for (int i = 0; i < 5; ++i)
            addFind(QStringLiteral("Same spot %1").arg(i), 49.175, 16.58);
        addTrack(QStringLiteral("Abbey walk"), pointsText({{49.17, 16.56}, {49.18, 16.59}, {49.20, 16.60}, {49.22, 16.64}}),
                 QStringLiteral("#E91E63"), 4.0);
        addTrack(QStringLiteral("Road to the field"), pointsText({{49.16, 16.62}, {49.17, 16.66}}));
        addTrack(QStringLiteral("Survey walk along the old abbey road to the northern field and back"),
                 pointsText({{49.185, 16.55}, {49.19, 16.57}}), QStringLiteral("#FF9800"));
        db().insertProspection({.name = QStringLiteral("North field"),
                                .pointsJson = pointsText({{49.205, 16.57}, {49.215, 16.57}, {49.215, 16.59}, {49.205, 16.59}}),
                                .pointCount = qint64(4), .color = QStringLiteral("#3F51B5")});
        db().insertProspection({.name = QStringLiteral("South meadow"),
                                .pointsJson = pointsText({{49.165, 16.60}, {49.172, 16.60}, {49.172, 16.615}}),
                                .pointCount = qint64(3), .color = QStringLiteral("#009688"), .isVisible = false});
    }

private slots:
    // One tile server serves every row of shots().
    void initTestCase() { QVERIFY(server_.start()); }

    void shots_data() { ScreenHost::addLookRows(); }
    void shots() {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        ScreenHost host(ScreenHost::Options{.size = {1100, 760}, .language = language, .theme = theme});
        host_ = &host;
        QVERIFY(host.show());
        openScreen();
        shot(screen_, QStringLiteral("empty"));
        delete screen_;
        // With the finds table renamed, the find load fails and the screen shows its error view.
        // The name is restored after that screen is gone.
        db().executeSql(QStringLiteral("ALTER TABLE finds RENAME TO finds_away"));
        openScreen();
        shot(screen_, QStringLiteral("error"));
        delete screen_;
        db().executeSql(QStringLiteral("ALTER TABLE finds_away RENAME TO finds"));

        seed();
        openScreen();
        MapView *view = screen_->mapView();
        // Waits for the first tiles before fitting, so the fit starts from a settled view.
        QTRY_VERIFY(view->tileLayer()->isSettled());
        screen_->fitBounds();
        shot(screen_, QStringLiteral("clusters"), 700);
        // The bounds are fitted again after rotating, and the rotation is reset to 0 before the
        // next view.
        screen_->controller()->rotate(30);
        screen_->fitBounds();
        shot(screen_, QStringLiteral("rotated"), 700);
        screen_->controller()->rotate(0);
        // The centre is Find 0's place (i = 0 gives 49.19, 16.60), and its marker is the one
        // tapped below.
        screen_->controller()->move({49.19, 16.60}, 16);
        QTest::qWait(700);
        // Painted, so the hit boxes are current; then the find's marker is tapped.
        QTRY_VERIFY(!view->isAnimating() && !view->isClusterTransitionRunning());
        view->repaint();
        view->tapAt(view->camera().toScreen(LatLng{49.19, 16.60}));
        shot(screen_, QStringLiteral("selection"), 900);
        // A tap at a fixed point of the view before the camera moves to the shared spot.
        view->tapAt(QPointF(700, 700));
        screen_->controller()->move({49.175, 16.58}, 17);
        QTest::qWait(700);
        view->repaint();
        // After the repaint, the drawn clusters at the spot of the five same-place finds are
        // current. The first one's screen point is tapped to spread it.
        const auto clusters = view->drawnClusters();
        QVERIFY(!clusters.isEmpty());
        view->tapAt(clusters.first().first);
        shot(screen_, QStringLiteral("spread"), 900);
        // The dots picture gets no extra settle; shot() still waits for the camera and tiles.
        screen_->setMarkerStyle(MarkerStyle::pins);
        screen_->controller()->move({49.205, 16.61}, 15);
        shot(screen_, QStringLiteral("pins"), 700);
        screen_->setMarkerStyle(MarkerStyle::dots);
        shot(screen_, QStringLiteral("dots"));
        auto *search = screen_->findChild<QLineEdit *>(QStringLiteral("mapSearchField"));
        QVERIFY(search);
        QTest::keyClicks(search, QStringLiteral("ab"));
        // The search field is a child of the screen, so the picture is of the whole screen.
        shot(screen_, QStringLiteral("search"), 300);  // the clear button fades in
        search->clear();
        screen_->sidePanel()->tabBar()->setCurrentIndex(MapSidePanel::AreasTab);
        shot(screen_, QStringLiteral("areas"), 300);
        screen_->sidePanel()->tabBar()->setCurrentIndex(MapSidePanel::TracksTab);
        // The menu is shot as its own widget, so none of the map waits apply to it.
        screen_->sidePanel()->tileMenu()->popup(screen_->mapToGlobal(QPoint(60, 600)));
        shot(screen_->sidePanel()->tileMenu(), QStringLiteral("tile_menu"), 100);
        screen_->sidePanel()->tileMenu()->hide();
        // Each kind's style dialog and delete question, from its first row.
        struct KindShots {
            MapSidePanel::Tab tab;
            const char *row, *styleDialog, *styleShot, *deleteDialog, *deleteShot;
        };
        for (const KindShots &k : {KindShots{MapSidePanel::TracksTab, "Abbey walk", "trackStyleDialog", "track_style",
                                             "deleteTrackDialog", "delete_question"},
                                   KindShots{MapSidePanel::AreasTab, "North field", "areaColorDialog", "area_color",
                                             "deleteAreaDialog", "area_delete_question"}}) {
            screen_->sidePanel()->tabBar()->setCurrentIndex(k.tab);
            MapListRow *first = row(k.tab, QString::fromUtf8(k.row));
            QVERIFY(first);
            // Clicking the row's colour dot opens the style dialog, which is found by object name.
            QTest::mouseClick(first->dot(), Qt::LeftButton);
            auto *dialog = screen_->findChild<MapStyleDialog *>(QString::fromLatin1(k.styleDialog));
            QTRY_VERIFY(dialog && dialog->isVisible());
            shot(dialog, QString::fromLatin1(k.styleShot));
            dialog->close();
            QTest::mouseClick(row(k.tab, QString::fromUtf8(k.row))->deleteButton(), Qt::LeftButton);
            auto *question = screen_->findChild<QDialog *>(QString::fromLatin1(k.deleteDialog));
            QTRY_VERIFY(question && question->isVisible());
            shot(question, QString::fromLatin1(k.deleteShot));
            // The question is closed with reject(), not accepted.
            question->reject();
        }
        // The side panel's stops, each with the focus.
        MapSidePanel *panel = screen_->sidePanel();
        panel->tabBar()->setCurrentIndex(MapSidePanel::TracksTab);
        MapListRow *first = row(MapSidePanel::TracksTab, QStringLiteral("Abbey walk"));
        // A stop can be null if findChild finds nothing; the check below then fails with the
        // stop's name.
        const std::pair<const char *, QWidget *> stops[] = {
            {"close", panel->findChild<QWidget *>(QStringLiteral("mapPanelCollapseButton"))},
            {"tabs", panel->tabBar()},
            {"row", first},
            {"dot", first->dot()},
            {"switch", first->visibilitySwitch()},
            {"delete", first->deleteButton()}};
        for (const auto &[name, stop] : stops) {
            QVERIFY2(stop, name);
            // The focus is given with the reason a Tab key press gives, and focus may arrive
            // later, hence the retrying check.
            stop->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(stop->hasFocus());
            shot(panel, QStringLiteral("focus_") + QString::fromLatin1(name), 50);
        }
        // The side panel is closed before the last picture.
        screen_->sidePanel()->setOpen(false, false);
        shot(screen_, QStringLiteral("collapsed"));
        delete screen_;
        // host is a local of this function, so the pointer is cleared before host goes away.
        host_ = nullptr;
    }
};

}  // namespace

// Gives main.cpp a fresh test object for the "map" entry.
std::unique_ptr<QObject> Shots::map() { return std::make_unique<MapShots>(); }

#include "map_shots.moc"
