/*
 * Shared hub of the desktop interface. It owns lazily created providers and services, applies the
 * theme and the language, and holds the hooks for file dialogs, opening URLs, exiting, pages and
 * the find detail and editor openers. Each getter creates its object on first call and keeps it
 * for the context's lifetime. Theme and language are applied on the first read of colors(), l10n()
 * or languageCode(). They are applied again whenever their providers report a change, and for the
 * theme also when the system theme changes in System mode.
 */
#include "widgets/desktop/app_context.h"

#include "utils/implementation_settings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLocale>
#include <QPalette>
#include <QStyleFactory>
#include <QTranslator>

#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/qt_translations.h"
#include "providers/categories_provider.h"
#include "providers/finds_provider.h"
#include "providers/locale_provider.h"
#include "providers/preferences_store.h"
#include "providers/prospections_provider.h"
#include "providers/theme_provider.h"
#include "providers/tracks_provider.h"
#include "services/import_runner.h"
#include "utils/app_colors.h"
#include "utils/icon_font.h"
#include "utils/system_theme.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/return_key.h"
#include "widgets/desktop/shell_look.h"

AppContext::AppContext(PreferencesStore *prefs, QObject *parent)
    : QObject(parent), prefs_(prefs), fileDialogs_(std::make_unique<QtFileDialogs>()) {
    // openUrl and exitApplication go through these hooks and do nothing when a hook is empty.
    urlOpener_ = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    exitHook_ = [](int code) { QCoreApplication::exit(code); };
    ReturnKey::install();
    if (SystemTheme *system = ShellLook::systemTheme()) {
        connect(system, &SystemTheme::changed, this, [this] {
            // Reads the member rather than calling themeProvider(), so a system switch never
            // creates the provider. Outside System mode the switch is ignored.
            if (themeProvider_ && themeProvider_->themeMode() == ThemeMode::System)
                applyTheme();
        });
    }
}

AppContext::~AppContext() {
    // Removed from the application before deletion, so it holds no pointer to a deleted
    // translator.
    if (qtTranslator_) {
        QCoreApplication::removeTranslator(qtTranslator_);
        delete qtTranslator_;
    }
}

DatabaseProvider *AppContext::databaseProvider() {
    if (!databaseProvider_)
        databaseProvider_ = std::make_unique<DatabaseProvider>();
    return databaseProvider_.get();
}

ImportRunner *AppContext::importRunner() {
    // Creating the import runner also creates the database provider it is given.
    if (!importRunner_)
        importRunner_ = std::make_unique<ImportRunner>(databaseProvider());
    return importRunner_.get();
}

FindsProvider *AppContext::findsProvider() {
    if (!findsProvider_)
        findsProvider_ = std::make_unique<FindsProvider>();
    return findsProvider_.get();
}

TracksProvider *AppContext::tracksProvider() {
    if (!tracksProvider_)
        tracksProvider_ = std::make_unique<TracksProvider>();
    return tracksProvider_.get();
}

CategoriesProvider *AppContext::categoriesProvider() {
    if (!categoriesProvider_)
        categoriesProvider_ = std::make_unique<CategoriesProvider>();
    return categoriesProvider_.get();
}

ProspectionsProvider *AppContext::prospectionsProvider() {
    if (!prospectionsProvider_)
        prospectionsProvider_ = std::make_unique<ProspectionsProvider>();
    return prospectionsProvider_.get();
}

ThemeProvider *AppContext::themeProvider() {
    if (!themeProvider_) {
        themeProvider_ = std::make_unique<ThemeProvider>(prefs_);
        // Connected once, at creation, so every later theme change reapplies the look.
        connect(themeProvider_.get(), &ThemeProvider::changed, this, &AppContext::applyTheme);
    }
    return themeProvider_.get();
}

LocaleProvider *AppContext::localeProvider() {
    if (!localeProvider_) {
        localeProvider_ = std::make_unique<LocaleProvider>(prefs_);
        connect(localeProvider_.get(), &LocaleProvider::changed, this, &AppContext::applyLanguage);
    }
    return localeProvider_.get();
}

const AppLocalizations &AppContext::l10n() {
    // The first access applies the language, which also creates the locale provider.
    if (!languageReady_)
        applyLanguage();
    return *l10n_;
}

QString AppContext::languageCode() {
    if (!languageReady_)
        applyLanguage();
    return languageCode_;
}

const ShellColors &AppContext::colors() {
    if (!lookReady_)
        applyTheme();
    return colors_;
}

void AppContext::setFileDialogs(std::unique_ptr<FileDialogs> dialogs) { fileDialogs_ = std::move(dialogs); }

void AppContext::exitApplication(int code) const {
    if (exitHook_)
        exitHook_(code);
}

void AppContext::openUrl(const QUrl &url) const {
    if (urlOpener_)
        urlOpener_(url);
}

void AppContext::registerPage(int index, PageFactory factory) {
    // Indices outside 0..kPageCount-1 are ignored without notice.
    if (index >= 0 && index < kPageCount)
        pages_[index] = std::move(factory);
}

bool AppContext::hasPage(int index) const { return index >= 0 && index < kPageCount && bool(pages_[index]); }

QWidget *AppContext::createPage(int index) {
    // The factory receives this context; an unregistered index gives nullptr.
    return hasPage(index) ? pages_[index](this) : nullptr;
}

void AppContext::openFindDetail(const Find &find, const QList<Find> &list, int index, ResultCallback onClosed) {
    // With no opener set, nothing opens and onClosed is never called; the same holds for the
    // editor.
    if (findDetailOpener_)
        findDetailOpener_(this, find, list, index, std::move(onClosed));
}

void AppContext::openFindEditor(const Find &find, ResultCallback onClosed) {
    if (findEditorOpener_)
        findEditorOpener_(this, find, std::move(onClosed));
}

std::shared_ptr<TileProvider> AppContext::detailTileProvider() {
    // Created on first request and then shared by every caller.
    if (!detailTileProvider_)
        detailTileProvider_ = TileProviders::forDetailMap(QString::fromLatin1(ImplementationSettings::kUserAgentClientName),
                                                          QString::fromLatin1(ImplementationSettings::kApplicationId));
    return detailTileProvider_;
}

void AppContext::applyTheme() {
    ThemeProvider *theme = themeProvider();
    // themeAboutToChange is emitted only when a look was already applied, so the first application
    // emits themeChanged alone.
    if (lookReady_)
        emit themeAboutToChange();
    const bool dark = ShellLook::isDarkMode(theme->themeMode());
    const ColorScheme scheme = AppColors::getScheme(theme->selectedTheme(), dark);
    colors_ = ShellLook::shellColors(scheme);
    lookReady_ = true;
    // The look is pushed to the widgets only under a QApplication; otherwise only the colours are
    // computed.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        ShellLook::apply(scheme);
    emit themeChanged();
}

void AppContext::applyLanguage() {
    const QString stored = localeProvider()->locale();
    // The toolkit's resolution: a supported code as it is, anything else the first one, Czech.
    const QString code = AppLocalizations::supportedLanguageCodes().contains(stored)
                             ? stored
                             : AppLocalizations::supportedLanguageCodes().constFirst();
    l10n_ = lookupAppLocalizations(QLocale(code));
    languageCode_ = code;
    // The first application, triggered by a first read, does not emit languageChanged.
    const bool first = !languageReady_;
    languageReady_ = true;
    // Qt's own texts (dialog buttons, context menus) in the same language.
    if (qtTranslator_) {
        QCoreApplication::removeTranslator(qtTranslator_);
        delete qtTranslator_;
        qtTranslator_ = nullptr;
    }
    const QString qm = qtBaseTranslationFile(code);
    // An empty path means there is no Qt translation for the code, and Qt's texts stay
    // untranslated.
    if (!qm.isEmpty()) {
        auto *translator = new QTranslator();
        // A file that fails to load is discarded, leaving qtTranslator_ null.
        if (translator->load(qm)) {
            QCoreApplication::installTranslator(translator);
            qtTranslator_ = translator;
        } else {
            delete translator;
        }
    }
    if (!first)
        emit languageChanged();
}
