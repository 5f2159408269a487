#include "utils/worker_pool.h"

#include <QCoreApplication>

namespace WorkerPool {

QThreadPool *instance() {
    static QThreadPool pool;
    static const bool waitedAtExit = [] {
        // Jobs post their results to objects of the application: none may run past it.
        qAddPostRoutine([] { pool.waitForDone(); });
        return true;
    }();
    Q_UNUSED(waitedAtExit);
    return &pool;
}

}  // namespace WorkerPool
