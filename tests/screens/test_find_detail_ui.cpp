// The find detail on a seeded catalogue in the test's own data folder, tiles from 127.0.0.1:
// stepping and its keys, stale loads after a step, the overlays and Escape, the photo viewer,
// delete, export and adding photos, and photos too large or turned by EXIF.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "database/tables/category.h"
#include "database/tables/prospection.h"
#include "l10n/app_localizations.h"
#include "map/map_view.h"
#include "screens/desktop/find_detail/detail_map.h"
#include "screens/desktop/find_detail/detail_photos_pane.h"
#include "screens/desktop/find_detail/find_detail_desktop_screen.h"
#include "screens/desktop/find_detail/hover_info_card.h"
#include "screens/desktop/find_detail/photo_tile.h"
#include "services/photo_service.h"
#include "support/image_files.h"
#include "support/screen_host.h"
#include "support/test_files.h"
#include "support/ui_liveness.h"
#include "support/test_main.h"
#include "support/tile_server.h"
#include "utils/image_decode.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/photo_viewer_overlay.h"
#include "widgets/desktop/slide_up_route.h"
#include "widgets/desktop/thumbnail_cache.h"
#include "widgets/desktop/zoom_pan_view.h"

namespace {
// A three-point area near the seeded finds' default position, used as the points of the
// prospections the tests create.
const QString kArea = QStringLiteral(R"([{"lat":49.19,"lon":16.59},{"lat":49.21,"lon":16.59},{"lat":49.21,"lon":16.61}])");
}

// Each test gets a fresh ScreenHost from init and loses it in cleanup, while the temporary folder
// and the local tile server live for the whole run.
class FindDetailUiTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The server is started once in initTestCase, and every host's maps are pointed at its
    // address.
    TileServer tiles_;
    std::unique_ptr<ScreenHost> host_;
    MemoryPreferencesStore *store_ = nullptr;
    AppContext *context_ = nullptr;
    PageStack *stack_ = nullptr;
    ScriptedFileDialogs *dialogs_ = nullptr;
    MessageBar *bar_ = nullptr;
    // A QPointer becomes null once the screen is deleted, which the close-during-add test waits
    // for.
    QPointer<FindDetailDesktopScreen> screen_;
    // Both are written by the callback given to the page stack on push: the screen's result and
    // how many times it closed.
    std::optional<bool> result_;
    int closedCount_ = 0;

    // Valid only between init and cleanup, while the host and its context exist.
    AppDatabase &db() { return *context_->databaseProvider()->database(); }

    // The defaults give every find a material, condition, position and date; copyWith lays the
    // given changes over them, so a field set in changes wins.
    qint64 addFind(const QString &name, const FindsCompanion &changes = {}) {
        FindsCompanion c;
        c.name = name;
        c.material = QStringLiteral("Bronz");
        c.condition = QStringLiteral("good");
        c.latitude = 49.2;
        c.longitude = 16.6;
        c.discoveryDate = QDateTime(QDate(2024, 9, 7), QTime(12, 0));
        return db().insertFind(c.copyWith(changes));
    }

    // An orientation of 0 leaves the JPEG without an EXIF orientation; any other value is written
    // into its EXIF. Files go under the src folder.
    QString writeJpeg(const QString &name, QSize size = QSize(800, 600), int orientation = 0) {
        QByteArray bytes = ImageFiles::jpeg(size);
        if (orientation)
            bytes = ImageFiles::withExifOrientation(bytes, orientation);
        const QString path = dir_.filePath(QStringLiteral("src/") + name);
        ImageFiles::write(path, bytes);
        return path;
    }

    // The stored filename is the last part of the path, and the photo type defaults to "field".
    qint64 addPhoto(qint64 findId, const QString &path, const QString &type = QStringLiteral("field")) {
        return db().insertPhoto(PhotosCompanion::insert(findId, QFileInfo(path).fileName(), path, {}, type));
    }

    // Values for every information card, in a new area ("Field") and category ("Spony").
    FindsCompanion withEveryCard() {
        // Each call inserts a new prospection and a new category, so calling it twice gives two of
        // each.
        FindsCompanion c;
        c.prospectionId = db().insertProspection(ProspectionsCompanion{
            .name = QStringLiteral("Field"), .pointsJson = kArea, .pointCount = 3, .color = QStringLiteral("#3366CC")});
        c.categoryId = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Spony")});
        c.depth = 35;
        c.localityType = QStringLiteral("pole");
        c.detectorType = QStringLiteral("XP Deus");
        c.gpsSatellites = 9;
        c.gpsHdop = 1.25;
        return c;
    }

    // getFindById is dereferenced, so every id passed must still exist in the database.
    QList<Find> allFinds(const QList<qint64> &ids) {
        QList<Find> out;
        for (qint64 id : ids)
            out << *db().getFindById(id);
        return out;
    }

    // single lets the shown find differ from the list element at index; when it is null, the list
    // element is shown.
    void open(const QList<Find> &list, int index, const Find *single = nullptr) {
        const Find find = single ? *single : list.at(index);
        screen_ = new FindDetailDesktopScreen(context_, find, list, index);
        // The three loads run one after the other; the area is the last.
        QSignalSpy loaded(screen_.data(), &FindDetailDesktopScreen::prospectionLoaded);
        // The close callback records the screen's result and counts closes, so tests can check
        // that a step or an overlay key did not close the page.
        stack_->push(screen_, [this](bool r) {
            result_ = r;
            ++closedCount_;
        });
        // The wait fails the test after five seconds, and QVERIFY returns from open early in that
        // case.
        QVERIFY(loaded.wait(5000));
    }

    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Keys go to whatever has the focus, the way a real keypress is routed, and to the screen
        // only when nothing has it.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : screen_.data();
        QTest::keyClick(target, Qt::Key(k), mods);
    }

    template <typename T = QWidget>
    T *child(const char *name) {
        return screen_->findChild<T *>(QString::fromLatin1(name));
    }

    QDialog *topDialog(const char *name) {
        // Dialogs from earlier clicks may still be children of the screen, only hidden, so the
        // first visible one with the name is taken.
        for (QDialog *d : screen_->findChildren<QDialog *>(QString::fromLatin1(name)))
            if (d->isVisible())
                return d;
        return nullptr;
    }

    // The shown cards of a section as the eye reads them: row by row, left to right.
    QList<HoverInfoCard *> shownCards(const char *box) {
        QList<HoverInfoCard *> out;
        // isVisibleTo(screen_) leaves out cards hidden for an empty value, while still counting
        // cards when the screen itself is covered.
        for (auto *card : child(box)->findChildren<HoverInfoCard *>())
            if (card->isVisibleTo(screen_))
                out << card;
        // Cards are ordered by their top edge, then by their left edge, which matches reading
        // order in a grid.
        std::sort(out.begin(), out.end(), [](HoverInfoCard *a, HoverInfoCard *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        return out;
    }

    // Each card becomes "label=value", so a whole section can be compared with one list.
    QStringList cardLabels(const char *box) {
        QStringList out;
        for (HoverInfoCard *card : shownCards(box))
            out << card->label() + QStringLiteral("=") + card->value();
        return out;
    }

    // Files as large as camera pictures (their bytes need not be an image here).
    QStringList bigFiles(int count) { return writeLargeFiles(dir_.filePath(QStringLiteral("src")), count); }

    // Runs action and waits for the add it starts to report.
    template <typename F>
    bool addedAfter(F action) {
        // The spy is made before the action, and the isEmpty check covers a signal emitted during
        // the action itself; otherwise it waits up to 30 seconds.
        QSignalSpy added(screen_.data(), &FindDetailDesktopScreen::photosAdded);
        action();
        return !added.isEmpty() || added.wait(30000);
    }

    void stepAndWait(int k) {
        // Same pattern for a step: the spy is armed before the key so a fast load is not missed.
        QSignalSpy loaded(screen_.data(), &FindDetailDesktopScreen::prospectionLoaded);
        key(k);
        QVERIFY(!loaded.isEmpty() || loaded.wait(5000));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(tiles_.start());
        // The limit is raised for the 7000 by 5200 photo, which the default image allocation limit
        // may refuse.
        ImageDecode::raiseAllocationLimit();
    }

    void init() {
        // A 1280 by 800 window in the light theme, with scripted file dialogs and a page stack to
        // push the screen onto.
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{
            .size = {1280, 800}, .theme = QStringLiteral("light"), .scriptedDialogs = true, .pageStack = true});
        store_ = &host_->store();
        context_ = host_->context();
        stack_ = host_->stack();
        bar_ = host_->bar();
        dialogs_ = host_->dialogs();
        // Set before any screen is made, so every map asks only the local server.
        context_->setTileServices(MapTileServices::atAddress(tiles_.address()));
        QVERIFY(host_->show());
        // The result and close count are reset for each test, since they live in the fixture
        // rather than the host.
        result_.reset();
        closedCount_ = 0;
        // Photos go before finds since photos point at finds; prospections and categories are not
        // removed and build up across tests.
        db().executeSql(QStringLiteral("DELETE FROM photos"));
        db().executeSql(QStringLiteral("DELETE FROM finds"));
    }

    // Destroying the host also takes the screen and its page stack with it.
    void cleanup() { host_.reset(); }

    void cardsFollowTheFindsValues() {
        const qint64 parent = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Metal")});
        const qint64 fibula = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Fibula"), .parentId = parent});
        FindsCompanion c;
        c.depth = 35;
        c.gpsSource = QStringLiteral("INTERNAL");
        // A satellite count of 0 gives no satellites card, while HDOP 0.8 still shows.
        c.gpsSatellites = 0;
        c.gpsHdop = 0.8;
        c.categoryId = fibula;
        // Notes made only of spaces still count as notes, and the notes section shows.
        c.notes = QStringLiteral("   ");
        c.latitude = -33.5;
        c.longitude = 151.25;
        // A name written as markup, to check that the heading shows it as plain text.
        const qint64 id = addFind(QStringLiteral("<b>x</b>"), c);
        open(allFinds({id}), 0);
        // A name made of markup shows literally.
        QCOMPARE(child<QLabel>("detailHeading")->text(), QStringLiteral("<b>x</b>"));
        QCOMPARE(child<QLabel>("detailHeading")->textFormat(), Qt::PlainText);
        QCOMPARE(child<QLabel>("detailTitle")->text(), QStringLiteral("<b>x</b>"));
        // The category card joins the parent and child names with a single right-pointing angle
        // quotation mark.
        QCOMPARE(cardLabels("infoCards"),
                 (QStringList{"Material=Bronz", "Condition=good", "Depth=35 cm", "Discovery Date=07.09.2024",
                              "Category=Metal \u203A Fibula"}));
        // No satellites card for 0; HDOP with two decimals.
        QCOMPARE(cardLabels("gpsCards"), (QStringList{"GPS Source=Internal", "HDOP=0.80"}));
        QVERIFY(child("notesSection")->isVisibleTo(screen_));  // blanks are content
        QCOMPARE(child<QLabel>("coordinatesText")->text(), QStringLiteral("-33.500000, 151.250000"));
        QTest::mouseClick(child("copyCoordinatesButton"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("-33.500000, 151.250000"));
        // The bar only has to end with the copied text, so the words before the colon may be
        // localized.
        QVERIFY(bar_->text().endsWith(QStringLiteral(": -33.500000, 151.250000")));
        QCOMPARE(bar_->durationMs(), 2000);
        // The small map asks the local tile server only.
        QTRY_VERIFY(tiles_.requestCount() > 0);
    }

    void steppingStaysOnThePageWhateverHasTheFocus() {
        const qint64 a = addFind(QStringLiteral("A"));
        const qint64 b = addFind(QStringLiteral("B"));
        const qint64 c = addFind(QStringLiteral("C"));
        addPhoto(a, writeJpeg(QStringLiteral("a1.jpg")));
        addPhoto(a, writeJpeg(QStringLiteral("a2.jpg")));
        open(allFinds({a, b, c}), 0);
        PhotoTile *tile = screen_->photosPane()->tiles().first();
        // A photo tile has the focus, to check that the arrow keys still step between finds from
        // there.
        tile->setFocus();
        QCOMPARE(QApplication::focusWidget(), tile);
        key(Qt::Key_Left);  // first of the page: nothing
        QCOMPARE(screen_->currentIndex(), 0);
        // Modified arrows are ignored; only plain Left and Right step.
        key(Qt::Key_Right, Qt::ShiftModifier);  // not a plain key
        QCOMPARE(screen_->currentIndex(), 0);
        key(Qt::Key_Right);
        QCOMPARE(screen_->currentIndex(), 1);
        QCOMPARE(screen_->currentFind().name, QStringLiteral("B"));
        // B has no photos, so both the list and the grid are emptied by the step.
        QVERIFY(screen_->photos().isEmpty());
        QVERIFY(screen_->photosPane()->tiles().isEmpty());
        // The tile went away with A's photos; the keys still reach the page.
        QVERIFY(QApplication::focusWidget() == screen_ || screen_->isAncestorOf(QApplication::focusWidget()));
        // A scroll area would normally use the arrows to scroll, so the keys must still step from
        // there.
        child("detailInfoScroll")->setFocus();  // a scroll area would take the arrows
        key(Qt::Key_Right);
        // Stepping stops at both ends of the list and never wraps.
        key(Qt::Key_Right);  // last of the page: nothing
        QCOMPARE(screen_->currentIndex(), 2);
        key(Qt::Key_Left);
        QCOMPARE(screen_->currentIndex(), 1);
        QCOMPARE(closedCount_, 0);
    }

    // The cards stay from find to find: each step shows only the new find's cards, in their
    // order and laid out, with accessible names that say what they show.
    void stepsShowEachFindsOwnCards() {
        FindsCompanion full = withEveryCard();
        // Bluetooth is not one of the recognised sources, so it is shown as stored.
        full.gpsSource = QStringLiteral("Bluetooth");
        full.gpsAccuracy = 45;
        full.notes = QStringLiteral("Near the edge.\nSecond line.");
        const qint64 a = addFind(QStringLiteral("Full"), full);
        addPhoto(a, writeJpeg(QStringLiteral("k1.jpg")));
        addPhoto(a, writeJpeg(QStringLiteral("k2.jpg")), QStringLiteral("cleaned"));
        const qint64 b = addFind(QStringLiteral("Bare"));
        FindsCompanion some;
        // An empty locality gives no locality card, the same as no value at all.
        some.localityType = QStringLiteral("");
        some.detectorType = QStringLiteral("Minelab");
        some.gpsSatellites = 4;
        // Long enough to wrap, to check that the card's height grows with its value.
        const QString longMaterial = QStringLiteral("A material name long enough to wrap onto a second line");
        some.material = longMaterial;
        const qint64 c = addFind(QStringLiteral("Some"), some);
        open(allFinds({a, b, c}), 0);

        const QStringList fullInfo{"Material=Bronz", "Condition=good", "Depth=35 cm", "Discovery Date=07.09.2024",
                                   "Locality=pole", "Detector=XP Deus", "Category=Spony"};
        const QStringList fullGps{"GPS Source=Bluetooth", "GPS Accuracy=45 cm", "Satellites=9", "HDOP=1.25"};
        const QStringList bareInfo{"Material=Bronz", "Condition=good", "Discovery Date=07.09.2024"};
        const QStringList someInfo{"Material=" + longMaterial, "Condition=good", "Discovery Date=07.09.2024",
                                   "Detector=Minelab"};
        // Checks everything the step must replace: cards, both sections, the area on the small
        // map, and the photo tiles.
        auto expect = [&](const QString &name, const QStringList &info, const QStringList &gps, bool notes,
                          bool hasArea, int photos) {
            QCOMPARE(screen_->currentFind().name, name);
            QCOMPARE(cardLabels("infoCards"), info);
            QCOMPARE(cardLabels("gpsCards"), gps);
            // The GPS section shows exactly when at least one GPS card does.
            QCOMPARE(child("gpsSection")->isVisibleTo(screen_), !gps.isEmpty());
            QCOMPARE(child("notesSection")->isVisibleTo(screen_), notes);
            QCOMPARE(screen_->smallMap()->hasArea(), hasArea);
            QCOMPARE(screen_->photosPane()->tiles().size(), photos);
            for (const char *box : {"infoCards", "gpsCards"}) {
                for (HoverInfoCard *card : shownCards(box)) {
                    QCOMPARE(card->accessibleName(), card->label() + QStringLiteral(": ") + card->value());
                    // Laid out for its value: a card never cuts its text off.
                    QVERIFY(card->height() >= card->sizeHint().height());
                }
            }
        };
        // Waits until every visible tile shows its image and the map tiles have had time to
        // arrive, then saves a screenshot of the page as a test artifact.
        auto grab = [&](const QString &name) {
            for (PhotoTile *tile : screen_->photosPane()->tiles())
                QTRY_VERIFY(tile->showsImage() || !tile->isVisible());
            QTest::qWait(400);  // tiles from the local server
            QVERIFY(stack_->grab().save(TestEnv::artifactPath(QStringLiteral("detail-step-%1.png").arg(name))));
        };
        expect(QStringLiteral("Full"), fullInfo, fullGps, true, true, 2);
        grab(QStringLiteral("full"));
        // Each step waits for the last of the loads, so the checks see the new find's state in
        // full.
        stepAndWait(Qt::Key_Right);
        expect(QStringLiteral("Bare"), bareInfo, {}, false, false, 0);
        grab(QStringLiteral("bare"));
        stepAndWait(Qt::Key_Right);
        expect(QStringLiteral("Some"), someInfo, {"Satellites=4"}, false, false, 0);
        grab(QStringLiteral("some"));
        // Stepping back twice must give exactly the first find's cards again, with nothing left
        // from the other two finds.
        stepAndWait(Qt::Key_Left);
        stepAndWait(Qt::Key_Left);
        expect(QStringLiteral("Full"), fullInfo, fullGps, true, true, 2);
        grab(QStringLiteral("full-again"));

        // Another language: the same cards say it in Czech, names included.
        store_->values.insert(QStringLiteral("language"), QStringLiteral("cs"));
        context_->applyLanguage();
        const AppLocalizations &t = context_->l10n();
        // Labels come from the Czech localizations, while the values, the category name and the
        // HDOP text, stay as before.
        const QList<HoverInfoCard *> info = shownCards("infoCards");
        QCOMPARE(info.size(), fullInfo.size());
        QCOMPARE(info.first()->label(), t.desktopDetailMaterial());
        QCOMPARE(info.last()->label(), t.desktopDetailCategory());
        QCOMPARE(info.last()->accessibleName(), t.desktopDetailCategory() + QStringLiteral(": Spony"));
        QCOMPARE(shownCards("gpsCards").last()->accessibleName(), t.desktopDetailGpsHdop() + QStringLiteral(": 1.25"));
        // English is set back at the end of the test.
        store_->values.insert(QStringLiteral("language"), QStringLiteral("en"));
        context_->applyLanguage();
    }

    void aStepLeavesNothingOfThePreviousFind() {
        const qint64 area = db().insertProspection(ProspectionsCompanion{
            .name = QStringLiteral("Field"), .pointsJson = kArea, .pointCount = 3, .color = QStringLiteral("#3366CC")});
        const qint64 a = addFind(QStringLiteral("A"), FindsCompanion{.prospectionId = area});
        const qint64 b = addFind(QStringLiteral("B"));
        addPhoto(a, writeJpeg(QStringLiteral("s1.jpg")));
        open(allFinds({a, b}), 0);
        QCOMPARE(screen_->photos().size(), 1);
        QVERIFY(screen_->smallMap()->hasArea());
        // Renaming the table makes B's photo query fail, so the test shows that a failed load
        // still clears A's photos.
        db().executeSql(QStringLiteral("ALTER TABLE photos RENAME TO photos_away"));
        // The expected warning must be declared before the failing load logs it, or QTest reports
        // it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("photos of find .*")));
        QSignalSpy loaded(screen_.data(), &FindDetailDesktopScreen::photosLoaded);
        key(Qt::Key_Right);
        QVERIFY(loaded.wait(5000));
        // The table is renamed back before the checks, so later tests see it.
        db().executeSql(QStringLiteral("ALTER TABLE photos_away RENAME TO photos"));
        QCOMPARE(screen_->currentFind().id, b);
        QVERIFY(screen_->photos().isEmpty());
        QVERIFY(screen_->photosPane()->tiles().isEmpty());
        // A failed load leaves the pane in its empty state, not with A's tiles.
        QCOMPARE(screen_->photosPane()->state(), QStringLiteral("empty"));
        // B has no prospection, so both the stored prospection and the small map's area must be
        // cleared.
        QVERIFY(!screen_->prospection());
        QVERIFY(!screen_->smallMap()->hasArea());
    }

    void escapeClosesMapThenViewerThenScreen() {
        const qint64 a = addFind(QStringLiteral("A"));
        addPhoto(a, writeJpeg(QStringLiteral("e1.jpg")));
        open(allFinds({a}), 0);
        QTest::mouseClick(screen_->photosPane()->tiles().first(), Qt::LeftButton);
        QVERIFY(screen_->viewer()->isOpen());
        // With only one photo the viewer hides its stepping buttons.
        QVERIFY(!screen_->viewer()->previousButton()->isVisible());  // one photo: no stepping
        QTest::mouseClick(child("mapFullscreenButton"), Qt::LeftButton);
        QVERIFY(screen_->isMapFullscreen());
        QVERIFY(screen_->fullscreenMap()->isVisible());
        // Escape closes the topmost overlay first: the full-screen map opened last sits over the
        // viewer.
        key(Qt::Key_Escape);
        QVERIFY(!screen_->isMapFullscreen());
        QVERIFY(screen_->viewer()->isOpen());
        key(Qt::Key_Escape);
        QVERIFY(!screen_->viewer()->isOpen());
        QCOMPARE(closedCount_, 0);
        // Only with no overlay left does Escape close the page, and with false.
        key(Qt::Key_Escape);
        QCOMPARE(closedCount_, 1);
        QCOMPARE(result_, std::optional<bool>(false));
    }

    // Over the photo viewer and the full-screen map, Tab goes round the overlay and the app bar
    // only; the maps zoom with + and - while Left and Right still step between finds.
    void overlaysKeepTabAndMapsZoomByKeys() {
        const qint64 a = addFind(QStringLiteral("A"));
        const qint64 b = addFind(QStringLiteral("B"));
        addPhoto(a, writeJpeg(QStringLiteral("o1.jpg")));
        addPhoto(a, writeJpeg(QStringLiteral("o2.jpg")));
        open(allFinds({a, b}), 0);
        QWidget *bar = child("detailAppBar");
        // Twelve Tab presses must each land in the app bar or the overlay, and at least one of
        // them inside the overlay.
        auto tabStaysOn = [&](QWidget *overlay) {
            QSet<QWidget *> seen;
            for (int i = 0; i < 12; ++i) {
                key(Qt::Key_Tab);
                QWidget *f = QApplication::focusWidget();
                QVERIFY2(f && (bar->isAncestorOf(f) || overlay->isAncestorOf(f)),
                         qPrintable(QStringLiteral("Tab reached ") + (f ? f->objectName() : QStringLiteral("nothing"))));
                seen.insert(f);
            }
            QVERIFY(std::any_of(seen.cbegin(), seen.cend(), [&](QWidget *w) { return overlay->isAncestorOf(w); }));
        };
        QTest::mouseClick(screen_->photosPane()->tiles().first(), Qt::LeftButton);
        QVERIFY(screen_->viewer()->isOpen());
        // Tab starts from inside the viewer, so the walk begins within the overlay.
        screen_->viewer()->closeButton()->setFocus();
        tabStaysOn(screen_->viewer());
        key(Qt::Key_Escape);
        QVERIFY(!screen_->viewer()->isOpen());

        QTest::mouseClick(child("mapFullscreenButton"), Qt::LeftButton);
        QVERIFY(screen_->isMapFullscreen());
        tabStaysOn(child("fullscreenMapOverlay"));
        // The opaque full-screen map covers the page, so the info scroll is hidden rather than
        // only drawn over.
        QVERIFY(!child("detailInfoScroll")->isVisible());  // hidden under the opaque map
        // The full-screen map is checked first; before the small map, Escape closes the
        // full-screen one so the small map is shown again.
        for (DetailMap *map : {screen_->fullscreenMap(), screen_->smallMap()}) {
            if (map == screen_->smallMap()) {
                key(Qt::Key_Escape);
                QVERIFY(!screen_->isMapFullscreen());
                QVERIFY(map->isVisible());
            }
            QTRY_COMPARE(map->controller()->zoom(), DetailMap::kZoom);
            map->view()->setFocus();
            // Plus is sent with Shift, as typed on many keyboards, and zooms in one level.
            key(Qt::Key_Plus, Qt::ShiftModifier);
            QTRY_COMPARE(map->controller()->zoom(), DetailMap::kZoom + 1);
            key(Qt::Key_Minus);
            key(Qt::Key_Minus);
            // Two presses of minus from kZoom + 1 end one level below kZoom.
            QTRY_COMPARE(map->controller()->zoom(), DetailMap::kZoom - 1);
            // The zoom keys never step to another find.
            QCOMPARE(screen_->currentIndex(), 0);
        }
        // After the overlays are closed, Right still steps to the next find.
        stepAndWait(Qt::Key_Right);
        QCOMPARE(screen_->currentFind().id, b);
    }

    void viewerStepsWithoutWrappingOrLeaving() {
        const qint64 a = addFind(QStringLiteral("A"));
        const qint64 b = addFind(QStringLiteral("B"));
        addPhoto(a, writeJpeg(QStringLiteral("v1.jpg")));
        addPhoto(a, writeJpeg(QStringLiteral("v2.jpg")));
        open(allFinds({a, b}), 0);
        QTest::mouseClick(screen_->photosPane()->tiles().first(), Qt::LeftButton);
        QVERIFY(screen_->viewer()->nextButton()->isVisible());
        // While the viewer is open the arrows step through photos, and at either end they do
        // nothing rather than step to another find.
        key(Qt::Key_Left);  // first photo: nothing, and no step to another find
        QCOMPARE(screen_->fullscreenPhoto()->filename, QStringLiteral("v1.jpg"));
        QCOMPARE(screen_->currentIndex(), 0);
        key(Qt::Key_Right);
        QCOMPARE(screen_->fullscreenPhoto()->filename, QStringLiteral("v2.jpg"));
        key(Qt::Key_Right);
        QCOMPARE(screen_->fullscreenPhoto()->filename, QStringLiteral("v2.jpg"));
        QCOMPARE(screen_->currentIndex(), 0);
        QTest::mouseClick(screen_->viewer()->previousButton(), Qt::LeftButton);
        QCOMPARE(screen_->fullscreenPhoto()->filename, QStringLiteral("v1.jpg"));
        QTest::mouseClick(screen_->viewer()->closeButton(), Qt::LeftButton);
        // Closing the viewer clears the photo it showed.
        QVERIFY(!screen_->fullscreenPhoto());
    }

    void deleteClosesWithTrueOrReportsAVanishedRow() {
        const qint64 a = addFind(QStringLiteral("A"));
        const qint64 b = addFind(QStringLiteral("B"));
        open(allFinds({a, b}), 0);
        // The row went away meanwhile: red bar, the screen stays.
        db().deleteFind(a);
        QTest::mouseClick(child("deleteButton"), Qt::LeftButton);
        QDialog *dialog = topDialog("deleteFindDialog");
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
        // The error text is the localized prefix followed by the error the delete reported.
        QCOMPARE(bar_->text(), context_->l10n().desktopDetailDeleteError() + QStringLiteral(": Bad state: No element"));
        QCOMPARE(closedCount_, 0);
        // Cancel leaves the find; confirm deletes it and closes with true.
        key(Qt::Key_Right);
        QTest::mouseClick(child("deleteButton"), Qt::LeftButton);
        QTest::mouseClick(topDialog("deleteFindDialog")->findChild<QPushButton *>(QStringLiteral("cancelButton")),
                          Qt::LeftButton);
        QVERIFY(db().getFindById(b));
        QTest::mouseClick(child("deleteButton"), Qt::LeftButton);
        QTest::mouseClick(topDialog("deleteFindDialog")->findChild<QPushButton *>(QStringLiteral("confirmButton")),
                          Qt::LeftButton);
        // A confirmed delete closes the page with true and a success bar.
        QCOMPARE(result_, std::optional<bool>(true));
        QVERIFY(!db().getFindById(b));
        QCOMPARE(bar_->kind(), MessageBar::Kind::Success);
    }

    void exportCancelsSilentlyAndWritesCsv() {
        const qint64 a = addFind(QStringLiteral("Bronze fibula"));
        open(allFinds({a}), 0);
        QTest::mouseClick(child("exportButton"), Qt::LeftButton);
        QTest::mouseClick(topDialog("exportChoiceDialog")->findChild<QPushButton *>(QStringLiteral("cancelButton")),
                          Qt::LeftButton);
        // Cancelling the choice dialog never opens a file dialog.
        QVERIFY(dialogs_->calls.isEmpty());
        // The save dialog cancelled (no answer queued): nothing either.
        QTest::mouseClick(child("exportButton"), Qt::LeftButton);
        QTest::mouseClick(topDialog("exportChoiceDialog")->findChild<QPushButton *>(QStringLiteral("exportCsvOption")),
                          Qt::LeftButton);
        QCOMPARE(dialogs_->calls.size(), 1);
        // The proposed name follows the export name rule for the find's name and the chosen
        // extension.
        QCOMPARE(dialogs_->calls[0].suggestedName, QStringLiteral("Bronze fibula.csv"));
        QCOMPARE(dialogs_->calls[0].groups.first().label, QStringLiteral("CSV Files"));
        QVERIFY(!bar_->isShowing());
        const QString target = dir_.filePath(QStringLiteral("one.csv"));
        // This path is returned by the next save dialog.
        dialogs_->saveAnswers << target;
        QSignalSpy done(screen_.data(), &FindDetailDesktopScreen::exportFinished);
        QTest::mouseClick(child("exportButton"), Qt::LeftButton);
        QTest::mouseClick(topDialog("exportChoiceDialog")->findChild<QPushButton *>(QStringLiteral("exportCsvOption")),
                          Qt::LeftButton);
        QVERIFY(done.wait(10000));
        // The first argument of exportFinished tells whether the export succeeded.
        QCOMPARE(done.first().first().toBool(), true);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("Bronze fibula"));
        QCOMPARE(bar_->text(), context_->l10n().desktopDetailExportSuccess());
    }

    void addingCountsStoredPhotosAndReportsAFailure() {
        const qint64 a = addFind(QStringLiteral("A"));
        const QString dup = writeJpeg(QStringLiteral("dup.jpg"));
        // The file is stored for the find before the screen opens, so picking it again adds
        // nothing: 3 picked, 2 added.
        PhotoService(db()).copyPhoto(a, dup);
        open(allFinds({a}), 0);
        QCOMPARE(screen_->photos().size(), 1);
        dialogs_->openManyAnswers << QStringList{writeJpeg(QStringLiteral("n1.jpg")), dup,
                                                 writeJpeg(QStringLiteral("n2.jpg"), QSize(300, 200))};
        QVERIFY(addedAfter([this] { QTest::mouseClick(screen_->photosPane()->addButton(), Qt::LeftButton); }));
        QCOMPARE(bar_->text(), QStringLiteral("2 photo(s) added"));
        QCOMPARE(screen_->photos().size(), 3);
        QCOMPARE(screen_->photosPane()->tiles().size(), 3);
        // The picker offers only these image extensions in its first filter group.
        QCOMPARE(dialogs_->calls.last().groups.first().extensions,
                 (QStringList{"jpg", "jpeg", "png", "webp"}));
        // A picked file that has gone: red bar, what was stored before it shows.
        dialogs_->openManyAnswers << QStringList{writeJpeg(QStringLiteral("n3.jpg")), dir_.filePath(QStringLiteral("gone.jpg"))};
        QVERIFY(addedAfter([this] { QTest::mouseClick(screen_->photosPane()->addButton(), Qt::LeftButton); }));
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
        QVERIFY(bar_->text().startsWith(context_->l10n().editFindError() + QStringLiteral(": ")));
        QCOMPARE(screen_->photos().size(), 4);
        // Every photo added from the detail page gets the type "field".
        for (const Photo &p : screen_->photos())
            QVERIFY(p.photoType == QStringLiteral("field"));
    }

    // Large picked files: the window goes on handling events and painting while they are added,
    // the add button is disabled meanwhile, and no second add starts, by any way.
    void addingRunsOffTheUiThreadOneAtATime() {
        const qint64 a = addFind(QStringLiteral("A"));
        open(allFinds({a}), 0);
        // Two answers are queued; only the first may be used during this test.
        dialogs_->openManyAnswers << bigFiles(6) << QStringList{writeJpeg(QStringLiteral("second.jpg"))};
        QToolButton *add = screen_->photosPane()->addButton();
        add->setFocus();
        // UiLiveness watches the photos title for events and painting until photosAdded marks the
        // end.
        UiLiveness live(child("photosTitle"));
        QSignalSpy added(screen_.data(), &FindDetailDesktopScreen::photosAdded);
        connect(screen_.data(), &FindDetailDesktopScreen::photosAdded, &live, &UiLiveness::mark);
        QTest::keyClick(add, Qt::Key_Space);
        // The button is disabled as soon as the add starts, before any file is copied.
        QVERIFY(!add->isEnabled());
        screen_->photosPane()->grab().save(TestEnv::artifactPath(QStringLiteral("detail-photos-adding.png")));
        QVERIFY(added.isEmpty());
        // Neither a click on the disabled button nor a direct addPhotos call starts a second add:
        // the file dialog is still called once.
        QTest::mouseClick(add, Qt::LeftButton);
        screen_->addPhotos();
        QCOMPARE(dialogs_->calls.size(), 1);
        QVERIFY(added.wait(30000));
        QVERIFY2(live.wasLive(), qPrintable(live.describe()));
        QCOMPARE(bar_->text(), QStringLiteral("6 photo(s) added"));
        QCOMPARE(screen_->photos().size(), 6);
        QVERIFY(add->isEnabled());
        // The focus goes back to the add button once it is enabled again.
        QVERIFY(add->hasFocus());
        QCOMPARE(dialogs_->openManyAnswers.size(), 1);  // the second answer was never asked for
    }

    // The photos go to the find shown when they were picked; the grid reloads only for the find
    // shown when they are in.
    void aStepDuringAnAddReportsButKeepsTheNewFindsGrid() {
        const qint64 a = addFind(QStringLiteral("A"));
        const qint64 b = addFind(QStringLiteral("B"));
        open(allFinds({a, b}), 0);
        dialogs_->openManyAnswers << bigFiles(3);
        QSignalSpy added(screen_.data(), &FindDetailDesktopScreen::photosAdded);
        QTest::mouseClick(screen_->photosPane()->addButton(), Qt::LeftButton);
        // The step happens while the copies for A are still running.
        key(Qt::Key_Right);
        QVERIFY(added.wait(30000));
        QCOMPARE(bar_->text(), QStringLiteral("3 photo(s) added"));
        QCOMPARE(screen_->currentFind().id, b);
        // The check waits for B's own photo load before reading its empty grid; A's photos are in
        // the database only.
        QTRY_VERIFY(!screen_->isLoadingPhotos());
        QVERIFY(screen_->photos().isEmpty());
        QCOMPARE(db().getPhotosForFind(a).size(), 3);
        // Stepping back to A loads the three stored photos.
        stepAndWait(Qt::Key_Left);
        QCOMPARE(screen_->photos().size(), 3);
    }

    void closingDuringAnAddStoresThePhotosAndReportsNothing() {
        const qint64 a = addFind(QStringLiteral("A"));
        open(allFinds({a}), 0);
        dialogs_->openManyAnswers << bigFiles(3);
        QTest::mouseClick(screen_->photosPane()->addButton(), Qt::LeftButton);
        // Escape closes the page while the add is still running.
        key(Qt::Key_Escape);
        // The outcome arrives while the page still slides away.
        WorkerPool::instance()->waitForDone();
        QVERIFY(screen_);
        QTRY_VERIFY(!screen_);
        // An outcome arriving after the close shows no bar, yet the photos are stored.
        QVERIFY(!bar_->isShowing());
        QCOMPARE(result_, std::optional<bool>(false));
        QCOMPARE(db().getPhotosForFind(a).size(), 3);
    }

    void editorAnswersRefreshTheFind() {
        const qint64 a = addFind(QStringLiteral("A"));
        const qint64 b = addFind(QStringLiteral("B"));
        open(allFinds({a, b}), 0);
        std::function<void(bool)> answer;
        // The opener only keeps the done callback, so the test decides when and how the editor
        // answers.
        screen_->setEditorOpener([&](const Find &, std::function<void(bool)> done) { answer = std::move(done); });
        // Left unsaved: photos added in the editor are stored already and show.
        QTest::mouseClick(child("editButton"), Qt::LeftButton);
        // The photo is stored while the editor is open; answering false still reloads the photos.
        addPhoto(a, writeJpeg(QStringLiteral("ed.jpg")));
        answer(false);
        QCOMPARE(screen_->photos().size(), 1);
        // Saved with a new name and position: the list element is replaced, the map moves.
        QTest::mouseClick(child("editButton"), Qt::LeftButton);
        Find edited = *db().getFindById(a);
        edited.name = QStringLiteral("A2");
        edited.latitude = 48.5;
        // The edited row is saved first, so answering true makes the screen read the find again
        // from the database.
        QVERIFY(db().updateFind(edited));
        answer(true);
        QCOMPARE(screen_->currentFind().name, QStringLiteral("A2"));
        QCOMPARE(screen_->finds().first().name, QStringLiteral("A2"));
        QCOMPARE(child<QLabel>("detailHeading")->text(), QStringLiteral("A2"));
        // The small map recentres on the new latitude, which may happen after the answer returns.
        QTRY_COMPARE(screen_->smallMap()->view()->center().lat, 48.5);
    }

    void largeWebpAndTurnedPhotosDecode() {
        const qint64 a = addFind(QStringLiteral("A"));
        // A 7000 by 5200 JPEG and a 600 by 400 one with EXIF orientation 6, whose thumbnail must
        // come out upright and so taller than wide.
        addPhoto(a, writeJpeg(QStringLiteral("big.jpg"), QSize(7000, 5200)));
        addPhoto(a, writeJpeg(QStringLiteral("turned.jpg"), QSize(600, 400), 6));
        // The WebP photo is only added where the image plugins can write WebP.
        const bool webp = QImageWriter::supportedImageFormats().contains("webp");
        if (webp) {
            QImage img(1200, 900, QImage::Format_RGB32);
            img.fill(Qt::darkGreen);
            QVERIFY(img.save(dir_.filePath(QStringLiteral("src/pic.webp")), "webp"));
            addPhoto(a, dir_.filePath(QStringLiteral("src/pic.webp")), QStringLiteral("cleaned"));
        }
        open(allFinds({a}), 0);
        const QList<PhotoTile *> tiles = screen_->photosPane()->tiles();
        for (PhotoTile *t : tiles)
            QTRY_VERIFY_WITH_TIMEOUT(t->showsImage(), 20000);
        // This relies on the tiles being in the order the photos were added, so index 1 is the
        // turned photo.
        const QImage turned = screen_->thumbnails()->lookup(tiles[1]->path()).image;
        QVERIFY(turned.height() > turned.width());
        // Thumbnails are no wider than kThumbnailWidth, even for the 7000-pixel source.
        QVERIFY(screen_->thumbnails()->lookup(tiles[0]->path()).image.width() <= FindDetailDesktopScreen::kThumbnailWidth);
        // With WebP the viewer opens tiles 0 and 2, the large JPEG and the WebP; without it, tiles
        // 0 and 1.
        for (int i = 0; i < tiles.size(); i += (webp ? 2 : 1)) {
            QSignalSpy shown(screen_->viewer(), &PhotoViewerOverlay::photoShown);
            QTest::mouseClick(tiles[i], Qt::LeftButton);
            QVERIFY(shown.wait(20000));
            QVERIFY(!screen_->viewer()->zoomView()->isError());
            QVERIFY(!screen_->viewer()->zoomView()->image().isNull());
            key(Qt::Key_Escape);
        }
    }

    void missingFileShowsPlaceholderAndErrorIcon() {
        const qint64 a = addFind(QStringLiteral("A"));
        // The path does not exist, so the tile can only show its placeholder; the photo type is
        // "home".
        addPhoto(a, dir_.filePath(QStringLiteral("nowhere.jpg")), QStringLiteral("home"));
        open(allFinds({a}), 0);
        PhotoTile *tile = screen_->photosPane()->tiles().first();
        QTRY_VERIFY(tile->showsPlaceholder());
        // The badge shows the localized name of the photo type.
        QCOMPARE(tile->badgeLabel(), context_->l10n().editFindPhotoTypeHome());
        QVERIFY(!tile->accessibleName().isEmpty());
        QSignalSpy shown(screen_->viewer(), &PhotoViewerOverlay::photoShown);
        tile->setFocus();
        // Space on a focused tile opens the viewer, which then shows its error state for the
        // missing file.
        key(Qt::Key_Space);
        QTRY_VERIFY(screen_->viewer()->zoomView()->isError());
    }
};

// The test main creates a QApplication, which the widgets, the clipboard and the key events need.
KELMORA_TEST_MAIN_IMPL(QApplication, FindDetailUiTest)
#include "test_find_detail_ui.moc"
