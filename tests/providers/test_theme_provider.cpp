/*
 * Tests ThemeProvider, which reads a mode from the "theme" key and a colour name from
 * "selectedTheme" through a PreferencesStore and writes them back through its setters. Load cases
 * write raw values with QSettings into a temporary INI file and read them through
 * SettingsPreferencesStore: only exact lower-case mode names are recognised, any colour text is
 * kept, and missing values give System and "blue". Setter cases use an in-memory FakeStore that
 * counts writes and can fail them: a successful set writes before it notifies, and a failed one
 * keeps the old value, sends no changed signal and emits writeFailed. A QSettings store on an
 * unwritable path and the default application store are checked as well.
 */
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "providers/preferences_store.h"
#include "providers/theme_provider.h"
#include "support/test_main.h"

// Lets ThemeMode be a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(ThemeMode)

namespace {

// A store in memory whose writes can be made to fail.
class FakeStore : public PreferencesStore {
public:
    QVariant value(const QString &key) const override { return values.value(key); }
    // Counts every attempt, failed ones included; a failing write stores nothing and returns
    // false.
    bool setValue(const QString &key, const QString &text) override {
        ++writes;
        if (failWrites)
            return false;
        values.insert(key, text);
        return true;
    }
    // The provider reports this text with an "Exception: " prefix through writeFailed.
    QString lastError() const override { return QStringLiteral("disk full"); }

    QVariantMap values;
    bool failWrites = false;
    int writes = 0;
};

}  // namespace

class TestThemeProvider : public QObject {
    Q_OBJECT
private slots:
    // Values put into a real preferences file with QSettings, read back through the store.
    void load_data() {
        QTest::addColumn<QVariant>("theme");
        QTest::addColumn<QVariant>("selectedTheme");
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<QString>("colourTheme");
        const QVariant missing;
        QTest::newRow("empty-store") << missing << missing << ThemeMode::System << "blue";
        QTest::newRow("dark") << QVariant("dark") << QVariant("teal") << ThemeMode::Dark << "teal";
        QTest::newRow("light") << QVariant("light") << missing << ThemeMode::Light << "blue";
        QTest::newRow("system") << QVariant("system") << QVariant("red") << ThemeMode::System << "red";
        // Mode names match only in lower case, so "Dark" falls back to System while the colour
        // text is kept as read.
        QTest::newRow("case-sensitive") << QVariant("Dark") << QVariant("Green") << ThemeMode::System << "Green";
        QTest::newRow("unknown-mode") << QVariant("sepia") << QVariant("amber") << ThemeMode::System << "amber";
        QTest::newRow("unknown-colour-kept") << QVariant("light") << QVariant("orange") << ThemeMode::Light << "orange";
        // Empty texts give System, but the colour stays the empty text rather than "blue".
        QTest::newRow("empty-texts") << QVariant("") << QVariant("") << ThemeMode::System << "";
        // A value that is not a text makes both fall back, also the one that did read.
        QTest::newRow("theme-not-text") << QVariant(QStringList{"dark", "light"}) << QVariant("teal")
                                        << ThemeMode::System << "blue";
        // Here the mode "dark" reads fine, yet a QSize colour still sends both back to the
        // defaults.
        QTest::newRow("colour-not-text") << QVariant("dark") << QVariant(QSize(2, 3))
                                         << ThemeMode::System << "blue";
    }
    void load() {
        QFETCH(QVariant, theme);
        QFETCH(QVariant, selectedTheme);
        QFETCH(ThemeMode, mode);
        QFETCH(QString, colourTheme);
        QTemporaryDir dir;
        const QString file = dir.filePath("prefs.ini");
        {
            // The QSettings object is scoped so its destructor writes the file before the store
            // opens it.
            QSettings raw(file, QSettings::IniFormat);
            if (theme.isValid())
                raw.setValue("theme", theme);
            if (selectedTheme.isValid())
                raw.setValue("selectedTheme", selectedTheme);
        }
        SettingsPreferencesStore store(file);
        ThemeProvider provider(&store);
        QCOMPARE(provider.themeMode(), mode);
        QCOMPARE(provider.selectedTheme(), colourTheme);
    }

    void setterStoresThenNotifies() {
        FakeStore store;
        ThemeProvider provider(&store);
        QSignalSpy changed(&provider, &ThemeProvider::changed);
        // Listeners see the new value and the store already holds it.
        QString seenInSignal;
        // Reads both the provider's mode and the store's raw value at signal time, giving
        // "dark/dark" only if the store was written before the notification.
        connect(&provider, &ThemeProvider::changed, this, [&] {
            seenInSignal = ThemeProvider::themeModeName(provider.themeMode()) + "/" +
                           store.values.value("theme").toString();
        });
        QVERIFY(provider.setThemeMode(ThemeMode::Dark));
        QCOMPARE(seenInSignal, QString("dark/dark"));
        QVERIFY(provider.setSelectedTheme("teal"));
        QCOMPARE(store.values.value("selectedTheme").toString(), QString("teal"));
        // The same value again is written and notified again.
        QVERIFY(provider.setSelectedTheme("teal"));
        QCOMPARE(store.writes, 3);
        QCOMPARE(changed.count(), 3);
    }

    // A failed write keeps memory, screen and store in agreement on the old value.
    void failedWriteKeepsOldValue() {
        FakeStore store;
        store.values.insert("theme", "light");
        store.values.insert("selectedTheme", "green");
        ThemeProvider provider(&store);
        QSignalSpy changed(&provider, &ThemeProvider::changed);
        QSignalSpy failed(&provider, &ThemeProvider::writeFailed);
        // Writes start failing only after construction, so the provider has already read light and
        // green.
        store.failWrites = true;

        QVERIFY(!provider.setThemeMode(ThemeMode::Dark));
        QVERIFY(!provider.setSelectedTheme("red"));
        QCOMPARE(provider.themeMode(), ThemeMode::Light);
        QCOMPARE(provider.selectedTheme(), QString("green"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(failed.count(), 2);
        // The first failure's message is the store's lastError with the "Exception: " prefix.
        QCOMPARE(failed.at(0).at(0).toString(), QString("Exception: disk full"));
        QCOMPARE(store.values.value("theme").toString(), QString("light"));

        // Once writes succeed again the same setter works and notifies.
        store.failWrites = false;
        QVERIFY(provider.setThemeMode(ThemeMode::Dark));
        QCOMPARE(changed.count(), 1);
    }

    // QSettings that cannot write its file: the store reports it and keeps reading the old value.
    void settingsStoreReportsFailedSync() {
        // A path under /dev/null cannot be created, so the sync fails and nothing is stored; the
        // mode stays at the default System.
        SettingsPreferencesStore store(QStringLiteral("/dev/null/cannot/prefs.ini"));
        ThemeProvider provider(&store);
        QSignalSpy changed(&provider, &ThemeProvider::changed);
        QSignalSpy failed(&provider, &ThemeProvider::writeFailed);
        QVERIFY(!provider.setThemeMode(ThemeMode::Dark));
        QCOMPARE(provider.themeMode(), ThemeMode::System);
        QVERIFY(!store.value("theme").isValid());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(failed.count(), 1);
        QVERIFY(!store.lastError().isEmpty());
    }

    // The default store is the application's QSettings; a choice survives a restart.
    void remembersAcrossRuns() {
        {
            // A default-constructed store; the block ends before the checks so provider and store
            // are destroyed first.
            SettingsPreferencesStore store;
            ThemeProvider provider(&store);
            QCOMPARE(provider.themeMode(), ThemeMode::System);
            QVERIFY(provider.setThemeMode(ThemeMode::Dark));
            QVERIFY(provider.setSelectedTheme("purple"));
        }
        // QSettings with these organization and application names reads the same storage the
        // default store wrote.
        QCOMPARE(QSettings("Kelmora", "Kelmora Desktop").value("theme").toString(), QString("dark"));
        SettingsPreferencesStore store;
        ThemeProvider provider(&store);
        QCOMPARE(provider.themeMode(), ThemeMode::Dark);
        QCOMPARE(provider.selectedTheme(), QString("purple"));
    }
};

KELMORA_TEST_MAIN_CORE(TestThemeProvider)
#include "test_theme_provider.moc"
