// The map page's tiles across visits and restarts, with the local tile server counting requests:
// the opening view comes from the file store (also offline and beside many other tiles), the
// stale clean-up runs beside it; and the page's map buttons are named in the UI language.
#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "map/tile_store.h"
#include "providers/locale_provider.h"
#include "screens/desktop/map/map_desktop_screen.h"
#include "support/sample_find.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include "support/tile_server.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"

namespace {
struct Visit {
    int loaded = 0;
    int failed = 0;
    int requests = 0;       // asked of the server during the visit
    QColor centrePixel;     // of the painted map
};
}  // namespace

class MapScreenTilesTest : public QObject {
    Q_OBJECT

    TileServer server_;
    QTemporaryDir cache_;
    std::unique_ptr<ScreenHost> screenHost_;
    AppContext *context_ = nullptr;
    QWidget *host_ = nullptr;  // the screens' parent, inside the host's window
    MapDesktopScreen *screen_ = nullptr;

    QString tileFolder() const { return cache_.filePath(QStringLiteral("map_tiles")); }

    // As after a start of the program: a new context and window over a catalogue of one find
    // (the tile folder stays).
    void start(const QString &language = QStringLiteral("en")) {
        screen_ = nullptr;
        screenHost_.reset();
        screenHost_ = std::make_unique<ScreenHost>(
            ScreenHost::Options{.size = {1100, 760}, .language = language, .theme = QStringLiteral("light")});
        context_ = screenHost_->context();
        host_ = new QWidget;
        screenHost_->layout()->addWidget(host_);
        QVERIFY(screenHost_->show());
        AppDatabase &db = *context_->databaseProvider()->database();
        for (const char *table : {"photos", "finds", "tracks", "prospections"})
            db.executeSql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        db.insertFind(sampleFind(QStringLiteral("Coin"), 50.08, 14.44, QDateTime(QDate(2024, 5, 1), QTime(12, 0))));
    }

    void openScreen() {
        screen_ = new MapDesktopScreen(context_, host_, MapTileServices::atAddress(server_.address()),
                                       tileFolder());
        screen_->setGeometry(0, 0, 1100, 760);
        QSignalSpy loaded(screen_, &MapDesktopScreen::findsLoaded);
        screen_->show();
        QVERIFY(loaded.wait(5000));
        QCOMPARE(screen_->bodyState(), QStringLiteral("map"));
    }

    // Opens the page, waits until its opening view has settled and painted, and closes it.
    Visit visit() {
        Visit v;
        server_.clearLog();
        openScreen();
        if (!screen_)
            return v;
        TileLayer *layer = screen_->mapView()->tileLayer();
        // Settled, and still so after a quiet period (throttled updates would come by then).
        const auto settled = [&] { return layer->isSettled() && layer->loadedCount() + layer->failedCount() > 0; };
        if (!QTest::qWaitFor(settled, 10000))
            qWarning("tiles did not settle");
        QTest::qWait(300);
        if (!QTest::qWaitFor(settled, 10000))
            qWarning("tiles did not settle");
        v.loaded = layer->loadedCount();
        v.failed = layer->failedCount();
        v.requests = server_.requestCount();
        const QImage shot = screen_->mapView()->grab().toImage();
        v.centrePixel = shot.pixelColor(shot.width() / 2, shot.height() / 2);
        delete screen_;
        screen_ = nullptr;
        return v;
    }

private slots:
    void initTestCase() { QVERIFY(server_.start()); }

    void init() {
        if (!server_.isListening())
            QVERIFY(server_.start());
        server_.setMode(TileServer::Mode::Tile);
        QDir(tileFolder()).removeRecursively();
        start();
    }

    void cleanup() {
        delete screen_;
        screen_ = nullptr;
        screenHost_.reset();
    }

    void openingViewComesFromTheFileStore_data() {
        QTest::addColumn<int>("otherFiles");  // tiles of elsewhere already in map_tiles, a third stale
        QTest::newRow("empty cache") << 0;
        QTest::newRow("30,000 other tiles") << 30000;
    }
    void openingViewComesFromTheFileStore() {
        QFETCH(int, otherFiles);
        auto files = FileTileStore::open(tileFolder());
        QVERIFY(files);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < otherFiles; ++i)
            files->write({QStringLiteral("http://127.0.0.1:1/%1.png").arg(i), QByteArray(64, 'x'),
                          i % 3 == 0 ? now.addDays(-1) : now.addDays(20)});
        const auto has = [&](int i) { return QFile::exists(files->filePathFor(QStringLiteral("http://127.0.0.1:1/%1.png").arg(i))); };

        // First visit, online: every tile of the opening view asked once and kept on disk.
        const Visit first = visit();
        QVERIFY(first.loaded > 20);
        QCOMPARE(first.failed, 0);
        QCOMPARE(first.requests, first.loaded);
        const QColor background(0xE0, 0xE0, 0xE0);
        QVERIFY(first.centrePixel != background);

        // Second visit: the fresh tiles on disk are not fetched again.
        const Visit second = visit();
        QCOMPARE(second.loaded, first.loaded);
        QCOMPARE(second.failed, 0);
        QCOMPARE(second.requests, 0);

        // Offline, after a restart: the opening view shows every tile from disk.
        server_.stop();
        start();
        const Visit offline = visit();
        QCOMPARE(offline.failed, 0);
        QCOMPARE(offline.loaded, first.loaded);
        QCOMPARE(offline.centrePixel, first.centrePixel);

        // The stale clean-up of each visit ran beside the tiles: the stale others are gone.
        if (otherFiles > 0) {
            WorkerPool::instance()->waitForDone();
            QVERIFY(!has(0) && !has(3));
            QVERIFY(has(1) && has(2) && has(otherFiles - 1));
        }
    }

    void cleanUpAtStartDeletesStaleTilesWithoutHoldingUpTheView() {
        auto files = FileTileStore::open(tileFolder());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        files->write({QStringLiteral("http://127.0.0.1:1/old.png"), TileServer::tilePng("old"), now.addSecs(-60)});
        files->write({QStringLiteral("http://127.0.0.1:1/new.png"), TileServer::tilePng("new"), now.addDays(1)});
        screen_ = new MapDesktopScreen(context_, host_, MapTileServices::atAddress(server_.address()),
                                       tileFolder());
        QSignalSpy cleaned(screen_, &MapDesktopScreen::tileCleanUpFinished);
        // The store is two-level from the first request on.
        QVERIFY(dynamic_cast<TwoLevelTileStore *>(screen_->cacheStore().get()));
        screen_->setGeometry(0, 0, 1100, 760);
        screen_->show();
        QVERIFY(cleaned.wait(10000));
        QVERIFY(!QFile::exists(files->filePathFor(QStringLiteral("http://127.0.0.1:1/old.png"))));
        QVERIFY(QFile::exists(files->filePathFor(QStringLiteral("http://127.0.0.1:1/new.png"))));
    }

    void noCacheFolderKeepsTilesInMemory() {
        screen_ = new MapDesktopScreen(context_, host_, MapTileServices::atAddress(server_.address()),
                                       QString());
        QSignalSpy cleaned(screen_, &MapDesktopScreen::tileCleanUpFinished);
        QVERIFY(dynamic_cast<MemoryTileStore *>(screen_->cacheStore().get()));
        screen_->setGeometry(0, 0, 1100, 760);
        screen_->show();
        QVERIFY(cleaned.wait(5000));
        QTRY_VERIFY(screen_->mapView()->tileLayer()->isSettled() && screen_->mapView()->tileLayer()->loadedCount() > 0);
        QCOMPARE(screen_->mapView()->tileLayer()->failedCount(), 0);
    }

    void mapButtonsNamedInTheUiLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("names");  // zoom in, zoom out, fit
        QTest::newRow("en") << "en" << QStringList{"Zoom in", "Zoom out", "Show all finds"};
        QTest::newRow("de") << "de" << QStringList{"Vergrößern", "Verkleinern", "Alle Funde anzeigen"};
    }
    void mapButtonsNamedInTheUiLanguage() {
        QFETCH(QString, language);
        QFETCH(QStringList, names);
        const char *tags[] = {"zoom_in", "zoom_out", "fit_bounds"};
        const auto check = [&](const QStringList &expected) {
            for (int i = 0; i < 3; ++i) {
                auto *b = screen_->findChild<QToolButton *>(QString::fromLatin1(tags[i]));
                QVERIFY2(b, tags[i]);
                QCOMPARE(b->accessibleName(), expected[i]);
                QCOMPARE(b->toolTip(), expected[i]);
            }
        };
        // Started in the other language and switched while the page is open.
        const QString other = language == QLatin1String("en") ? QStringLiteral("de") : QStringLiteral("en");
        start(other);
        openScreen();
        context_->localeProvider()->setLocale(language);
        context_->applyLanguage();
        check(names);
        if (QTest::currentTestFailed())
            return;

        // And they work from the keyboard.
        auto *zoomIn = screen_->findChild<QToolButton *>(QStringLiteral("zoom_in"));
        zoomIn->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), zoomIn);
        const double before = screen_->mapView()->zoom();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(screen_->mapView()->zoom(), before + 1);
    }
};

KELMORA_TEST_MAIN_WIDGETS(MapScreenTilesTest)
#include "test_map_screen_tiles_ui.moc"
