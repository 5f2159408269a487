/*
 * Logs a failed load together with the id of its find.
 */
#include "screens/desktop/find_detail/step_loads.h"

#include <QDebug>

void StepLoads::warn_(const char *what, const std::exception &e) const {
    qWarning("%s of find %lld: %s", what, static_cast<long long>(findId_), e.what());
}
