/*
 * Checks how SystemTheme decides between dark and light. The settings portal's colour-scheme value
 * is read in every wrapped form it can arrive in. A palette is judged by its window and text
 * colours. With no session bus, the theme falls back to the application palette without stalling
 * the constructor.
 */
#include <QDBusVariant>
#include <QGuiApplication>

#include "support/test_main.h"
#include "utils/system_theme.h"

// The expected result can be "no answer", so std::optional<bool> must be a registered metatype to
// serve as a test column.
Q_DECLARE_METATYPE(std::optional<bool>)

class TestSystemTheme : public QObject {
    Q_OBJECT
private slots:
    void portalValue_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<bool>>("dark");
        const auto wrapped = [](const QVariant &v) { return QVariant::fromValue(QDBusVariant(v)); };
        // A value of 1 means dark and 2 means light. These rows show the mapping
        // darkFromPortalValue applies.
        QTest::newRow("prefer-dark") << QVariant(uint(1)) << std::optional<bool>(true);
        QTest::newRow("prefer-light") << QVariant(uint(2)) << std::optional<bool>(false);
        // Zero and any number other than 1 or 2 give an empty optional rather than a guess, which
        // leaves the decision to another source.
        QTest::newRow("no-preference") << QVariant(uint(0)) << std::optional<bool>();
        QTest::newRow("unknown-number") << QVariant(uint(7)) << std::optional<bool>();
        // ReadOne answers a variant, Read a variant of a variant.
        QTest::newRow("read-one") << wrapped(QVariant(uint(1))) << std::optional<bool>(true);
        QTest::newRow("read") << wrapped(wrapped(QVariant(uint(2)))) << std::optional<bool>(false);
        // Only an unsigned number counts. The text "1" is not converted, and an invalid QVariant
        // also gives no answer.
        QTest::newRow("text") << QVariant(QStringLiteral("1")) << std::optional<bool>();
        QTest::newRow("nothing") << QVariant() << std::optional<bool>();
    }
    void portalValue() {
        QFETCH(QVariant, value);
        QFETCH(std::optional<bool>, dark);
        QCOMPARE(SystemTheme::darkFromPortalValue(value), dark);
    }

    void palette() {
        // Both palettes set a window colour and a window text colour. A dark window with light
        // text counts as dark, and the reverse as light.
        QPalette light;
        light.setColor(QPalette::Window, QColor("#f0f0f0"));
        light.setColor(QPalette::WindowText, QColor("#101010"));
        QVERIFY(!SystemTheme::isDarkPalette(light));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor("#202020"));
        dark.setColor(QPalette::WindowText, QColor("#eeeeee"));
        QVERIFY(SystemTheme::isDarkPalette(dark));
    }

    // Without a session bus (as in the test run) the platform palette decides, without waiting.
    void fallsBackToPalette() {
        // Removing the bus address leaves SystemTheme with no session bus to reach before it is
        // built.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QElapsedTimer timer;
        timer.start();
        SystemTheme theme(nullptr, 300);
        // The elapsed-time check fails if the constructor blocks for long while looking for the
        // bus.
        QVERIFY(timer.elapsed() < 2000);
        QCOMPARE(theme.isDark(), SystemTheme::isDarkPalette(QGuiApplication::palette()));
    }
};

KELMORA_TEST_MAIN_GUI(TestSystemTheme)
#include "test_system_theme.moc"
