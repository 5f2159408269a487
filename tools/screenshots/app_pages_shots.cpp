// Every page of the window in English and German, light and dark: the settings page with its
// message bar, the middle and end of long pages, and the context help.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "app/desktop_app.h"
#include "l10n/app_localizations.h"
#include "screens/desktop/home/home_desktop_screen.h"
#include "shots.h"
#include "support/memory_preferences_store.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/message_bar.h"

namespace {

// A Qt Test object: shots_data supplies one row per language and theme, and shots() runs once for
// each row with a new app.
class AppPagesShots : public QObject {
    Q_OBJECT

    static void save(DesktopApp &app, const QString &name) {
        // A zero-length wait still processes pending events, so widgets changed just before are
        // laid out when the window is grabbed.
        QTest::qWait(0);  // pending layouts settle
        Shots::save(app.window(), name);
    }

private slots:
    void shots_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        // This gives four rows, named like "en-dark", which carry the language and theme strings.
        for (const char *language : {"en", "de"})
            for (const char *theme : {"light", "dark"})
                QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(QLatin1String(language), QLatin1String(theme))))
                    << QString::fromLatin1(language) << QString::fromLatin1(theme);
    }
    void shots() {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        // The in-memory store is filled before DesktopApp is built, so the app starts in the row's
        // theme and language.
        MemoryPreferencesStore store;
        store.values.insert(QStringLiteral("theme"), theme);
        store.values.insert(QStringLiteral("language"), language);
        DesktopApp app(&store);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        // Tabs 0 to 8 are visited in order; QCOMPARE ends the row if navigation lands on a
        // different tab.
        for (int i = 0; i < 9; ++i) {
            app.home()->navigateToTab(i);
            QCOMPARE(app.home()->selectedIndex(), i);
            // Deleting a null pointer does nothing, so this is harmless on pages where no fade
            // child exists.
            delete app.window()->findChild<QWidget *>(QStringLiteral("pageFade"));  // skip the fade
            const QString name = QStringLiteral("page%1").arg(i);
            save(app, name);
            // The context help is captured only on tab 6 in the dark theme, once for each
            // language.
            if (i == 6 && theme == QLatin1String("dark")) {
                app.home()->showContextHelp();
                QVERIFY(app.home()->contextHelpDialog());
                Shots::save(app.home()->contextHelpDialog(), QStringLiteral("context_help"));
                app.home()->contextHelpDialog()->close();
            }
            // The message bar is dismissed before the scroll shots below, so those shots show tab
            // 4 without it.
            if (i == 4) {
                app.context()->messageBar()->success(app.context()->l10n().settingsThemeChanged(), 2000);
                save(app, name + QStringLiteral("_bar"));
                app.context()->messageBar()->dismiss();
            }
            // Long pages: also their middle and end.
            if (auto *scroll = app.home()->currentPage()->findChild<QScrollArea *>()) {
                QScrollBar *bar = scroll->verticalScrollBar();
                // Part 1 sets the bar to half its maximum and part 2 to the maximum (for example
                // 900 gives 450, then 900), saved as "pageN_1" and "pageN_2". Pages that do not
                // scroll have a maximum of 0 and get no extra shots.
                for (int part = 1; part <= 2 && bar->maximum() > 0; ++part) {
                    bar->setValue(bar->maximum() * part / 2);
                    save(app, name + QStringLiteral("_%1").arg(part));
                }
            }
        }
    }
};

}  // namespace

std::unique_ptr<QObject> Shots::appPages() { return std::make_unique<AppPagesShots>(); }

#include "app_pages_shots.moc"
