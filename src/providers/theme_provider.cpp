/*
 * Holds the theme mode and colour theme name, read once from the preferences store at construction
 * and written back by the setters. Each setter goes through write_ before touching the cached
 * value. A failed write therefore leaves the state unchanged, emits no changed(), and is reported
 * through writeFailed instead.
 */
#include "providers/theme_provider.h"

#include "providers/preferences_store.h"
#include "utils/errors.h"

namespace {
const QString kThemeKey = QStringLiteral("theme");
const QString kSelectedThemeKey = QStringLiteral("selectedTheme");
}  // namespace

ThemeProvider::ThemeProvider(PreferencesStore *prefs, QObject *parent) : QObject(parent), m_prefs(prefs) {
    loadTheme_();
}

// System has no case body of its own and falls through to the return after the switch, which also
// covers a value outside the enum.
QString ThemeProvider::themeModeName(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::Light:
        return QStringLiteral("light");
    case ThemeMode::Dark:
        return QStringLiteral("dark");
    case ThemeMode::System:
        break;
    }
    return QStringLiteral("system");
}

void ThemeProvider::loadTheme_() {
    // Defaults are set first, so every early return leaves System and "blue".
    m_themeMode = ThemeMode::System;
    m_selectedTheme = QStringLiteral("blue");
    if (!m_prefs)
        return;
    const QVariant theme = m_prefs->value(kThemeKey);
    const QVariant selected = m_prefs->value(kSelectedThemeKey);
    // A stored value that is not a text makes both fall back, even when the other one reads.
    const auto notText = [](const QVariant &v) { return v.isValid() && v.typeId() != QMetaType::QString; };
    if (notText(theme) || notText(selected))
        return;
    // An absent key counts as "system". A name that matches no mode exactly, such as "Dark",
    // leaves System.
    const QString modeName = theme.isValid() ? theme.toString() : QStringLiteral("system");
    for (ThemeMode mode : {ThemeMode::System, ThemeMode::Light, ThemeMode::Dark}) {
        if (themeModeName(mode) == modeName) {  // exact, case-sensitive
            m_themeMode = mode;
            break;
        }
    }
    // Taken as stored, without checking it against known theme names.
    if (selected.isValid())
        m_selectedTheme = selected.toString();
}

bool ThemeProvider::write_(const QString &key, const QString &text) {
    if (m_prefs && m_prefs->setValue(key, text))
        return true;
    // Covers both a null store and a failed write; the message is wrapped so it reads like other
    // general failures.
    const QString reason = m_prefs ? m_prefs->lastError() : QStringLiteral("No preferences store.");
    emit writeFailed(GeneralException(reason).text());
    return false;
}

bool ThemeProvider::setThemeMode(ThemeMode mode) {
    if (!write_(kThemeKey, themeModeName(mode)))
        return false;
    m_themeMode = mode;
    emit changed();
    return true;
}

bool ThemeProvider::setSelectedTheme(const QString &name) {
    if (!write_(kSelectedThemeKey, name))
        return false;
    m_selectedTheme = name;
    emit changed();
    return true;
}
