#pragma once
// Interface language (a language code without country), remembered in the preferences store
// under "language". The value is held as stored; the application resolves an unsupported code.
#include <QObject>
#include <QString>

class PreferencesStore;

class LocaleProvider : public QObject {
    Q_OBJECT
public:
    // Reads the value from prefs at once. prefs is not owned and must outlive the provider.
    explicit LocaleProvider(PreferencesStore *prefs, QObject *parent = nullptr);

    QString locale() const { return m_locale; }

    // Store first, then take the value and emit changed(); on a failed write the old value
    // stays, nothing is notified, writeFailed() is emitted and false returned.
    bool setLocale(const QString &languageCode);

signals:
    void changed();
    void writeFailed(const QString &message);

private:
    void loadLocale_();

    PreferencesStore *m_prefs;
    QString m_locale = QStringLiteral("en");
};
