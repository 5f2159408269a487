#pragma once
// The key-value store of the three preferences ("theme", "selectedTheme", "language").
// ThemeProvider and LocaleProvider share one store; tests hand them a fake.
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    // The stored value, or an invalid QVariant when the key is absent.
    virtual QVariant value(const QString &key) const = 0;
    // Stores the text and waits until it is written. Returns false when it could not be
    // written; the store then still holds the old value (lastError() says why).
    virtual bool setValue(const QString &key, const QString &text) = 0;
    virtual QString lastError() const = 0;
};

// The platform's preferences store through QSettings (organisation "Kelmora", application
// "Kelmora Desktop": the registry on Windows, ~/.config/Kelmora/Kelmora Desktop.conf on Linux).
class SettingsPreferencesStore : public PreferencesStore {
public:
    SettingsPreferencesStore();
    // An INI file at the given path (tests).
    explicit SettingsPreferencesStore(const QString &iniFile);

    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QString &text) override;
    QString lastError() const override { return m_lastError; }

private:
    std::unique_ptr<QSettings> m_settings;
    QString m_lastError;
};
