// The find detail with every information card: the page, the photo viewer, the full-screen
// map, the delete question and the export choice.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "map/tile_provider.h"
#include "screens/desktop/find_detail/detail_photos_pane.h"
#include "screens/desktop/find_detail/find_detail_desktop_screen.h"
#include "screens/desktop/find_detail/photo_tile.h"
#include "shots.h"
#include "support/image_files.h"
#include "support/sample_find.h"
#include "support/screen_host.h"
#include "support/tile_server.h"
#include "widgets/desktop/photo_viewer_overlay.h"
#include "widgets/desktop/slide_up_route.h"

namespace {

// Shows one fully filled find on a page stack, with map tiles served locally, then opens the
// viewer, the full-screen map and two dialogs one after another.
class FindDetailShots : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // A local tile server, started once in initTestCase; its address is given to each row's
    // context, so maps load without the network.
    TileServer tiles_;

    QString writeJpeg(const QString &name, QSize size = QSize(800, 600)) {
        const QString path = dir_.filePath(QStringLiteral("src/") + name);
        ImageFiles::write(path, ImageFiles::jpeg(size));
        return path;
    }

    // Sends the key to whichever widget has focus; if none has focus, the QVERIFY records a
    // failure and the helper returns without sending.
    static void key(int k) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(k));
    }

    // Returns the first visible dialog with that object name among the screen's children, skipping
    // hidden ones with the same name; returns nullptr if there is none.
    static QDialog *shownDialog(QWidget *screen, const char *name) {
        for (QDialog *d : screen->findChildren<QDialog *>(QString::fromLatin1(name)))
            if (d->isVisible())
                return d;
        return nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(tiles_.start()); }

    void shots_data() { ScreenHost::addLookRows(); }
    void shots() {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        ScreenHost host(ScreenHost::Options{.size = {1280, 800}, .language = language, .theme = theme,
                                            .scriptedDialogs = true, .pageStack = true});
        AppContext *context = host.context();
        context->setTileServices(MapTileServices::atAddress(tiles_.address()));
        QVERIFY(host.show());
        AppDatabase &db = *context->databaseProvider()->database();
        // Every optional field is set below so that each information card on the page has content.
        FindsCompanion c =
            sampleFind(QStringLiteral("Bronze fibula"), 49.2, 16.6, QDateTime(QDate(2024, 9, 7), QTime(12, 0)));
        // An area of three points close to the find's coordinates, so the find's prospection has a
        // shape to show.
        c.prospectionId = db.insertProspection(ProspectionsCompanion{
            .name = QStringLiteral("Field"),
            .pointsJson = QStringLiteral(R"([{"lat":49.19,"lon":16.59},{"lat":49.21,"lon":16.59},{"lat":49.21,"lon":16.61}])"),
            .pointCount = 3, .color = QStringLiteral("#3366CC")});
        c.categoryId = db.insertCategory(CategoriesCompanion{.name = QStringLiteral("Spony")});
        c.depth = 35;
        c.localityType = QStringLiteral("pole");
        c.detectorType = QStringLiteral("XP Deus");
        c.gpsSatellites = 9;
        c.gpsHdop = 1.25;
        c.gpsSource = QStringLiteral("internal");
        c.gpsAccuracy = 350;
        c.notes = QStringLiteral("Found near the field edge.\nSecond line of notes.");
        const qint64 id = db.insertFind(c);
        auto addPhoto = [&](const QString &path, const QString &type) {
            db.insertPhoto(PhotosCompanion::insert(id, QFileInfo(path).fileName(), path, {}, type));
        };
        addPhoto(writeJpeg(QStringLiteral("shot1.jpg")), QStringLiteral("field"));
        addPhoto(writeJpeg(QStringLiteral("shot2.jpg"), QSize(600, 800)), QStringLiteral("cleaned"));
        addPhoto(writeJpeg(QStringLiteral("shot3.jpg")), QStringLiteral("home"));
        // The fourth photo's file is never written, so its tile is expected to show a placeholder.
        addPhoto(dir_.filePath(QStringLiteral("missing.jpg")), QStringLiteral("field"));

        const Find find = *db.getFindById(id);
        // The QPointer becomes null if the stack deletes the screen. The screen is opened on the
        // only entry of a one-find list.
        QPointer<FindDetailDesktopScreen> screen = new FindDetailDesktopScreen(context, find, {find}, 0);
        QSignalSpy loaded(screen.data(), &FindDetailDesktopScreen::prospectionLoaded);  // the last of its loads
        // The result of the pushed page is ignored here.
        host.stack()->push(screen, [](bool) {});
        QVERIFY(loaded.wait(5000));
        QCOMPARE(screen->photosPane()->tiles().size(), 4);
        // Each tile has to settle on either an image or a placeholder before the page is captured.
        for (PhotoTile *t : screen->photosPane()->tiles())
            QTRY_VERIFY(t->showsImage() || t->showsPlaceholder());
        Shots::save(host.stack(), QStringLiteral("detail"), 400);  // tiles from the local server

        QSignalSpy shown(screen->viewer(), &PhotoViewerOverlay::photoShown);
        // Tile 1 is the portrait "cleaned" photo; the spy waits until the viewer reports it shown.
        QTest::mouseClick(screen->photosPane()->tiles().at(1), Qt::LeftButton);
        QVERIFY(shown.wait(3000));
        Shots::save(host.stack(), QStringLiteral("detail-viewer"));
        // Escape goes to the focused widget to leave the viewer before the map button is clicked;
        // the same is done for the map further down.
        key(Qt::Key_Escape);
        auto *mapButton = screen->findChild<QWidget *>(QStringLiteral("mapFullscreenButton"));
        QVERIFY(mapButton);
        QTest::mouseClick(mapButton, Qt::LeftButton);
        Shots::save(host.stack(), QStringLiteral("detail-map"), 400);
        key(Qt::Key_Escape);
        QTest::mouseClick(screen->findChild<QWidget *>(QStringLiteral("deleteButton")), Qt::LeftButton);
        QDialog *dialog = shownDialog(screen, "deleteFindDialog");
        Shots::save(dialog, QStringLiteral("detail-delete"));
        QVERIFY(dialog);
        // Rejecting the delete question leaves the find in place for the export step.
        dialog->reject();
        QTest::mouseClick(screen->findChild<QWidget *>(QStringLiteral("exportButton")), Qt::LeftButton);
        dialog = shownDialog(screen, "exportChoiceDialog");
        Shots::save(dialog, QStringLiteral("detail-export"));
        QVERIFY(dialog);
        dialog->reject();
    }
};

}  // namespace

std::unique_ptr<QObject> Shots::findDetail() { return std::make_unique<FindDetailShots>(); }

#include "find_detail_shots.moc"
