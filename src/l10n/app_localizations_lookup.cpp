// Choosing the catalogue implementation for a language, and the loader the application installs.
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_cs.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_fr.h"
#include "l10n/app_localizations_pl.h"
#include "l10n/app_localizations_uk.h"

namespace {

// QLocale keeps languages by enum, so a deprecated code ("iw", "in", "mo", ...) already comes back
// as its successor here.
QString currentLanguageCode(const QLocale &locale)
{
    // The comparisons below match only this bare code, so script and country never affect which
    // implementation is chosen.
    return QLocale::languageToCode(locale.language());
}

// The locale as "language_Script_COUNTRY", with only the parts that are not implied by the
// language (QLocale always fills in a likely script and country).
QString localeText(const QLocale &locale)
{
    // The C locale is reported by its own name rather than through its BCP 47 form.
    if (locale.language() == QLocale::C)
        return QStringLiteral("C");
    // bcp47Name joins its parts with '-', so Swiss German "de-CH" is shown as "de_CH".
    return locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_'));
}

}  // namespace

const AppLocalizationsDelegate AppLocalizations::delegate;

const QStringList &AppLocalizations::supportedLanguageCodes()
{
    // These six codes must match the branches of lookupAppLocalizations; otherwise isSupported
    // would accept a code that the lookup then rejects.
    static const QStringList codes = {QStringLiteral("cs"), QStringLiteral("de"), QStringLiteral("en"),
                                      QStringLiteral("fr"), QStringLiteral("pl"), QStringLiteral("uk")};
    return codes;
}

const QList<QLocale> &AppLocalizations::supportedLocales()
{
    // Built once on first use, in the same order as supportedLanguageCodes, each QLocale made from
    // the bare language code.
    static const QList<QLocale> locales = [] {
        QList<QLocale> list;
        for (const QString &code : supportedLanguageCodes())
            list.append(QLocale(code));
        return list;
    }();
    return locales;
}

// Chooses by language code alone and returns a new instance that the caller owns.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale &locale)
{
    const QString code = currentLanguageCode(locale);
    if (code == QLatin1String("cs"))
        return std::make_unique<AppLocalizationsCs>();
    if (code == QLatin1String("de"))
        return std::make_unique<AppLocalizationsDe>();
    if (code == QLatin1String("en"))
        return std::make_unique<AppLocalizationsEn>();
    if (code == QLatin1String("fr"))
        return std::make_unique<AppLocalizationsFr>();
    if (code == QLatin1String("pl"))
        return std::make_unique<AppLocalizationsPl>();
    if (code == QLatin1String("uk"))
        return std::make_unique<AppLocalizationsUk>();
    // Reached exactly when isSupported would answer false for this locale.
    throw UnsupportedLocaleError(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"") + localeText(locale)
        + QStringLiteral("\". This is likely an issue with the localizations generation tool. Please file an issue "
                         "with a reproducible sample app and the configuration of the localizations generator "
                         "that was used."));
}

bool AppLocalizationsDelegate::isSupported(const QLocale &locale) const
{
    return AppLocalizations::supportedLanguageCodes().contains(currentLanguageCode(locale));
}

QFuture<std::shared_ptr<const AppLocalizations>> AppLocalizationsDelegate::load(const QLocale &locale) const
{
    // The lookup runs synchronously, so the future is already finished; an unsupported locale
    // throws here, before any future is made.
    return QtFuture::makeReadyFuture(std::shared_ptr<const AppLocalizations>(lookupAppLocalizations(locale)));
}

bool AppLocalizationsDelegate::shouldReload(const AppLocalizationsDelegate &) const
{
    // Implementations hold no state, so a loaded catalogue never has to be loaded again.
    return false;
}
