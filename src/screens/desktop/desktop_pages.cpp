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

// One line per page: index, then the screen made with the context.
void registerDesktopPages(AppContext &context) {
    context.registerPage(0, [](AppContext *c) { return new FindsListDesktopScreen(c); });
    context.registerPage(1, [](AppContext *c) { return new MapDesktopScreen(c); });
    context.registerPage(2, [](AppContext *c) { return new GalleryDesktopScreen(c); });
    context.registerPage(3, [](AppContext *c) { return new ImportDesktopScreen(c); });
    context.registerPage(4, [](AppContext *c) { return new SettingsDesktopScreen(c); });
    context.registerPage(5, [](AppContext *c) { return new CategoriesDesktopScreen(c); });
    context.registerPage(6, [](AppContext *c) { return new StatisticsDesktopScreen(c); });
    context.registerPage(7, [](AppContext *c) { return new DatabaseAdminScreen(c); });
    context.registerPage(8, [](AppContext *c) { return new HelpDesktopScreen(c); });
    context.setFindDetailOpener(
        [](AppContext *c, const Find &find, const QList<Find> &list, int index, AppContext::ResultCallback onClosed) {
            if (PageStack *stack = c->pageStack())
                stack->push(new FindDetailDesktopScreen(c, find, list, index), std::move(onClosed));
        });
    context.setFindEditorOpener([](AppContext *c, const Find &find, AppContext::ResultCallback onClosed) {
        if (PageStack *stack = c->pageStack())
            stack->push(new EditFindDesktopScreen(c, find), std::move(onClosed));
    });
}
