/*
 * Fills the context's page table. Each rail page gets a lambda that builds a new screen from the
 * context each time it is called. The find detail and find editor instead get openers that push a
 * new screen onto the context's page stack, along with the callback to run when it closes. The
 * static assertion ties the page enum's count to the context's page count, so a page added to one
 * and not the other stops the build.
 */
#include "screens/desktop/desktop_pages.h"

#include "screens/desktop/categories/categories_desktop_screen.h"
#include "screens/desktop/database_admin/database_admin_screen.h"
#include "screens/desktop/find_detail/find_detail_desktop_screen.h"
#include "screens/desktop/find_editor/edit_find_desktop_screen.h"
#include "screens/desktop/finds_list/finds_list_desktop_screen.h"
#include "screens/desktop/gallery/gallery_desktop_screen.h"
#include "screens/desktop/help/help_desktop_screen.h"
#include "screens/desktop/import/import_desktop_screen.h"
#include "screens/desktop/map/map_desktop_screen.h"
#include "screens/desktop/settings/settings_desktop_screen.h"
#include "screens/desktop/statistics/statistics_desktop_screen.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/home_navigator.h"

// DesktopPage::Count must equal AppContext::kPageCount. Add a page to both, then give it a line
// below.
static_assert(DesktopPage::Count == AppContext::kPageCount, "one rail destination per page");

// One line per page: the page, then its screen made with the context.
void registerDesktopPages(AppContext &context) {
    context.registerPage(DesktopPage::FindsList, [](AppContext *c) { return new FindsListDesktopScreen(c); });
    context.registerPage(DesktopPage::Map, [](AppContext *c) { return new MapDesktopScreen(c); });
    context.registerPage(DesktopPage::Gallery, [](AppContext *c) { return new GalleryDesktopScreen(c); });
    context.registerPage(DesktopPage::Import, [](AppContext *c) { return new ImportDesktopScreen(c); });
    context.registerPage(DesktopPage::Settings, [](AppContext *c) { return new SettingsDesktopScreen(c); });
    context.registerPage(DesktopPage::Categories, [](AppContext *c) { return new CategoriesDesktopScreen(c); });
    context.registerPage(DesktopPage::Statistics, [](AppContext *c) { return new StatisticsDesktopScreen(c); });
    context.registerPage(DesktopPage::DatabaseAdmin, [](AppContext *c) { return new DatabaseAdminScreen(c); });
    context.registerPage(DesktopPage::Help, [](AppContext *c) { return new HelpDesktopScreen(c); });
    // The detail opener gets the chosen find plus the list it came from and its index there. With
    // no page stack nothing is pushed, and onClosed is dropped without being called.
    context.setFindDetailOpener(
        [](AppContext *c, const Find &find, const QList<Find> &list, int index, AppContext::ResultCallback onClosed) {
            if (PageStack *stack = c->pageStack())
                stack->push(new FindDetailDesktopScreen(c, find, list, index), std::move(onClosed));
        });
    // Same rule as the detail opener: no stack, no editor, and onClosed is never called.
    context.setFindEditorOpener([](AppContext *c, const Find &find, AppContext::ResultCallback onClosed) {
        if (PageStack *stack = c->pageStack())
            stack->push(new EditFindDesktopScreen(c, find), std::move(onClosed));
    });
}
