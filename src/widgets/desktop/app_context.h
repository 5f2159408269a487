#pragma once
// What every screen receives by pointer: the seven providers (each created on its first use),
// the current language's texts and colours, and the shared services (file dialogs, message bar,
// page stack, home navigation, URL opener, the rail's page factories, the find detail opener).
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>

#include "map/tile_provider.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/slide_up_route.h"

class AppLocalizations;
class CategoriesProvider;
class DatabaseProvider;
class FileDialogs;
class FindsProvider;
class HomeNavigator;
class ImportRunner;
class LocaleProvider;
class ProspectionsProvider;
class PreferencesStore;
class QTranslator;
class QWidget;
class ThemeProvider;
class TracksProvider;
struct Find;

class AppContext : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageCount = 9;
    // Makes the page of a rail index; the home screen owns and deletes it.
    using PageFactory = std::function<QWidget *(AppContext *context)>;
    using UrlOpener = std::function<void(const QUrl &url)>;
    using ResultCallback = std::function<void(bool result)>;
    // Pushes the find detail for find; list is what Left/Right step through (may be empty),
    // index the find's place in it. onClosed gets true after a delete.
    using FindDetailOpener = std::function<void(AppContext *context, const Find &find, const QList<Find> &list,
                                                int index, ResultCallback onClosed)>;
    // Pushes the find editor for find; onClosed gets true after a save.
    using FindEditorOpener = std::function<void(AppContext *context, const Find &find, ResultCallback onClosed)>;

    // prefs: the preferences store, kept by the caller for the context's life.
    explicit AppContext(PreferencesStore *prefs, QObject *parent = nullptr);
    ~AppContext() override;

    // Providers, in their documented order; each is made on its first call.
    DatabaseProvider *databaseProvider();
    FindsProvider *findsProvider();
    TracksProvider *tracksProvider();
    CategoriesProvider *categoriesProvider();
    ProspectionsProvider *prospectionsProvider();
    ThemeProvider *themeProvider();
    LocaleProvider *localeProvider();
    PreferencesStore *prefs() const { return prefs_; }
    // The one import that may run at a time, kept across changes of page; made on first use.
    ImportRunner *importRunner();

    // The texts of the language shown (an unsupported code shows Czech).
    const AppLocalizations &l10n();
    QString languageCode();
    // Colours of the theme shown.
    const ShellColors &colors();
    bool isDark() { return colors().dark; }

    FileDialogs *fileDialogs() const { return fileDialogs_.get(); }
    void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);
    MessageBar *messageBar() const { return messageBar_; }
    void setMessageBar(MessageBar *bar) { messageBar_ = bar; }
    PageStack *pageStack() const { return pageStack_; }
    void setPageStack(PageStack *stack) { pageStack_ = stack; }
    // Null while no home screen exists (or for pushed pages that must not switch tabs).
    HomeNavigator *homeNavigator() const { return homeNavigator_; }
    void setHomeNavigator(HomeNavigator *navigator) { homeNavigator_ = navigator; }
    // Hands a web or mailto address to the system; tests replace it.
    void openUrl(const QUrl &url) const;
    void setUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }
    // Ends the program with an exit code (after a restore); tests replace the hook.
    using ExitHook = std::function<void(int code)>;
    void exitApplication(int code) const;
    void setExitHook(ExitHook hook) { exitHook_ = std::move(hook); }

    // Rail pages: a screen registers its factory under its index; unregistered pages are placeholders.
    void registerPage(int index, PageFactory factory);
    bool hasPage(int index) const;
    // The registered page, or null for an index without one.
    QWidget *createPage(int index);

    void setFindDetailOpener(FindDetailOpener opener) { findDetailOpener_ = std::move(opener); }
    // Does nothing while no opener is set.
    void openFindDetail(const Find &find, const QList<Find> &list, int index, ResultCallback onClosed = {});
    void setFindEditorOpener(FindEditorOpener opener) { findEditorOpener_ = std::move(opener); }
    // Does nothing while no opener is set.
    void openFindEditor(const Find &find, ResultCallback onClosed = {});

    // Where map tiles are fetched (tests point every style at 127.0.0.1).
    const MapTileServices &tileServices() const { return tileServices_; }
    void setTileServices(const MapTileServices &services) { tileServices_ = services; }
    // The find detail's tile provider, made on first use and shared by every detail map, so a
    // later opening finds the tiles already fetched.
    std::shared_ptr<TileProvider> detailTileProvider();
    void setDetailTileProvider(std::shared_ptr<TileProvider> provider) { detailTileProvider_ = std::move(provider); }

    // Re-reads the providers and applies palette, style sheet, texts and Qt's own translations.
    void applyTheme();
    void applyLanguage();

signals:
    // Before and after the palette and style sheet change (the window fades between them).
    void themeAboutToChange();
    void themeChanged();
    // After the texts changed: screens call their retranslate().
    void languageChanged();

private:
    void ensureLook_();

    PreferencesStore *prefs_;
    std::unique_ptr<DatabaseProvider> databaseProvider_;
    std::unique_ptr<FindsProvider> findsProvider_;
    std::unique_ptr<TracksProvider> tracksProvider_;
    std::unique_ptr<CategoriesProvider> categoriesProvider_;
    std::unique_ptr<ProspectionsProvider> prospectionsProvider_;
    std::unique_ptr<ThemeProvider> themeProvider_;
    std::unique_ptr<LocaleProvider> localeProvider_;

    std::unique_ptr<AppLocalizations> l10n_;
    QString languageCode_;
    ShellColors colors_;
    bool lookReady_ = false;
    bool languageReady_ = false;
    QTranslator *qtTranslator_ = nullptr;

    std::unique_ptr<FileDialogs> fileDialogs_;
    QPointer<MessageBar> messageBar_;
    QPointer<PageStack> pageStack_;
    HomeNavigator *homeNavigator_ = nullptr;
    UrlOpener urlOpener_;
    ExitHook exitHook_;
    std::array<PageFactory, kPageCount> pages_;
    FindDetailOpener findDetailOpener_;
    FindEditorOpener findEditorOpener_;
    MapTileServices tileServices_ = MapTileServices::defaults();
    std::shared_ptr<TileProvider> detailTileProvider_;
    // Last, so it goes before the database provider whose leases it hands out.
    std::unique_ptr<ImportRunner> importRunner_;
};
