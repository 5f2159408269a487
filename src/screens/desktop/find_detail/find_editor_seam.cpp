#include "screens/desktop/find_detail/find_editor_seam.h"

#include <QtGlobal>

#include "database/tables/find.h"
#include "widgets/desktop/app_context.h"

void pushFindEditor(AppContext *context, const Find &find, std::function<void(bool saved)> done) {
    // The editor page is not part of this build yet; once it is, this pushes
    // EditFindDesktopScreen(context, find) with done as its result callback.
    Q_UNUSED(context);
    Q_UNUSED(done);
    qWarning("find editor for find %lld is not available", static_cast<long long>(find.id));
}
