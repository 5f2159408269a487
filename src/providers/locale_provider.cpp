/*
 * Holds the interface language code, read once from the preferences store at construction and
 * written back through it by setLocale.
 */
#include "providers/locale_provider.h"

#include "providers/preferences_store.h"
#include "utils/errors.h"

namespace {
const QString kLanguageKey = QStringLiteral("language");
}

LocaleProvider::LocaleProvider(PreferencesStore *prefs, QObject *parent) : QObject(parent), m_prefs(prefs) {
    loadLocale_();
}

void LocaleProvider::loadLocale_() {
    m_locale = QStringLiteral("en");
    if (!m_prefs)
        return;
    const QVariant language = m_prefs->value(kLanguageKey);
    // A stored value of any other type is ignored and "en" is kept.
    if (language.isValid() && language.typeId() == QMetaType::QString)
        m_locale = language.toString();
}

bool LocaleProvider::setLocale(const QString &languageCode) {
    if (!m_prefs || !m_prefs->setValue(kLanguageKey, languageCode)) {
        // Both a null store and a failed write end here; the cached code stays unchanged.
        const QString reason = m_prefs ? m_prefs->lastError() : QStringLiteral("No preferences store.");
        emit writeFailed(GeneralException(reason).text());
        return false;
    }
    m_locale = languageCode;
    emit changed();
    return true;
}
