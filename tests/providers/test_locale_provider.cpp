/*
 * Tests LocaleProvider over a SettingsPreferencesStore backed by an INI file in a temporary
 * directory. Load cases write the "language" key with QSettings before the store and provider
 * exist: a missing or non-text value gives "en", and any text, unsupported or upper case, is kept
 * as stored. setLocale returns true, notifies once and persists, so a new store reads it back;
 * when the file cannot be written it returns false, keeps "en", sends no changed signal and emits
 * writeFailed with an "Exception: " message.
 */
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "providers/locale_provider.h"
#include "providers/preferences_store.h"
#include "support/test_main.h"

class TestLocaleProvider : public QObject {
    Q_OBJECT
private slots:
    void load_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("locale");
        QTest::newRow("missing") << QVariant() << "en";
        QTest::newRow("czech") << QVariant("cs") << "cs";
        QTest::newRow("ukrainian") << QVariant("uk") << "uk";
        // Held as stored: the application resolves codes outside the six.
        QTest::newRow("unsupported") << QVariant("it") << "it";
        QTest::newRow("case-kept") << QVariant("DE") << "DE";
        // A list is not text, so the default "en" is used.
        QTest::newRow("not-text") << QVariant(QStringList{"cs", "de"}) << "en";
    }
    void load() {
        QFETCH(QVariant, stored);
        QFETCH(QString, locale);
        QTemporaryDir dir;
        const QString file = dir.filePath("prefs.ini");
        if (stored.isValid())
            QSettings(file, QSettings::IniFormat).setValue("language", stored);
        SettingsPreferencesStore store(file);
        LocaleProvider provider(&store);
        QCOMPARE(provider.locale(), locale);
    }

    void setLocaleStoresAndNotifies() {
        QTemporaryDir dir;
        const QString file = dir.filePath("prefs.ini");
        {
            SettingsPreferencesStore store(file);
            LocaleProvider provider(&store);
            QSignalSpy changed(&provider, &LocaleProvider::changed);
            QVERIFY(provider.setLocale("uk"));
            QCOMPARE(provider.locale(), QString("uk"));
            QCOMPARE(changed.count(), 1);
        }
        // The provider and store are gone by now, so this reads what actually reached the file.
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("language").toString(), QString("uk"));
        SettingsPreferencesStore store(file);
        QCOMPARE(LocaleProvider(&store).locale(), QString("uk"));
    }

    void failedWriteKeepsOldValue() {
        // No directory can exist under /dev/null, so the write cannot reach a file.
        SettingsPreferencesStore store(QStringLiteral("/dev/null/cannot/prefs.ini"));
        LocaleProvider provider(&store);
        QSignalSpy changed(&provider, &LocaleProvider::changed);
        QSignalSpy failed(&provider, &LocaleProvider::writeFailed);
        QVERIFY(!provider.setLocale("de"));
        QCOMPARE(provider.locale(), QString("en"));
        QVERIFY(!store.value("language").isValid());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.at(0).at(0).toString().startsWith("Exception: "));
    }
};

KELMORA_TEST_MAIN_CORE(TestLocaleProvider)
#include "test_locale_provider.moc"
