#pragma once
// Theme mode and colour theme, remembered in the preferences store under "theme" and
// "selectedTheme". The settings page is the only writer; the window restyles on changed().
#include <QObject>
#include <QString>

class PreferencesStore;

enum class ThemeMode { System, Light, Dark };

class ThemeProvider : public QObject {
    Q_OBJECT
public:
    // Reads both values from prefs at once. prefs is not owned and must outlive the provider.
    explicit ThemeProvider(PreferencesStore *prefs, QObject *parent = nullptr);

    ThemeMode themeMode() const { return m_themeMode; }
    // The colour theme's name as stored, also one outside the six (AppColors maps it to blue).
    QString selectedTheme() const { return m_selectedTheme; }

    // Store first, then take the value and emit changed(); the same value is written again and
    // notified again. When the store cannot write it, the old value stays, nothing is
    // notified, writeFailed() is emitted and false returned.
    bool setThemeMode(ThemeMode mode);
    bool setSelectedTheme(const QString &name);

    // "system", "light", "dark".
    static QString themeModeName(ThemeMode mode);

signals:
    void changed();
    // message is the display text of the failure, for a red message bar.
    void writeFailed(const QString &message);

private:
    void loadTheme_();
    bool write_(const QString &key, const QString &text);

    PreferencesStore *m_prefs;
    ThemeMode m_themeMode = ThemeMode::System;
    QString m_selectedTheme = QStringLiteral("blue");
};
