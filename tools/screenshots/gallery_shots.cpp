// The photo gallery: empty, 4, 2 and 8 columns, a hovered tile, the cleaned filter, the viewer at
// 1.0 and 2.5, and the error page.
#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QSignalSpy>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "screens/desktop/gallery/gallery_desktop_screen.h"
#include "services/photo_service.h"
#include "shots.h"
#include "support/sample_find.h"
#include "support/screen_host.h"
#include "widgets/desktop/filter_pill.h"
#include "widgets/desktop/photo_grid_model.h"
#include "widgets/desktop/photo_grid_view.h"
#include "widgets/desktop/photo_viewer_overlay.h"
#include "widgets/desktop/zoom_pan_view.h"

namespace {

// Makes the gallery pictures for one look row per run of shots(). screen_ points at the screen now
// on show; each phase builds a new one with openScreen() and deletes it before the next phase.
class GalleryShots : public QObject {
    Q_OBJECT

    GalleryDesktopScreen *screen_ = nullptr;

    // The spy is set up before show() so that a photosLoaded emitted while showing is not missed.
    // The screen gets the host window as its parent and sits in the host's layout. A failed wait
    // ends only this helper; the calling test goes on and records the failure.
    void openScreen(ScreenHost &host) {
        screen_ = new GalleryDesktopScreen(host.context(), host.window());
        host.layout()->addWidget(screen_);
        QSignalSpy loaded(screen_, &GalleryDesktopScreen::photosLoaded);
        screen_->show();
        QVERIFY(loaded.wait(10000));
    }

    // Shots::save waits 260 ms before grabbing and names the file gallery_<name>_<row>.png.
    void shot(const QString &name) { Shots::save(screen_, QStringLiteral("gallery_") + name, 260); }  // animations end

    // Three finds with 3, 6 and 9 photos of every type: painted pictures, so tiles differ.
    static void seed(AppDatabase &db) {
        const QStringList names{QStringLiteral("Bronze fibula with a spring"), QStringLiteral("Roman denarius"),
                                QStringLiteral("Pottery shard")};
        // The nullptr entry stands for a photo with no type. (i + f) % 4 walks the four entries,
        // so every type, and the untyped case, appears in each find.
        const char *types[] = {"field", "cleaned", "home", nullptr};
        QDir().mkpath(PhotoService::getPhotosDirectory());
        // Find ids are set to f + 1 so that the photos below can point at their find and prefix
        // their file with that id.
        for (int f = 0; f < 3; ++f) {
            FindsCompanion c = sampleFind(names[f], 49.2, 16.6, QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
            c.id = f + 1;
            db.insertFind(c);
            // Each find gets 3 + 3f photos: 3, 6 and 9.
            for (int i = 0; i < 3 + f * 3; ++i) {
                QImage image(1200, 900, QImage::Format_RGB32);
                QLinearGradient g(0, 0, 1200, 900);
                // The hue moves 23 degrees per photo and 90 per find, wrapped at 360; for example
                // f = 2, i = 8 gives 364 % 360 = 4. The end colour is 40 degrees further and
                // darker.
                g.setColorAt(0, QColor::fromHsv((f * 90 + i * 23) % 360, 110, 210));
                g.setColorAt(1, QColor::fromHsv((f * 90 + i * 23 + 40) % 360, 160, 90));
                QPainter p(&image);
                p.fillRect(image.rect(), g);
                p.setBrush(QColor(0xC8, 0x9B, 0x5A));
                p.setPen(Qt::NoPen);
                // The horizontal radius shrinks by 10 per photo, from 260 down to 180 at i = 8, so
                // even photos with close colours differ.
                p.drawEllipse(QPoint(600, 450), 260 - i * 10, 180);
                p.end();
                // The file name joins the find and photo indices, e.g. f = 1, i = 4 gives
                // IMG_14.jpg, stored as 2_IMG_14.jpg in the photos folder.
                const QString name = QStringLiteral("IMG_%1%2.jpg").arg(f).arg(i);
                const QString path = PhotoService::getPhotosDirectory() + QStringLiteral("/%1_%2").arg(f + 1).arg(name);
                QVERIFY(image.save(path, "JPG"));
                const char *type = types[(i + f) % 4];
                db.insertPhoto(PhotosCompanion::insert(f + 1, name, path, {},
                                                       type ? NullableValue<QString>(QString::fromLatin1(type))
                                                            : NullableValue<QString>()));
            }
        }
    }

private slots:
    void shots_data() { ScreenHost::addLookRows(); }
    void shots() {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        ScreenHost host(ScreenHost::Options{.size = {1100, 800}, .language = language, .theme = theme});
        QVERIFY(host.show());
        AppDatabase &db = *host.context()->databaseProvider()->database();
        openScreen(host);
        shot(QStringLiteral("empty"));
        delete screen_;

        seed(db);
        openScreen(host);
        for (int columns : {4, 2, 8}) {
            // changeGridSize takes a step, not a count, so the difference from the current count
            // is passed; going from 4 to 2 passes -2.
            screen_->changeGridSize(columns - screen_->columnCount());
            QCOMPARE(screen_->columnCount(), columns);
            // Waits until no visible tile lacks its thumbnail, so the picture shows decoded
            // images.
            QTRY_COMPARE(screen_->grid()->visibleTilesWithoutImage(), 0);
            shot(QStringLiteral("columns%1").arg(columns));
        }
        // Returns to 4 columns so the third tile's position is the one the hover and the later
        // click use.
        screen_->changeGridSize(4 - screen_->columnCount());
        const QModelIndex tile = screen_->grid()->gridModel()->index(2);
        const QPoint at = screen_->grid()->visualRect(tile).center();
        QTest::mouseMove(screen_->grid()->viewport(), at);
        shot(QStringLiteral("hover"));
        auto *cleaned = screen_->findChild<FilterPill *>(QStringLiteral("galleryChipCleaned"));
        QVERIFY(cleaned);
        QTest::mouseClick(cleaned, Qt::LeftButton);
        shot(QStringLiteral("cleaned"));
        // The All filter puts every photo back in the grid before the click on the same point.
        QTest::mouseClick(screen_->findChild<FilterPill *>(QStringLiteral("galleryChipAll")), Qt::LeftButton);
        // The spy exists before the click so the photoShown that follows it is caught.
        QSignalSpy decoded(screen_->viewer(), &PhotoViewerOverlay::photoShown);
        QTest::mouseMove(screen_->grid()->viewport(), at);
        QTest::mouseClick(screen_->grid()->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(decoded.wait(5000));
        shot(QStringLiteral("viewer_1.0"));
        // The zoomed picture relies only on shot()'s 260 ms wait, since the photo is already
        // shown.
        screen_->viewer()->zoomView()->zoomTo(2.5);
        shot(QStringLiteral("viewer_2.5"));
        screen_->closePhotoDetail();
        delete screen_;

        // With the photos table renamed, the screen's load fails and it shows its error page. The
        // name is restored only after that screen is deleted.
        db.executeSql(QStringLiteral("ALTER TABLE photos RENAME TO photos_away"));
        openScreen(host);
        shot(QStringLiteral("error"));
        delete screen_;
        db.executeSql(QStringLiteral("ALTER TABLE photos_away RENAME TO photos"));
    }
};

}  // namespace

// Gives main.cpp a fresh test object for the "gallery" entry.
std::unique_ptr<QObject> Shots::gallery() { return std::make_unique<GalleryShots>(); }

#include "gallery_shots.moc"
