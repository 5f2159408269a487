/*
 * Thin glibc-only wrappers around the allocator: cap the arena count, trim freed pages back to the
 * system, or queue that trim onto a worker. Elsewhere, the first two do nothing.
 */
#include "providers/finds_provider_release.h"

#include <QCoreApplication>
#include <QMetaObject>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace CatalogueRelease {

void limitAllocatorArenas() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 4);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void returnFreedMemorySoon() {
    // Without an application object there is no event loop to queue on, so nothing is scheduled.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { WorkerPool::instance()->start(&returnFreedMemory); }, Qt::QueuedConnection);
}

}  // namespace CatalogueRelease
