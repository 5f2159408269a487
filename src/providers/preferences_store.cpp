/*
 * Wraps a QSettings instance as a PreferencesStore. Reads pass straight through. Each write is
 * flushed with sync() and its status checked, and on failure the cached entry is rolled back.
 */
#include "providers/preferences_store.h"

SettingsPreferencesStore::SettingsPreferencesStore()
    : m_settings(std::make_unique<QSettings>(QStringLiteral("Kelmora"), QStringLiteral("Kelmora Desktop"))) {}

SettingsPreferencesStore::SettingsPreferencesStore(const QString &iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

QVariant SettingsPreferencesStore::value(const QString &key) const { return m_settings->value(key); }

bool SettingsPreferencesStore::setValue(const QString &key, const QString &text) {
    // Read before writing so that a failed write can restore it; an invalid value means the key
    // was absent.
    const QVariant old = m_settings->value(key);
    m_settings->setValue(key, text);
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError) {
        // Cleared on success, so lastError() only describes the most recent write.
        m_lastError.clear();
        return true;
    }
    m_lastError = m_settings->status() == QSettings::AccessError
                      ? QStringLiteral("The preferences could not be written (access denied).")
                      : QStringLiteral("The preferences could not be written (format error).");
    // QSettings keeps the unwritten value in its cache; put the old one back so that later
    // reads agree with what is stored.
    if (old.isValid())
        m_settings->setValue(key, old);
    else
        m_settings->remove(key);
    return false;
}
