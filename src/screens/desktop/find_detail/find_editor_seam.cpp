/*
 * Pushes the editor for a find onto the page stack and forwards its saved flag to done. Without a
 * page stack it only logs, and done never runs.
 */
#include "screens/desktop/find_detail/find_editor_seam.h"

#include <QtGlobal>

#include "database/tables/find.h"
#include "screens/desktop/find_editor/edit_find_desktop_screen.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/slide_up_route.h"

void pushFindEditor(AppContext *context, const Find &find, std::function<void(bool saved)> done) {
    PageStack *stack = context->pageStack();
    if (!stack) {
        qWarning("find editor for find %lld: no page stack", static_cast<long long>(find.id));
        return;
    }
    // An empty done is skipped, so a caller may pass none.
    stack->push(new EditFindDesktopScreen(context, find), [done = std::move(done)](bool saved) {
        if (done)
            done(saved);
    });
}
