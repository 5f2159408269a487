/*
 * Starts the whole desktop application against an in-memory preferences store and checks its
 * window. The tests cover size limits and flags, the accessible role and name, default settings,
 * the look in light and dark themes, that theme and language changes keep the current page, that
 * Escape on a pushed page does not switch tabs, and that Qt's own button texts follow the
 * language. FirstPagePaint is an application-wide event filter that records the first paint of the
 * finds page once loading is over, so one test can ask whether a leftover folder still existed at
 * that moment. shot grabs the window after processing pending events, so layouts have settled
 * first.
 */
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include "app/desktop_app.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/qt_translations.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "screens/desktop/home/home_desktop_screen.h"
#include "support/memory_preferences_store.h"
#include "support/test_files.h"
#include "support/test_main.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/navigation_rail.h"

namespace {

// Notes whether a path still exists when the finds page first paints with its finds loaded.
class FirstPagePaint : public QObject {
public:
    // Installed on the application so it sees paint events of every widget, including the finds
    // page the app creates later.
    FirstPagePaint(QWidget *window, QString watched) : window_(window), watched_(std::move(watched)) {
        qApp->installEventFilter(this);
    }
    ~FirstPagePaint() override { qApp->removeEventFilter(this); }
    bool painted = false;
    bool watchedExisted = false;

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        // Only the first paint of the widget named findsListScreen counts; later paints and other
        // widgets pass straight through.
        if (painted || event->type() != QEvent::Paint || object->objectName() != QLatin1String("findsListScreen"))
            return false;
        const auto *loading = window_->findChild<QWidget *>(QStringLiteral("findsLoadingView"));
        // A paint while the loading view is showing is not the page with its finds, so the watch
        // goes on.
        if (loading && loading->isVisible())
            return false;
        painted = true;
        watchedExisted = QFileInfo::exists(watched_);
        // The event is never consumed, so the page still paints normally.
        return false;
    }

private:
    QWidget *window_;
    QString watched_;
};

}  // namespace

class DesktopAppTest : public QObject {
    Q_OBJECT

    static QImage shot(DesktopApp &app) {
        QApplication::processEvents();  // let pending layouts settle
        return app.window()->grab().toImage();
    }

private slots:
    // A restore's replaced catalogue left for the next start: the window does not wait for it.
    void theFirstPagePaintsWhileALeftoverIsDeleted() {
        const QString trash = DataFolder::path() + QStringLiteral("/.restore-trash-leftover");
        // 20000 files spread over 100 folders make the deletion last long enough to overlap the
        // first paint.
        for (int i = 0; i < 20000; ++i)
            writeFile(trash + QStringLiteral("/photos/%1/photo_%2.jpg").arg(i % 100).arg(i), "old photo");
        MemoryPreferencesStore store;
        DesktopApp app(&store);
        FirstPagePaint paint(app.window(), trash);
        app.show();
        // The first paint gets up to 20 seconds, and the watched folder must still exist at that
        // point, showing that the window did not wait for its removal.
        QTRY_VERIFY_WITH_TIMEOUT(paint.painted, 20000);
        QVERIFY(paint.watchedExisted);
        // The deletion then finishes in the background within 60 seconds, after which the provider
        // no longer reports removing.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(trash), 60000);
        QVERIFY(!app.context()->databaseProvider()->isRemovingTrash());
    }

    void windowOptions() {
        MemoryPreferencesStore store;
        DesktopApp app(&store);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        QCOMPARE(app.window()->windowTitle(), QStringLiteral("Kelmora Desktop"));
        QCOMPARE(app.window()->size(), QSize(1280, 800));
        QCOMPARE(app.window()->minimumSize(), QSize(1024, 768));
        QCOMPARE(app.window()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QCOMPARE(app.window()->windowType(), Qt::Window);  // a normal window: title bar and taskbar entry
        QVERIFY(!(app.window()->windowFlags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)));
        // A resize below the minimum is refused, so the window stays at least 1024 x 768.
        app.window()->resize(600, 400);
        QVERIFY(app.window()->width() >= 1024 && app.window()->height() >= 768);
        // After showing, the home screen or one of its children holds the focus.
        QVERIFY(app.home()->hasFocus() || app.home()->isAncestorOf(QApplication::focusWidget()));
    }

    void windowIsAFrameToAssistiveTools() {
        MemoryPreferencesStore store;
        DesktopApp app(&store);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(app.window());
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Window);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Kelmora Desktop"));
    }

    void emptyStoreStartsWithDefaults() {
        MemoryPreferencesStore store;
        DesktopApp app(&store);
        // With nothing stored: system theme mode, the blue theme, English, and the Finds tab.
        QCOMPARE(app.context()->themeProvider()->themeMode(), ThemeMode::System);
        QCOMPARE(app.context()->themeProvider()->selectedTheme(), QStringLiteral("blue"));
        QCOMPARE(app.context()->languageCode(), QStringLiteral("en"));
        QCOMPARE(app.home()->title(), QStringLiteral("Finds"));
    }

    // Light and dark at 1280 x 800: the rail's background and the primary colour of the logo
    // must follow the theme.
    void screenshotLightAndDark() {
        MemoryPreferencesStore store;
        // The theme is stored as light, so the first shot has the light look whatever the system
        // uses.
        store.values.insert(QStringLiteral("theme"), QStringLiteral("light"));
        DesktopApp app(&store);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        QPointer<QWidget> page = app.home()->currentPage();
        const QImage light = shot(app);
        QCOMPARE(light.size() / light.devicePixelRatio(), QSize(1280, 800));
        QVERIFY(light.save(TestEnv::artifactPath(QStringLiteral("home_light.png"))));

        QVERIFY(app.context()->themeProvider()->setThemeMode(ThemeMode::Dark));
        // Waits until the theme fade overlay is gone, so the dark shot is not a blend of both
        // looks.
        QTRY_VERIFY(!app.window()->findChild<QWidget *>(QStringLiteral("themeFade")));
        const QImage dark = shot(app);
        QVERIFY(dark.save(TestEnv::artifactPath(QStringLiteral("home_dark.png"))));
        QCOMPARE(app.home()->currentPage(), page.data());  // the page survives a restyle

        const QPoint railPixel(40, 760);  // empty rail area under the destinations
        const QColor railLight = light.pixelColor(railPixel);
        const QColor railDark = dark.pixelColor(railPixel);
        // Lightness is on a 0..255 scale: above 200 in the light shot, below 60 in the dark one.
        QVERIFY2(railLight.lightness() > 200, qPrintable(railLight.name()));
        QVERIFY2(railDark.lightness() < 60, qPrintable(railDark.name()));
        const ShellColors &darkColors = app.context()->colors();
        // The logo's compass is drawn in the primary colour; find it in each picture.
        auto hasColorNear = [](const QImage &img, const QRect &area, const QColor &c) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor p = img.pixelColor(x, y);
                    // A pixel matches when each channel is within 7 of the colour.
                    if (qAbs(p.red() - c.red()) < 8 && qAbs(p.green() - c.green()) < 8 && qAbs(p.blue() - c.blue()) < 8)
                        return true;
                }
            return false;
        };
        const QRect logo(20, 8, 40, 40);
        QVERIFY(hasColorNear(dark, logo, darkColors.primary));
        // The dark primary must not appear in the light shot, which shows the logo itself changed
        // colour with the theme.
        QVERIFY(!hasColorNear(light, logo, darkColors.primary));
        QVERIFY(light != dark);
    }

    void themeAndLanguageChangesKeepThePage() {
        MemoryPreferencesStore store;
        DesktopApp app(&store);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        // Tab 4 is the page whose title is checked against the English "Settings" below.
        app.home()->navigateToTab(4);
        QPointer<QWidget> settings = app.home()->currentPage();
        QVERIFY(app.context()->themeProvider()->setSelectedTheme(QStringLiteral("teal")));
        QVERIFY(app.context()->localeProvider()->setLocale(QStringLiteral("uk")));
        QCOMPARE(app.home()->selectedIndex(), 4);
        QCOMPARE(app.home()->currentPage(), settings.data());
        // In Ukrainian the title is no longer the English word, and the rail's label for the same
        // tab matches it.
        QVERIFY(app.home()->title() != QStringLiteral("Settings"));
        QCOMPARE(app.home()->rail()->destination(4)->text(), app.home()->title());
    }

    void escapeBelongsToAPushedPage() {
        MemoryPreferencesStore store;
        DesktopApp app(&store);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        app.home()->navigateToTab(2);
        bool closed = false;
        auto *page = new QWidget;
        // The close callback sets closed once the page is popped.
        app.context()->pageStack()->push(page, [&](bool) { closed = true; });
        QVERIFY(page->hasFocus());
        QTest::keyClick(page, Qt::Key_Escape);  // the page ignores it: it bubbles, but not into home
        QCOMPARE(app.home()->selectedIndex(), 2);
        app.context()->pageStack()->popPage(page);
        QVERIFY(closed);
        QTRY_VERIFY(app.home()->isAncestorOf(QApplication::focusWidget()) || app.home()->hasFocus());
        // Back on home, Escape is handled there and returns to the first tab, index 0.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(app.home()->selectedIndex(), 0);
    }

    void qtOwnTextsFollowTheLanguage() {
        // Skipped where the German translation file cannot be found.
        if (qtBaseTranslationFile(QStringLiteral("de")).isEmpty())
            QSKIP("Qt's German translations are not installed");
        MemoryPreferencesStore store;
        DesktopApp app(&store);
        auto cancelText = [] {
            // A fresh button box each time, so its text comes from the translations installed at
            // that moment.
            QDialogButtonBox box(QDialogButtonBox::Cancel);
            return box.button(QDialogButtonBox::Cancel)->text();
        };
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
        QVERIFY(app.context()->localeProvider()->setLocale(QStringLiteral("de")));
        QCOMPARE(cancelText(), QStringLiteral("Abbrechen"));
        QVERIFY(app.context()->localeProvider()->setLocale(QStringLiteral("en")));
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    }
};

KELMORA_TEST_MAIN_WIDGETS(DesktopAppTest)
#include "test_desktop_app_ui.moc"
