#pragma once
// The threads the program's own background work runs on (loads, imports, exports, backups,
// tile reads), kept apart from Qt's global pool. Qt 6.4 splits the UI thread's large fills,
// image conversions and smooth scaling into stripes on the global pool and waits for them:
// with a catalogue load holding its threads, a repaint of the window would wait for the load.
#include <QThreadPool>

namespace WorkerPool {

// Created on first use, as many threads as the machine has cores; its jobs are waited for when
// the application object goes.
QThreadPool *instance();

}  // namespace WorkerPool
