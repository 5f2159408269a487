// The gallery's grid where the program shows it, on the home screen's gallery page in windows
// from 1024 to 1920 wide: with every filter and column count its layout comes to rest (the
// scroll bar does not keep showing and hiding), and a screen reader reaches each header and tile
// by name in the UI language and opens a find's detail from its header; the page keys scroll
// the grid that has the focus after the load.
#include <QAccessible>
#include <QApplication>
#include <QScrollBar>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "screens/desktop/desktop_pages.h"
#include "screens/desktop/find_detail/find_detail_desktop_screen.h"
#include "screens/desktop/gallery/gallery_desktop_screen.h"
#include "screens/desktop/home/home_desktop_screen.h"
#include "support/focused_keys.h"
#include "support/sample_find.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include "support/visibility_counter.h"
#include "widgets/desktop/filter_pill.h"
#include "widgets/desktop/photo_grid_model.h"
#include "widgets/desktop/photo_grid_view.h"

namespace {

void addFind(AppDatabase &db, qint64 id, const QString &name) {
    FindsCompanion c = sampleFind(name, 49.2, 16.6, QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
    c.id = id;
    db.insertFind(c);
}

void addPhoto(AppDatabase &db, qint64 findId, const QString &name, const std::optional<QString> &type) {
    db.insertPhoto(PhotosCompanion::insert(findId, name, QStringLiteral("/nowhere/") + name, {},
                                           type ? NullableValue<QString>(*type) : NullableValue<QString>()));
}

// The home screen in the host's page stack, on the gallery page once its photos are in.
GalleryDesktopScreen *openGallery(ScreenHost &host) {
    auto *home = new HomeDesktopScreen(host.context());
    host.stack()->setHome(home);
    if (!host.show())
        return nullptr;
    home->navigateToTab(2);
    auto *gallery = qobject_cast<GalleryDesktopScreen *>(home->currentPage());
    if (!gallery)
        return nullptr;
    for (int i = 0; i < 500 && gallery->bodyState() == QLatin1String("loading"); ++i)
        QTest::qWait(10);
    return gallery;
}

}  // namespace

class GalleryGridTest : public QObject {
    Q_OBJECT

private slots:
    void layoutComesToRest_data() {
        QTest::addColumn<int>("photos");
        QTest::addColumn<QSize>("window");
        for (int photos : {1, 2, 7, 12, 40, 200})
            for (const QSize window : {QSize(1024, 768), QSize(1280, 800), QSize(1440, 900), QSize(1920, 1080)})
                QTest::addRow("%d photos, %dx%d", photos, window.width(), window.height()) << photos << window;
    }
    void layoutComesToRest() {
        QFETCH(int, photos);
        QFETCH(QSize, window);
        ScreenHost host({.size = window, .pageStack = true});
        registerDesktopPages(*host.context());
        AppDatabase &db = *host.context()->databaseProvider()->database();
        // Three photos a find, the types in turn: a type filter leaves one photo in each of
        // several finds (the cleaned filter on 7 photos: two photos in two finds).
        const std::optional<QString> types[] = {QStringLiteral("cleaned"), QStringLiteral("field"),
                                                QStringLiteral("home"), std::nullopt};
        db.transaction([&] {
            for (int i = 0; i < photos; ++i) {
                if (i % 3 == 0)
                    addFind(db, 1 + i / 3, QStringLiteral("Find %1").arg(1 + i / 3));
                addPhoto(db, 1 + i / 3, QStringLiteral("p%1.jpg").arg(i), types[i % 4]);
            }
        });
        GalleryDesktopScreen *gallery = openGallery(host);
        QVERIFY(gallery);
        QCOMPARE(gallery->bodyState(), QStringLiteral("gallery"));
        PhotoGridView *grid = gallery->grid();
        VisibilityCounter bar(grid->verticalScrollBar());
        for (const char *chip : {"galleryChipAll", "galleryChipField", "galleryChipCleaned", "galleryChipHome"}) {
            QTest::mouseClick(gallery->findChild<FilterPill *>(QString::fromLatin1(chip)), Qt::LeftButton);
            for (int columns = GalleryDesktopScreen::kMinColumns; columns <= GalleryDesktopScreen::kMaxColumns; ++columns) {
                gallery->changeGridSize(columns - gallery->columnCount());
                for (int i = 0; i < 3; ++i)
                    QCoreApplication::processEvents();
                const int passes = grid->layoutPasses();
                const int changes = bar.changes;
                QTest::qWait(15);  // many turns of the event loop: a flipping bar flips here
                const QString at = QStringLiteral("%1, %2 columns: %3 more passes, bar shown/hidden %4 times more")
                                       .arg(QLatin1String(chip))
                                       .arg(columns)
                                       .arg(grid->layoutPasses() - passes)
                                       .arg(bar.changes - changes);
                QVERIFY2(grid->layoutPasses() == passes && bar.changes == changes, qPrintable(at));
                QVERIFY2(grid->verticalScrollBar()->isVisible() == (grid->contentHeight() > grid->viewport()->height()),
                         qPrintable(at));
            }
        }
    }

    void screenReaderReachesHeadersAndTiles_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("gridName");
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringList{"Fibula", "a.jpg, Field, 1 of 2", "b.jpg, Cleaned, 2 of 2", "#999",
                                           "c.jpg, Home, 1 of 1"}
                            << QStringLiteral("Gallery");
        QTest::newRow("de") << QStringLiteral("de")
                            << QStringList{"Fibula", "a.jpg, Feld, 1 von 2", "b.jpg, Gereinigt, 2 von 2", "#999",
                                           "c.jpg, Zuhause, 1 von 1"}
                            << QStringLiteral("Galerie");
    }
    void screenReaderReachesHeadersAndTiles() {
        QFETCH(QString, language);
        QFETCH(QStringList, names);
        QFETCH(QString, gridName);
        ScreenHost host({.size = {1280, 800}, .language = language, .pageStack = true});
        registerDesktopPages(*host.context());
        AppDatabase &db = *host.context()->databaseProvider()->database();
        addFind(db, 2, QStringLiteral("Fibula"));
        addPhoto(db, 2, QStringLiteral("a.jpg"), QStringLiteral("field"));
        addPhoto(db, 2, QStringLiteral("b.jpg"), QStringLiteral("cleaned"));
        db.executeSql(QStringLiteral("PRAGMA foreign_keys = OFF"));
        addPhoto(db, 999, QStringLiteral("c.jpg"), QStringLiteral("home"));  // its find is gone
        db.executeSql(QStringLiteral("PRAGMA foreign_keys = ON"));
        GalleryDesktopScreen *gallery = openGallery(host);
        QVERIFY(gallery);
        PhotoGridView *grid = gallery->grid();

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::List);
        QCOMPARE(iface->text(QAccessible::Name), gridName);
        QCOMPARE(iface->childCount(), int(names.size()));
        QStringList read;
        QList<QAccessible::Role> roles;
        for (int i = 0; i < iface->childCount(); ++i) {
            read << iface->child(i)->text(QAccessible::Name);
            roles << iface->child(i)->role();
        }
        QCOMPARE(read, names);
        QCOMPARE(roles, (QList<QAccessible::Role>{QAccessible::Heading, QAccessible::ListItem, QAccessible::ListItem,
                                                  QAccessible::Heading, QAccessible::ListItem}));
        QCOMPARE(iface->child(1)->text(QAccessible::Description), QStringLiteral("Fibula"));

        // The grid has the focus after the load; the keys move the focused child.
        QCOMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QAccessibleInterface *focused = iface->focusChild();
        QVERIFY(focused);
        QVERIFY(focused->state().focused);
        QCOMPARE(focused, iface->child(grid->currentIndex().row()));

        // The header of a find that is gone opens nothing; the other one opens its detail.
        iface->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(host.stack()->depth(), 0);
        iface->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(host.stack()->depth(), 1);
        auto *detail = qobject_cast<FindDetailDesktopScreen *>(host.stack()->top());
        QVERIFY(detail);
        QCOMPARE(detail->currentFind().name, QStringLiteral("Fibula"));
    }
    // Keys as they come after the load, to the focused grid: Page Down turns a page, End goes
    // to the last photo, Home back to the top.
    void pageKeysScrollTheGallery() {
        ScreenHost host({.size = {1280, 800}, .pageStack = true});
        registerDesktopPages(*host.context());
        AppDatabase &db = *host.context()->databaseProvider()->database();
        db.transaction([&] {
            for (int i = 0; i < 120; ++i) {
                if (i % 3 == 0)
                    addFind(db, 1 + i / 3, QStringLiteral("Find %1").arg(1 + i / 3));
                addPhoto(db, 1 + i / 3, QStringLiteral("p%1.jpg").arg(i), QStringLiteral("field"));
            }
        });
        GalleryDesktopScreen *gallery = openGallery(host);
        QVERIFY(gallery);
        PhotoGridView *grid = gallery->grid();
        QCOMPARE(QApplication::focusWidget(), grid);
        QScrollBar *bar = grid->verticalScrollBar();
        press(Qt::Key_PageDown);
        QCOMPARE(bar->value(), bar->pageStep());
        press(Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(grid->currentIndex().row(), grid->gridModel()->rowCount() - 1);
        press(Qt::Key_Home);
        QCOMPARE(bar->value(), 0);
    }
};

KELMORA_TEST_MAIN_WIDGETS(GalleryGridTest)
#include "test_gallery_grid_ui.moc"
