/*
 * Tests the desktop settings screen, each test building it alone in a host window over an
 * in-memory preferences store, light theme and a chosen language. A test clicks or fires the
 * accessible press action on a language, theme-mode or colour option, then reads what reached the
 * store, which option is marked current, the shared context's language, darkness and colours, and
 * the message bar. The store's failWrites flag drives the failure path, where nothing may change
 * but an error message in the page's language. Two tests read pixels: one renders the marked
 * colour circle's glow, the other paints each language flag straight through
 * LanguageFlag::paintFlag.
 */
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include "l10n/app_localizations_cs.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "screens/desktop/settings/settings_desktop_screen.h"
#include "screens/desktop/settings/color_circle.h"
#include "screens/desktop/settings/language_flag.h"
#include "screens/desktop/settings/settings_option.h"
#include "support/memory_preferences_store.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/message_bar.h"

// Holds one host per test; the raw pointers below all point into it and are set again by each
// build.
class SettingsDesktopScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenHost> host_;
    // Points into host_, so it dangles once host_ is reset; only build and the test slots read it.
    MemoryPreferencesStore *store_ = nullptr;
    AppContext *context_ = nullptr;
    MessageBar *bar_ = nullptr;
    SettingsDesktopScreen *screen_ = nullptr;

    // Finds a named descendant of the screen; when none exists it logs the name and returns
    // nullptr, so the output names what was missing.
    template <typename T = QAbstractButton>
    T *child(const QString &name) {
        T *w = screen_->findChild<T *>(name);
        if (!w)
            qWarning("no child %s", qPrintable(name));
        return w;
    }
    void click(const QString &name) { QTest::mouseClick(child(name), Qt::LeftButton); }
    // Casts without a check, so the name must belong to a SettingsOption; colour circles go
    // through child<ColorCircle> instead.
    bool isCurrent(const QString &name) { return static_cast<SettingsOption *>(child(name))->isCurrent(); }
    // Resets the old host first, so the previous window and screen are destroyed before the new
    // one is made; a test may call it after init to rebuild with another language or stored
    // preferences.
    void build(const QString &language = QStringLiteral("en"), const QVariantMap &preferences = {}) {
        host_.reset();
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{
            .size = {1000, 900}, .language = language, .theme = QStringLiteral("light"), .preferences = preferences});
        store_ = &host_->store();
        context_ = host_->context();
        bar_ = host_->bar();
        // The screen is parented to the host window and placed in its layout, so it is destroyed
        // along with host_.
        screen_ = new SettingsDesktopScreen(context_, host_->window());
        host_->layout()->addWidget(screen_);
        QVERIFY(host_->show());
    }

private slots:
    // Runs before every test function and every data row, so each starts from English, light mode
    // and the default colour.
    void init() { build(); }
    void cleanup() { host_.reset(); }

    // With nothing stored, the defaults are marked: English, light mode and the blue circle.
    void marksTheCurrentChoices() {
        QVERIFY(isCurrent(QStringLiteral("languageOption_en")));
        QVERIFY(!isCurrent(QStringLiteral("languageOption_uk")));
        QVERIFY(isCurrent(QStringLiteral("themeModeOption_light")));
        QVERIFY(child<ColorCircle>(QStringLiteral("colorCircle_blue"))->isCurrent());
        QCOMPARE(child<ColorCircle>(QStringLiteral("colorCircle_teal"))->toolTip(), QStringLiteral("Teal"));
        QCOMPARE(child<QLabel>(QStringLiteral("aboutValue0"))->text(), QStringLiteral("2.0.0"));
        QCOMPARE(child<QLabel>(QStringLiteral("aboutValue1"))->text(), QStringLiteral("Kelmora Desktop"));
    }

    // The expected platform text is picked at compile time, so only the branch for the building OS
    // is ever checked.
    void aboutShowsThePlatformItRunsOn() {
#if defined(Q_OS_WIN)
        const QString expected = QStringLiteral("Windows Desktop");
#else
        const QString expected = QStringLiteral("Linux Desktop");
#endif
        QCOMPARE(child<QLabel>(QStringLiteral("aboutValue2"))->text(), expected);
    }

    // Neither "it" nor "orange" matches any option, so no language option and no colour circle may
    // be marked.
    void unknownStoredValuesMarkNothing() {
        build(QStringLiteral("it"), {{QStringLiteral("selectedTheme"), QStringLiteral("orange")}});
        for (const char *code : {"cs", "en", "de", "fr", "pl", "uk"})
            QVERIFY(!isCurrent(QStringLiteral("languageOption_") + QLatin1String(code)));
        for (ColorCircle *c : screen_->findChildren<ColorCircle *>())
            QVERIFY(!c->isCurrent());
    }

    // The bar text and retranslated labels are compared with German strings, so the announcement
    // must be produced after the locale switch, not before it.
    void pickingALanguageStoresItAndAnnouncesInTheNewLanguage() {
        click(QStringLiteral("languageOption_de"));
        QCOMPARE(store_->values.value(QStringLiteral("language")).toString(), QStringLiteral("de"));
        QVERIFY(isCurrent(QStringLiteral("languageOption_de")));
        QVERIFY(!isCurrent(QStringLiteral("languageOption_en")));
        AppLocalizationsDe de;
        QTRY_VERIFY(bar_->isShowing());
        QCOMPARE(bar_->text(), de.settingsLanguageChanged());
        QCOMPARE(bar_->kind(), MessageBar::Kind::Success);
        // Success messages are shown for 2000 ms.
        QCOMPARE(bar_->durationMs(), 2000);
        QCOMPARE(child<QLabel>(QStringLiteral("settingsTitle"))->text(), de.settingsTitle());
        QCOMPARE(child<ColorCircle>(QStringLiteral("colorCircle_teal"))->toolTip(), de.settingsColorTeal());
    }

    // Choosing the language already in force still counts as one store write and shows the message
    // again.
    void pickingTheCurrentLanguageWritesAndAnnouncesAgain() {
        const int before = store_->writes;
        click(QStringLiteral("languageOption_en"));
        QCOMPARE(store_->writes, before + 1);
        QTRY_VERIFY(bar_->isShowing());
        QCOMPARE(bar_->text(), AppLocalizationsEn().settingsLanguageChanged());
    }

    // init rebuilds light mode before each row, so "light again" picks the mode that is already
    // current.
    void pickingAThemeMode_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << "themeModeOption_dark" << "dark" << true;
        QTest::newRow("light again") << "themeModeOption_light" << "light" << false;
    }
    void pickingAThemeMode() {
        QFETCH(QString, option);
        QFETCH(QString, stored);
        QFETCH(bool, dark);
        click(option);
        QCOMPARE(store_->values.value(QStringLiteral("theme")).toString(), stored);
        QVERIFY(isCurrent(option));
        // isDark follows the chosen mode at once; the bar is checked right away with no wait,
        // unlike the language case.
        QCOMPARE(context_->isDark(), dark);
        QVERIFY(bar_->isShowing());
        QCOMPARE(bar_->text(), AppLocalizationsEn().settingsThemeChanged());
        QCOMPARE(bar_->durationMs(), 2000);
    }

    // Only the primary colour is checked for a change; a colour pick stores "teal" but shows no
    // message.
    void pickingAColourRecoloursWithoutMessage() {
        const QColor before = context_->colors().primary;
        click(QStringLiteral("colorCircle_teal"));
        QCOMPARE(store_->values.value(QStringLiteral("selectedTheme")).toString(), QStringLiteral("teal"));
        QVERIFY(child<ColorCircle>(QStringLiteral("colorCircle_teal"))->isCurrent());
        QVERIFY(!child<ColorCircle>(QStringLiteral("colorCircle_blue"))->isCurrent());
        QVERIFY(context_->colors().primary != before);
        QVERIFY(!bar_->isShowing());
    }

    // A failed write keeps the old value everywhere and says so in red.
    // Each option is a radio button to assistive tools, checked while it is the choice in force;
    // its press action picks it.
    void choicesReportCheckedAndPickByTheirAction_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("current");
        QTest::newRow("language") << "languageOption_de" << "languageOption_en";
        QTest::newRow("mode") << "themeModeOption_dark" << "themeModeOption_light";
        QTest::newRow("colour") << "colorCircle_red" << "colorCircle_blue";
    }
    void choicesReportCheckedAndPickByTheirAction() {
        QFETCH(QString, option);
        QFETCH(QString, current);
        // Checked means all three hold: role RadioButton, checkable and checked.
        auto checked = [&](const QString &name) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(child(name));
            return a && a->role() == QAccessible::RadioButton && a->state().checkable && a->state().checked;
        };
        QVERIFY(checked(current));
        QVERIFY(!checked(option));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(child(option));
        QVERIFY(a && a->actionInterface());
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // QTRY lets the pick take effect after queued events.
        QTRY_VERIFY(checked(option));
        QVERIFY(!checked(current));
    }

    void failedWriteKeepsTheOldChoice_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stillCurrent");
        QTest::newRow("language") << "languageOption_fr" << "language" << "languageOption_en";
        QTest::newRow("mode") << "themeModeOption_dark" << "theme" << "themeModeOption_light";
        QTest::newRow("colour") << "colorCircle_red" << "selectedTheme" << "colorCircle_blue";
    }
    // Clicks with failWrites set on the store and expects the old choice kept everywhere.
    void failedWriteKeepsTheOldChoice() {
        QFETCH(QString, option);
        QFETCH(QString, key);
        QFETCH(QString, stillCurrent);
        const QVariant storedBefore = store_->values.value(key);
        const QString titleBefore = child<QLabel>(QStringLiteral("settingsTitle"))->text();
        store_->failWrites = true;
        click(option);
        // Compares QVariants, so a key never stored must still be absent (invalid) afterwards.
        QCOMPARE(store_->values.value(key), storedBefore);
        QVERIFY(bar_->isShowing());
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
        QVERIFY(bar_->text().contains(QStringLiteral("could not be written")));
        // Events are flushed and the kind read again, so a queued success message replacing the
        // error would fail here.
        QApplication::processEvents();
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);  // no success message follows
        QCOMPARE(context_->languageCode(), QStringLiteral("en"));
        QVERIFY(!context_->isDark());
        QCOMPARE(child<QLabel>(QStringLiteral("settingsTitle"))->text(), titleBefore);
        // Colour circles are not SettingsOptions, so the cast picks which isCurrent applies.
        if (auto *circle = qobject_cast<ColorCircle *>(child(stillCurrent)))
            QVERIFY(circle->isCurrent());
        else
            QVERIFY(isCurrent(stillCurrent));
    }

    // The failure reads in the page's language, not the store's English reason.
    void failedWriteSpeaksThePageLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        // The expected text is taken from the localization classes when the rows are built.
        QTest::newRow("cs colour") << "cs" << "colorCircle_teal" << AppLocalizationsCs().settingsWriteFailed();
        QTest::newRow("cs mode") << "cs" << "themeModeOption_dark" << AppLocalizationsCs().settingsWriteFailed();
        QTest::newRow("de language") << "de" << "languageOption_fr" << AppLocalizationsDe().settingsWriteFailed();
        QTest::newRow("en mode") << "en" << "themeModeOption_dark" << AppLocalizationsEn().settingsWriteFailed();
    }
    void failedWriteSpeaksThePageLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, option);
        QFETCH(QString, expected);
        // Switches the locale live without rebuilding the screen; the failed click must then leave
        // that language in place.
        QVERIFY(context_->localeProvider()->setLocale(language));
        store_->failWrites = true;
        click(option);
        QVERIFY(bar_->isShowing());
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
        QCOMPARE(bar_->text(), expected);
        QCOMPARE(context_->languageCode(), language);
    }

    // The marked circle's glow fades out inside its widget on every side: nothing is cut off
    // square. The circles keep 16 between them.
    void currentColourGlowIsNotCutOff() {
        click(QStringLiteral("colorCircle_teal"));
        auto *teal = child<ColorCircle>(QStringLiteral("colorCircle_teal"));
        auto *amber = child<ColorCircle>(QStringLiteral("colorCircle_amber"));
        auto *red = child<ColorCircle>(QStringLiteral("colorCircle_red"));
        QVERIFY(teal->isCurrent());
        // Waits 260 ms, past the 200 ms change of look, so the glow is fully drawn before
        // sampling.
        QTest::qWait(260);  // the 200 ms change of look
        // Drawn alone on a transparent canvas, so alpha is the circle's own paint.
        const auto paintOf = [](QWidget *w) {
            QImage image(w->size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
            return image;
        };
        const QImage marked = paintOf(teal);
        const QImage plain = paintOf(red);
        const QPoint c = marked.rect().center();
        const int w = marked.width();
        const int h = marked.height();
        // Takes the largest alpha on all four edge rows and columns; anything above 8 means the
        // glow reaches the border.
        int borderMax = 0;
        for (int i = 0; i < w; ++i)
            borderMax = std::max({borderMax, qAlpha(marked.pixel(i, 0)), qAlpha(marked.pixel(i, h - 1))});
        for (int j = 0; j < h; ++j)
            borderMax = std::max({borderMax, qAlpha(marked.pixel(0, j)), qAlpha(marked.pixel(w - 1, j))});
        QVERIFY2(borderMax <= 8, qPrintable(QString::number(borderMax)));
        // Just outside the circle the glow shows, in the circle's own colour; the plain one has none.
        for (const QPoint d : {QPoint(28, 0), QPoint(-28, 0), QPoint(0, 28), QPoint(0, -28), QPoint(20, 20)}) {
            const QColor glow = QColor::fromRgba(marked.pixel(c + d));
            QVERIFY2(glow.alpha() > 40, qPrintable(QString::number(glow.alpha())));
            // Teal has more green than red, so a glow painted in another colour fails this.
            QVERIFY(glow.green() > glow.red());  // teal #009688
            QCOMPARE(qAlpha(plain.pixel(c + d)), 0);
        }
        // And farther out it has faded, not stopped at an edge.
        QVERIFY(qAlpha(marked.pixel(c + QPoint(34, 0))) < qAlpha(marked.pixel(c + QPoint(28, 0))));
        // Amber and teal sit on one row with centres 64 px apart.
        QCOMPARE(amber->geometry().center().x() + 64, teal->geometry().center().x());
        QCOMPARE(amber->geometry().center().y(), teal->geometry().center().y());
        // A click near the circle's edge still picks it.
        QTest::mouseClick(amber, Qt::LeftButton, {}, amber->rect().center() + QPoint(22, 0));
        QVERIFY(amber->isCurrent());
    }

    void flagsArePaintedWithTheirColours_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QPointF>("at");  // share of width, height
        QTest::addColumn<QColor>("color");
        QTest::newRow("cs white top") << "cs" << QPointF(0.8, 0.2) << QColor(0xFFFFFF);
        QTest::newRow("cs red bottom") << "cs" << QPointF(0.8, 0.8) << QColor(0xD7141A);
        QTest::newRow("cs blue wedge") << "cs" << QPointF(0.2, 0.5) << QColor(0x11457E);
        QTest::newRow("cs wedge ends at 45 %") << "cs" << QPointF(0.48, 0.5) << QColor(0xD7141A);
        QTest::newRow("uk red cross") << "en" << QPointF(0.5, 0.5) << QColor(0xC8102E);
        QTest::newRow("uk blue field") << "en" << QPointF(0.2, 0.08) << QColor(0x012169);
        QTest::newRow("de gold") << "de" << QPointF(0.5, 0.85) << QColor(0xFFCC00);
        QTest::newRow("fr blue left") << "fr" << QPointF(0.15, 0.5) << QColor(0x002395);
        QTest::newRow("pl red") << "pl" << QPointF(0.5, 0.8) << QColor(0xDC143C);
        QTest::newRow("ua yellow") << "uk" << QPointF(0.5, 0.8) << QColor(0xFFD700);
    }
    void flagsArePaintedWithTheirColours() {
        QFETCH(QString, code);
        QFETCH(QPointF, at);
        QFETCH(QColor, color);
        // Paints on a 360 by 240 canvas; each row's share is scaled to pixels, so (0.48, 0.5)
        // reads pixel (172, 120), past the 45 % wedge tip at 162.
        QImage img(360, 240, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        LanguageFlag::paintFlag(p, code, QRectF(0, 0, 360, 240));
        p.end();
        const QColor got = img.pixelColor(int(at.x() * 360), int(at.y() * 240));
        // Exact equality, so the sample points sit away from the stripe and wedge edges where
        // antialiasing would mix colours.
        QVERIFY2(got == color, qPrintable(got.name()));
    }
};

KELMORA_TEST_MAIN_WIDGETS(SettingsDesktopScreenTest)
#include "test_settings_desktop_screen_ui.moc"
